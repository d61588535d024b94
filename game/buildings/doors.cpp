// Door sides, door faces and approach points, and path access.
#include "game/buildings/doors.hpp"

#include "game/core/game.hpp"

#include <algorithm>

namespace bramble::buildings {

namespace {
constexpr double DOOR_STEP = TILE * 0.5 + 0.3;
constexpr int ACCESS_CELLS = 2;
} // namespace

std::array<int, 2> doorDir(int rot) {
    switch (((rot % 4) + 4) % 4) {
    case 0:
        return {0, 1};
    case 1:
        return {1, 0};
    case 2:
        return {0, -1};
    default:
        return {-1, 0};
    }
}

namespace {

// The footprint's edge cells on one side: those furthest along the direction.
std::vector<Cell> edgeCells(std::span<const Cell> cells, std::array<int, 2> dir) {
    std::vector<Cell> out;
    if (cells.empty()) return out;
    int best = INT32_MIN;
    for (const Cell& c : cells) best = std::max(best, c.cx * dir[0] + c.cz * dir[1]);
    for (const Cell& c : cells)
        if (c.cx * dir[0] + c.cz * dir[1] == best) out.push_back(c);
    return out;
}

} // namespace

std::vector<Cell> doorFaceCells(std::span<const Cell> cells, int doorRot) {
    const auto dir = doorDir(doorRot);
    std::vector<Cell> edge = edgeCells(cells, dir);
    // Along the other axis.
    std::sort(edge.begin(), edge.end(), [&](const Cell& a, const Cell& b) {
        return dir[0] != 0 ? a.cz < b.cz : a.cx < b.cx;
    });
    if (edge.empty()) return edge;
    const std::size_t n = edge.size();
    if (n % 2 == 1) return {edge[n / 2]};
    return {edge[n / 2 - 1], edge[n / 2]};
}

std::array<double, 2> doorApproach(std::span<const Cell> cells, int doorRot) {
    const std::vector<Cell> face = doorFaceCells(cells, doorRot);
    if (face.empty()) return {0, 0};
    double x = 0, z = 0;
    for (const Cell& c : face) {
        x += cellToWorld(c.cx);
        z += cellToWorld(c.cz);
    }
    const auto dir = doorDir(doorRot);
    const double n = static_cast<double>(face.size());
    return {x / n + dir[0] * DOOR_STEP, z / n + dir[1] * DOOR_STEP};
}

int doorRotForPathCells(const Game& g, std::span<const Cell> cells, int rot) {
    for (int r = 0; r < 4; ++r) {
        const auto dir = doorDir(r);
        for (const Cell& c : edgeCells(cells, dir))
            for (int k = 1; k <= 2; ++k)
                if (g.world.pathCells.contains(c.cx + dir[0] * k, c.cz + dir[1] * k)) return r;
    }
    return rot;
}

bool hasPathAccess(const Game& g, double x, double z) {
    if (g.world.pathCells.size() == 0) return false;
    const int cx = worldToCell(x), cz = worldToCell(z);
    for (int dx = -ACCESS_CELLS; dx <= ACCESS_CELLS; ++dx)
        for (int dz = -ACCESS_CELLS; dz <= ACCESS_CELLS; ++dz)
            if (g.world.pathCells.contains(cx + dx, cz + dz)) return true;
    return false;
}

} // namespace bramble::buildings
