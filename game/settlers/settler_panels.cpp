// The settler card and the workforce board.
#include "game/settlers/settler_panels.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/catalog/settlers.hpp"
#include "game/base/format.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"

#include <cmath>

namespace bramble::settlers {

namespace {

// Colours are packed as 0xRRGGBB. needColor is their only reader, so a change here recolours the
// bars of both the card and the board.
constexpr std::uint32_t RED = 0xE05A4A, AMBER = 0xE8B64A, GREEN = 0x6FA24A;

// Draws the card's four bars against a fixed maximum of 100, the value every need starts at. The
// board draws its own set with bare emoji labels so that four fit on one line.
void needBars(PanelDocument& doc, const Settler& s) {
    doc.bar("🍖 Hunger", s.hunger, 100, needColor(s.hunger));
    doc.bar("💧 Thirst", s.thirst, 100, needColor(s.thirst));
    doc.bar("😊 Happiness", s.happiness, 100, needColor(s.happiness));
    doc.bar("⚡ Energy", s.energy, 100, needColor(s.energy));
}

// Only exactly 1 is singular, so 0 gives "0 days". The plural is a plain added "s", so pass only
// words that form it that way.
std::string plural(int n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

} // namespace

// Both bounds are strict and tested from the low end: 24.9 is red, 25 is already amber, 54.9 is
// amber and 55 is green. For happiness, red covers the same range in which rollPass raises the
// chance of illness.
std::uint32_t needColor(double v) {
    return v < 25 ? RED : v < 55 ? AMBER : GREEN;
}

// Builds the card afresh from the current state and changes nothing itself; the rename button's
// callback is handed a mutable Game for that. An id no longer on the roster gives an empty
// document, so a selection may outlive its settler.
PanelDocument renderSettlerCard(const Game& g, int id) {
    const Settler* s = findSettler(g, id);
    if (s == nullptr) return {};
    PanelDocument doc;
    // Cook is tested first, so a cook keeps the pan even without a post. Anyone else needs both a
    // post and a role other than Settler to get the farmer.
    const std::string emoji = s->role == "Cook"                        ? "🍳"
                              : (s->role == "Settler" || s->post == 0) ? "🧍"
                                                                       : "🧑‍🌾";
    doc.title = emoji + " " + s->name + (s->sick ? " 🤒" : "");
    const PortraitLook face = portraitOf(*s);
    doc.portrait(face.skin, face.hair, face.ring, face.smile, 3.2f);
    if (s->child) {
        doc.text("🧒 A child — still growing up. Their character shows when they come of age.");
    } else {
        // A trait key the table doesn't know is skipped, so the card still renders with the
        // remaining traits.
        for (const std::string& t : s->traits)
            if (const TraitDef* def = traitByKey(t))
                doc.text(std::string(def->emoji) + " " + std::string(def->name),
                         "Happiest with " + std::string(def->want));
        if (const CropDef* c = findCrop(s->favoriteCrop))
            doc.text("💚 " + std::string(c->emoji) + " " + std::string(c->name));
        // Comfort is rounded to a whole number for display, so 4.6 reads "+5". At zero the hint on
        // how to raise it takes the line's place.
        if (s->comfort > 0)
            doc.text("😊 Comfort +" + std::to_string(std::lround(s->comfort)) + " — " +
                     s->comfortReason);
        else
            doc.muted("Place what they love nearby to lift their spirits.");
        // Day 0 has its own wording; after that plural gives "1 day with us" and "2 days with us".
        const int n = daysWithUs(g, *s);
        doc.text(n == 0 ? "🗓️ Just arrived" : "🗓️ " + plural(n, "day") + " with us");
    }
    doc.separator();
    // Apart from Cook, the wording follows the post and not the role text: any other settler with
    // a post reads as Farmhand, and one without reads as unassigned.
    doc.field("Role", s->role == "Cook" ? "Cook"
                      : s->post != 0    ? "Farmhand"
                                        : "Settler (unassigned)");
    doc.field("Status", activityLabel(g, *s));
    doc.field("Health",
              s->sick ? "🤒 Sick — treat at a ⚕️ Healer (💊 Medicine)" : "💚 Healthy");
    // Id 0 means no friend and skips the lookup. An id that finds nobody leaves the row out.
    if (const Settler* f = s->friendId != 0 ? findSettler(g, s->friendId) : nullptr)
        doc.field("Friend", "🤝 " + f->name);
    // Links are ids, resolved on each render and null when nothing is found. The rows below test
    // these pointers, so a stale workplace falls back to the hut or "unassigned", and a stale home
    // reads as Homeless.
    const Producer* work = s->workplace != 0 ? buildings::producerById(g, s->workplace) : nullptr;
    const House* home = s->home != 0 ? buildings::findHouse(g, s->home) : nullptr;
    // A workplace wins over a post: a settler with both shows the building, and one with only post
    // 3 shows "Hut #3".
    doc.field("Workplace", work != nullptr
                               ? std::string(buildings::producerDef(*work).emoji) + " " +
                                     std::string(buildings::producerDef(*work).name)
                           : s->post != 0 ? "🧑‍🌾 Hut #" + std::to_string(s->post)
                                          : "— (unassigned)");
    doc.field("Lives in", home != nullptr ? "🏠 " + std::string(houseTier(home->level).name)
                                          : "🏚️ Homeless");
    doc.field("Terrain", s->onPath ? "🟫 Path (faster)" : "🌿 Grass");
    needBars(doc, *s);
    // The callback captures the id, not the settler pointer, because it runs later, when the
    // roster vector may have moved its records. It only opens the prompt; the name itself is not
    // changed here.
    doc.button(
        "✏️ Rename", [id](Game& game) { game.settlers.renamePrompt = id; }, true, {},
        PanelRow::Style::Secondary);
    return doc;
}

PanelDocument renderWorkforceBoard(const Game& g) {
    PanelDocument doc;
    doc.title = "👷 Workforce";
    // Taken once, so the totals, role rows and advice below all describe the same count.
    const WorkforceSnapshot snap = workforceSnapshot(g);
    doc.field("settlers", std::to_string(snap.settlers));
    doc.field("idle now", std::to_string(snap.idle));
    doc.field("housed", "🛏️ " + std::to_string(snap.housed) + "/" + std::to_string(snap.beds));
    if (snap.sick > 0)
        doc.text("🤒 " + std::to_string(snap.sick) +
                 " sick — staff a ⚕️ Healer with 💊 Medicine");
    doc.separator();
    doc.text("By role");
    if (snap.settlers == 0) {
        doc.muted("No settlers yet — build a 🏠 home + keep folk fed, and settlers journey in over "
                  "time to work the whole camp.");
    } else {
        for (const WorkforceRow& r : snap.rows)
            doc.field(std::string(r.emoji) + " " + std::string(r.key), std::to_string(r.count));
    }
    // Gives one piece of advice, first match wins: with 2 idle settlers and 5 of 5 beds taken,
    // only the idle hint shows. The beds > 0 test keeps a village without beds from being told
    // that every bed is full, since 0 >= 0 would hold.
    if (snap.idle > 0)
        doc.text("💡 " + std::to_string(snap.idle) + " idle settler" + (snap.idle == 1 ? "" : "s") +
                 " with nothing to do — staff a workshop or camp, or pause an empty hut.");
    else if (snap.beds > 0 && snap.housed >= snap.beds)
        doc.text("🏠 Every bed is full — build more housing before hiring or welcoming "
                 "travellers.");
    else
        doc.text("✅ Everyone has a job. Build new stations to grow the colony.");
    doc.separator();
    doc.text("Settlers");
    doc.text("⏰ Work hours " + hourLabel(g.settlers.workStart) + "–" +
             hourLabel(g.settlers.workEnd));
    doc.button(
           "−", [](Game& game) { game.shiftSchedule(-1); }, true, "Shift work hours earlier",
           PanelRow::Style::Secondary)
        .narrow(2, true);
    doc.button(
           "+", [](Game& game) { game.shiftSchedule(1); }, true, "Shift work hours later",
           PanelRow::Style::Secondary)
        .narrow(2, true);
    // The open work in the shared list, as the posts (or the camp's fields) last published it.
    int plant = 0, water = 0, harvest = 0;
    // Each comparison adds 0 or 1, so one pass fills all three counts. Tasks of other types are
    // not shown.
    for (const Task& t : g.settlers.tasks) {
        plant += t.type == TaskType::Plant;
        water += t.type == TaskType::Water;
        harvest += t.type == TaskType::Harvest;
    }
    doc.muted("🌱" + std::to_string(plant) + " 💧" + std::to_string(water) + " 🌾" +
              std::to_string(harvest));
    // With an empty roster the board ends here, after the work hours and task counts, with a hint
    // in place of the rows.
    if (snap.settlers == 0) {
        doc.muted("No settlers yet — build a 🏠 home + keep folk fed; settlers arrive over time and "
                  "pitch in everywhere.");
        return doc;
    }
    for (const Settler& s : g.settlers.workers) {
        // The row has room for the first trait only. The empty test must come before front(),
        // which is undefined on an empty vector.
        const TraitDef* first = s.traits.empty() ? nullptr : traitByKey(s.traits.front());
        // The callbacks below outlive this loop's reference, so they capture a copy of the id.
        const int id = s.id;
        const PortraitLook face = portraitOf(s);
        doc.portrait(face.skin, face.hair, face.ring, face.smile, 1.6f);
        // Joined in one go: GCC's Release build warns of overlapping copies on a chain of +.
        const std::string activity = activityLabel(g, s);
        // Missing parts are passed as empty strings, so a housed settler without a known trait
        // reads as name · role · activity, with no stray space. The broken house is added only
        // when the home id is 0.
        doc.button(
               joinText({s.name, first ? " " : "", first ? first->emoji : std::string_view{}, " · ",
                         s.role, " · ", activity, s.home == 0 ? " · 🏚️" : ""}),
               [id](Game& game) {
                   // The settler's card shows over the world, which the Book would cover.
                   game.bookOpen = false;
                   game.setSelected(Selection{SelectionKind::Settler, id});
               },
               true, {}, PanelRow::Style::Secondary)
            .narrow(0, true);
        // The four needs as small bars on one line, the pin buttons beside them.
        for (const auto& [label, v] : {std::pair<const char*, double>{"🍖", s.hunger},
                                       {"💧", s.thirst},
                                       {"😊", s.happiness},
                                       {"⚡", s.energy}})
            doc.bar(label, v, 100, needColor(v)).narrow(3.5f, std::string_view(label) != "🍖");
        // An empty pin stands for "All" and lifts the restriction to farming or building.
        for (const auto& [label, pin] : {std::pair<const char*, const char*>{"⭐ All", ""},
                                         {"🌾 Farm", "Farmer"},
                                         {"🔨 Build", "Builder"}}) {
            // An owned string lets the comparison go by content and gives the callback its own
            // copy. The flag after the callback is false for the pin already held: with "Farmer"
            // pinned, Farm gets false and the other two get true.
            const std::string p = pin;
            doc.button(
                   label, [id, p](Game& game) { setPinnedRole(game, id, p); }, s.pinnedRole != p,
                   {}, PanelRow::Style::Secondary)
                .narrow(4.5f, true);
        }
    }
    return doc;
}

} // namespace bramble::settlers
