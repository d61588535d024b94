// The frame loop's own cost: one game day of frame() calls at speed 3 on an empty farm whose
// map has finished streaming.
#include "game/core/game.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_FrameOneGameDaySpeed3(benchmark::State& state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bramble::Game g(42);
        g.freshStart();
        g.worldReady = true;
        g.farmActive = true;
        g.launcherShowing = false;
        g.setGameSpeed("3");
        // Stream the new map's meshes first: this measures the loop, not the world build.
        while (g.world.voxel.dirtyCount() > 0) g.world.voxel.flushDirty(1e9);
        state.ResumeTiming();
        // 60 fps real time at speed 3: 0.05 game seconds per frame, 28,800 frames a day.
        for (int f = 0; f < 28'800; ++f) g.frame(1.0 / 60.0);
        frames += 28'800;
        benchmark::DoNotOptimize(g.clock.gameHour);
        state.PauseTiming();
        g.outbox.clear();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOneGameDaySpeed3)->Unit(benchmark::kMillisecond);

} // namespace
