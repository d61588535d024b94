// The top bar's resource line.
#include "game/base/format.hpp"
#include "game/buildings/houses.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"

#include <cmath>

namespace bramble {

// Joins live counts of goods, water, settlers and beds into one string, flooring each so a part
// never shows as a whole: 2.9 meals reach formatNumber as 2.
std::string Game::resourceLine() const {
    const auto wheat = storage.held.find("wheat"); // wheat held in storage buildings
    // Without a wheat entry find returns end(), which must not be dereferenced, so the count falls
    // back to 0.
    const double wheatStored = wheat == storage.held.end() ? 0.0 : wheat->second.total;
    const double settlers = static_cast<double>(this->settlers.workers.size());
    const double beds = buildings::houseSlots(*this);
    auto n = [](double v) { return formatNumber(std::floor(v)); };
    return "🌱 " + n(economy.inventory.get("seeds")) + " · 🌾 " + n(wheatStored) + " · 💧 " +
           n(totalReservoirWater()) + " · 🍲 " + n(economy::stockOf(*this, "meals")) + " · 👥 " +
           n(settlers) + "/" + n(beds);
}

} // namespace bramble
