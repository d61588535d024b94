// Water stores laid through the game's own placement, construction and upgrade, for the pictures.
#include "tools/shot/water_scene.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/grid.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "tools/shot/post_scene.hpp"

#include <algorithm>
#include <cstdio>

namespace bramble {

namespace {

// Sets up six finished water stores at fixed offsets around a spot and gives them their contents.
// One table drives one loop: each row is placed as a finished building, and the id that comes back
// is looked for among the wells, troughs, sprinklers and reservoirs. Weather is set and the
// on-screen messages are cleared after the loop, so nothing said while placing stays in the
// picture.
struct Spot {
    const char* name; // as --water-select names it
    const char* key;
    int dx, dz; // cells from the spot
};

// Tower and tank share one catalog key, so the loop tells them apart by name.
constexpr Spot SPOTS[] = {
    {"well", "well", -4, 0},     {"tower", "reservoir", -1, 0},
    {"tank", "reservoir", 3, 0}, {"barrel", "rain_barrel", -4, 3},
    {"trough", "trough", -1, 3}, {"sprinkler", "sprinkler", 2, 3},
};

} // namespace

void layWaterScene(Game& g, const WaterScene& s, double x, double z) {
    if (!s.demo) return;
    // The Village rank opens the sprinkler and the Big Tank.
    g.economy.rankIdx = std::max(g.economy.rankIdx, 2);
    g.economy.coins = std::max(g.economy.coins, 5000.0);
    for (const char* m : {"wood", "stone", "planks", "tools", "iron_ingot"})
        g.economy.inventory.set(m, 500);
    const int cx = worldToCell(x), cz = worldToCell(z);
    // A requested fill of 1.4 counts as 1.0 and -0.2 as 0.0, so it cannot exceed the capacity.
    const auto clampFill = [](double f) { return std::clamp(f, 0.0, 1.0); };
    for (const Spot& spot : SPOTS) {
        const BuildDef* def = buildDefByKey(spot.key);
        // Id 0 covers both an unknown key and a refused placement; either is reported and the
        // remaining rows are still laid.
        const int id = def ? placeFinished(g, *def, cx + spot.dx, cz + spot.dz) : 0;
        if (id == 0) {
            std::fprintf(stderr, "water: no %s placed near %g,%g\n", spot.key, x, z);
            continue;
        }
        const std::string name = spot.name;
        for (Well& w : g.water.wells)
            if (w.buildingId == id) w.water = w.capacity * clampFill(s.wellFill);
        for (Trough& t : g.water.troughs)
            if (t.buildingId == id) t.water = t.capacity * clampFill(s.troughFill);
        for (AutoWaterer& a : g.water.autoWaterers)
            if (a.buildingId == id) a.sprayT = 0.3; // mid-spray
        if (const Reservoir* found = buildings::reservoirOfBuilding(g, id)) {
            // The id is kept and the reservoir looked up again after the upgrade, so the fill is a
            // share of the capacity it has by then.
            const int rid = found->id;
            if (name == "tank") buildings::upgradeReservoir(g, rid);
            Reservoir& r = *buildings::findReservoir(g, rid);
            r.water = r.capacity * (name == "tower"  ? clampFill(s.towerFill)
                                    : name == "tank" ? 0.92
                                                     : 0.55);
        }
        if (s.select == name) g.setSelected(Selection{SelectionKind::Building, id});
    }
    if (s.weather == "rain") {
        g.weather.raining = true;
    } else if (s.weather == "dry") {
        g.weather.raining = false;
        g.weather.drySpell = true;
    }
    // A still picture of the stores: the upgrade's floating costs are gone by now.
    g.floaters.clear();
    g.toastShowing.reset();
    g.toastQueue.clear();
}

} // namespace bramble
