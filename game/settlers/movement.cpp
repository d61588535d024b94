// Straight-line steps and the village's gathering spot.
#include "game/settlers/movement.hpp"

#include "game/core/game.hpp"

#include <cmath>

namespace bramble::settlers {

namespace {
// Moves a settler in a straight line without looking at terrain, and supplies one fixed gathering
// point.
constexpr std::array<double, 2> VILLAGE_SPOT = {2.0, 6.0};
}

// A step longer than the distance lands exactly on the point instead of overshooting. The result
// is checked after moving, so arrival shows in the same call.
bool stepToward(Settler& s, double x, double z, double speed, double dt, double reach) {
    const double dx = x - s.x, dz = z - s.z;
    const double dist = std::hypot(dx, dz);
    if (dist <= reach) return true;
    const double step = std::max(0.0, speed * dt);
    if (step >= dist) {
        s.x = x;
        s.z = z;
    } else {
        s.x += dx / dist * step;
        s.z += dz / dist * step;
    }
    s.facing = std::atan2(dx, dz);
    return std::hypot(x - s.x, z - s.z) <= reach;
}

std::array<double, 2> villageIdleSpot(const Game&) {
    return VILLAGE_SPOT;
}

} // namespace bramble::settlers
