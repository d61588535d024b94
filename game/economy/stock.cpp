// The loose stock a farm starts from, and the settlement's stock of a material.
#include "game/economy/stock.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/economy_state.hpp"

#include <algorithm>
#include <vector>

namespace bramble {

ItemCounts startingInventory() {
    // A few produce keys, seeds and every material at 0.
    ItemCounts stock;
    for (std::string_view k : {"corn", "wheat", "lettuce", "egg", "milk"}) stock.set(k, 0);
    stock.set("seeds", 10);
    for (const MaterialDef& m : materialDefs()) stock.set(m.key, 0);
    return stock;
}

namespace economy {

double stockOf(const Game& g, std::string_view key) {
    if (key == "water") return g.totalReservoirWater();
    const auto it = g.storage.held.find(key);
    return g.economy.inventory.get(key) + (it == g.storage.held.end() ? 0.0 : it->second.total);
}

double takeStock(Game& g, std::string_view key, double n) {
    if (!(n > 0)) return 0;
    if (key == "water") return buildings::drawReservoirWaterAny(g, n).taken; // the fullest first
    double taken = 0;
    if (const auto it = g.storage.held.find(key); it != g.storage.held.end()) {
        // Emptying a storage takes it off this (sorted) list at the current place, so the walk
        // steps on only past a storage that still holds some.
        const std::vector<int>& holders = it->second.holders;
        std::size_t k = 0;
        while (k < holders.size() && taken < n) {
            const int i = holders[k];
            const double has = g.storage.storages[static_cast<std::size_t>(i)].stored.get(key);
            const double take = std::min(has, n - taken);
            buildings::changeStored(g, i, key, -take);
            taken += take;
            if (k < holders.size() && holders[k] == i) ++k;
        }
    }
    if (taken < n) {
        const double loose = g.economy.inventory.get(key);
        const double take = std::min(std::max(0.0, loose), n - taken);
        if (take > 0) g.economy.inventory.set(key, loose - take);
        taken += take;
    }
    return taken;
}

} // namespace economy
} // namespace bramble
