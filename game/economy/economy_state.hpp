// The economy's state on `Game`: coins, reputation, research points, the rank, the market's
// price factors, today's workshop takings and the loose stock.
#pragma once

#include "game/base/item_counts.hpp"

#include <set>
#include <string>

namespace bramble {

// The loose stock of a farm before anything happened: seeds 10, every other known key 0.
ItemCounts startingInventory();

struct EconomyState {
    double coins = 0;
    double rep = 0;
    double rp = 0;
    int rankIdx = 0;
    ItemCounts marketFactor; // item key -> price factor; absent = normal price
    double prodRepToday = 0;
    double rpFromProdToday = 0;
    double prodSinceRep = 0; // workshop output not yet turned into renown
    ItemCounts prodTotals;   // workshop output since the farm was started or loaded (not saved)
    std::set<std::string> firsts; // one-time notices already shown
    double charm = 0;
    // Research grants (set as nodes are researched): storage capacity factor, spoilage cut.
    double storageBonus = 1;
    double spoilReduction = 0;
    ItemCounts inventory = startingInventory(); // the loose stock
};

} // namespace bramble
