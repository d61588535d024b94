// A fresh start: new-farm values for every counter of a run, and the whole new-farm sequence
// around it (`startFarm`).
#include "game/buildings/founding.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/start_farm.hpp"

#include <cmath>

namespace bramble {

void Game::freshStart() {
    freshStart(static_cast<std::uint32_t>(std::floor(rng.random() * 2147483647.0)));
}

void Game::freshStart(std::uint32_t seed) {
    setWorldSeed(seed);
    // The same seed as before keeps the generated map: the old farm's block edits must go.
    if (world.voxel.editCount() > 0) world.voxel.applyEdits(std::vector<BlockEdit>{});
    world.terraLevelOverride.clear();
    world.nodeRespawns.clear();
    world.removedDecor.clear();
    gameMode = "standard";
    tutorialDone = false;
    playerName = "Farmer";
    farmName = "Bramblecroft Farm";
    // The calendar, the orders and work hours, and the purse start over; a new farm opens
    // with its coins and a dozen meals. (The difficulty stays: the dialog chose it.)
    clock = ClockState{};
    settlers = SettlerState{};
    economy = EconomyState{};
    economy.coins = START_COINS;
    economy.inventory.set("meals", 12);
    farm.cropsHarvested = 0;
    applySeason();
    updateDayNight(0);
}

void startFarm(Game& g, const FarmStart& how) {
    clearFarmWorld(g); // the old farm's buildings and settlers go
    if (how.worldSeed)
        g.freshStart(*how.worldSeed);
    else
        g.freshStart();
    g.newFarmLand(); // the new map's scenery, nodes and forest
    if (how.foundingCamp) buildings::placeFoundingCamp(g);
    g.worldReady = true;
}

} // namespace bramble
