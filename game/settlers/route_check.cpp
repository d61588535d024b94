// The reachability check with its warning markers.
#include "game/settlers/route_check.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>

namespace bramble::settlers {

namespace {

// The check's categories in order: which finished buildings belong, and their label.
struct Category {
    // A plain function pointer is enough because the lambdas below capture nothing; a test that
    // needs outside state would not fit here.
    bool (*has)(std::string_view key);
    std::string_view label;
};

// Order matters: targets come out grouped in this sequence. The tests should not overlap, since a
// key passing two of them would be listed once under each label.
constexpr std::array<Category, 8> CATEGORIES = {{
    {[](std::string_view k) { return isStorageKind(k); }, "Storage"},
    {[](std::string_view k) { return findProducer(k) != nullptr; }, "Kitchen"},
    {[](std::string_view k) { return k == "well"; }, "Well"},
    {[](std::string_view k) { return k == "reservoir"; }, "Water Tower"},
    {[](std::string_view k) { return k == "trough"; }, "Trough"},
    {[](std::string_view k) { return k == "house"; }, "House"},
    {[](std::string_view k) { return k == "townhall"; }, "Town Hall"},
    {[](std::string_view k) {
         return k == "post" || k == "lumbercamp" || k == "miningcamp" || k == "pumphouse";
     },
     "Work post"},
}};

bool announced(const Game& g, int id) {
    const auto& once = g.settlers.routeWarnedOnce;
    return std::find(once.begin(), once.end(), id) != once.end();
}

} // namespace

// Walks all finished buildings once per category, so the result is sorted by category first and by
// finished order within it. Targets hold copies, not pointers into the building list.
std::vector<HaulTarget> haulableBuildings(const Game& g) {
    std::vector<HaulTarget> out;
    for (const Category& c : CATEGORIES)
        for (const Building& b : g.buildings.finished) {
            // The door approach is worked out from the cells, so a building without any is skipped
            // before that call.
            if (b.cells.empty() || !c.has(b.key)) continue;
            const auto door = buildings::doorApproach(b.cells, b.doorRot);
            out.push_back({b.id, b.key, std::string(c.label), door[0], door[1], b.baseY});
        }
    return out;
}

std::string warnMarkerText(const std::string& label) {
    return "🚧 " + (label.empty() ? std::string("This building") : label) +
           " has no walkable route — settlers can't reach its door. Fix: draw a Path (🛤 "
           "Paths, "
           "any type) from your village to this marker. If a river or cliff blocks the way, "
           "bridge it with ⛏ Terraform → place blocks.";
}

// Builds the new warning list beside the old one, which stays readable for comparison until the
// final swap. Every route starts from the same village idle spot.
void checkRoutes(Game& g) {
    const auto from = villageIdleSpot(g);
    std::vector<RouteWarning> still;
    for (const HaulTarget& t : haulableBuildings(g)) {
        // A partial route stops short of the door: the building is out of reach all the same.
        if (findRoute(g, from[0], from[1], t.doorX, t.doorZ).status == RouteStatus::Full) continue;
        const auto old =
            std::find_if(g.settlers.routeWarnings.begin(), g.settlers.routeWarnings.end(),
                         [&](const RouteWarning& w) { return w.buildingId == t.buildingId; });
        // A building still cut off keeps its earlier marker unchanged and raises no second alert.
        if (old != g.settlers.routeWarnings.end()) {
            still.push_back(*old);
            continue;
        }
        // The marker floats above the building's base: baseY 1.0 gives a height of 3.6.
        still.push_back(
            {t.buildingId, t.kind, t.label, t.doorX, t.doorZ, t.baseY + WARN_MARKER_HEIGHT});
        if (!announced(g, t.buildingId)) {
            g.settlers.routeWarnedOnce.push_back(t.buildingId);
            g.alert("🚧 " + t.label +
                        " has no path — settlers can’t reach it. Build a route to the 🚧 marker "
                        "at its door.",
                    "warn");
            g.outbox.analytics("building_unreachable",
                               {{"kind", t.kind.empty() ? t.label : t.kind}});
        }
    }
    // A building found reachable again is forgotten, so a later loss is announced again.
    std::erase_if(g.settlers.routeWarnedOnce, [&](int id) {
        return std::none_of(still.begin(), still.end(),
                            [&](const RouteWarning& w) { return w.buildingId == id; });
    });
    // Must follow the pruning above, which reads the list this move empties; moved first, every
    // announced id would be forgotten.
    g.settlers.routeWarnings = std::move(still);
}

void tickRouteStatus(Game& g, double dt) {
    navGrid(g); // a changed world marks the check due
    // Counts down even while the farm is inactive, so an overdue check runs on the first active
    // frame.
    g.settlers.routeCheckTimer -= dt;
    if (!g.farmActive) return;
    if (!g.settlers.routeDirty && g.settlers.routeCheckTimer > 0) return;
    // Restarts at the full interval instead of adding to the remainder, so one long frame leads to
    // one check, not several.
    g.settlers.routeCheckTimer = ROUTE_CHECK_SECS;
    // Cleared before the check, so a mark set during it survives to the next frame.
    g.settlers.routeDirty = false;
    checkRoutes(g);
}

} // namespace bramble::settlers
