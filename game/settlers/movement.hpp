// Walking for the settlers' errands: a step towards a point, and the village's gathering spot.
#pragma once

#include <array>

namespace bramble {

class Game;
struct Settler;

namespace settlers {

// One step straight towards (x, z) at `speed` m/s; true once within `reach`. Route finding
// replaces the straight line when settlers learn to walk the terrain's routes.
bool stepToward(Settler& s, double x, double z, double speed, double dt, double reach = 0.2);
// The settlement's gathering point: a fixed point near the centre until houses stand.
std::array<double, 2> villageIdleSpot(const Game& g);

} // namespace settlers
} // namespace bramble
