// Shared set-up for the building tests: a farm running on a generated map, off the launcher.
#pragma once

#include "game/base/catalog/buildings.hpp"
#include "game/core/game.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace bramble::test {

inline std::unique_ptr<Game> generatedFarm() {
    auto g = std::make_unique<Game>(3);
    g->freshStart(424242);
    g->newFarmLand();
    g->worldReady = true;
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

// The catalog row of a kind (and house level).
inline const BuildDef& buildDef(std::string_view key, std::optional<int> level = std::nullopt) {
    const BuildDef* d = buildDefByKey(key, level);
    EXPECT_NE(d, nullptr) << key;
    return *d;
}

} // namespace bramble::test
