// Nature and farming hot paths: generating the forest of a map, one growCrops frame over
// 1,000 planted plots, picking the forest tree under a pointer ray, the selection pick and the
// gather hover that run on pointer moves, and the critters' walk each frame.
#include "game/core/game.hpp"
#include "game/world/picking.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

bramble::Game& mapGame() {
    static std::unique_ptr<bramble::Game> g = [] {
        auto game = std::make_unique<bramble::Game>(42);
        game->freshStart(20240611);
        game->newFarmLand();
        return game;
    }();
    return *g;
}

void BM_BuildForest(benchmark::State& state) {
    bramble::Game& g = mapGame();
    for (auto _ : state) {
        g.buildForest();
        benchmark::DoNotOptimize(g.world.forest.size());
    }
    state.counters["trees"] = static_cast<double>(g.world.forest.size());
}
BENCHMARK(BM_BuildForest)->Unit(benchmark::kMillisecond);

void BM_GrowCrops1000Plots(benchmark::State& state) {
    bramble::Game g(7);
    g.economy.inventory.set("seeds", 2000);
    for (int i = 0; i < 1000; ++i) {
        bramble::Plot& p = g.addPlotAt(i % 40 - 20, i / 40 - 12, i % 3 == 0 ? "corn" : "pepper");
        g.sowPlot(p);
    }
    g.outbox.clear();
    // 60 fps at speed 3; moisture is topped up between batches so the work stays the same.
    int frames = 0;
    for (auto _ : state) {
        g.growCrops(0.05);
        if (++frames % 1000 == 0) {
            state.PauseTiming();
            for (bramble::Plot& p : g.farm.plots) p.moisture = 100, p.growth = 0, p.ready = false;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GrowCrops1000Plots)->Unit(benchmark::kMicrosecond);

void BM_PickForestTree(benchmark::State& state) {
    const bramble::Forest& f = mapGame().world.forest;
    // Camera rays from 40 m up looking down at a spread of forest points.
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const bramble::ForestTree& t = f.trees()[(i * 7919) % f.size()];
        ++i;
        const std::array<double, 3> o = {t.x + 30.0, t.y + 40.0, t.z + 30.0};
        const std::array<double, 3> d = {t.x - o[0], t.y + 2 - o[1], t.z - o[2]};
        hits += f.pickTree(o, d).has_value();
    }
    state.counters["hitRate"] = static_cast<double>(hits) / std::max<std::size_t>(1, i);
}
BENCHMARK(BM_PickForestTree)->Unit(benchmark::kMicrosecond);

// Pointer rays from the default camera height over the settlement, aimed at scenery and nodes.
std::array<double, 3> aimAt(const bramble::Game& g, std::size_t i, std::array<double, 3>& o) {
    const std::size_t n = g.world.trees.size() + g.world.nodes.size();
    const std::size_t k = (i * 7919) % n;
    double x = 0, y = 0, z = 0;
    if (k < g.world.trees.size()) {
        x = g.world.trees[k].x, y = g.world.trees[k].baseY, z = g.world.trees[k].z;
    } else {
        const bramble::ResourceNode& nd = g.world.nodes[k - g.world.trees.size()];
        x = nd.x, y = nd.baseY, z = nd.z;
    }
    o = {x, y + 30, z + 22};
    return {0, -29.5, -22};
}

void BM_PickAt(benchmark::State& state) {
    bramble::Game& g = mapGame();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        std::array<double, 3> o{};
        const auto d = aimAt(g, i++, o);
        hits += bramble::pickAt(g, o, d).has_value();
    }
    state.counters["hitRate"] = static_cast<double>(hits) / std::max<std::size_t>(1, i);
}
BENCHMARK(BM_PickAt)->Unit(benchmark::kMicrosecond);

void BM_GatherHover(benchmark::State& state) {
    bramble::Game& g = mapGame();
    g.enterGatherMode();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        std::array<double, 3> o{};
        const auto d = aimAt(g, i++, o);
        g.updateGatherHover(o, d);
        hits += g.gatherHover.has_value();
    }
    g.exitGatherMode();
    state.counters["hitRate"] = static_cast<double>(hits) / std::max<std::size_t>(1, i);
}
BENCHMARK(BM_GatherHover)->Unit(benchmark::kMicrosecond);

void BM_TickCritters(benchmark::State& state) {
    bramble::Game g(7);
    constexpr std::string_view kinds[] = {"dog", "cat", "deer", "fox", "bunny"};
    g.placeCritters(kinds);
    for (auto _ : state) g.tickCritters(0.05);
}
BENCHMARK(BM_TickCritters)->Unit(benchmark::kNanosecond);

} // namespace
