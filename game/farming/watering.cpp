// Watering a plot (the settlers' water task): four units from the water towers bring the soil
// back to full; with none, a "🚱" over the plot and the no-water hint, at most every 45 game
// seconds so a row of thirsty plots does not flood the message line.
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"

#include <algorithm>

namespace bramble {

namespace {
constexpr double NO_WATER_QUIET_SECS = 45;
constexpr double FLOAT_LIFT = 1.8;
} // namespace

bool Game::waterPlot(Plot& p) {
    const double drawn = buildings::drawReservoirWater(*this, p.x, p.z, buildings::WATER_PER_PLOT);
    if (drawn > 0) {
        p.moisture = 100;
        p.thirsty = false;
        outbox.burst("splash", p.x, p.z);
        floatText(p.x, p.baseY + FLOAT_LIFT, p.z, "💧");
        return true;
    }
    floatText(p.x, p.baseY + FLOAT_LIFT, p.z, "🚱");
    noWaterNudge();
    return false;
}

void Game::noWaterNudge() {
    if (farm.noWaterNudgeTimer > 0) return;
    farm.noWaterNudgeTimer = NO_WATER_QUIET_SECS;
    if (!water.reservoirs.empty())
        toast("🚱 Your Water Towers are empty — build a Pump House by the river + assign a Water "
              "Carrier (👷 Workers) to keep them filled.");
    else
        toast("🚱 No water yet — build a Pump House by a river + a Water Tower to store it, then "
              "assign a Water Carrier.");
}

void Game::tickWaterHints(double t) {
    farm.noWaterNudgeTimer = std::max(0.0, farm.noWaterNudgeTimer - t);
}

} // namespace bramble
