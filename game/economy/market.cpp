// Market prices and sales: the drop per unit sold, the floor, the overnight recovery, the
// sale routine every kind of sale shares, overflow and colony sales, and production rates.
#include "game/economy/market.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/constants.hpp"
#include "game/base/format.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace bramble::economy {

namespace {
// A factor that recovers to this or above is dropped from the map, which ends an approach to 1
// that would otherwise never quite arrive.
constexpr double MARKET_NORMAL = 0.995;
// Far below a coin, far above the rounding of a product of a few factors.
constexpr double COIN_EPSILON = 1e-7;
constexpr int PRODUCTION_ROWS = 8;
constexpr double RATE_NEGLIGIBLE = 1e-6;
constexpr double PRODUCTION_MIN_RATE = 0.05;
} // namespace

// Absent items sell at the normal price, so the map holds only items whose price has moved.
double priceFactor(const EconomyState& e, std::string_view item) {
    return e.marketFactor.has(item) ? e.marketFactor.get(item) : 1.0;
}

double marketPrice(const EconomyState& e, std::string_view item) {
    return itemValue(item) * priceFactor(e, item);
}

// The tolerance grows with the amount because rounding error does too: 1e-7 up to one coin, 1e-4
// at 1000 coins.
double floorCoins(double amount) {
    return std::floor(amount + COIN_EPSILON * std::max(1.0, std::abs(amount)));
}

// The bonus is added, not multiplied: a rate of 0.7 with a bonus of 0.1 pays 0.8 of the market
// price.
double saleRate(const Game& g, double rate) {
    return rate + g.economy.grants.marketBonus;
}

// Prices each kind's whole lot at today's factor, so the drop it causes affects later sales only.
// Three units worth 5 at rate 0.7 make 10.5 and pay 10.
Sale quoteSale(const Game& g, const ItemCounts& goods, double rate) {
    Sale sale;
    const double s = saleRate(g, rate);
    for (const auto& [item, count] : goods) {
        // Only whole units are sold: 2.9 counts as 2, and the fraction stays with the owner.
        const double n = std::floor(count);
        if (n <= 0 || !isSellable(item)) continue;
        const double coins = floorCoins(n * marketPrice(g.economy, item) * s);
        if (coins <= 0) continue; // a lot that pays nothing is not sold
        sale.coins += coins;
        sale.sold.add(item, n);
    }
    return sale;
}

double estimateSale(const Game& g, const ItemCounts& goods, double rate) {
    return quoteSale(g, goods, rate).coins;
}

// Quotes first, then lowers the factors of what sold. Ten units multiply a factor by 0.985 to the
// tenth, about 0.86, and MARKET_FLOOR stops the fall. An empty sale leaves every price alone.
Sale sellForCoins(Game& g, const ItemCounts& goods, double rate) {
    Sale sale = quoteSale(g, goods, rate);
    for (const auto& [item, n] : sale.sold)
        g.economy.marketFactor.set(item,
                                   std::max(MARKET_FLOOR, priceFactor(g.economy, item) *
                                                              std::pow(PRICE_DROP_PER_UNIT, n)));
    return sale;
}

// A negative amount can take coins away, but the balance stops at zero.
void addCoins(Game& g, double amount) {
    g.economy.coins = std::max(0.0, g.economy.coins + amount);
}

// All or nothing: when the balance is short nothing is taken, so callers must check the result
// before handing over goods.
bool spendCoins(Game& g, double amount) {
    if (g.economy.coins < amount) return false;
    g.economy.coins -= amount;
    return true;
}

double sellOverflow(Game& g, std::string_view item, double count, double x, double z) {
    // Written as a negation so that NaN is turned away along with zero and negative counts.
    if (!(count > 0)) return 0;
    ItemCounts goods;
    goods.set(item, count);
    const Sale sale = sellForCoins(g, goods, STORAGE_SALE_RATE);
    const double y = g.heightAt(x, z) + 2.4;
    if (sale.coins > 0) {
        addCoins(g, sale.coins);
        g.floatText(x, y, z, joinText({"+", formatNumber(sale.coins), "🪙"}), 0xFFD54A);
        // The caller removes this many units, which is less than count when count has a fraction.
        return sale.sold.get(item);
    }
    g.floatText(x, y, z, "📦 Storage full — build more!");
    return 0;
}

// Sums storages before any flooring, so two halves in different storages can sell as one whole
// unit.
ItemCounts colonySellables(const Game& g) {
    ItemCounts goods;
    for (const Storage& s : g.storage.storages)
        for (const auto& [item, n] : s.stored)
            if (n > 0 && isSellable(item)) goods.add(item, n);
    return goods;
}

double colonySurplusCount(const Game& g) {
    double n = 0;
    for (const auto& [item, count] : colonySellables(g)) n += count;
    return n;
}

double estimateColonySale(const Game& g) {
    return estimateSale(g, colonySellables(g), COLONY_SALE_RATE);
}

// Quotes the pooled goods, then takes the sold units out of the storages and credits the coins.
// The goods must be gathered before anything is removed, since the quote is based on what is
// stored.
double barterColony(Game& g, int tradingPostIndex) {
    const Sale sale = sellForCoins(g, colonySellables(g), COLONY_SALE_RATE);
    // Zero coins means nothing was sold, so no price has moved and leaving here changes no stock.
    if (sale.coins <= 0) {
        g.alert("No tradeable surplus anywhere yet (materials are kept for building)", "warn");
        return 0;
    }
    // What sold leaves the storages, first built first; fractions and unpaid goods stay.
    for (const auto& [item, n] : sale.sold) {
        // Seven units sold from storages holding 3 and 10 take 3 from the first and 4 from the
        // second.
        double left = n;
        for (int i = 0; i < static_cast<int>(g.storage.storages.size()) && left > 0; ++i) {
            const double here = std::min(left, g.storage.storages[std::size_t(i)].stored.get(item));
            if (here <= 0) continue;
            buildings::changeStored(g, i, item, -here);
            left -= here;
        }
    }
    addCoins(g, sale.coins);
    g.outbox.sound("coin");
    g.outbox.sound("sparkle");
    // The index only places the burst and floating text, so one out of range still completes the
    // sale.
    if (tradingPostIndex >= 0 && tradingPostIndex < static_cast<int>(g.storage.storages.size())) {
        const Storage& post = g.storage.storages[std::size_t(tradingPostIndex)];
        g.outbox.burst("gold", post.x, post.z);
        g.floatText(post.x, post.baseY + 2.4, post.z,
                    joinText({"+", formatNumber(sale.coins), "🪙"}), 0xFFD700);
    }
    g.alert("🏪 Caravan sold the colony's surplus → +" + formatNumber(sale.coins) + " 🪙", "good");
    g.outbox.narrator("sell");
    g.autosave("sell");
    return sale.coins;
}

void recoverPrices(EconomyState& e) {
    // Builds a new map so that entries can be left out without erasing during the loop. A factor
    // of 0.6 becomes 0.6 + 0.4 x 0.35 = 0.74, while 0.993 reaches about 0.9955 and is dropped.
    ItemCounts recovered;
    for (const auto& [key, factor] : e.marketFactor) {
        const double f = factor + (1 - factor) * DAILY_PRICE_RECOVERY;
        if (f < MARKET_NORMAL) recovered.set(key, f);
    }
    e.marketFactor = std::move(recovered);
}

void tickMarketRates(Game& g, double dt) {
    EconomyState& e = g.economy;
    e.rateWindow += dt;
    if (e.rateWindow < RATE_WINDOW_SECS) return;
    // Uses the real window length, which can run past RATE_WINDOW_SECS by part of a frame. Six
    // units in 3 seconds scale by 20 to 120 per minute, and a rate starting from 0 moves to 42.
    const double scale = 60 / e.rateWindow;
    e.rateWindow = 0;
    for (const auto& [item, total] : e.prodTotals) {
        const double sample = (total - e.prodAtSample.get(item)) * scale;
        const double ema = e.prodRateEma.get(item) * (1 - RATE_SMOOTHING) + sample * RATE_SMOOTHING;
        // A rate that has died away is zero, not a denormal that slows every later sample.
        e.prodRateEma.set(item, ema < RATE_NEGLIGIBLE ? 0.0 : ema);
        // The next sample measures only output made after this total.
        e.prodAtSample.set(item, total);
    }
}

PanelDocument productionPage(const Game& g) {
    PanelDocument doc;
    doc.title = "📈 Production";
    doc.text("Production / min");
    std::vector<std::pair<std::string, double>> rows;
    for (const auto& [item, rate] : g.economy.prodRateEma)
        if (rate >= PRODUCTION_MIN_RATE) rows.emplace_back(item, rate);
    // Stable, so items with equal rates keep the map's order and rows do not swap places. Sorting
    // comes before the cut so that the highest rates are kept.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (rows.size() > PRODUCTION_ROWS) rows.resize(PRODUCTION_ROWS);
    if (rows.empty())
        doc.muted("No workshops running yet. Build a 🪚 Sawmill or 🍲 Cookhouse and assign a "
                  "worker.");
    for (const auto& [item, rate] : rows) {
        const ItemDescription d = describeItem(item);
        doc.field(d.emoji + " " + d.name, std::to_string(std::lround(rate)) + "/min");
    }
    doc.muted("Rates are a rolling average — keep workshops fed to grow your stockpiles.");
    return doc;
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
