// The game object's construction, the frame loop with its fixed tick order, game speed, the
// automation hooks and the frame-rate guard.
#include "game/core/game.hpp"

#include "game/core/items.hpp"
#include "game/settlers/difficulty.hpp"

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
} // namespace

Game::Game() : Game(realWorldSeed()) {}

Game::Game(std::uint64_t rngSeed) : rng(rngSeed) {
    resetInventory();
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
    const double flushStart = voxel.clockMs ? voxel.clockMs() : 0.0;
    const bool chunksLeft = voxel.flushDirty(5);
    lastFlushMs = voxel.clockMs ? voxel.clockMs() - flushStart : 0.0;
    if (streamingWorld && !chunksLeft) {
        streamingWorld = false;
        rebuildOreHints();
    }

    // 6-7. Paused, loading or on the launcher: only the camera and rendering go on.
    if (paused) return;
    if (!farmActive || launcherShowing) return;
    lastGameStep = t;

    // 8. Clock, lighting, rain and dry spells.
    updateDayNight(t);

    // 10. Crop growth and the ripe count of the HUD.
    growCrops(t);
    updateRipeCount();

    // 12. Toast timer.
    tickToasts(t);

    // 13. Animals.
    tickCritters(t);

    // 15. The no-water hint's quiet time (the water network's tick takes it over), then
    // (end) floating texts.
    tickWaterHints(t);
    updateFloaters(t);
}

void Game::resetInventory() {
    // The loose stock before any farm: a few produce keys, seeds and every material at 0.
    inventory.clear();
    for (std::string_view k : {"corn", "wheat", "lettuce", "egg", "milk"}) inventory.set(k, 0);
    inventory.set("seeds", 10);
    for (const MaterialDef& m : materialDefs()) inventory.set(m.key, 0);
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
    if (!std::isfinite(step)) return;
    for (int i = 0; i < n; ++i) {
        timeAcc += step;
        growCrops(step);
        updateRipeCount();
        tickWaterHints(step);
        // The settler, building and particle ticks join here as their subsystems land,
        // in the order tickTasks, updateWorkers, tickConstruction, tickNeeds,
        // tickSickness, tickWells, tickSpoilage, tickPostAnims, tickTownHall, updateParticles.
    }
}

void Game::setHour(double h) {
    if (!std::isfinite(h)) return;
    gameHour = std::fmod(std::fmod(h, 24.0) + 24.0, 24.0);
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
