// Voxel traversal (Amanatides & Woo) against the block world.
#include "game/world/raycast.hpp"

#include "game/world/voxel_world.hpp"

#include <cmath>
#include <limits>

namespace bramble {

// Normalises the direction, advances the start to where the ray enters the world's layers, then
// steps from cell to cell through whichever cell boundary comes next. Throughout, t is the
// distance from the original origin, so the limit and the hit point both count any air skipped
// above or below. The normal is rewritten at each step, so a hit reports the face just crossed.
std::optional<GroundHit> raycastGround(VoxelWorld& world, std::array<double, 3> origin,
                                       std::array<double, 3> dir, double maxDist) {
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Written as a negated test so that a NaN length is rejected along with zero.
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    for (double& d : dir) d /= len;

    // Start where the ray enters the slab of layers the world has (above it is only air).
    double t = 0;
    const double top = VoxelWorld::MAX_Y, bottom = VoxelWorld::MIN_Y;
    if (origin[1] > top) {
        if (dir[1] >= 0) return std::nullopt;
        t = (origin[1] - top) / -dir[1];
    } else if (origin[1] < bottom) {
        if (dir[1] <= 0) return std::nullopt;
        t = (bottom - origin[1]) / dir[1];
    }
    if (t > maxDist) return std::nullopt;
    const double eps = 1e-9;
    // Sampling just past the entry makes floor pick the cell being entered; a descending ray at
    // exactly y = top would otherwise floor to the layer above.
    std::array<double, 3> p = {origin[0] + dir[0] * (t + eps), origin[1] + dir[1] * (t + eps),
                               origin[2] + dir[2] * (t + eps)};
    std::array<int, 3> cell = {static_cast<int>(std::floor(p[0])),
                               static_cast<int>(std::floor(p[1])),
                               static_cast<int>(std::floor(p[2]))};
    std::array<int, 3> step{};
    std::array<double, 3> tMax{}, tDelta{};
    constexpr double INF = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (dir[a] > 0) {
            step[a] = 1;
            // Distance to this axis's next boundary: from x = 2.25 with dir 0.5 and t = 0, (3 -
            // 2.25) / 0.5 = 1.5, then one every 2.
            tMax[a] = t + (cell[a] + 1 - p[a]) / dir[a];
            tDelta[a] = 1 / dir[a];
        } else if (dir[a] < 0) {
            step[a] = -1;
            tMax[a] = t + (p[a] - cell[a]) / -dir[a];
            tDelta[a] = -1 / dir[a];
        } else {
            tMax[a] = INF;
            tDelta[a] = INF;
        }
    }
    std::array<int, 3> normal = {0, dir[1] < 0 ? 1 : -1, 0};
    while (t <= maxDist) {
        // Cells outside the extent are passed over without ending the walk, so a ray starting
        // beside the world can still enter it.
        if (VoxelWorld::inLayers(cell[1]) && VoxelWorld::inExtent(cell[0], cell[2]) &&
            world.get(cell[0], cell[1], cell[2]) != 0) {
            return GroundHit{
                {origin[0] + dir[0] * t, origin[1] + dir[1] * t, origin[2] + dir[2] * t},
                cell,
                normal};
        }
        // Left the slab of layers: nothing more to hit.
        if ((cell[1] < VoxelWorld::MIN_Y && dir[1] <= 0) ||
            (cell[1] >= VoxelWorld::MAX_Y && dir[1] >= 0))
            return std::nullopt;
        int a = 0;
        if (tMax[1] < tMax[a]) a = 1;
        if (tMax[2] < tMax[a]) a = 2;
        // Read before tMax moves on, so t is the distance at which the new cell is entered.
        t = tMax[a];
        tMax[a] += tDelta[a];
        cell[a] += step[a];
        normal = {0, 0, 0};
        normal[a] = -step[a];
    }
    return std::nullopt;
}

} // namespace bramble
