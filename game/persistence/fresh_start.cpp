// A fresh start: new-farm values for every counter of a run. Callers clear the farm's
// records first and scatter the new map's nodes and landmarks afterwards.
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

void Game::freshStart() {
    freshStart(static_cast<std::uint32_t>(std::floor(rng.random() * 2147483647.0)));
}

void Game::freshStart(std::uint32_t seed) {
    setWorldSeed(seed);
    // The same seed as before keeps the generated map: the old farm's block edits must go.
    if (voxel.editCount() > 0) voxel.applyEdits(std::vector<BlockEdit>{});
    terraLevelOverride.clear();
    gameMode = "standard";
    dayNum = 1;
    seasonIdx = 0;
    gameHour = 8;
    lastGreetedDay = 1;
    cropsHarvested = 0;
    dayStartCrops = 0;
    prodRepToday = 0;
    rpFromProdToday = 0;
    rep = 0;
    rankIdx = 0;
    coins = 80;
    rp = 0;
    marketFactor.clear();
    nodeRespawns.clear();
    removedDecor.clear();
    tutorialDone = false;
    resetInventory();
    inventory.set("meals", 12);
    workStart = 6;
    workEnd = 20;
    playerName = "Farmer";
    farmName = "Bramblecroft Farm";
    dayLog.clear();
    dayHeroName.reset();
    applySeason();
    updateDayNight(0);
}

} // namespace bramble
