// The route search over the walking grid.
#include "game/settlers/nav_grid.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// Neighbouring cells may differ by one level at most: 3 to 4 passes, 3 to 5 does not.
bool levelsClose(int a, int b) {
    return std::abs(a - b) < 2;
}

// The grid line from one cell to another; `ok(px, pz, x, z)` judges each move.
template <typename Ok>
bool walkLine(int cx, int cz, int tx, int tz, Ok&& ok) {
    // Integer line stepping: err tracks the drift from the ideal line, and a move is diagonal when
    // both tests below hold for the same e2. From (0,0) to (3,1), err starts at 2 and the cells
    // entered are (1,0), (2,1), (3,1). The starting cell is not passed to ok, and equal ends
    // succeed without a call.
    const int dx = std::abs(tx - cx), dz = std::abs(tz - cz);
    const int sx = cx < tx ? 1 : -1, sz = cz < tz ? 1 : -1;
    int err = dx - dz;
    int x = cx, z = cz;
    // Each pass moves along at least one axis, so dx + dz passes are enough to arrive; the bound
    // only backs that up.
    for (int moves = 0; moves < dx + dz + 2; ++moves) {
        if (x == tx && z == tz) return true;
        const int px = x, pz = z;
        const int e2 = 2 * err;
        if (e2 > -dz) {
            err -= dz;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            z += sz;
        }
        if (!ok(px, pz, x, z)) return false;
    }
    return x == tx && z == tz;
}

// Orders heap indices by looking up their entries. It points at the vector itself, not at its
// elements, so it stays usable when a push makes the vector reallocate.
struct HeapLess {
    const std::vector<PathScratch::Entry>* entries;
    // True when a is a worse pick than b (std heaps keep the greatest on top).
    bool operator()(int ia, int ib) const {
        const auto& a = (*entries)[static_cast<std::size_t>(ia)];
        const auto& b = (*entries)[static_cast<std::size_t>(ib)];
        if (std::abs(a.f - b.f) > NAV_TIE) return a.f > b.f;
        if (std::abs(a.h - b.h) > NAV_TIE) return a.h > b.h;
        // Equal f and h fall back to age, the earlier push first, so the same grid and ends give
        // the same route.
        return a.seq > b.seq;
    }
};

std::vector<NavPoint> centres(const std::vector<Cell>& cells) {
    std::vector<NavPoint> out;
    out.reserve(cells.size());
    for (const Cell& c : cells) out.push_back({cellToWorld(c.cx), cellToWorld(c.cz)});
    return out;
}

// Parent links run from the end back to the start, whose parent is -1, hence the reversal.
void traceCells(const PathScratch& s, int entry, std::vector<Cell>& out) {
    out.clear();
    for (int i = entry; i >= 0; i = s.entries[static_cast<std::size_t>(i)].parent)
        out.push_back(
            {s.entries[static_cast<std::size_t>(i)].cx, s.entries[static_cast<std::size_t>(i)].cz});
    std::reverse(out.begin(), out.end());
}

} // namespace

// The cell being left is not tested for being walkable, only the ones entered or brushed past. For
// a diagonal, both side cells are compared with the level of the cell being left, not with the
// target's.
bool NavGrid::canStep(int cx, int cz, int nx, int nz) const {
    if (!walkable(nx, nz)) return false;
    const int from = level(cx, cz);
    if (!levelsClose(from, level(nx, nz))) return false;
    if (nx != cx && nz != cz) {
        if (!walkable(nx, cz) || !levelsClose(from, level(nx, cz))) return false;
        if (!walkable(cx, nz) || !levelsClose(from, level(cx, nz))) return false;
    }
    return true;
}

// Distance is measured from the exact point, not from the centre of its cell, so the side of the
// cell the point lies on decides which neighbour wins. Equal distances keep the earlier direction;
// with no walkable neighbour the result is empty.
std::optional<Cell> NavGrid::snap(int cx, int cz, double x, double z) const {
    if (walkable(cx, cz)) return Cell{cx, cz};
    std::optional<Cell> best;
    double bestD = 0;
    for (const auto& d : NAV_DIRS) {
        const int nx = cx + d[0], nz = cz + d[1];
        if (!walkable(nx, nz)) continue;
        const double dd = std::hypot(cellToWorld(nx) - x, cellToWorld(nz) - z);
        if (!best || dd < bestD) {
            best = Cell{nx, nz};
            bestD = dd;
        }
    }
    return best;
}

bool NavGrid::straightClear(int cx, int cz, int tx, int tz) const {
    return walkLine(cx, cz, tx, tz,
                    [&](int px, int pz, int x, int z) { return canStep(px, pz, x, z); });
}

// The first cell is not checked for a path here; smoothRoute tests both ends before it calls this.
bool NavGrid::straightOnRoad(int cx, int cz, int tx, int tz) const {
    return walkLine(cx, cz, tx, tz, [&](int, int, int x, int z) { return path(x, z); });
}

// The shorter axis is covered diagonally at sqrt 2 a cell and the rest straight: offsets 3 and 1
// give 3.414 cells, times 0.625 about 2.13. Pricing by the cheaper path step keeps the estimate
// from exceeding the real cost; raising it above that could make the search settle for a dearer
// route.
double navHeuristic(int cx, int cz, int gx, int gz) {
    const int ax = std::abs(cx - gx), az = std::abs(cz - gz);
    return (ax + az + (std::numbers::sqrt2 - 2) * std::min(ax, az)) * PATH_STEP_COST;
}

void smoothRoute(const NavGrid& grid, std::vector<Cell>& cells, bool roads) {
    if (cells.size() < 3) return;
    const auto sees = [&](const Cell& a, const Cell& b) {
        if (!grid.straightClear(a.cx, a.cz, b.cx, b.cz)) return false;
        // Between two road cells a shortcut must stay on road, otherwise smoothing would swap the
        // cheap steps the search chose for off-road ones.
        if (roads && grid.path(a.cx, a.cz) && grid.path(b.cx, b.cz))
            return grid.straightOnRoad(a.cx, a.cz, b.cx, b.cz);
        return true;
    };
    // Greedy and in place: when the anchor no longer sees cell i, cell i - 1 is kept and becomes
    // the anchor. kept never passes i - 1, so no cell is overwritten before it has been read.
    std::size_t kept = 1, anchor = 0; // cells[0 .. kept) are kept so far
    for (std::size_t i = 2; i < cells.size(); ++i) {
        if (!sees(cells[anchor], cells[i])) {
            cells[kept] = cells[i - 1];
            anchor = i - 1;
            ++kept;
        }
    }
    cells[kept++] = cells.back();
    cells.resize(kept);
}

Route findPath(const NavGrid& grid, double x0, double z0, double x1, double z1, PathScratch& s) {
    Route route;
    const auto start = grid.snap(worldToCell(x0), worldToCell(z0), x0, z0);
    const auto goal = grid.snap(worldToCell(x1), worldToCell(z1), x1, z1);
    // An end with no walkable cell at or beside it gives status None and no points.
    if (!start || !goal) return route;
    if (*start == *goal) {
        route.status = RouteStatus::Full;
        route.points.push_back({x1, z1});
        return route;
    }
    if (s.bestG.size() != TERRAIN_CELLS) {
        s.bestG.assign(TERRAIN_CELLS, 0);
        s.stamp.assign(TERRAIN_CELLS, 0);
        s.search = 0;
    }
    // Raising the search number makes all older bestG values stale at once, so the arrays need no
    // clearing between searches.
    if (++s.search == 0) { // the stamps wrapped: forget them all once
        std::fill(s.stamp.begin(), s.stamp.end(), 0);
        s.search = 1;
    }
    const auto recorded = [&](int cx, int cz) -> double* {
        const std::size_t i = terrainIndex(cx, cz);
        return s.stamp[i] == s.search ? &s.bestG[i] : nullptr;
    };
    const auto record = [&](int cx, int cz, double g) {
        const std::size_t i = terrainIndex(cx, cz);
        s.stamp[i] = s.search;
        s.bestG[i] = g;
    };
    s.entries.clear();
    s.heap.clear();
    const HeapLess less{&s.entries};
    int seq = 0;
    const auto push = [&](int cx, int cz, double g, int parent) {
        const double h =
            (cx == goal->cx && cz == goal->cz) ? 0 : navHeuristic(cx, cz, goal->cx, goal->cz);
        // An improved cell is pushed again instead of being updated in the heap, so one cell can
        // have several entries.
        s.entries.push_back({cx, cz, g, g + h, h, seq++, parent});
        s.heap.push_back(static_cast<int>(s.entries.size() - 1));
        std::push_heap(s.heap.begin(), s.heap.end(), less);
    };
    push(start->cx, start->cz, 0, -1);
    record(start->cx, start->cz, 0);
    int closest = 0;
    while (!s.heap.empty() && route.expansions < NAV_SEARCH_CAP) {
        std::pop_heap(s.heap.begin(), s.heap.end(), less);
        const int ei = s.heap.back();
        s.heap.pop_back();
        ++route.expansions;
        // A copy, because push below can reallocate entries and would leave a reference dangling.
        const PathScratch::Entry e = s.entries[static_cast<std::size_t>(ei)];
        if (e.h < s.entries[static_cast<std::size_t>(closest)].h - NAV_TIE) closest = ei;
        if (e.cx == goal->cx && e.cz == goal->cz) {
            traceCells(s, ei, s.cells);
            smoothRoute(grid, s.cells, true);
            route.points = centres(s.cells);
            // The last cell centre gives way to the exact goal, even when snap had moved the goal
            // to a neighbouring cell.
            route.points.back() = {x1, z1};
            route.status = RouteStatus::Full;
            return route;
        }
        // Skips an entry overtaken by a cheaper push for the same cell. It has already counted
        // towards the expansion cap.
        if (const double* best = recorded(e.cx, e.cz); best && e.g > *best + NAV_TIE) continue;
        for (const auto& d : NAV_DIRS) {
            const int nx = e.cx + d[0], nz = e.cz + d[1];
            if (!grid.canStep(e.cx, e.cz, nx, nz)) continue;
            // The cell entered sets the price: a straight step onto a path costs 0.625, a diagonal
            // one off-road about 1.84.
            const double cost = (d[0] != 0 && d[1] != 0 ? std::numbers::sqrt2 : 1.0) *
                                (grid.path(nx, nz) ? PATH_STEP_COST : OFFROAD_STEP_COST);
            const double ng = e.g + cost;
            if (const double* best = recorded(nx, nz); best && !(ng < *best - NAV_TIE)) continue;
            record(nx, nz, ng);
            push(nx, nz, ng, ei);
        }
    }
    const auto& near = s.entries[static_cast<std::size_t>(closest)];
    // Reached when the heap runs dry or the cap is hit. The gain is measured in heuristic cost, so
    // four straight cells closer (2.5) is not enough and five (3.125) is. The route then ends at
    // the centre of the closest cell, not at the goal.
    if (closest != 0 && s.entries[0].h - near.h > PARTIAL_MIN_GAIN) {
        traceCells(s, closest, s.cells);
        smoothRoute(grid, s.cells, false);
        route.points = centres(s.cells);
        route.status = RouteStatus::Partial;
    }
    return route;
}

} // namespace bramble
