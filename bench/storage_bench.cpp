// Stock and construction hot paths: the stock of an item and taking it (every cost check,
// hauler and workshop asks), spoilage over every storage each frame, and fifty sites ticking
// with their builders.
#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bramble;

std::unique_ptr<Game> farm() {
    auto g = std::make_unique<Game>(42);
    g->freshStart(20240611);
    g->newFarmLand();
    g->worldReady = true;
    g->farmActive = true;
    for (const char* m : {"wood", "stone", "planks"}) g->economy.inventory.set(m, 1e9);
    return g;
}

// 40 item keys: crops first, then materials.
std::vector<std::string> itemKinds() {
    std::vector<std::string> out;
    for (const CropDef& c : cropDefs())
        if (out.size() < 20) out.emplace_back(c.key);
    for (const MaterialDef& m : materialDefs())
        if (out.size() < 40) out.emplace_back(m.key);
    return out;
}

// 60 warehouses, each holding some of all 40 kinds.
Game& stocked() {
    static std::unique_ptr<Game> g = [] {
        auto game = farm();
        const BuildDef* warehouse = buildDefByKey("warehouse");
        const std::vector<std::string> kinds = itemKinds();
        for (int c = -60; c <= 60 && game->storage.storages.size() < 60; c += 3)
            for (int r = -40; r <= 40 && game->storage.storages.size() < 60; r += 3) {
                const auto res = buildings::commitBuildAt(*game, *warehouse, c, r, 0);
                if (res.placed) buildings::finishConstruction(*game, res.id);
            }
        for (std::size_t i = 0; i < game->storage.storages.size(); ++i)
            for (const std::string& k : kinds)
                buildings::changeStored(*game, static_cast<int>(i), k, 7);
        game->toastQueue.clear();
        return game;
    }();
    return *g;
}

void BM_StockOf(benchmark::State& state) {
    Game& g = stocked();
    const std::vector<std::string> kinds = itemKinds();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(economy::stockOf(g, kinds[i++ % kinds.size()]));
    state.counters["storages"] = static_cast<double>(g.storage.storages.size());
}
BENCHMARK(BM_StockOf);

// Taking 3 units and putting them back into the same storage (a hauler's round trip).
void BM_TakeStock(benchmark::State& state) {
    Game& g = stocked();
    const std::vector<std::string> kinds = itemKinds();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& k = kinds[i++ % kinds.size()];
        benchmark::DoNotOptimize(economy::takeStock(g, k, 3));
        buildings::changeStored(g, 0, k, 3);
    }
}
BENCHMARK(BM_TakeStock);

void BM_TickSpoilage60Storages(benchmark::State& state) {
    Game& g = stocked();
    // Well above the safe amount, so every sellable entry decays each call.
    for (std::size_t i = 0; i < g.storage.storages.size(); ++i)
        for (const CropDef& c : cropDefs())
            buildings::changeStored(g, static_cast<int>(i), c.key, 500);
    for (auto _ : state) buildings::tickSpoilage(g, 1.0 / 60);
}
BENCHMARK(BM_TickSpoilage60Storages);

// 50 awaiting sites, three builders each walking, fetching and delivering, plus the recruiting
// tick: one frame of construction.
void BM_Construction50Sites(benchmark::State& state) {
    auto g = farm();
    const BuildDef* storage = buildDefByKey("storage");
    for (int c = -40; c <= 40 && g->buildings.sites.size() < 50; c += 3)
        for (int r = -30; r <= 30 && g->buildings.sites.size() < 50; r += 3)
            buildings::commitBuildAt(*g, *storage, c, r, 0);
    g->settlers.workers.reserve(150);
    for (const Site& s : g->buildings.sites)
        for (int k = 0; k < 3; ++k) {
            Settler w;
            w.id = g->settlers.nextWorkerId++;
            w.x = s.x + k;
            w.z = s.z;
            g->settlers.workers.push_back(w);
        }
    for (auto _ : state) {
        for (Settler& w : g->settlers.workers)
            if (w.buildSite == 0)
                buildings::assignToNearbyBuild(*g, w);
            else
                buildings::updateBuilder(*g, w, 1.0 / 60);
        buildings::tickConstruction(*g, 1.0 / 60);
    }
    state.counters["sites"] = static_cast<double>(g->buildings.sites.size());
    state.counters["builders"] = static_cast<double>(g->settlers.workers.size());
}
BENCHMARK(BM_Construction50Sites);

} // namespace
