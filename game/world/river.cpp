// The river strip and its ripple.
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

// Builds the strip as a pair of vertices per station either side of the course, then ripples it by
// rewriting only the heights. The ripple reads x and z back from the vertices, so it does nothing
// until the strip is built. Each change of vertices raises the version.
void Game::buildRiver() {
    RiverSurface& r = world.riverMesh;
    r.positions.clear();
    r.uvs.clear();
    r.indices.clear();
    for (int i = 0; i < RiverSurface::STATIONS; ++i) {
        const double x = RiverSurface::FIRST_X + RiverSurface::STATION_STEP * i;
        const double cz = riverCz(x);
        for (const double side : {-RiverSurface::HALF_WIDTH, RiverSurface::HALF_WIDTH}) {
            r.positions.insert(r.positions.end(), {float(x), float(RIVER_Y), float(cz + side)});
            // One texture unit spans 4 along x and, with v running 0 to 3 over a width of 12, 4
            // across.
            r.uvs.insert(r.uvs.end(), {float(x / 4), side < 0 ? 0.0f : 3.0f});
        }
        if (i > 0) {
            // For i = 1, a is 0 and the triangles are 0,1,2 and 1,3,2.
            const auto a = static_cast<std::uint16_t>(2 * (i - 1));
            r.indices.insert(r.indices.end(),
                             {a, std::uint16_t(a + 1), std::uint16_t(a + 2), std::uint16_t(a + 1),
                              std::uint16_t(a + 3), std::uint16_t(a + 2)});
        }
    }
    ++r.version;
}

void Game::tickRiver(double t) {
    // Time advances even while frozen, so the ripple resumes at the current phase.
    world.riverTime += t;
    if (world.riverMesh.empty()) return;
    auto& p = world.riverMesh.positions;
    if (seasonLook.riverFrozen) {
        // Ice lies flat and still at the river's base height; once laid, nothing changes.
        bool moved = false;
        for (std::size_t i = 1; i < p.size(); i += 3)
            if (p[i] != float(RIVER_Y)) {
                p[i] = float(RIVER_Y);
                moved = true;
            }
        if (moved) ++world.riverMesh.version;
        return;
    }
    const double tau = world.riverTime;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        const double x = p[i];
        const double z = p[i + 2];
        // Computed from RIVER_Y, not the previous height, so it stays within 0.14 of it without
        // drift.
        p[i + 1] = float(RIVER_Y + 0.09 * std::sin(0.32 * x - 1.5 * tau) +
                         0.05 * std::sin(0.11 * x + 0.5 * z + 0.9 * tau));
    }
    ++world.riverMesh.version;
}

} // namespace bramble
