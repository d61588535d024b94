// Walking the terrain: the walking grid filled from the game's cell sets, single steps, route
// following and the push-apart of crowded settlers.
#include "game/settlers/nav.hpp"

#include "game/core/game.hpp"
#include "game/settlers/tasks.hpp"

#include <cmath>
#include <numbers>

namespace bramble::settlers {

namespace {

// Moves settlers over the terrain. navGrid keeps a grid of cells and refills it when its sources
// change, findRoute searches that grid, and follow walks the resulting waypoints through stepOnce,
// which tests the ground at the exact point instead of the grid. The public walking functions note
// each goal and outcome in walkWatch, which walkStalled consumes to detect a settler that is
// getting no nearer. Refilling the grid drops the stored routes and remembered failures, since
// both were worked out on the old cells. tickSeparation works apart from all this, nudging crowded
// settlers directly.
constexpr std::size_t ROUTE_MEMO_SIZE = 64;
constexpr double WATER_POINT_Y = RIVER_Y + 0.4; // -1.1
constexpr double SEPARATION_PUSH_MAX = 0.09;

// What the walking grid is made from, stamped so a change anywhere refills it.
std::array<std::uint64_t, 6> gridSource(const Game& g) {
    // The last entry is the address of the shared level data, used purely as an identity: swapping
    // in another data set changes the stamp even when the revisions happen to match.
    return {g.world.occupiedCells.revision(),
            g.world.pathCells.revision(),
            g.farm.plotCells.revision(),
            g.world.terraLevelOverride.revision(),
            g.world.terrainLevels.seed(),
            static_cast<std::uint64_t>(
                reinterpret_cast<std::uintptr_t>(g.world.terrainLevels.shared().get()))};
}

// A cell with a terrain level override counts as dry however low it lies.
bool pointIsWater(const Game& g, double x, double z) {
    const int cx = worldToCell(x), cz = worldToCell(z);
    return g.heightAt(x, z) < WATER_POINT_Y && !g.world.terraLevelOverride.contains(cx, cz);
}

// Does no checking of its own; it keeps height, facing and onPath in step with the new position. A
// move of zero length keeps the old facing.
void moveTo(Game& g, Settler& s, double x, double z) {
    const double dx = x - s.x, dz = z - s.z;
    if (dx != 0 || dz != 0) s.facing = std::atan2(dx, dz);
    s.x = x;
    s.z = z;
    s.y = g.heightAt(x, z);
    s.onPath = g.world.pathCells.contains(worldToCell(x), worldToCell(z));
    s.walking = true;
}

// Forgetting the goal makes the next planned walk count as a new goal, which also restarts its
// tally of partial routes.
void dropRoute(Settler& s) {
    s.navPath.clear();
    s.hasNavGoal = false;
}

} // namespace

// y is the ground height the walker comes from. A rise or drop of 2 or more blocks the step: from
// 3, ground at 4.9 can be walked and ground at 5 cannot.
bool walkable(const Game& g, double y, double x, double z) {
    if (pointIsWater(g, x, z)) return false;
    return std::abs(g.heightAt(x, z) - y) < 2;
}

// Farm plots are occupied cells that settlers may still cross, so they are exempt from the
// occupied test.
bool walkableCell(const Game& g, int cx, int cz) {
    if (!inTerrain(cx, cz)) return false;
    if (g.isWaterTile(cx, cz)) return false;
    // LATER(shells): block-built shells add their floors here.
    if (g.world.occupiedCells.contains(cx, cz) && !g.farm.plotCells.contains(cx, cz)) return false;
    return true;
}

const NavGrid& navGrid(Game& g) {
    NavCache& c = g.settlers.nav;
    const auto source = gridSource(g);
    if (c.grid.filled && c.grid.source == source) return c.grid;
    // The storage is allocated once; later refills overwrite the same cells.
    if (!c.grid.filled) c.grid.allocate();
    for (int cz = -THALF; cz <= THALF; ++cz)
        for (int cx = -THALF; cx <= THALF; ++cx)
            c.grid.set(cx, cz, g.cellLevel(cx, cz), walkableCell(g, cx, cz),
                       g.world.pathCells.contains(cx, cz));
    c.grid.source = source;
    c.grid.filled = true;
    c.memo.clear();
    c.memoNext = 0;
    invalidateNav(g);
    clearUnreachable(g); // targets given up on may be reachable now
    return c.grid;
}

bool canStep(Game& g, int cx, int cz, int nx, int nz) {
    return navGrid(g).canStep(cx, cz, nx, nz);
}

Route findRoute(Game& g, double x0, double z0, double x1, double z1) {
    // Must come before the memo is read, because a refill here empties it.
    const NavGrid& grid = navGrid(g);
    NavCache& c = g.settlers.nav;
    const std::int64_t from = packCell(worldToCell(x0), worldToCell(z0));
    const std::int64_t to = packCell(worldToCell(x1), worldToCell(z1));
    // Matches on cells, not exact points, so walks between the same two cells share one remembered
    // failure.
    for (const RouteMemo& m : c.memo)
        if (m.start == from && m.goal == to) return m.route;
    Route r = findPath(grid, x0, z0, x1, z1, c.scratch);
    if (r.status != RouteStatus::Full) {
        // Only failures are kept: they are the costly searches (the whole cap) and their
        // answer depends on the cells alone.
        if (c.memo.size() < ROUTE_MEMO_SIZE) {
            c.memo.push_back({from, to, r});
        } else {
            // Once full, the memo works as a ring: slot 0 is overwritten first, then 1, and so on,
            // so the oldest failure goes.
            c.memo[c.memoNext] = {from, to, r};
            c.memoNext = (c.memoNext + 1) % ROUTE_MEMO_SIZE;
        }
    }
    return r;
}

// Full speed down to PARCHED_THIRST, then falling evenly to half speed at zero. Halfway down it
// gives 0.5 + 0.5 * 0.5 = 0.75.
double thirstSpeedMult(const Settler& s) {
    if (s.thirst >= PARCHED_THIRST) return 1;
    return 0.5 + 0.5 * (std::max(0.0, s.thirst) / PARCHED_THIRST);
}

namespace {

// Every walk leaves its goal and outcome for the walk watch.
bool noteWalk(Settler& s, double x, double z, bool reached) {
    s.walkWatch.asked = true;
    s.walkWatch.reached = reached;
    s.walkWatch.toX = x;
    s.walkWatch.toZ = z;
    return reached;
}

// Arrival is tested before moving, so a step that lands on the goal still returns false and the
// next call reports it.
bool stepOnce(Game& g, Settler& s, double x, double z, double speed, double dt) {
    const double dx = x - s.x, dz = z - s.z;
    const double d = std::hypot(dx, dz);
    if (d < ARRIVAL_RADIUS) {
        s.walking = false;
        s.stuck = 0;
        return true;
    }
    // Capped at the remaining distance so that a long dt cannot overshoot the goal.
    const double len = std::min(d, speed * thirstSpeedMult(s) * dt);
    const double nx = s.x + dx / d * len, nz = s.z + dz / d * len;
    const double fromY = g.heightAt(s.x, s.z);
    // A slide along one axis must gain real ground. A walker heading nearly square into a
    // river bank or a cliff would otherwise slide by an ever smaller sliver each step (its
    // offset on the open axis shrinks as it closes in), never count itself blocked and never
    // push through.
    const double minSlide = len * SLIDE_MIN_GAIN;
    // Tries the full step, then a slide along x, then one along z. Slides leave the stuck count as
    // it is; only a full step or an arrival clears it.
    if (walkable(g, fromY, nx, nz)) {
        s.stuck = 0;
        moveTo(g, s, nx, nz);
    } else if (std::abs(nx - s.x) >= minSlide && walkable(g, fromY, nx, s.z)) {
        moveTo(g, s, nx, s.z);
    } else if (std::abs(nz - s.z) >= minSlide && walkable(g, fromY, s.x, nz)) {
        moveTo(g, s, s.x, nz);
    } else if (++s.stuck < FORCED_STEP_AFTER) {
        s.walking = false;
        return false;
    } else {
        // Blocked too often, the walker goes through regardless of water or height. The count is
        // not reset, so further blocked steps are forced too until a full step succeeds.
        moveTo(g, s, nx, nz);
    }
    return false;
}

bool follow(Game& g, Settler& s, double x, double z, double speed, double dt) {
    const double d = std::hypot(x - s.x, z - s.z);
    const int scx = worldToCell(s.x), scz = worldToCell(s.z);
    // Close by with a clear line, no route is needed, and any stored one is dropped so it cannot
    // be resumed later from the wrong place.
    if (d < DIRECT_WALK_RANGE &&
        navGrid(g).straightClear(scx, scz, worldToCell(x), worldToCell(z))) {
        dropRoute(s);
        return stepOnce(g, s, x, z, speed, dt);
    }
    // A goal that shifts by no more than a tile keeps its route, since the last stretch heads for
    // the current x and z anyway.
    const bool goalChanged = !s.hasNavGoal || std::hypot(s.navGoalX - x, s.navGoalZ - z) > TILE;
    if (s.navPath.empty() || goalChanged || s.navStuck > REPLAN_AFTER_STUCK) {
        if (goalChanged) s.navPartials = 0;
        // After three partial routes to the same goal, planning stops and the settler heads
        // straight for it, relying on the slides and forced steps of stepOnce.
        if (s.navPartials >= 3) {
            s.navPath.clear();
            s.hasNavGoal = true;
            s.navGoalX = x;
            s.navGoalZ = z;
            return stepOnce(g, s, x, z, speed, dt);
        }
        Route r = findRoute(g, s.x, s.z, x, z);
        if (r.status == RouteStatus::Partial)
            ++s.navPartials;
        else if (r.status == RouteStatus::Full)
            s.navPartials = 0;
        s.navPath = std::move(r.points);
        s.hasNavGoal = true;
        s.navGoalX = x;
        s.navGoalZ = z;
        s.navStuck = 0;
    }
    // The search produced no waypoints, so the settler walks straight at the goal.
    if (s.navPath.empty()) return stepOnce(g, s, x, z, speed, dt);
    const NavPoint wp = s.navPath.front();
    const double bx = s.x, bz = s.z;
    if (stepOnce(g, s, wp.x, wp.z, speed, dt)) {
        s.navPath.erase(s.navPath.begin());
        s.navStuck = 0;
        // The goal stays remembered at the end of a route, so partial routes to one goal
        // keep counting until the settler gives up on planning and walks straight at it.
        if (s.navPath.empty()) return stepOnce(g, s, x, z, speed, dt);
        return false;
    }
    // Compares positions, not the result of stepOnce, which is false for an ordinary step as well.
    // Clearing the route makes the next call plan again from where the settler stands.
    if (std::hypot(s.x - bx, s.z - bz) < 0.0001) {
        if (++s.navStuck > REPLAN_AFTER_STUCK) s.navPath.clear();
    } else {
        s.navStuck = 0;
    }
    return false;
}

} // namespace

// Walks in a straight line without planning a route, but still reports to the walk watch.
bool stepFarmhand(Game& g, Settler& s, double x, double z, double speed, double dt) {
    return noteWalk(s, x, z, stepOnce(g, s, x, z, speed, dt));
}

bool navTo(Game& g, Settler& s, double x, double z, double speed, double dt) {
    return noteWalk(s, x, z, follow(g, s, x, z, speed, dt));
}

bool navWithin(Game& g, Settler& s, double x, double z, double speed, double dt, double reach) {
    if (std::hypot(x - s.x, z - s.z) <= reach) {
        s.walking = false;
        return noteWalk(s, x, z, true);
    }
    navTo(g, s, x, z, speed, dt);
    // Overwrites what navTo noted: coming within reach counts as arrival here, though navTo itself
    // aims for the exact point.
    return noteWalk(s, x, z, std::hypot(x - s.x, z - s.z) <= reach);
}

// Adds the leg to the first waypoint, the legs between waypoints and the last one to the goal.
// From (0, 0) through (3, 4) and (3, 10) to (3, 12) that is 5 + 6 + 2 = 13.
double remainingWalk(const Settler& s, double x, double z) {
    if (s.navPath.empty()) return std::hypot(x - s.x, z - s.z);
    double len = std::hypot(s.navPath.front().x - s.x, s.navPath.front().z - s.z);
    for (std::size_t i = 1; i < s.navPath.size(); ++i)
        len += std::hypot(s.navPath[i].x - s.navPath[i - 1].x, s.navPath[i].z - s.navPath[i - 1].z);
    return len + std::hypot(x - s.navPath.back().x, z - s.navPath.back().z);
}

// Consumes the note left by the step's walk, so it belongs after the walking, once a step. A step
// without a walk, an arrival or a change of state ends the watch.
bool walkStalled(Settler& s, double dt, bool sameState) {
    WalkWatch& w = s.walkWatch;
    const bool walked = w.asked && !w.reached && sameState;
    w.asked = false;
    if (!walked) {
        w.watching = false;
        return false;
    }
    // A new goal starts a new measurement; small shifts within a tile do not, so a moving target
    // cannot keep resetting the clock.
    if (!w.watching || std::hypot(w.goalX - w.toX, w.goalZ - w.toZ) > TILE) {
        w.watching = true;
        w.goalX = w.toX;
        w.goalZ = w.toZ;
        w.best = remainingWalk(s, w.toX, w.toZ);
        w.stallT = 0;
        w.checkT = 0;
        return false;
    }
    w.stallT += dt;
    // The remaining walk is measured once a second: a route's length costs a pass over it.
    w.checkT += dt;
    if (w.checkT >= 1) {
        w.checkT = 0;
        const double left = remainingWalk(s, w.toX, w.toZ);
        // Progress is measured against the shortest remainder so far, so pacing back and forth
        // does not reset the stall time.
        if (left < w.best - WALK_PROGRESS) {
            w.best = left;
            w.stallT = 0;
        }
    }
    if (w.stallT < WALK_GIVE_UP_SECS) return false;
    // Ends this watch, so another attempt gets the full time again.
    w.watching = false;
    return true;
}

void invalidateNav(Game& g) {
    for (Settler& s : g.settlers.workers) dropRoute(s);
    g.settlers.routeDirty = true;
}

void tickSeparation(Game& g, double dt) {
    g.settlers.separationT -= dt;
    if (g.settlers.separationT > 0) return;
    g.settlers.separationT = SEPARATION_PERIOD;
    auto& w = g.settlers.workers;
    for (std::size_t i = 0; i < w.size(); ++i) {
        Settler& a = w[i];
        if (a.state == Activity::Sleeping) continue;
        // Starting at i + 1 handles each pair once per pass.
        for (std::size_t j = i + 1; j < w.size(); ++j) {
            Settler& b = w[j];
            if (b.state == Activity::Sleeping) continue;
            double dx = b.x - a.x, dz = b.z - a.z;
            const double dist = std::hypot(dx, dz);
            if (dist >= SEPARATION_GAP) continue;
            // Two settlers on the same spot have no direction between them, so a random one is
            // used instead of dividing by almost zero.
            if (dist < 0.001) {
                const double ang = g.rng.random() * 2 * std::numbers::pi;
                dx = std::cos(ang);
                dz = std::sin(ang);
            } else {
                dx /= dist;
                dz /= dist;
            }
            // Each side makes up half of the missing gap, up to the cap: 0.1 short moves both by
            // 0.05, while 0.4 short moves them 0.09 instead of 0.2 and leaves the rest to later
            // passes.
            const double push = std::min(SEPARATION_PUSH_MAX, (SEPARATION_GAP - dist) * 0.5);
            // Each side is tested on its own, so one standing against a bank stays put while the
            // other still gives way. Position and height are set directly because moveTo would
            // also turn the settler and mark it as walking.
            if (walkable(g, a.y, a.x - dx * push, a.z - dz * push)) {
                a.x -= dx * push;
                a.z -= dz * push;
                a.y = g.heightAt(a.x, a.z);
            }
            if (walkable(g, b.y, b.x + dx * push, b.z + dz * push)) {
                b.x += dx * push;
                b.z += dz * push;
                b.y = g.heightAt(b.x, b.z);
            }
        }
    }
}

} // namespace bramble::settlers
