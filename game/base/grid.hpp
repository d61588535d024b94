// The build grid every subsystem speaks: a cell by its coordinates, the map's extent in cells,
// world metres to cells and back, and a cell packed into one integer for sets and ids.
#pragma once

#include "game/base/constants.hpp"
#include "game/base/format.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bramble {

inline constexpr int TERRAIN_SIDE = 2 * THALF + 1; // cells -256..256 on each axis
inline constexpr std::size_t TERRAIN_CELLS = std::size_t(TERRAIN_SIDE) * TERRAIN_SIDE;

// A build cell by its grid coordinates.
struct Cell {
    int cx = 0;
    int cz = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline bool inTerrain(int cx, int cz) {
    return cx >= -THALF && cx <= THALF && cz >= -THALF && cz <= THALF;
}
inline std::size_t terrainIndex(int cx, int cz) {
    return std::size_t(cz + THALF) * TERRAIN_SIDE + std::size_t(cx + THALF);
}

// The cell a world point belongs to (halves round up), and the centre of a cell in metres.
inline int worldToCell(double v) {
    return static_cast<int>(roundHalfUp(v / TILE));
}
inline double cellToWorld(int c) {
    return c * TILE;
}
// Whether a point in metres (any value, as a save may hold) falls on a cell of the map. A point
// far off the map is refused before it is turned into a cell, which it could not be.
inline bool pointInTerrain(double x, double z) {
    constexpr double REACH = (THALF + 1) * TILE;
    return x > -REACH && x < REACH && z > -REACH && z < REACH &&
           inTerrain(worldToCell(x), worldToCell(z));
}
// The cell of a block column: round((b + 0.5) / 2).
inline int blockToCell(int b) {
    return (b + 1) >> 1;
}

// A cell as one integer (inside the program); "{cx},{cz}" is only for saves and messages.
inline std::int64_t packCell(int cx, int cz) {
    return (static_cast<std::int64_t>(cx) << 32) | static_cast<std::uint32_t>(cz);
}
inline Cell unpackCell(std::int64_t key) {
    return {static_cast<int>(key >> 32), static_cast<int>(static_cast<std::uint32_t>(key))};
}

// A number no other change of any cell set has had: cell sets stamp each change with one, so a
// cache of derived data (the walking grid) knows it is stale even across a new farm.
inline std::uint64_t nextCellRevision() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace bramble
