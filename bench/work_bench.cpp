// The settlers' working day on a busy farm: a hundred settlers, five hundred plots and forty
// work posts (thirty Farming Huts and ten Lumber Camps among the nodes), with the meals and
// the barrel their needs call for.
//  - BM_WorkStep: one game step of the task rebuild, the settler update and the needs (50 ms,
//    as at speed 3 a frame of 1/60 s);
//  - BM_WorkDay: the same for a whole game day at speed 3 (28,800 steps of 50 ms), per day;
//  - BM_PickTask: one settler picking from a shared list of 2,000 open tasks;
//  - BM_WaterVillageDay: a game day at speed 3 of 60 settlers, 300 plots, 4 storages, 3 wells,
//    2 water towers and a Pump House, through the whole frame loop, per day;
//  - BM_TickWells: the water tick with the village's wells and towers plus the barrels, troughs
//    and sprinklers that find room (17 water buildings in all), among dry plots in the rain.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/worker_loop.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace bramble;

constexpr double STEP = 0.05;

std::unique_ptr<Game> busyFarm() {
    auto g = std::make_unique<Game>(3);
    g->freshStart(424242);
    g->newFarmLand();
    g->worldReady = g->farmActive = true;
    g->launcherShowing = false;
    buildings::placeFoundingCamp(*g);
    g->economy.inventory.set("seeds", 1e6);
    g->economy.inventory.set("meals", 1e6);
    g->buildings.founding->barrelWater = 1e9;
    g->setHour(7);
    // Plots in blocks of 25 around 20 farm huts, ten more huts between them.
    int plots = 0;
    for (int b = 0; b < 20 && plots < 500; ++b) {
        const int bx = -40 + (b % 5) * 16, bz = -30 + (b / 5) * 16;
        for (int i = 0; i < 25; ++i)
            if (g->canPlant(bx + i % 5, bz + i / 5)) {
                g->addPlotAt(bx + i % 5, bz + i / 5);
                ++plots;
            }
    }
    for (int i = 0; i < 40; ++i) {
        PostOptions o;
        o.job = i < 30 ? "farm" : "lumber";
        const double x = -74 + (i % 10) * 16, z = -56 + (i / 10) * 32;
        const Cell c{worldToCell(x), worldToCell(z)};
        settlers::placeWorkerPost(*g, 0, x, z, g->heightAt(x, z), {c}, 30, o);
    }
    g->settlers.workers.reserve(110);
    for (int i = 0; i < 100; ++i) {
        settlers::FarmhandOptions o;
        o.silent = true;
        o.posX = -40 + (i % 10) * 8.0;
        o.posZ = -30 + (i / 10) * 6.0;
        const int post = i < 80 ? g->settlers.posts[std::size_t(i / 2)].id : 0;
        settlers::addFarmhand(*g, post, o);
    }
    return g;
}

void workStep(Game& g) {
    settlers::tickTasks(g, STEP);
    settlers::updateWorkers(g, STEP);
    settlers::tickNeeds(g, STEP);
    g.clock.gameHour = 7 + std::fmod(g.timeAcc += STEP, 12 * 60) / 60; // stay in work hours
}

void BM_WorkStep(benchmark::State& state) {
    auto g = busyFarm();
    for (int i = 0; i < 2000; ++i) workStep(*g); // past the first sowing rush
    for (auto _ : state) workStep(*g);
    state.counters["settlers"] = static_cast<double>(g->settlers.workers.size());
    state.counters["plots"] = static_cast<double>(g->farm.plots.size());
    state.counters["tasks"] = static_cast<double>(g->settlers.tasks.size());
}
BENCHMARK(BM_WorkStep)->Unit(benchmark::kMicrosecond);

void BM_WorkDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = busyFarm();
        g->setGameSpeed("3");
        state.ResumeTiming();
        // A game day at speed 3 in frames of 1/60 s: 28,800 steps of 50 ms, the whole frame
        // loop (clock, weather, crops, tasks, settlers, needs, construction).
        for (int i = 0; i < static_cast<int>(DAY_SECS / STEP); ++i) g->frame(1.0 / 60);
        benchmark::DoNotOptimize(g->settlers.workers.data());
    }
}
BENCHMARK(BM_WorkDay)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PickTask(benchmark::State& state) {
    auto g = busyFarm();
    // Two thousand open plot tasks in the shared list.
    auto& tasks = g->settlers.tasks;
    tasks.clear();
    for (int i = 0; i < 2000; ++i) {
        Task t;
        t.id = i + 1;
        t.type = TaskType::Plant;
        const Plot& p = g->farm.plots[std::size_t(i) % g->farm.plots.size()];
        t.x = p.x;
        t.z = p.z;
        t.hasPlot = true;
        t.plotCx = p.cx;
        t.plotCz = p.cz;
        t.priority = 2 + (i % 3) * 0.5;
        tasks.push_back(t);
    }
    g->settlers.taskGenTimer = 1e9;          // keep this list
    Settler& s = g->settlers.workers.back(); // on no post
    for (auto _ : state) {
        Task out;
        benchmark::DoNotOptimize(settlers::pickAnyPostTask(*g, s, out));
        settlers::releaseReservation(*g, s);
    }
}
BENCHMARK(BM_PickTask)->Unit(benchmark::kMicrosecond);

// A finished building of `key` through the game's own placement and completion.
bool raise(Game& g, std::string_view key, int cx, int cz) {
    const BuildDef* def = buildDefByKey(key);
    for (const char* m : {"wood", "stone", "planks", "tools"}) g.economy.inventory.set(m, 500);
    const auto r = buildings::commitBuildAt(g, *def, cx, cz, 0);
    return r.placed && buildings::finishConstruction(g, r.id) != 0;
}

std::unique_ptr<Game> waterVillage() {
    auto g = std::make_unique<Game>(5);
    g->freshStart(424242);
    g->newFarmLand();
    g->worldReady = g->farmActive = true;
    g->launcherShowing = false;
    buildings::placeFoundingCamp(*g);
    g->economy.coins = 1e6;
    g->economy.rankIdx = 6; // every water building unlocked
    g->setHour(6);
    for (int i = 0; i < 4; ++i) raise(*g, "storage", -12 + i * 6, -8);
    for (int i = 0; i < 3; ++i) raise(*g, "well", -10 + i * 6, -14);
    for (int i = 0; i < 2; ++i) raise(*g, "reservoir", 8 + i * 5, -12);
    for (int i = 0; i < 6; ++i) raise(*g, "post", -15 + i * 6, 2);
    for (int cz = 14; cz < 40 && !raise(*g, "pumphouse", 0, cz); ++cz) {}
    int plots = 0;
    for (int cz = 4; cz < 30 && plots < 300; ++cz)
        for (int cx = -20; cx <= 20 && plots < 300; ++cx)
            if (g->canPlant(cx, cz)) {
                g->addPlotAt(cx, cz);
                ++plots;
            }
    g->economy.inventory.set("seeds", 1e5);
    g->economy.inventory.set("meals", 1e5);
    g->settlers.workers.reserve(70);
    while (g->settlers.workers.size() < 60) {
        settlers::FarmhandOptions o;
        o.silent = true;
        settlers::addFarmhand(*g, 0, o);
    }
    g->setGameSpeed("3");
    return g;
}

void BM_WaterVillageDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = waterVillage();
        state.ResumeTiming();
        for (int i = 0; i < static_cast<int>(DAY_SECS / STEP); ++i) g->frame(1.0 / 60);
        benchmark::DoNotOptimize(g->water.reservoirs.data());
        state.counters["towerWater"] = buildings::totalReservoirWater(*g);
        state.counters["posts"] = static_cast<double>(g->settlers.posts.size());
        state.counters["plots"] = static_cast<double>(g->farm.plots.size());
    }
}
BENCHMARK(BM_WaterVillageDay)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TickWells(benchmark::State& state) {
    auto g = waterVillage();
    // Barrels, troughs and sprinklers on the first free cells of their rows.
    const auto row = [&](std::string_view key, int cz, int cx0, int step) {
        for (int n = 0, cx = cx0; n < 5 && cx < 60; cx += step)
            if (raise(*g, key, cx, cz)) ++n;
    };
    row("rain_barrel", -20, -30, 3);
    row("trough", -26, -30, 3);
    row("sprinkler", 3, -20, 2);
    for (Plot& p : g->farm.plots) {
        g->sowPlot(p);
        p.moisture = 10;
    }
    g->weather.raining = true;
    for (Reservoir& r : g->water.reservoirs) r.water = r.capacity / 2;
    for (auto _ : state) buildings::tickWells(*g, STEP);
    state.counters["waterBuildings"] =
        static_cast<double>(g->water.wells.size() + g->water.reservoirs.size() +
                            g->water.troughs.size() + g->water.autoWaterers.size());
}
BENCHMARK(BM_TickWells)->Unit(benchmark::kMicrosecond);

} // namespace
