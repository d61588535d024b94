// Walking the terrain: which cells and points can be walked, one step at a time, routes
// planned on the walking grid and followed with their fall-backs, and settlers pushed apart.
#pragma once

#include "game/settlers/nav_grid.hpp"

namespace bramble {

class Game;
struct Settler;

namespace settlers {

inline constexpr double DIRECT_WALK_RANGE = 9;
inline constexpr int REPLAN_AFTER_STUCK = 28;
inline constexpr int FORCED_STEP_AFTER = 45;
inline constexpr double ARRIVAL_RADIUS = 0.35;
// The least share of a step a slide along one axis must make to count as a move.
inline constexpr double SLIDE_MIN_GAIN = 0.2;
inline constexpr double PARCHED_THIRST = 12;
inline constexpr double WALK_GIVE_UP_SECS = 60;
inline constexpr double WALK_PROGRESS = 1;
inline constexpr double SEPARATION_GAP = 0.7;
inline constexpr double SEPARATION_PERIOD = 0.25;

// Can a settler standing at height y step onto (x, z): not water, less than 2 m up or down.
bool walkable(const Game& g, double y, double x, double z);
bool walkableCell(const Game& g, int cx, int cz);
bool canStep(Game& g, int cx, int cz, int nx, int nz);
// The walking grid, refilled when a cell set it is made from has changed since.
const NavGrid& navGrid(Game& g);
// A route search through the grid; unreachable goals are remembered per start cell, goal
// cell and grid state, so a settler that cannot get there does not search again every step.
Route findRoute(Game& g, double x0, double z0, double x1, double z1);

double thirstSpeedMult(const Settler& s);
// One step towards (x, z); true once within the arrival radius.
bool stepFarmhand(Game& g, Settler& s, double x, double z, double speed, double dt);
// Like stepFarmhand, planning and following a route when the way is not short and clear.
bool navTo(Game& g, Settler& s, double x, double z, double speed, double dt);
// navTo until within `reach` of (x, z) (a building's centre, say); true once there.
bool navWithin(Game& g, Settler& s, double x, double z, double speed, double dt, double reach);
// The walk still ahead to (x, z): along the route being followed, else straight.
double remainingWalk(const Settler& s, double x, double z);
// The watch over the walk asked for in this step (`sameState`: the settler is still in the
// state that asked): true once the settler has been WALK_GIVE_UP_SECS without getting
// WALK_PROGRESS closer to one goal. Any step without a walk, an arrival or a new goal starts
// the watch afresh.
bool walkStalled(Settler& s, double dt, bool sameState);
// Forgets every route and has the reachability check run at once.
void invalidateNav(Game& g);
// Every quarter game second, settlers standing on top of each other step apart.
void tickSeparation(Game& g, double dt);

} // namespace settlers
} // namespace bramble
