// The route search written the plain way: an open list scanned for its best entry and a map
// of best costs by cell. The game's search must answer exactly as this one does (same points,
// status and expansion count); the benchmark measures what the heap saves.
#pragma once

#include "game/settlers/nav_grid.hpp"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace bramble::test {

// Snaps both ends to walkable cells, then expands the best open entry until the goal comes up, the
// list runs dry or the cap is reached. Reaching the goal gives a Full route, getting clearly
// closer gives a Partial one, and otherwise the route keeps its default status with no points.
inline Route linearFindPath(const NavGrid& grid, double x0, double z0, double x1, double z1) {
    Route route;
    const auto start = grid.snap(worldToCell(x0), worldToCell(z0), x0, z0);
    const auto goal = grid.snap(worldToCell(x1), worldToCell(z1), x1, z1);
    if (!start || !goal) return route;
    if (*start == *goal) {
        route.status = RouteStatus::Full;
        route.points.push_back({x1, z1});
        return route;
    }
    // One way of reaching a cell: g is the cost so far, h the estimate to the goal and f their
    // sum. seq is the order of creation, and parent is an index into `all`, or -1 for the start. A
    // cell can have several entries when cheaper ways to it turn up.
    struct Entry {
        int cx, cz;
        double g, f, h;
        int seq, parent;
    };
    std::vector<Entry> all; // every entry made, for the parent links
    // Indices are used because `all` grows during the search, which would leave pointers into it
    // dangling.
    std::vector<int> open;  // indices into `all`
    std::map<std::pair<int, int>, double> best;
    const auto heur = [&](int cx, int cz) {
        return (cx == goal->cx && cz == goal->cz) ? 0.0 : navHeuristic(cx, cz, goal->cx, goal->cz);
    };
    // The size is read before the push, so seq equals the entry's own index in `all`.
    const auto add = [&](int cx, int cz, double g, int parent) {
        const double h = heur(cx, cz);
        all.push_back({cx, cz, g, g + h, h, static_cast<int>(all.size()), parent});
        open.push_back(static_cast<int>(all.size()) - 1);
    };
    add(start->cx, start->cz, 0, -1);
    best[{start->cx, start->cz}] = 0;
    // Entry 0 is the start, so a value of 0 after the search means that nothing closer was found.
    int closest = 0;
    // Follows the parent links back from an entry and inserts each cell at the front, so the list
    // runs from the start to that entry.
    const auto cellsTo = [&](int i) {
        std::vector<Cell> cells;
        for (; i >= 0; i = all[static_cast<std::size_t>(i)].parent)
            cells.insert(cells.begin(), Cell{all[static_cast<std::size_t>(i)].cx,
                                             all[static_cast<std::size_t>(i)].cz});
        return cells;
    };
    while (!open.empty() && route.expansions < NAV_SEARCH_CAP) {
        std::size_t bi = 0;
        for (std::size_t i = 1; i < open.size(); ++i) {
            const Entry& a = all[static_cast<std::size_t>(open[i])];
            const Entry& b = all[static_cast<std::size_t>(open[bi])];
            // The lowest f wins, then the lowest h, then the oldest entry. Values within NAV_TIE
            // count as equal, so rounding noise does not decide. The heap search has to order
            // entries the same way, or routes and expansion counts drift apart.
            if (a.f < b.f - NAV_TIE ||
                (std::abs(a.f - b.f) <= NAV_TIE &&
                 (a.h < b.h - NAV_TIE || (std::abs(a.h - b.h) <= NAV_TIE && a.seq < b.seq))))
                bi = i;
        }
        const int ei = open[bi];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(bi));
        // Counted before the outdated-entry check below, so skipped entries count too. The other
        // search must count the same way to match.
        ++route.expansions;
        // A copy, because add() below may reallocate `all` while this entry is still in use.
        const Entry e = all[static_cast<std::size_t>(ei)];
        if (e.h < all[static_cast<std::size_t>(closest)].h - NAV_TIE) closest = ei;
        if (e.cx == goal->cx && e.cz == goal->cz) {
            std::vector<Cell> cells = cellsTo(ei);
            smoothRoute(grid, cells, true);
            for (const Cell& c : cells) route.points.push_back({c.cx * TILE, c.cz * TILE});
            // The last cell centre gives way to the exact goal asked for, even when the goal cell
            // was snapped to a neighbour.
            route.points.back() = {x1, z1};
            route.status = RouteStatus::Full;
            return route;
        }
        // A cheaper way to this cell was found after the entry was queued, so the entry is
        // outdated and its neighbours need no second look.
        if (e.g > best[{e.cx, e.cz}] + NAV_TIE) continue;
        for (const auto& d : NAV_DIRS) {
            const int nx = e.cx + d[0], nz = e.cz + d[1];
            if (!grid.canStep(e.cx, e.cz, nx, nz)) continue;
            // The price depends on the cell being entered, not the one being left, and a diagonal
            // costs the square root of 2 times as much.
            const double cost = (d[0] != 0 && d[1] != 0 ? std::numbers::sqrt2 : 1.0) *
                                (grid.path(nx, nz) ? PATH_STEP_COST : OFFROAD_STEP_COST);
            const double ng = e.g + cost;
            const auto it = best.find({nx, nz});
            // An equally cheap way is not queued again, so the first parent found is kept and ties
            // resolve the same way on each run.
            if (it != best.end() && !(ng < it->second - NAV_TIE)) continue;
            best[{nx, nz}] = ng;
            add(nx, nz, ng, ei);
        }
    }
    // Reached when the open list is empty or the cap is hit. The estimate must have shrunk by more
    // than PARTIAL_MIN_GAIN since the start, or the walk would not be worth it.
    if (closest != 0 && all[0].h - all[static_cast<std::size_t>(closest)].h > PARTIAL_MIN_GAIN) {
        std::vector<Cell> cells = cellsTo(closest);
        smoothRoute(grid, cells, false);
        for (const Cell& c : cells) route.points.push_back({c.cx * TILE, c.cz * TILE});
        route.status = RouteStatus::Partial;
    }
    return route;
}

// An open, flat grid: every cell walkable at level 0.
inline NavGrid openGrid() {
    // allocate must come before set, which writes into the grid's storage.
    NavGrid g;
    g.allocate();
    for (int cz = -THALF; cz <= THALF; ++cz)
        for (int cx = -THALF; cx <= THALF; ++cx) g.set(cx, cz, 0, true, false);
    return g;
}

} // namespace bramble::test
