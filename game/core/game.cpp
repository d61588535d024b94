// The game object's construction, the frame loop with its fixed tick order, game speed, the
// automation hooks and the frame-rate guard.
#include "game/core/game.hpp"
#include "game/buildings/houses.hpp"
#include "game/economy/market.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/base/catalog/items.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/event_listeners.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/route_check.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/worker_loop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace bramble {

namespace {
std::uint64_t realWorldSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// The game ticks of a playing frame, in order. The numbers are the frame loop's steps; ticks
// of subsystems still to come join at their place.
constexpr Tick FRAME_TICKS[] = {
    // 8. Clock, lighting, rain and dry spells.
    {"updateDayNight", [](Game& g, double t) { g.updateDayNight(t); }},
    // 10. Crop growth and the ripe count of the HUD.
    {"growCrops", [](Game& g, double t) { g.growCrops(t); }},
    {"updateRipeCount", [](Game& g, double) { g.updateRipeCount(); }},
    // 12. Toast timer.
    {"tickToasts", [](Game& g, double t) { g.tickToasts(t); }},
    // 13. Animals.
    {"tickCritters", [](Game& g, double t) { g.tickCritters(t); }},
    // 14. The posts' tasks, the settlers' errands, needs and sickness, then construction
    // sites, spoilage and the posts' and houses' upgrade bounces.
    {"tickTasks", [](Game& g, double t) { settlers::tickTasks(g, t); }},
    {"updateWorkers", [](Game& g, double t) { settlers::updateWorkers(g, t); }},
    {"tickNeeds", [](Game& g, double t) { settlers::tickNeeds(g, t); }},
    {"tickSickness", [](Game& g, double t) { settlers::tickSickness(g, t); }},
    {"tickConstruction", [](Game& g, double t) { buildings::tickConstruction(g, t); }},
    {"tickSpoilage", [](Game& g, double t) { buildings::tickSpoilage(g, t); }},
    // LATER(population): travellers asking to settle and births (tickImmigration, tickBirths).
    // LATER(guards): the night guard shifts (tickGuardShift).
    // LATER(raids): the raids on the village at night (tickRaids).
    {"tickPosts", [](Game& g, double t) { settlers::tickPosts(g, t); }},
    {"tickHouses", [](Game& g, double t) { buildings::tickHouses(g, t); }},
    // Town hall flags and bells, and the reachability check of every door.
    {"tickTownHall", [](Game& g, double t) { buildings::tickTownHall(g, t); }},
    {"tickRouteStatus", [](Game& g, double t) { settlers::tickRouteStatus(g, t); }},
    // 15. The no-water hint's quiet time and the early reminders (the water network's tick
    // takes them over), then (end) floating texts.
    {"tickWaterHints", [](Game& g, double t) { g.tickWaterHints(t); }},
    {"tickWells", [](Game& g, double t) { buildings::tickWells(g, t); }},
    {"tickMarketRates", [](Game& g, double t) { economy::tickMarketRates(g, t); }},
    {"tickReminders",
     [](Game& g, double t) {
         buildings::maybeNudgeFounding(g, t);
         buildings::maybeTeachStone(g, t);
     }},
    {"updateFloaters", [](Game& g, double t) { g.updateFloaters(t); }},
    // LATER(tutorial): the narrator's tick and the tutorial's goal arrow come last.
};

// One automation step: the simulation without clock, messages or animals. The settler,
// building and particle ticks join here as their subsystems land, in the order tickTasks,
// updateWorkers, tickConstruction, tickNeeds, tickSickness, tickWells, tickSpoilage,
// tickPostAnims, tickTownHall, updateParticles. Each step ends as a frame does: the listeners
// hear what it did.
constexpr Tick SIM_STEP_TICKS[] = {
    {"growCrops", [](Game& g, double t) { g.growCrops(t); }},
    {"updateRipeCount", [](Game& g, double) { g.updateRipeCount(); }},
    {"tickTasks", [](Game& g, double t) { settlers::tickTasks(g, t); }},
    {"updateWorkers", [](Game& g, double t) { settlers::updateWorkers(g, t); }},
    {"tickConstruction", [](Game& g, double t) { buildings::tickConstruction(g, t); }},
    {"tickNeeds", [](Game& g, double t) { settlers::tickNeeds(g, t); }},
    {"tickSickness", [](Game& g, double t) { settlers::tickSickness(g, t); }},
    {"tickSpoilage", [](Game& g, double t) { buildings::tickSpoilage(g, t); }},
    {"tickPosts", [](Game& g, double t) { settlers::tickPosts(g, t); }},
    {"tickHouses", [](Game& g, double t) { buildings::tickHouses(g, t); }},
    {"tickTownHall", [](Game& g, double t) { buildings::tickTownHall(g, t); }},
    {"tickRouteStatus", [](Game& g, double t) { settlers::tickRouteStatus(g, t); }},
    {"tickWaterHints", [](Game& g, double t) { g.tickWaterHints(t); }},
    {"tickWells", [](Game& g, double t) { buildings::tickWells(g, t); }},
    {"tickMarketRates", [](Game& g, double t) { economy::tickMarketRates(g, t); }},
    {"hearEvents", [](Game& g, double) { hearEvents(g); }},
};

} // namespace

std::span<const Tick> frameTicks() {
    return FRAME_TICKS;
}

std::span<const Tick> simStepTicks() {
    return SIM_STEP_TICKS;
}

Game::Game() : Game(realWorldSeed()) {}

Game::Game(std::uint64_t rngSeed) : rng(rngSeed) {
    applySeason();
    updateDayNight(0);
}

void Game::frame(double realSeconds) {
    const double real = std::isfinite(realSeconds) ? std::max(0.0, realSeconds) : 0.0;

    // 1. Frame-rate meter (real time).
    tickFrameMeter(real);

    // 2. Real step, capped, and the game step.
    const double e = std::min(MAX_REAL_STEP, real);
    const double t = e * timeScale;
    timeAcc += e;
    lastRealStep = e;
    lastGameStep = 0;

    // 3. River surface.
    tickRiver(t);

    // 4. Block world: rebuild dirty chunk meshes within 5 ms; once the streaming after a new
    // map is done, the ore hints see every planned region.
    const double flushStart = world.voxel.clockMs ? world.voxel.clockMs() : 0.0;
    const bool chunksLeft = world.voxel.flushDirty(5);
    lastFlushMs = world.voxel.clockMs ? world.voxel.clockMs() - flushStart : 0.0;
    if (world.streamingWorld && !chunksLeft) {
        world.streamingWorld = false;
        rebuildOreHints();
    }

    // 6-7. Paused, loading or on the launcher: only the camera and rendering go on.
    if (!paused && farmActive && !launcherShowing) {
        lastGameStep = t;
        for (const Tick& tick : FRAME_TICKS) tick.run(*this, t);
    }

    // Last, every frame: the listeners hear what the ticks and the player's actions since the
    // previous frame did. Paused frames too, since the player acts while paused (a sale then
    // is celebrated at once and its notice saved with the farm); before the host's autosave,
    // so a save always holds what the listeners made of the actions it follows.
    hearEvents(*this);
}

void Game::setGameSpeed(std::string_view speed) {
    if (speed == "pause") {
        paused = true;
        return;
    }
    paused = false;
    // Only a whole, finite, positive number counts; anything else resumes at normal speed.
    std::string text(speed);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const bool whole = !text.empty() && end == text.c_str() + text.size();
    timeScale = (whole && std::isfinite(v) && v > 0) ? v : 1.0;
}

void Game::simSteps(int n, double step) {
    if (!validSimStep(step)) return;
    for (int i = 0; i < n; ++i) {
        timeAcc += step;
        for (const Tick& tick : SIM_STEP_TICKS) tick.run(*this, step);
    }
}

void Game::setHour(double h) {
    if (!std::isfinite(h)) return;
    clock.gameHour = std::fmod(std::fmod(h, 24.0) + 24.0, 24.0);
    updateDayNight(0);
}

const DifficultyDef& Game::diff() const {
    return difficultyOf(difficulty);
}

void Game::autosave(std::string_view reason) {
    pendingAutosave = std::string(reason);
}

void Game::tickFrameMeter(double realSeconds) {
    if (!frameMeter.addFrame(realSeconds)) return;
    if (!effectsOn || frameMeter.postFxDropped) return;
    if (frameMeter.fps < FrameMeter::LOW_FPS) {
        if (++frameMeter.lowStreak >= FrameMeter::DROP_STREAK) {
            frameMeter.postFxDropped = true;
            effectsOn = false;
            toast("✨ Lowered effects for smoother frames");
        }
    } else {
        frameMeter.lowStreak = 0;
    }
}

} // namespace bramble
