// Loading a save near the size cap: a farm planted over a hundred thousand plots, parsed and
// applied as entering its slot does.
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace bramble;

// Fills the map row by row from its -THALF corner until `plots` are made; if the land runs out
// first, the save simply holds fewer.
std::string bigSave(int plots) {
    Game g(1);
    g.freshStart(424242);
    g.newFarmLand();
    g.worldReady = true;
    g.farmActive = true;
    int made = 0;
    for (int cz = -THALF; cz <= THALF && made < plots; ++cz)
        for (int cx = -THALF; cx <= THALF && made < plots; ++cx) {
            // Water cells are skipped without counting, so they don't reduce the number of plots.
            if (g.isWaterTile(cx, cz)) continue;
            PlotState p;
            p.cx = cx;
            p.cz = cz;
            p.cropType = p.assigned = "wheat";
            p.stage = 3;
            p.growth = 1;
            p.ready = true;
            // Restores a ripe plot directly from its saved state, with no need for seeds or
            // growing time.
            g.restorePlot(p, false);
            ++made;
        }
    return saveText(serializeFarm(g, 1));
}

void BM_LoadLargestSave(benchmark::State& state) {
    // Built once, outside the timed loop, so growing and serializing the farm is not measured.
    const std::string text = bigSave(static_cast<int>(state.range(0)));
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
    for (auto _ : state) {
        // A fresh game for every load, so no plots carry over from the previous one; constructing
        // it is part of the measured time.
        Game g(2);
        const auto doc = parseSave(text);
        benchmark::DoNotOptimize(applyFarm(g, *doc));
    }
}
BENCHMARK(BM_LoadLargestSave)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Parses the same text without applying it: the gap to BM_LoadLargestSave is the cost of creating
// and filling the game.
void BM_ParseLargestSave(benchmark::State& state) {
    const std::string text = bigSave(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parseSave(text));
}
BENCHMARK(BM_ParseLargestSave)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
