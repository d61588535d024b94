// Door sides, door faces and approach points, and path access.
#include "game/buildings/doors.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/nav.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::buildings {

namespace {
// Half a tile leads from the face cell's centre to its outer edge; the other 0.3 m puts the
// settler just outside the wall.
constexpr double DOOR_STEP = TILE * 0.5 + 0.3;
constexpr int ACCESS_CELLS = 2;
constexpr int CONNECT_CELLS = 3;

// Houses, work posts, wells, producers and storages: the buildings people walk in and out of.
bool hasDoor(const Building& b) {
    // This test decides what buildingAt returns, and so which buildings turn towards paths and get
    // connected to them.
    return b.key == "house" || !b.job.empty() || b.key == "well" ||
           findProducer(b.key) != nullptr || isStorageKind(b.key);
}
} // namespace

std::array<int, 2> doorDir(int rot) {
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, and 5 becomes 1.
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
    // The product with the direction measures how far out a cell lies. Facing -x, cells at cx 4
    // and 5 score -4 and -5, so cx 4 is the edge. On an uneven footprint only the furthest cells
    // count.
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
    // An edge of three cells gives the one at index 1; an edge of four gives those at 1 and 2.
    if (n % 2 == 1) return {edge[n / 2]};
    return {edge[n / 2 - 1], edge[n / 2]};
}

std::array<double, 2> doorApproach(std::span<const Cell> cells, int doorRot) {
    const std::vector<Cell> face = doorFaceCells(cells, doorRot);
    // An empty footprint has no face, and the early return also avoids dividing by zero below.
    if (face.empty()) return {0, 0};
    double x = 0, z = 0;
    for (const Cell& c : face) {
        x += cellToWorld(c.cx);
        z += cellToWorld(c.cz);
    }
    const auto dir = doorDir(doorRot);
    const double n = static_cast<double>(face.size());
    // For a two-cell face the average falls on the border between the cells, so the approach point
    // stays centred on the door.
    return {x / n + dir[0] * DOOR_STEP, z / n + dir[1] * DOOR_STEP};
}

int doorRotForPathCells(const Game& g, std::span<const Cell> cells, int rot) {
    // The lowest rotation wins, not the nearest path: side 0 with a path two cells out beats side
    // 1 with one right beside it. Every edge cell is tried, not only the door's.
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
    // Covers a square of 5 by 5 cells, so a path two cells away diagonally counts too.
    for (int dx = -ACCESS_CELLS; dx <= ACCESS_CELLS; ++dx)
        for (int dz = -ACCESS_CELLS; dz <= ACCESS_CELLS; ++dz)
            if (g.world.pathCells.contains(cx + dx, cz + dz)) return true;
    return false;
}

Building* buildingAt(Game& g, Cell c) {
    const CellOwner owner = ownerAt(g, c);
    if (owner.kind != OwnerKind::Building) return nullptr;
    for (Building& b : g.buildings.finished) {
        if (b.id != owner.id) continue;
        return hasDoor(b) ? &b : nullptr;
    }
    return nullptr;
}

void connectDoorToPath(Game& g, Building& b) {
    // While cells are being laid below, the flag makes any further call return at once, so a new
    // cell cannot set off another door's connection.
    if (g.buildings.autoConnecting) return;
    const std::vector<Cell> face = doorFaceCells(b.cells, b.doorRot);
    if (face.empty()) return;
    const Cell from = face.back(); // the middle one, or the second of two
    const auto dir = doorDir(b.doorRot);
    std::array<Cell, CONNECT_CELLS> walked{};
    for (int k = 1; k <= CONNECT_CELLS; ++k) {
        const Cell c{from.cx + dir[0] * k, from.cz + dir[1] * k};
        // Tested before the obstacles, so an existing path cell ends the walk successfully
        // whatever else holds there.
        if (g.world.pathCells.contains(c.cx, c.cz)) {
            g.buildings.autoConnecting = true;
            // Lays the cells before the path: two when it is met at k = 3, none when it already
            // touches the door. Nothing is laid until a path is found, so a failed walk leaves the
            // ground as it was.
            for (int i = 0; i < k - 1; ++i)
                if (canPath(g, walked[i].cx, walked[i].cz))
                    addPathCell(g, walked[i].cx, walked[i].cz, true);
            g.buildings.autoConnecting = false;
            return;
        }
        const double x = cellToWorld(c.cx), z = cellToWorld(c.cz);
        if (g.world.occupiedCells.contains(c.cx, c.cz) || std::hypot(x, z) >= BUILD_R ||
            g.heightAt(x, z) < DRY_GROUND_Y)
            return;
        walked[static_cast<std::size_t>(k - 1)] = c;
    }
}

void reconnectNearbyDoors(Game& g, int cx, int cz) {
    std::vector<int> seen;
    for (int dx = -CONNECT_CELLS; dx <= CONNECT_CELLS; ++dx)
        for (int dz = -CONNECT_CELLS; dz <= CONNECT_CELLS; ++dz) {
            Building* b = buildingAt(g, {cx + dx, cz + dz});
            // A building covers several of the cells searched, so its id is remembered and its
            // door tried once.
            if (b == nullptr || std::find(seen.begin(), seen.end(), b->id) != seen.end()) continue;
            seen.push_back(b->id);
            connectDoorToPath(g, *b);
        }
}

void reorientDoorsForPath(Game& g, int cx, int cz) {
    // Only buildings sharing an edge with the new cell are considered, not those at its corners.
    for (const auto [dx, dz] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        Building* b = buildingAt(g, {cx + dx, cz + dz});
        if (b == nullptr) continue;
        const Cell a = anchorOf(b->cells);
        int w = 0, d = 0;
        for (const Cell& c : b->cells) {
            w = std::max(w, c.cx - a.cx + 1);
            d = std::max(d, c.cz - a.cz + 1);
        }
        if (w != d) continue; // only square footprints turn by themselves
        // The present rotation is the fallback, so a building with no path in reach keeps its door
        // where it is.
        const int r = doorRotForPathCells(g, b->cells, b->doorRot);
        if (r == b->doorRot) continue;
        // The model turns with its door, and so do the records standing in it.
        b->doorRot = r;
        b->rot = r;
        followPlaced(g, *b);
        // The approach point follows doorRot, so navigation is renewed only after the turn is
        // complete.
        settlers::invalidateNav(g);
    }
}

void onNewPathCell(Game& g, int cx, int cz) {
    // Turning comes first, so that connecting walks out from the door's new side; the other way
    // round, dirt path could be laid from a side the door then leaves.
    reorientDoorsForPath(g, cx, cz);
    reconnectNearbyDoors(g, cx, cz);
}

} // namespace bramble::buildings
