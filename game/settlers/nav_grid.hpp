// The walking grid and the route search over it. Pure data and functions: the grid is filled
// from the game's cell sets (nav.cpp) and the search reads nothing else, so it can be tested
// against a plain reference search and benchmarked on its own.
#pragma once

#include "game/base/constants.hpp"
#include "game/base/grid.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bramble {

inline constexpr double PATH_SPEED_MULT = 1.6;
inline constexpr double PATH_STEP_COST = 1 / PATH_SPEED_MULT; // 0.625
inline constexpr double OFFROAD_STEP_COST = 1.3;
inline constexpr int NAV_SEARCH_CAP = 5000;
inline constexpr double NAV_TIE = 1e-9;
inline constexpr double PARTIAL_MIN_GAIN = 2.5; // four path steps

// Each map cell's level and whether it can be walked and carries a path, flat over the map.
class NavGrid {
  public:
    static constexpr std::uint8_t WALK = 1, PATH = 2;

    // Makes room for every map cell (all unwalkable until set).
    void allocate() {
        level_.assign(TERRAIN_CELLS, 0);
        flags_.assign(TERRAIN_CELLS, 0);
    }
    void set(int cx, int cz, int level, bool walkable, bool path) {
        const std::size_t i = terrainIndex(cx, cz);
        level_[i] = static_cast<std::int8_t>(level);
        flags_[i] = static_cast<std::uint8_t>((walkable ? WALK : 0) | (path ? PATH : 0));
    }
    bool walkable(int cx, int cz) const {
        return inTerrain(cx, cz) && (flags_[terrainIndex(cx, cz)] & WALK) != 0;
    }
    bool path(int cx, int cz) const {
        return inTerrain(cx, cz) && (flags_[terrainIndex(cx, cz)] & PATH) != 0;
    }
    int level(int cx, int cz) const { return inTerrain(cx, cz) ? level_[terrainIndex(cx, cz)] : 0; }

    // A step to a neighbour: the target walkable and less than 2 levels away; a diagonal also
    // needs both cells beside the corner so, so no route cuts a blocked corner.
    bool canStep(int cx, int cz, int nx, int nz) const;
    // The cell itself when walkable, else its walkable neighbour nearest the point.
    std::optional<Cell> snap(int cx, int cz, double x, double z) const;
    // The grid line between two cells: every move a legal step / every cell entered a path.
    bool straightClear(int cx, int cz, int tx, int tz) const;
    bool straightOnRoad(int cx, int cz, int tx, int tz) const;

    // Which state of the world the grid was filled from (see nav.cpp).
    std::array<std::uint64_t, 6> source{};
    bool filled = false;

  private:
    std::vector<std::int8_t> level_;
    std::vector<std::uint8_t> flags_;
};

// A waypoint of a planned route, world metres.
struct NavPoint {
    double x = 0, z = 0;
};

enum class RouteStatus : std::uint8_t { None, Full, Partial };

struct Route {
    RouteStatus status = RouteStatus::None;
    std::vector<NavPoint> points;
    int expansions = 0;
};

// The search's working memory, kept between searches so a search allocates nothing once warm.
struct PathScratch {
    struct Entry {
        int cx, cz;
        double g, f, h;
        int seq;
        int parent; // index into entries, -1 for the start
    };
    std::vector<Entry> entries;
    std::vector<int> heap; // indices into entries
    std::vector<double> bestG;
    std::vector<std::uint32_t> stamp; // bestG holds a value for this search when equal
    std::uint32_t search = 0;
    std::vector<Cell> cells; // the route's cells, start to end
};

// A search that found no complete route, remembered for the grid state it ran on.
struct RouteMemo {
    std::int64_t start = 0, goal = 0;
    Route route;
};

// The walking grid with the search's memory, kept on the settlers' state.
struct NavCache {
    NavGrid grid;
    PathScratch scratch;
    std::vector<RouteMemo> memo; // cleared whenever the grid is refilled
    std::size_t memoNext = 0;    // the slot the next memo overwrites once full
};

// The eight-direction distance from a cell to the goal priced at the path cost.
double navHeuristic(int cx, int cz, int gx, int gz);
// A* from (x0, z0) to (x1, z1): the smoothed waypoints, the exact goal last; a partial route
// to the cell that came closest when the goal cannot be reached and the search got
// meaningfully closer; none otherwise. The open list is a binary heap ordered by f, then h,
// then age, with the same tolerance as a plain scan for the best entry.
Route findPath(const NavGrid& grid, double x0, double z0, double x1, double z1,
               PathScratch& scratch);
// String pulling over a cell route (see findPath); `roads` keeps roads where both ends are on one.
void smoothRoute(const NavGrid& grid, std::vector<Cell>& cells, bool roads);

} // namespace bramble
