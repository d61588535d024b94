// The settlers' working day on a busy farm: a hundred settlers, five hundred plots and forty
// work posts (thirty Farming Huts and ten Lumber Camps among the nodes), with the meals and
// the barrel their needs call for.
//  - BM_WorkStep: one game step of the task rebuild, the settler update and the needs (50 ms,
//    as at speed 3 a frame of 1/60 s);
//  - BM_WorkDay: the same for a whole game day at speed 3 (28,800 steps of 50 ms), per day;
//  - BM_PickTask: one settler picking from a shared list of 2,000 open tasks.
#include "game/buildings/founding.hpp"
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

} // namespace
