// Settlement hot paths: the refusal check of a 3 x 3 footprint in a grown settlement (it runs on
// every pointer move in build mode), a 40-column path drag that turns and joins doors as it
// goes, and the per-cell building lookup.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace bramble;

// A settlement of about 300 finished buildings and 3,000 path cells on a generated map.
Game& settlement() {
    static std::unique_ptr<Game> g = [] {
        auto game = std::make_unique<Game>(42);
        game->freshStart(20240611);
        game->newFarmLand();
        game->worldReady = true;
        for (const char* m : {"wood", "stone", "planks"}) game->economy.inventory.set(m, 1e9);
        // Streets every fourth row and column, buildings in the blocks between.
        int paths = 0;
        for (int c = -60; c <= 60 && paths < 3000; ++c)
            for (int r = -60; r <= 60 && paths < 3000; r += 4) {
                if (!buildings::canPath(*game, c, r)) continue;
                buildings::addPathCell(*game, c, r, true);
                ++paths;
            }
        const BuildDef* stockpile = buildDefByKey("stockpile");
        int built = 0;
        for (int c = -60; c <= 60 && built < 300; c += 2)
            for (int r = -59; r <= 60 && built < 300; r += 4) {
                const auto res = buildings::commitBuildAt(*game, *stockpile, c, r, 0);
                if (!res.placed) continue;
                buildings::finishConstruction(*game, res.id);
                ++built;
            }
        game->toastQueue.clear();
        return game;
    }();
    return *g;
}

void BM_PlaceBlockReason3x3(benchmark::State& state) {
    Game& g = settlement();
    const std::vector<Cell> cells = buildings::cellsForAnchor(5, 6, 3, 3);
    for (auto _ : state) benchmark::DoNotOptimize(buildings::placeBlockReason(g, cells));
    state.counters["buildings"] = static_cast<double>(g.buildings.finished.size());
    state.counters["pathCells"] = static_cast<double>(g.world.pathCells.size());
}
BENCHMARK(BM_PlaceBlockReason3x3);

void BM_PathDrag40WithDoors(benchmark::State& state) {
    Game& g = settlement();
    const auto& dirt = buildings::pathVariantOr("dirtpath");
    for (auto _ : state) {
        state.PauseTiming();
        // Take the lane up again so every iteration lays the same 40 columns.
        for (int bx = -20; bx < 20; ++bx) buildings::removePathBlock(g, bx, 3);
        state.ResumeTiming();
        buildings::commitPath(g, dirt, -20, 3, false);
        benchmark::DoNotOptimize(buildings::dragPath(g, dirt, {-20, 3}, {19, 3}));
    }
}
BENCHMARK(BM_PathDrag40WithDoors)->Unit(benchmark::kMicrosecond);

void BM_BuildingAt(benchmark::State& state) {
    Game& g = settlement();
    int i = 0;
    for (auto _ : state) {
        const Cell c{(i * 7) % 121 - 60, (i * 13) % 121 - 60};
        benchmark::DoNotOptimize(buildings::buildingAt(g, c));
        ++i;
    }
}
BENCHMARK(BM_BuildingAt);

} // namespace
