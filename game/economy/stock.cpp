// The loose stock a farm starts from, and the settlement's stock of a material.
#include "game/economy/stock.hpp"

#include "game/base/catalog/items.hpp"
#include "game/core/game.hpp"
#include "game/economy/economy_state.hpp"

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
    return g.economy.inventory.get(key);
}

bool takeStock(Game& g, std::string_view key, double n) {
    if (!(n >= 0) || stockOf(g, key) < n) return false;
    g.economy.inventory.add(key, -n);
    return true;
}

} // namespace economy
} // namespace bramble
