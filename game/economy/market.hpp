// The market: coins, what an item fetches today, and every kind of sale. Every unit sold
// pushes its price down to a floor, and prices recover a part of the way back each night.
// Sales pay whole coins per kind of good; a kind whose lot would pay nothing is not sold.
#pragma once

#include "game/base/item_counts.hpp"
#include "game/base/panel.hpp"
#include "game/economy/economy_state.hpp"

#include <string>
#include <string_view>

namespace bramble {

class Game;

namespace economy {

inline constexpr double STORAGE_SALE_RATE = 0.7; // one storage's sale and goods without room
inline constexpr double COLONY_SALE_RATE = 0.85; // the Trading Post's colony-wide sale
inline constexpr double PRICE_DROP_PER_UNIT = 0.985;
inline constexpr double DAILY_PRICE_RECOVERY = 0.35;
inline constexpr double RATE_WINDOW_SECS = 3;
inline constexpr double RATE_SMOOTHING = 0.35;

// Today's price factor of an item: 1 at the normal price.
double priceFactor(const EconomyState& e, std::string_view item);
double marketPrice(const EconomyState& e, std::string_view item);
// Whole coins of an amount: a product that is mathematically whole (18 x 5 x 0.7) is never
// floored one below it by the binary rounding of its factors.
double floorCoins(double amount);

// A sale of goods: the coins and the whole units of each kind that pay (goods whose lot pays
// nothing stay with their owner).
struct Sale {
    double coins = 0;
    ItemCounts sold;
};
// The rate with the research market bonus added.
double saleRate(const Game& g, double rate);
// What selling the goods would pay now, changing nothing.
Sale quoteSale(const Game& g, const ItemCounts& goods, double rate);
double estimateSale(const Game& g, const ItemCounts& goods, double rate);
// Pays for the goods and lowers the prices of what sold; neither credits the coins nor takes
// the goods (the caller does both, from `sold`).
Sale sellForCoins(Game& g, const ItemCounts& goods, double rate);

void addCoins(Game& g, double amount);
bool spendCoins(Game& g, double amount);

// Goods without room in storage: the whole units sold at the storage rate when they pay (the
// count taken is returned, all of the whole units or none), else "📦 Storage full" and 0.
double sellOverflow(Game& g, std::string_view item, double count, double x, double z);

// The colony's sellable goods in every storage, their count and what the Trading Post pays.
ItemCounts colonySellables(const Game& g);
double colonySurplusCount(const Game& g);
double estimateColonySale(const Game& g);
// The Trading Post's colony-wide sale; the coins paid (0 with the warning when nothing sells).
double barterColony(Game& g, int tradingPostIndex);

// The night's recovery: each factor moves part of the way back to normal, and a factor back at
// normal is forgotten.
void recoverPrices(EconomyState& e);
// The production-rate sampler (every frame, game seconds).
void tickMarketRates(Game& g, double dt);
// The Book's Production page.
PanelDocument productionPage(const Game& g);

// The card shown when the pointer rests on an item icon, with today's price.
ItemTooltip itemTooltip(const EconomyState& e, const std::string& key);

} // namespace economy
} // namespace bramble
