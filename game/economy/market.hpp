// The market: what an item fetches today. Every unit sold pushes its price down to a floor,
// and prices recover a part of the way back each night.
#pragma once

#include "game/base/panel.hpp"
#include "game/economy/economy_state.hpp"

#include <string>
#include <string_view>

namespace bramble::economy {

inline constexpr double STORAGE_SALE_RATE = 0.7; // goods sold off for want of room

// Today's price factor of an item: 1 at the normal price.
double priceFactor(const EconomyState& e, std::string_view item);

// Coins for goods that found no room, at the storage rate (the price drops per unit).
double overflowSale(EconomyState& e, std::string_view item, double qty);

// The night's recovery: each factor moves part of the way back to normal, and a factor back at
// normal is forgotten.
void recoverPrices(EconomyState& e);

// The card shown when the pointer rests on an item icon, with today's price.
ItemTooltip itemTooltip(const EconomyState& e, const std::string& key);

} // namespace bramble::economy
