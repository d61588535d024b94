// Water stores for the screenshot tool: a well, two water towers (one at a chosen fill, one
// upgraded to a Big Tank and nearly full), a rain barrel, a trough and a spraying sprinkler,
// finished and holding water, beside a spot; optionally one of them selected (its inspector
// shows) and the weather set to rain or a dry spell.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace bramble {

class Game;

struct WaterScene {
    bool demo = false;
    std::optional<std::array<double, 2>> at; // where to lay them, else the camera target
    double towerFill = 0.6;                  // the first tower's fill, 0 to 1
    double wellFill = 0.7;
    double troughFill = 0.5;
    std::string select;  // well, tower, tank, barrel, trough or sprinkler
    std::string weather; // rain, dry or empty for as it is
};

// Lays the stores around (x, z). Prints what could not be placed.
void layWaterScene(Game& g, const WaterScene& s, double x, double z);

} // namespace bramble
