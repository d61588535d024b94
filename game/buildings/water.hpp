// Water sources for the buildings that need one (Pump House, Watermill).
#pragma once

#include <array>
#include <optional>

namespace bramble {

class Game;

namespace buildings {

// The nearest water point within 9 m of (x, z): rings of 1.5 m steps, 16 points each.
std::optional<std::array<double, 2>> findWaterSource(const Game& g, double x, double z);
bool nearWaterSource(const Game& g, double x, double z);

} // namespace buildings
} // namespace bramble
