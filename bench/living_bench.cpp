// A living settlement: needs, kitchens and houses.
//  - BM_NeedsStep: one needs step (drift, happiness, comfort and charm recounts as they fall
//    due, starvation, warnings) and one sickness step of 100 settlers on the hard setting;
//  - BM_LivingDay: a game day at speed 3 of 100 settlers, 500 plots, 8 production buildings and
//    30 houses through the whole frame loop on the normal setting, per day;
//  - BM_EconomyDay: the same day with the economy at work: workshop renown and the rank check
//    every 0.8 s, production rates, and a storage's surplus sold every game hour.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/roster.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace bramble;

constexpr double STEP = 0.05;

bool raise(Game& g, std::string_view key, int cx, int cz, std::optional<int> level = {}) {
    const BuildDef* def = buildDefByKey(key, level);
    const auto r = buildings::commitBuildAt(g, *def, cx, cz, 0);
    return r.placed && buildings::finishConstruction(g, r.id) != 0;
}

std::unique_ptr<Game> livingFarm(const char* difficulty) {
    auto g = std::make_unique<Game>(9);
    g->freshStart(424242);
    g->newFarmLand();
    g->worldReady = g->farmActive = true;
    g->launcherShowing = false;
    g->difficulty = difficulty;
    buildings::placeFoundingCamp(*g);
    g->economy.rankIdx = 6;
    for (const char* m : {"wood", "stone", "planks", "tools", "clay", "iron_ingot"})
        g->economy.inventory.set(m, 1e5);
    g->setHour(6);
    // A town hall for the charm, 30 Cottages in rows, 8 workshops and a well.
    Building& hall = g->buildings.finished.emplace_back();
    hall.id = g->buildings.nextBuildingId++;
    hall.key = "townhall";
    hall.cells = {Cell{0, -20}};
    hall.x = cellToWorld(0);
    hall.z = cellToWorld(-20);
    buildings::placeTownHall(*g, hall.id, true);
    int houses = 0;
    for (int cz = -16; cz < 40 && houses < 30; cz += 6)
        for (int cx = -30; cx < 30 && houses < 30; cx += 4) houses += raise(*g, "house", cx, cz, 2);
    const char* kinds[] = {"cookhouse", "cookhouse", "cookhouse", "mill",
                           "sawmill",   "healer",    "workshop",  "cookhouse"};
    int made = 0;
    for (int cx = -44; cx < 40 && made < 8; cx += 3)
        for (int cz = -34; cz > -60 && made < 8; cz -= 4)
            if (raise(*g, kinds[made], cx, cz)) {
                ++made;
                break;
            }
    raise(*g, "well", 20, -28);
    int plots = 0;
    for (int cz = -60; cz < 60 && plots < 500; ++cz)
        for (int cx = 40; cx < 80 && plots < 500; ++cx)
            if (g->canPlant(cx, cz)) {
                g->addPlotAt(cx, cz);
                ++plots;
            }
    for (const char* in : {"wheat", "berries", "wood", "iron_rod", "seeds"})
        g->economy.inventory.set(in, 1e5);
    g->buildings.founding->barrelWater = 1e9;
    g->settlers.workers.reserve(110);
    for (int i = 0; i < 100; ++i) {
        settlers::FarmhandOptions o;
        o.silent = true;
        settlers::addFarmhand(*g, 0, o);
    }
    g->setGameSpeed("3");
    return g;
}

void BM_NeedsStep(benchmark::State& state) {
    auto g = livingFarm("hard");
    for (auto _ : state) {
        settlers::tickNeeds(*g, STEP);
        settlers::tickSickness(*g, STEP);
        for (Settler& s : g->settlers.workers) s.hunger = s.thirst = 100; // nobody lost
    }
    state.counters["settlers"] = static_cast<double>(g->settlers.workers.size());
    state.counters["charm"] = g->economy.charm;
}
BENCHMARK(BM_NeedsStep)->Unit(benchmark::kMicrosecond);

void BM_LivingDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = livingFarm("normal");
        state.ResumeTiming();
        for (int i = 0; i < static_cast<int>(DAY_SECS / STEP); ++i) g->frame(1.0 / 60);
        benchmark::DoNotOptimize(g->settlers.workers.data());
        state.counters["houses"] = static_cast<double>(g->housing.houses.size());
        state.counters["producers"] = static_cast<double>(g->production.producers.size());
        state.counters["plots"] = static_cast<double>(g->farm.plots.size());
        state.counters["settlersLeft"] = static_cast<double>(g->settlers.workers.size());
        state.counters["meals"] = g->economy.inventory.get("meals");
    }
}
BENCHMARK(BM_LivingDay)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EconomyDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = livingFarm("normal");
        raise(*g, "storage", 30, -28);
        const int store = static_cast<int>(g->storage.storages.size()) - 1;
        state.ResumeTiming();
        const int steps = static_cast<int>(DAY_SECS / STEP), hour = steps / 24;
        for (int i = 0; i < steps; ++i) {
            g->frame(1.0 / 60);
            if (i % hour == 0 && store >= 0) {
                buildings::changeStored(*g, store, "corn", 20);
                buildings::sellStorage(*g, store);
            }
        }
        benchmark::DoNotOptimize(g->economy.coins);
        state.counters["rep"] = g->economy.rep;
        state.counters["coins"] = g->economy.coins;
        state.counters["rank"] = g->economy.rankIdx;
    }
}
BENCHMARK(BM_EconomyDay)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
