// Tilling a plot as a player action: one pure check that the planting ghost, the click and
// the simulator ask alike, and its words. Operations live in namespace `farming`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bramble {

class Game;

namespace farming {

// Why no plot can go on a cell, in the order the click tests it.
enum class PlotRefusal : std::uint8_t {
    None,
    UnknownCrop, // a dedicated crop this game does not know
    Locked,      // a crop the settlement's rank has not unlocked yet
    Blocked,     // something stands there, it is a path, in the water or past the edge
    NoCoins,
};

// The pure check for a plot at (cx, cz) dedicated to `cropKey` ("plot" or empty: the farm
// post picks its crop).
PlotRefusal checkPlot(const Game& g, int cx, int cz, std::string_view cropKey);
// The refusal as the click says it; empty for none and for an unknown crop (said nowhere).
std::string plotRefusalText(const Game& g, PlotRefusal why, std::string_view cropKey);

} // namespace farming
} // namespace bramble
