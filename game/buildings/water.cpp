// Water sources: the first ring around a point that reaches ground below the water line.
#include "game/buildings/water.hpp"

#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

#include <cmath>
#include <numbers>

namespace bramble::buildings {

namespace {
constexpr int RING_POINTS = 16;
constexpr double RING_STEP = 1.5;
constexpr int RINGS = 6; // out to 9 m
} // namespace

std::optional<std::array<double, 2>> findWaterSource(const Game& g, double x, double z) {
    // The farm pond, when farms get one, is tried before the rings.
    for (int ring = 1; ring <= RINGS; ++ring) {
        const double r = ring * RING_STEP;
        for (int i = 0; i < RING_POINTS; ++i) {
            const double a = 2 * std::numbers::pi * i / RING_POINTS;
            const double px = x + r * std::cos(a), pz = z + r * std::sin(a);
            if (g.heightAt(px, pz) < DRY_GROUND_Y) return std::array<double, 2>{px, pz};
        }
    }
    return std::nullopt;
}

bool nearWaterSource(const Game& g, double x, double z) {
    return findWaterSource(g, x, z).has_value();
}

} // namespace bramble::buildings
