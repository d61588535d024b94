// Automation operations of the houses, the production buildings and the settlers' needs.
#include "tools/sim/automation.hpp"

#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Returns the game's own record, not a copy, so changes made through the reference stay in the
// game. An unknown id throws, which spares the callers a null test.
Producer& producerArg(Game& g, const Args& args) {
    Producer* p = buildings::producerById(g, intArg(args, 0, "id"));
    if (p == nullptr) throw AutomationError("no production building with that id");
    return *p;
}

// Does for settlers what producerArg does for buildings, with the id again in the first argument.
Settler& settlerArg(Game& g, const Args& args) {
    Settler* s = settlers::findSettler(g, intArg(args, 0, "id"));
    if (s == nullptr) throw AutomationError("no settler with that id");
    return *s;
}

Json queueJson(const Producer& p) {
    Json q = Json::array();
    // The entry must be taken by reference, because the front of the queue is recognised by its
    // address and a copy would not match. With repeat on, a queue of bread 1 and soup 3 reports
    // null for bread, meaning no end, and 3 for soup. front() is reached only inside the loop, so
    // not on an empty queue.
    for (const QueueEntry& e : p.queue)
        q.push_back(
            {{"recipe", e.recipe},
             {"amount", p.repeat && &e == &p.queue.front() ? Json(nullptr) : Json(e.left)}});
    return q;
}

// The batch still to go: the shortest cook's timer, else the building's own.
Json progressJson(const Game& g, const Producer& p) {
    std::optional<double> left;
    // Cooks are stored as settler ids. An id that finds no settler is skipped, as is a cook who is
    // not cooking at the moment. The first timer found seeds the minimum: timers of 12 and 7 give
    // 12, then 7.
    for (const int id : p.cooks)
        if (const Settler* s = settlers::findSettler(g, id); s && s->state == Activity::Cooking)
            left = std::min(left.value_or(s->timer), s->timer);
    // The building's own timer counts only when no cook is at work and the machine has power. The
    // test asks whether a timer was found, not whether it is above zero, so a cook's timer of 0
    // still wins.
    if (!left && buildings::isMachinePowered(p)) left = p.prodTimer;
    return left ? Json(*left) : Json(nullptr);
}

Json producersJson(const Game& g) {
    Json out = Json::array();
    // The workers in the reply are settler ids, the same ones that the needs and makeCook
    // operations take.
    for (const Producer& p : g.production.producers)
        out.push_back({{"id", p.id},
                       {"kind", p.kind},
                       {"x", p.x},
                       {"z", p.z},
                       {"recipe", p.recipe},
                       {"queue", queueJson(p)},
                       {"workers", p.cooks},
                       {"progress", progressJson(g, p)},
                       {"powered", p.powered},
                       {"priority", p.priority},
                       {"status", buildings::producerStatus(g, p)}});
    return out;
}

// Shared by needs and setNeeds. Both add happinessTarget themselves, because working that out
// takes the game as well as the settler.
Json needsJson(const Settler& s) {
    return {{"hunger", s.hunger},
            {"thirst", s.thirst},
            {"energy", s.energy},
            {"happiness", s.happiness},
            {"comfort", s.comfort},
            {"comfortReason", orNull(s.comfortReason)},
            {"sick", s.sick},
            {"sickTimer", s.sickTimer},
            {"starveTimer", s.starveTimer},
            {"parched", s.parched}};
}

Json setNeeds(Automation& a, const Args& args) {
    Game& g = a.game();
    Settler& s = settlerArg(g, args);
    // The second argument is an object of the needs to change; needs it does not name keep their
    // values.
    const Args& fields = argAt(args, 1, "fields");
    if (!fields.is_object()) throw AutomationError("fields must be an object");
    for (const auto& [k, v] : fields.items()) {
        // The one switch among the needs is dealt with first, since the number test below would
        // refuse a boolean.
        if (k == "sick") {
            if (!v.is_boolean()) throw AutomationError("sick must be true or false");
            s.sick = v.get<bool>();
            continue;
        }
        // Finiteness has to be settled before clamping, because std::clamp does not bring a NaN
        // into range.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw AutomationError(k + " must be a number");
        const double d = v.get<double>();
        // Numbers out of range are pulled to the nearest limit and not refused: a hunger of 150
        // becomes 100 and -5 becomes 0. Comfort has its own upper limit, and the two timers stop
        // at 1e6.
        if (k == "hunger")
            s.hunger = std::clamp(d, 0.0, 100.0);
        else if (k == "thirst")
            s.thirst = std::clamp(d, 0.0, 100.0);
        else if (k == "energy")
            s.energy = std::clamp(d, 0.0, 100.0);
        else if (k == "happiness")
            s.happiness = std::clamp(d, 0.0, 100.0);
        else if (k == "comfort")
            s.comfort = std::clamp(d, 0.0, settlers::MAX_COMFORT);
        else if (k == "sickTimer")
            s.sickTimer = std::clamp(d, 0.0, 1e6);
        else if (k == "starveTimer")
            s.starveTimer = std::clamp(d, 0.0, 1e6);
        else
            throw AutomationError("unknown need " + k);
    }
    // Built after the changes, so the reply shows the clamped values, and the happiness target is
    // worked out from them.
    Json out = needsJson(s);
    out["happinessTarget"] = settlers::happinessTarget(g, s);
    return out;
}

Json daySummaryJson(const Game& g) {
    const auto& card = g.settlers.needs.daySummary;
    // With no summary card there is nothing to read, and the reply is a plain null.
    if (!card) return nullptr;
    return {{"day", card->day},
            {"season", card->season},
            {"harvested", card->harvested},
            {"title", card->title},
            {"hero", orNull(card->heroName)},
            {"heroPhrase", orNull(card->heroPhrase)},
            {"heroTrait", orNull(card->heroTrait)},
            {"lines", card->lines},
            {"footer", card->footer}};
}

} // namespace

void registerHomeOps(OpTable& ops) {
    ops.add("producers", [](Automation& a, const Json&) { return producersJson(a.game()); });
    ops.add("setRecipe", [](Automation& a, const Args& args) {
        Producer& p = producerArg(a.game(), args);
        // The recipe in the reply is read after the call, so when set is false the caller still
        // sees which recipe the building has.
        const bool set = buildings::setCookhouseRecipe(a.game(), p, stringArg(args, 1, "recipe"));
        return Json{{"set", set}, {"recipe", p.recipe}};
    });
    ops.add("queueRecipe", [](Automation& a, const Args& args) {
        Game& g = a.game();
        Producer& p = producerArg(g, args);
        const std::string recipe = stringArg(args, 1, "recipe");
        const Args& amount = argAt(args, 2, "amount");
        // The amount is either the word "forever" or a whole number. Other text goes to the number
        // branch.
        if (amount.is_string() && amount.get<std::string>() == "forever") {
            // Keep making: the recipe queued once, then the endless switch.
            buildings::queueAdd(g, p, recipe, 1);
            // The switch is a toggle, so it is touched only while repeat is off; otherwise a
            // second "forever" would turn it off again. Finding the recipe at the back of the
            // queue shows that it is there to repeat, so an entry that was not added does not set
            // the others repeating.
            if (!p.repeat && !p.queue.empty() && p.queue.back().recipe == recipe)
                buildings::queueToggleRepeat(g, p);
        } else {
            const int n = intArg(args, 2, "amount");
            // Zero and negative amounts are refused before the queue is touched.
            if (n < 1) throw AutomationError("amount must be 1 or more, or \"forever\"");
            buildings::queueAdd(g, p, recipe, n);
        }
        return Json{{"queue", queueJson(p)}, {"recipe", p.recipe}, {"repeat", p.repeat}};
    });
    ops.add("makeCook", [](Automation& a, const Args& args) {
        Game& g = a.game();
        Settler& s = settlerArg(g, args);
        const bool made = buildings::makeCook(g, s);
        // A workplace of 0 stands for none and is reported as null.
        return Json{{"made", made}, {"workplace", s.workplace != 0 ? Json(s.workplace) : Json()}};
    });
    ops.add("houses", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const House& h : a.game().housing.houses) {
            Json cells = Json::array();
            // Each cell becomes a pair [cx, cz].
            for (const Cell& c : h.cells) cells.push_back({c.cx, c.cz});
            // Beds are not stored in the house but come from the tier of its level, so the number
            // follows an upgrade.
            out.push_back({{"id", h.id},
                           {"level", h.level},
                           {"x", h.x},
                           {"z", h.z},
                           {"cells", cells},
                           {"beds", houseTier(h.level).slots},
                           {"residents", h.residents}});
        }
        return out;
    });
    ops.add("upgradeHouse", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = intArg(args, 0, "id");
        // This lookup only separates an unknown id, which is an error, from an upgrade that did
        // not go through, which is a normal reply with upgraded false.
        if (buildings::findHouse(g, id) == nullptr) throw AutomationError("no house with that id");
        const auto r = buildings::upgradeHouse(g, id);
        return Json{{"upgraded", r.upgraded},
                    {"message", orNull(r.message)},
                    {"level", r.level},
                    {"moved", r.moved}};
    });
    ops.add("needs", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const Settler& s = settlerArg(g, args);
        Json out = needsJson(s);
        out["happinessTarget"] = settlers::happinessTarget(g, s);
        return out;
    });
    ops.add("setNeeds", setNeeds);
    ops.add("charm", [](Automation& a, const Json&) {
        // The parts are worked out at the time of the call, whereas the charm field read by get is
        // the number stored in the economy.
        const settlers::CharmParts parts = settlers::charmParts(a.game());
        return Json{{"charm", parts.total()},
                    {"decor", parts.decor},
                    {"paths", parts.paths},
                    {"buildings", parts.buildings}};
    });
    ops.add("daySummary", [](Automation& a, const Json&) { return daySummaryJson(a.game()); });
}

} // namespace bramble
