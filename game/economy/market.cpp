// Market prices: the drop per unit sold, the floor, the overnight recovery and the price line
// of the item card.
#include "game/economy/market.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/constants.hpp"
#include "game/base/format.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::economy {

namespace {
constexpr double PRICE_DROP_PER_UNIT = 0.985;
constexpr double MARKET_RECOVERY = 0.35;
constexpr double MARKET_NORMAL = 0.995;
} // namespace

double priceFactor(const EconomyState& e, std::string_view item) {
    return e.marketFactor.has(item) ? e.marketFactor.get(item) : 1.0;
}

double overflowSale(EconomyState& e, std::string_view item, double qty) {
    // Sold at the storage rate; the price falls with every unit sold.
    const double n = std::floor(qty);
    if (n <= 0 || !isSellable(item)) return 0;
    const double factor = priceFactor(e, item);
    const double paid = std::floor(n * itemValue(item) * factor * STORAGE_SALE_RATE);
    e.marketFactor.set(item, std::max(MARKET_FLOOR, factor * std::pow(PRICE_DROP_PER_UNIT, n)));
    return paid;
}

void recoverPrices(EconomyState& e) {
    ItemCounts recovered;
    for (const auto& [key, factor] : e.marketFactor) {
        const double f = factor + (1 - factor) * MARKET_RECOVERY;
        if (f < MARKET_NORMAL) recovered.set(key, f);
    }
    e.marketFactor = std::move(recovered);
}

ItemTooltip itemTooltip(const EconomyState& e, const std::string& key) {
    const ItemDescription d = describeItem(key);
    ItemTooltip tip{
        key, d.name, d.emoji, std::string(itemKind(key)), itemOrigin(key), {}, hasVectorIcon(key)};
    if (isSellable(key)) {
        tip.valueLine = "Sells for ~🪙" + std::to_string(tooltipPrice(key, priceFactor(e, key)));
    } else {
        tip.valueLine = "Build material — spent on construction, not sold";
    }
    return tip;
}

} // namespace bramble::economy
