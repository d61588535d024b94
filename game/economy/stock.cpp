// The loose stock a farm starts from.
#include "game/economy/economy_state.hpp"

#include "game/base/catalog/items.hpp"

namespace bramble {

ItemCounts startingInventory() {
    // A few produce keys, seeds and every material at 0.
    ItemCounts stock;
    for (std::string_view k : {"corn", "wheat", "lettuce", "egg", "milk"}) stock.set(k, 0);
    stock.set("seeds", 10);
    for (const MaterialDef& m : materialDefs()) stock.set(m.key, 0);
    return stock;
}

} // namespace bramble
