// The top bar's resource line. The water network and beds join it as they land; until then
// their counts are honestly zero.
#include "game/base/format.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"

#include <cmath>

namespace bramble {

std::string Game::resourceLine() const {
    const auto wheat = storage.held.find("wheat"); // wheat held in storage buildings
    const double wheatStored = wheat == storage.held.end() ? 0.0 : wheat->second.total;
    const double settlers = static_cast<double>(this->settlers.workers.size()), beds = 0;
    auto n = [](double v) { return formatNumber(std::floor(v)); };
    return "🌱 " + n(economy.inventory.get("seeds")) + " · 🌾 " + n(wheatStored) + " · 💧 " +
           n(totalReservoirWater()) + " · 🍲 " + n(economy::stockOf(*this, "meals")) + " · 👥 " +
           n(settlers) + "/" + n(beds);
}

} // namespace bramble
