// The top bar's resource line. Storage buildings, the water network, settlers and beds join it
// as they land; until then their counts are honestly zero.
#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

std::string Game::resourceLine() const {
    const double wheatStored = 0; // wheat held in storage buildings
    const double settlers = 0, beds = 0;
    auto n = [](double v) { return formatNumber(std::floor(v)); };
    return "🌱 " + n(economy.inventory.get("seeds")) + " · 🌾 " + n(wheatStored) + " · 💧 " +
           n(totalReservoirWater()) + " · 🍲 " + n(economy.inventory.get("meals")) + " · 👥 " +
           n(settlers) + "/" + n(beds);
}

} // namespace bramble
