// Shared set-up for the building tests: a farm running on a generated map, off the launcher.
#pragma once

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/roster.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace bramble {

// A failed check names an activity by its key.
inline void PrintTo(Activity a, std::ostream* os) {
    *os << settlers::activityKey(a);
}

} // namespace bramble

namespace bramble::test {

inline std::unique_ptr<Game> generatedFarm() {
    auto g = std::make_unique<Game>(3);
    startFarm(*g, FarmStart{424242, false}); // no founding camp
    g->farmActive = true;
    g->launcherShowing = false;
    return g;
}

// A generated farm with building materials in stock, dry, with room for the settlers a test adds
// (tests hold on to them).
inline std::unique_ptr<Game> stockedVillage() {
    auto g = generatedFarm();
    for (const char* m : {"wood", "stone", "planks"}) g->economy.inventory.set(m, 100);
    g->weather.raining = false;
    g->settlers.workers.reserve(16);
    return g;
}

// A finished building of `key` on one cell, as a site's completion leaves it, without the
// record of its own subsystem (a test adds that).
inline Building& standBuilding(Game& g, std::string_view key, int cx, int cz, int rot = 0) {
    Building b;
    b.id = g.buildings.nextBuildingId++;
    b.key = std::string(key);
    b.cells = {Cell{cx, cz}};
    b.x = cellToWorld(cx);
    b.z = cellToWorld(cz);
    b.baseY = g.heightAt(b.x, b.z);
    b.rot = rot;
    g.buildings.finished.push_back(b);
    return g.buildings.finished.back();
}

// A building raised at once through placement and construction (its records made as a site's
// completion makes them); its building id, 0 when it could not be placed.
inline int raise(Game& g, std::string_view key, int cx, int cz, std::optional<int> level = {}) {
    const BuildDef* def = buildDefByKey(key, level);
    EXPECT_NE(def, nullptr) << key;
    if (def == nullptr) return 0;
    const auto r = buildings::commitBuildAt(g, *def, cx, cz, 0);
    EXPECT_TRUE(r.placed) << key << " at " << cx << "," << cz << ": " << r.message.value_or("");
    return r.placed ? buildings::finishConstruction(g, r.id) : 0;
}

// The finished building of an id (a test failure when there is none).
inline const Building& building(const Game& g, int id) {
    const Building* b = buildings::buildingById(g, id);
    EXPECT_NE(b, nullptr) << id;
    return *b;
}

// A silent adult settler on no post, standing (and idling) at (x, z); `home` 0 keeps it
// homeless, unset gives it the first free bed. Add settlers after reserving the roster when a
// test holds references to several.
inline Settler& adult(Game& g, double x = 20, double z = 20, std::optional<int> home = {}) {
    settlers::FarmhandOptions o;
    o.silent = true;
    o.posX = x;
    o.posZ = z;
    o.home = home;
    Settler* s = settlers::addFarmhand(g, 0, o);
    s->idleX = x;
    s->idleZ = z;
    return *s;
}

// The catalog row of a kind (and house level).
inline const BuildDef& buildDef(std::string_view key, std::optional<int> level = std::nullopt) {
    const BuildDef* d = buildDefByKey(key, level);
    EXPECT_NE(d, nullptr) << key;
    return *d;
}

} // namespace bramble::test
