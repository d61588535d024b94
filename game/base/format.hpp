// Small text helpers shared by every message the game writes: numbers as the player sees
// them, half-up rounding, two-digit fields.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bramble {

// Rounds halves upward (toward +infinity): -2.5 -> -2, 2.5 -> 3. std::round would give -3.
inline double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// A number as the interface writes it: whole numbers without decimals, others with the
// shortest form that reads back the same ("0.5", "1.5", "12").
std::string formatNumber(double v);

// The pieces joined in one buffer ("+", "3", "💧"): floating texts are built this way.
std::string joinText(std::initializer_list<std::string_view> parts);

// "07", "12": a whole number with at least two digits.
std::string pad2(int v);

} // namespace bramble
