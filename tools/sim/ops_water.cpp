// Automation operations of what work yields: goods lying on the ground, the water network and
// its stores, and a task's effect run at once.
#include "tools/sim/automation.hpp"

#include "game/buildings/water.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"

#include <cmath>

namespace bramble {

namespace {

// Maps the "nobody" id 0 to null. The unnamed namespace keeps it apart from the helper of the same
// name in ops_settlers.cpp.
Json link(int id) {
    return id != 0 ? Json(id) : Json(nullptr);
}

// The five fields that wells, reservoirs and troughs have in common; waterJson adds what is
// particular to a kind.
Json storeJson(int id, double x, double z, double water, double capacity) {
    return {{"id", id}, {"x", x}, {"z", z}, {"water", water}, {"capacity", capacity}};
}

// Reports the water network grouped by kind. The lists start as arrays, so a kind with nothing
// built shows as [] and not as null.
Json waterJson(const Game& g) {
    Json wells = Json::array(), reservoirs = Json::array(), troughs = Json::array(),
         waterers = Json::array();
    for (const Well& w : g.water.wells) {
        Json j = storeJson(w.id, w.x, w.z, w.water, w.capacity);
        j["workers"] = w.workers;
        wells.push_back(std::move(j));
    }
    for (const Reservoir& r : g.water.reservoirs) {
        Json j = storeJson(r.id, r.x, r.z, r.water, r.capacity);
        j["tier"] = r.tier;
        j["rainBarrel"] = r.rainBarrel;
        reservoirs.push_back(std::move(j));
    }
    for (const Trough& t : g.water.troughs)
        troughs.push_back(storeJson(t.id, t.x, t.z, t.water, t.capacity));
    // A waterer is described by its kind and range and has no water level here, so storeJson does
    // not fit it.
    for (const AutoWaterer& a : g.water.autoWaterers)
        waterers.push_back(
            {{"id", a.id}, {"kind", a.kind}, {"x", a.x}, {"z", a.z}, {"range", a.range}});
    // The total comes from the game's own function and is not summed from the lists above.
    return {{"wells", wells},
            {"reservoirs", reservoirs},
            {"troughs", troughs},
            {"waterers", waterers},
            {"total", buildings::totalReservoirWater(g)}};
}

// Sets the level of one store directly. The kind selects which list is searched for the id, and
// the three arguments are read before the kind is judged, so a bad amount is reported ahead of an
// unknown kind.
Json setWater(Automation& a, const Args& args) {
    Game& g = a.game();
    const std::string kind = stringArg(args, 0, "kind");
    const int id = intArg(args, 1, "id");
    const double amount = numberArg(args, 2, "amount");
    // NaN has to be stopped here, because std::clamp would hand it back unchanged and it would end
    // up as the stored level.
    if (!std::isfinite(amount)) throw AutomationError("amount must be a number");
    // Generic over the list type, so one body serves the three kinds; it needs elements with id,
    // water and capacity.
    const auto set = [&](auto& list) {
        for (auto& r : list)
            if (r.id == id) {
                // Out-of-range amounts are limited, not refused: with a capacity of 100, 250
                // stores 100 and -5 stores 0. The answer gives the stored level, so a script can
                // see the difference.
                r.water = std::clamp(amount, 0.0, r.capacity);
                return Json{{"water", r.water}};
            }
        throw AutomationError("no " + kind + " with that id");
    };
    if (kind == "well") return set(g.water.wells);
    if (kind == "reservoir") return set(g.water.reservoirs);
    if (kind == "trough") return set(g.water.troughs);
    throw AutomationError("kind must be well, reservoir or trough");
}

// Runs an open task's effect at once, without walking the settler to it. The order matters: the
// cell is reserved and the task started before performTask, which is given only the settler and so
// depends on the task it was assigned.
Json performTask(Automation& a, const Args& args) {
    Game& g = a.game();
    Settler* s = settlers::findSettler(g, intArg(args, 0, "settlerId"));
    if (s == nullptr) throw AutomationError("no settler with that id");
    const int taskId = intArg(args, 1, "taskId");
    const Task* found = nullptr;
    for (const Task& t : g.settlers.tasks)
        if (t.id == taskId) found = &t;
    if (found == nullptr) throw AutomationError("no open task with that id");
    // The queue length is noted before anything happens, so that a toast already waiting is not
    // taken for this task's message.
    const std::size_t before = g.toastQueue.size();
    settlers::reserveCell(g, *s, settlers::taskCell(*found));
    settlers::startTask(g, *s, *found);
    s->state = Activity::Working;
    settlers::performTask(g, *s);
    hearEvents(g); // a harvest's milestone is part of its answer
    // Built after the events are heard, so toasts raised by listeners count. Only the newest is
    // returned: if the queue grew from 2 to 4, the fourth is the message; if it did not grow, the
    // message is null.
    return Json{
        {"carrying", orNull(s->carrying)},
        {"carryQty", s->carryQty},
        {"message", g.toastQueue.size() > before ? Json(g.toastQueue.back()) : Json(nullptr)}};
}

} // namespace

void registerWaterOps(OpTable& ops) {
    ops.add("groundItems", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const GroundItem& gi : a.game().buildings.groundItems)
            out.push_back({{"id", gi.id},
                           {"item", gi.item},
                           {"qty", gi.qty},
                           {"x", gi.x},
                           {"z", gi.z},
                           {"claimedBy", link(gi.claimedBy)}});
        return out;
    });
    ops.add("water", [](Automation& a, const Json&) { return waterJson(a.game()); });
    // Registered by name, since the function already has the signature the table takes.
    ops.add("setWater", setWater);
    ops.add("upgradeReservoir", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = intArg(args, 0, "id");
        // Checked up front so that an unknown id is an error, while an upgrade that is turned down
        // is a normal answer with upgraded false.
        if (buildings::findReservoir(g, id) == nullptr)
            throw AutomationError("no reservoir with that id");
        const auto r = buildings::upgradeReservoir(g, id);
        // Looked up again after the attempt, so tier and capacity are the current values whether
        // or not the upgrade happened.
        const Reservoir* res = buildings::findReservoir(g, id);
        return Json{{"upgraded", r.upgraded},
                    {"message", orNull(r.message)},
                    {"tier", res->tier},
                    {"capacity", res->capacity}};
    });
    ops.add("drawReservoirWaterAny", [](Automation& a, const Args& args) {
        const double n = numberArg(args, 0, "amount");
        // The negated range also refuses NaN, which would pass a plain test for being below 0 or
        // above the limit.
        if (!(n >= 0 && n <= 1e9)) throw AutomationError("amount must be 0 or more");
        // The answer reports what was taken and from where, and does not echo the requested
        // amount.
        const auto d = buildings::drawReservoirWaterAny(a.game(), n);
        return Json{{"taken", d.taken}, {"from", d.from}};
    });
    ops.add("nearWaterSource", [](Automation& a, const Args& args) {
        return Json(
            buildings::nearWaterSource(a.game(), numberArg(args, 0, "x"), numberArg(args, 1, "z")));
    });
    ops.add("performTask", performTask);
    // Gathers tallies kept in two places: harvested and sold goods belong to the farm, spoiled
    // goods to the storage.
    ops.add("ledger", [](Automation& a, const Json&) {
        const Game& g = a.game();
        return Json{{"harvested", countsJson(g.farm.harvestedGoods)},
                    {"sold", countsJson(g.farm.overflowSold)},
                    {"spoiled", countsJson(g.storage.spoiled)}};
    });
}

} // namespace bramble
