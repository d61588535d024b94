// The world view's frame: reading the game and refilling the batches that move (crops,
// markers, animals) with the whole forest standing and 1,000 growing plots; and the frame
// after a tree is felled, when one forest square is rebuilt. No GL context: the upload is
// skipped, everything before it is measured. The "forestTris" counter is what the forest
// would cost the GPU with every square in view (coarse trees away from home).
#include "game/base/catalog/items.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/effects_view.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace bramble;

struct Farm {
    Game game{1};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};

    Farm() {
        game.freshStart(0);
        game.newFarmLand();
        if (!view.preload().empty()) throw std::runtime_error("world models missing");
        game.placeCritters(view.critterKinds());
        game.economy.inventory.set("seeds", 2000);
        // 1,000 plots in a block south of home, every crop and stage, some ripe, some dry.
        const auto crops = cropOrder();
        int n = 0;
        for (int cz = 8; cz < 60 && n < 1000; ++cz)
            for (int cx = -20; cx < 20 && n < 1000; ++cx) {
                if (!game.canPlant(cx, cz)) continue;
                Plot& p = game.addPlotAt(cx, cz, crops[static_cast<std::size_t>(n) % crops.size()]);
                game.sowPlot(p);
                p.growth = (n % 97) / 96.0;
                p.stage = std::min(3, static_cast<int>(p.growth * 4));
                p.ready = p.growth >= 1;
                p.moisture = n % 5 == 0 ? 20 : 90;
                ++n;
            }
        if (n < 1000) throw std::runtime_error("could not lay 1,000 plots");
        view.sync(game);
    }

    // Triangles the whole forest sends to the GPU when every square is on screen.
    double forestTriangles() {
        double total = 0;
        for (int sq = 0; sq < Forest::SQUARES * Forest::SQUARES; ++sq)
            for (int look = 0; look < WorldView::FOREST_LOOKS; ++look) {
                const InstancedBatch& b = view.forestBatch(sq, look);
                if (b.model < 0) continue;
                std::size_t tris = 0;
                for (const ModelMesh& m : view.library().model(b.model).meshes)
                    tris += m.indices.size() / 3;
                total += static_cast<double>(tris * b.matrices.size());
            }
        return total;
    }
};

void BM_WorldViewSync(benchmark::State& state) {
    Farm farm;
    for (auto _ : state) {
        farm.game.timeAcc += 1.0 / 60.0;
        farm.game.lastGameStep = 1.0 / 60.0;
        for (Plot& p : farm.game.farm.plots)
            if (!p.ready) p.growth = std::min(0.999, p.growth + 0.0001);
        farm.view.sync(farm.game);
        benchmark::DoNotOptimize(farm.view.stats().cropInstances);
    }
    state.counters["trees"] = static_cast<double>(farm.view.stats().forestInstances);
    state.counters["plots"] = static_cast<double>(farm.view.stats().plotInstances);
    state.counters["forestTris"] = farm.forestTriangles();
}
BENCHMARK(BM_WorldViewSync)->Unit(benchmark::kMicrosecond);

void BM_WorldViewSyncAfterFelling(benchmark::State& state) {
    Farm farm;
    const auto& trees = farm.game.world.forest.trees();
    std::size_t next = 0;
    for (auto _ : state) {
        while (next < trees.size() && !trees[next].alive) ++next;
        if (next == trees.size()) break;
        farm.game.world.forest.removeTreeAt(trees[next].x, trees[next].z, 0.01);
        farm.game.timeAcc += 1.0 / 60.0;
        farm.view.sync(farm.game);
        benchmark::DoNotOptimize(farm.view.stats().forestSquaresRebuilt);
    }
}
BENCHMARK(BM_WorldViewSyncAfterFelling)->Unit(benchmark::kMicrosecond);

// The effects' frame at their busiest: snowfall, a rainbow, a steady stream of bursts (a few
// hundred bits alive), fireflies and leaping fish, refilled every frame without allocating.
void BM_EffectsFrame(benchmark::State& state) {
    Game game{1};
    game.freshStart(0);
    game.newFarmLand();
    game.clock.seasonIdx = 2;
    game.applySeason();
    game.clock.gameHour = 20.2; // butterflies and fireflies both out
    game.updateDayNight(0);
    game.startRain();
    EffectsView view;
    const EffectsCamera camera{{0, 30, 30}, {0, 0, static_cast<float>(game.riverCz(0)) * 0.5f}};
    std::vector<OutboxEvent> events;
    events.push_back({OutboxKind::Rainbow, "", {{"secs", 1e9}, {"opacity", 0.55}}});
    for (int i = 0; i < 4; ++i)
        events.push_back({OutboxKind::Burst, "chips", {{"x", 2.0 * i}, {"z", 1.0}}});
    view.sync(game, camera, events);
    events.erase(events.begin());
    int frame = 0;
    for (auto _ : state) {
        game.timeAcc += 1.0 / 60.0;
        // Four bursts every six frames: about 400 bits alive at once.
        view.sync(game, camera,
                  ++frame % 6 == 0 ? std::span<const OutboxEvent>(events)
                                   : std::span<const OutboxEvent>());
        benchmark::DoNotOptimize(view.frame().blended.data());
    }
    state.counters["quads"] =
        static_cast<double>(view.frame().blended.size() + view.frame().glowing.size());
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
