// The economy for the screenshot tool: a farm part way up the ranks (reputation, research
// points, coins, some research done, workshop rates for the Production page), and a finished
// storage building stocked with goods to sell.
#pragma once

#include <string>

namespace bramble {

class Game;

// A Hamlet with its bar part full, research points for a few entries (and too few for some),
// a wallet, iron ingots enough for one of the Village's needs and a few workshop rates.
void stageEconomy(Game& g);

// Places a finished storage building of `kind` (storage, stockpile, warehouse, trading_post)
// near (x, z), stocked with crops, produce and some wood; its building id, or 0 (printed).
int layStorage(Game& g, const std::string& kind, double x, double z);

} // namespace bramble
