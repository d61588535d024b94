// The Workers panel's cards and what pressing them does.
#include "game/settlers/workers_panel.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace bramble::settlers {

namespace {

// The status text is display only. What a click does is passed to the card separately, so both
// must be picked by the same condition or a card would promise one thing and do another.
constexpr const char* AUTOMATIC = "⚙ automatic";
constexpr const char* ASSIGN = "✓ assign";
constexpr const char* BUILD = "🔨 build";
constexpr const char* PLANNED = "🔒 planned";

// One post with exactly this job string is enough. Its level, its worker list and whether it is
// paused are not looked at, so a paused camp still counts as built.
bool hasPostOf(const Game& g, std::string_view job) {
    return std::any_of(g.settlers.posts.begin(), g.settlers.posts.end(),
                       [job](const WorkPost& p) { return p.job == job; });
}

void roleCard(PanelDocument& doc, std::string icon, std::string name, std::string status,
              std::string tip, std::function<void(Game&)> action, bool planned = false) {
    doc.card(std::move(icon), std::move(name), {std::move(status)}, std::move(action),
             std::move(tip));
    // The lock goes on the row that the card call above has just appended, so no other row may be
    // added between the two.
    doc.rows.back().locked = planned;
}

// A card whose work needs nobody assigned: the click only explains it.
std::function<void(Game&)> explain(std::string message) {
    // The closure owns its text, because it runs on a later click, long after the strings that
    // built the panel are gone.
    return [message = std::move(message)](Game& game) { game.toast(message); };
}

// Work nobody does yet: dimmed, and the click says the crew covers it.
void plannedCard(PanelDocument& doc, std::string icon, const std::string& name, std::string tip) {
    // The name is copied, not moved, because the same call also reads it for the message, and the
    // order in which arguments are evaluated is not fixed. A plain "s" makes the plural: "Guard"
    // gives "Guards aren't in the game yet".
    roleCard(doc, std::move(icon), name, PLANNED, std::move(tip),
             explain("🔒 " + name +
                     "s aren't in the game yet — your current crew covers it for "
                     "now."),
             true);
}

// A camp's crew: working on its own once the camp stands, else the card asks for the camp.
void campCard(PanelDocument& doc, const Game& g, std::string icon, const std::string& name,
              std::string_view job, std::string_view buildingKey, std::string working,
              std::string missing) {
    // Read once per render, so status, tip and action agree with each other. The click does not
    // check again.
    const bool built = hasPostOf(g, job);
    // The view may not outlive this call, so the build action captures its own string.
    const std::string key(buildingKey);
    roleCard(doc, std::move(icon), name, built ? AUTOMATIC : BUILD,
             built ? std::move(working) : std::move(missing),
             built ? explain("✓ Your " + name + " crew is already working at its camp.")
                   : std::function<void(Game&)>(
                         [key, name](Game& game) { askToBuild(game, key, name); }));
}

} // namespace

bool assignCook(Game& g) {
    const auto first = [&](std::string_view role) {
        // Gives a pointer to the settler in the roster itself, not to a copy, so the roster must
        // not change before the pointer is used.
        const auto it = std::find_if(g.settlers.workers.begin(), g.settlers.workers.end(),
                                     [role](const Settler& s) { return s.role == role; });
        return it == g.settlers.workers.end() ? nullptr : &*it;
    };
    // Two full passes, so role outranks position: with the roster Settler, Cook, Farmhand, the
    // third one is taken.
    Settler* s = first("Farmhand");
    if (s == nullptr) s = first("Settler");
    if (s == nullptr) {
        g.toast("Wait for a settler to arrive (build homes + keep them fed), then make them a "
                "Cook.");
        return false;
    }
    return buildings::makeCook(g, *s);
}

void askToBuild(Game& g, std::string_view buildingKey, std::string_view cardName) {
    const BuildDef* def = buildDefByKey(buildingKey);
    // An unknown key returns before anything is touched: modes, panel and category stay as they
    // were.
    if (def == nullptr) return;
    g.leaveModes();
    g.buildPanelCategory = std::string(def->cat);
    g.openBuildPanel = true;
    g.toast("🔨 Open the Build menu and place a " + std::string(def->emoji) + " " +
            std::string(def->name) + " — it staffs your " + std::string(cardName) + ".");
}

// Only reads the game and builds a new document each time. The actions capture no reference to it;
// they get the game to change as an argument when clicked.
PanelDocument renderWorkersPanel(const Game& g) {
    PanelDocument doc;
    const WorkforceSnapshot snap = workforceSnapshot(g);
    // Open beds are beds minus all settlers, not minus the housed ones. With 5 settlers, 4 housed
    // and 6 beds it shows 4/6 and 1 open; with 8 settlers, 6 - 8 = -2 is shown as 0.
    doc.title = "👥 Settlers " + std::to_string(snap.settlers) + " · 🛏️ Housing " +
                std::to_string(snap.housed) + "/" + std::to_string(snap.beds) + " · open beds " +
                std::to_string(std::max(0, snap.beds - snap.settlers));

    roleCard(
        doc, "🧑‍🌾", "Settler", AUTOMATIC,
        "Every settler works the whole camp — farming, hauling, building. New folk arrive "
        "over time",
        explain("🧭 You don't hire settlers — they journey in over time. Every settler works "
                "the whole camp's tasks; build 🏠 homes + keep them fed to attract more."));

    // One producer of whatever kind switches the card to assigning, even if its slots are full;
    // the click then finds that out.
    const bool kitchen = !g.production.producers.empty();
    roleCard(
        doc, "🍳", "Cook", kitchen ? ASSIGN : BUILD,
        kitchen ? "Turns crops into Meals at a Cookhouse"
                : "Build a 🍲 Cookhouse, then a settler cooks there",
        kitchen ? std::function<void(Game&)>([](Game& game) { assignCook(game); })
                : [](Game& game) { askToBuild(game, "cookhouse", "Cook"); });

    // LATER(guards): guards stand watch against night raids, and neither raids nor a Guard's
    // own day are in the game yet: training one would only make a settler who works like any
    // other, so the card stays planned.
    plannedCard(doc, "🛡️", "Guard",
                "For now the nights are quiet — no raiders come, so no one needs to stand watch");

    // The job must match the text stored in the posts, and the building key the catalog's. A
    // mistyped job would leave the card asking for a camp that already stands.
    campCard(doc, g, "🪓", "Wood Cutter", "lumber", "lumbercamp",
             "Chopping 🪵 Wood at your Lumber Camp",
             "Build a 🪓 Lumber Camp — its crew chops Wood");
    campCard(doc, g, "⛏️", "Stone Miner", "mining", "miningcamp",
             "Mining 🪨 Stone & ore at your Mining Camp",
             "Build a ⛏️ Mining Camp — its crew mines Stone");

    roleCard(doc, "🔨", "Builder", AUTOMATIC,
             "Idle settlers build whatever you place — no hiring needed",
             explain("🔨 Builders are automatic — place a building and a free settler constructs "
                     "it."));

    // Planned cards depend on no game state, so they stay locked whatever has been built.
    plannedCard(doc, "🧺", "Picker", "For now, your Farmhands harvest crops & orchards");
    plannedCard(doc, "📦", "Hauler", "For now, your workers carry their own goods");
    return doc;
}

} // namespace bramble::settlers
