// The economy's state on `Game`: coins, reputation, research, the rank and its latched needs,
// the market's price factors, workshop renown and rates, and the loose stock.
#pragma once

#include "game/base/item_counts.hpp"

#include <set>
#include <string>

namespace bramble {

// The loose stock of a farm before anything happened: seeds 10, every other known key 0.
ItemCounts startingInventory();

// The completed research's grants, combined (products and capped sums), refreshed whenever the
// set of completed entries changes: the rules that read them run every frame.
struct ResearchGrants {
    double growthMult = 1, storageBonus = 1, haulSpeedMult = 1;
    double drainReduction = 0, spoilReduction = 0, marketBonus = 0;
};

struct EconomyState {
    double coins = 0;
    double rep = 0; // never falls
    double rp = 0;
    int rankIdx = 0;
    std::set<int> rankReqMet;         // ranks whose needs were met at some moment (latched)
    std::set<std::string> researched; // completed research keys (unknown keys kept, inert)
    ResearchGrants grants;
    ItemCounts marketFactor; // item key -> price factor; absent = normal price
    // Renown: workshop output not yet turned into reputation, today's takings and the message's
    // cooldown (game seconds).
    double prodSinceRep = 0;
    double prodRepToday = 0;
    double rpFromProdToday = 0;
    double prodRepToastTimer = 0;
    double goalTickT = 0; // game seconds to the next goal tick
    // Production rates (not saved): output since the farm was started or loaded, the totals at
    // the last sample, the smoothed units per game minute and the sampling window.
    ItemCounts prodTotals, prodAtSample, prodRateEma;
    double rateWindow = 0;
    std::set<std::string> firsts; // one-time notices already shown
    double charm = 0;
    ItemCounts inventory = startingInventory(); // the loose stock
};

} // namespace bramble
