// Shared set-up for the building tests: a farm running on a generated map, off the launcher.
#pragma once

#include "game/core/game.hpp"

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

} // namespace bramble::test
