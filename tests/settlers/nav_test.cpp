// Walking and routes: the grid's step rules, the route search against the plain reference,
// roads, partial routes, single steps, the give-up rule for unreachable goals, separation and
// the reachability check.
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/route_check.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/settlers/linear_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace bramble {
namespace {

TEST(NavGrid, StepRules) {
    NavGrid g = test::openGrid();
    g.set(1, 0, 0, false, false); // a blocked cell beside the corner
    g.set(-1, 0, 2, true, false); // two levels up
    g.set(0, -1, 1, true, false); // one level down... up
    g.set(-1, -1, 1, true, false);
    // Each row is one step from cell 0,0 to nx,nz. The reason is printed when the row fails.
    struct Case {
        int nx, nz;
        bool ok;
        const char* why;
    };
    // A diagonal needs both cells beside it to be passable. The step to 1,1 fails because 1,0 is
    // blocked, although 0,1 and the target are open. The step to -1,1 fails because -1,0 is two
    // levels up.
    const Case cases[] = {
        {1, 1, false, "diagonal past a blocked corner"},
        {1, -1, false, "diagonal past the same corner the other way"},
        {-1, 0, false, "a step of two levels"},
        {0, -1, true, "a step of one level"},
        {-1, 1, false, "diagonal beside a two-level cell"},
        {0, 1, true, "open ground"},
    };
    for (const Case& c : cases) EXPECT_EQ(g.canStep(0, 0, c.nx, c.nz), c.ok) << c.why;
    EXPECT_FALSE(g.walkable(THALF + 1, 0)) << "off the map";
}

TEST(NavGrid, SnapTakesTheNearestWalkableNeighbourInDirectionOrder) {
    NavGrid g = test::openGrid();
    g.set(0, 0, 0, false, false);
    EXPECT_EQ(*g.snap(3, 3, 6, 6), (Cell{3, 3}));
    // The blocked cell gives way to the neighbour whose centre is nearest to the point. With cells
    // 2 units wide, 1,0 has its centre at 2,0, about 1.1 from 0.9,0.1, while 0,1 is about 2.1
    // away.
    EXPECT_EQ(*g.snap(0, 0, 0.9, 0.1), (Cell{1, 0}));
    EXPECT_EQ(*g.snap(0, 0, 0, 0), (Cell{1, 0})) << "equal distances: the first direction";
    // With all the neighbours blocked too, snap does not look further out and returns nothing.
    for (const auto& d : NAV_DIRS) g.set(d[0], d[1], 0, false, false);
    EXPECT_FALSE(g.snap(0, 0, 0, 0).has_value());
}

TEST(FindPath, SameCellIsOneWaypointAtTheExactGoal) {
    const NavGrid g = test::openGrid();
    PathScratch s;
    // Both points lie in cell 0,0, so no cell is expanded and the only waypoint is the goal
    // itself, not the cell centre.
    const Route r = findPath(g, 0.2, 0.3, 0.7, -0.4, s);
    EXPECT_EQ(r.status, RouteStatus::Full);
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_DOUBLE_EQ(r.points[0].x, 0.7);
    EXPECT_DOUBLE_EQ(r.points[0].z, -0.4);
    EXPECT_EQ(r.expansions, 0);
}

TEST(FindPath, FollowsARoadBetweenTwoRoadCellsAndCutsAcrossOpenGround) {
    NavGrid g = test::openGrid();
    // An L-shaped road: along x to cell 10,0, then along z to cell 10,10, which is 20,20 in world
    // units.
    for (int i = 0; i <= 10; ++i) {
        g.set(i, 0, 0, true, true);
        g.set(10, i, 0, true, true);
    }
    // The same scratch serves both searches below, so anything left over from the first would show
    // in the second.
    PathScratch s;
    const Route road = findPath(g, 0, 0, 20, 20, s);
    ASSERT_EQ(road.status, RouteStatus::Full);
    // Two points would be the straight diagonal over open ground. At least one more is needed to
    // turn the corner of the road.
    ASSERT_GE(road.points.size(), 3u) << "the straight line would leave the road";
    for (const NavPoint& p : road.points)
        EXPECT_TRUE(g.path(worldToCell(p.x), worldToCell(p.z))) << p.x << "," << p.z;
    // Without the road the same ends are one straight line.
    const NavGrid open = test::openGrid();
    const Route straight = findPath(open, 0, 0, 20, 20, s);
    ASSERT_EQ(straight.status, RouteStatus::Full);
    EXPECT_EQ(straight.points.size(), 2u);
}

TEST(FindPath, PartialRouteEndsOnTheNearBankOrNoneWhenNoCloser) {
    NavGrid g = test::openGrid();
    // Column 5 is blocked over the full height of the map, so there is no way around it and the
    // goal at cell 15 cannot be reached.
    for (int cz = -THALF; cz <= THALF; ++cz) g.set(5, cz, -3, false, false); // a river
    PathScratch s;
    const Route far = findPath(g, -20, 0, 30, 0, s);
    EXPECT_EQ(far.status, RouteStatus::Partial);
    ASSERT_FALSE(far.points.empty());
    EXPECT_DOUBLE_EQ(far.points.back().x, 8) << "the last cell before the water, at its centre";
    EXPECT_DOUBLE_EQ(far.points.back().z, 0);
    // The near side offers more cells than the search may expand, so it ends at the cap and not by
    // running out of cells.
    EXPECT_EQ(far.expansions, NAV_SEARCH_CAP);
    // From the bank itself the search gets no closer: no route at all.
    const Route none = findPath(g, 8, 0, 12, 0, s);
    // The start is cell 4 and the goal cell 6, just across the water. Every other cell on this
    // side is further from the goal, so the gain is zero.
    EXPECT_EQ(none.status, RouteStatus::None);
    EXPECT_TRUE(none.points.empty());
}

// A small random world inside a fenced square: obstacles, levels, roads.
NavGrid randomGrid(std::mt19937& rng) {
    // Only cells from -18 to 18 are filled in. The rest stay as allocate leaves them, which forms
    // the fence and keeps the searches small.
    constexpr int R = 18;
    NavGrid g;
    g.allocate();
    std::uniform_real_distribution<double> u(0, 1);
    for (int cz = -R; cz <= R; ++cz)
        for (int cx = -R; cx <= R; ++cx) {
            // The first factor gives a level from 0 to 3 and the second keeps it in about 30 % of
            // cells, so most of the ground is flat and the heights stand out as obstacles.
            const int level = static_cast<int>(std::floor(u(rng) * 4)) * (u(rng) < 0.3 ? 1 : 0);
            g.set(cx, cz, level, u(rng) > 0.22, u(rng) < 0.2);
        }
    return g;
}

TEST(FindPath, HeapSearchAnswersExactlyAsTheListSearch) {
    std::mt19937 rng(20261215);
    // 18 cells of 2 units give 36, so starts and goals fall all over the filled square, blocked
    // cells included.
    std::uniform_real_distribution<double> pos(-36, 36);
    // Shared by all 300 searches on purpose: state carried from one map to the next would make the
    // two answers differ.
    PathScratch s;
    int full = 0, partial = 0, none = 0;
    for (int map = 0; map < 300; ++map) {
        const NavGrid g = randomGrid(rng);
        const double x0 = pos(rng), z0 = pos(rng), x1 = pos(rng), z1 = pos(rng);
        const Route heap = findPath(g, x0, z0, x1, z1, s);
        const Route list = test::linearFindPath(g, x0, z0, x1, z1);
        // Status, count and length are ASSERTs because the point loop below indexes both routes by
        // the same i.
        ASSERT_EQ(heap.status, list.status) << "map " << map;
        ASSERT_EQ(heap.expansions, list.expansions) << "map " << map;
        ASSERT_EQ(heap.points.size(), list.points.size()) << "map " << map;
        for (std::size_t i = 0; i < heap.points.size(); ++i) {
            // Exact equality is intended, with no tolerance: both searches must arrive at the same
            // cells and compute the points alike.
            EXPECT_EQ(heap.points[i].x, list.points[i].x) << "map " << map << " point " << i;
            EXPECT_EQ(heap.points[i].z, list.points[i].z) << "map " << map << " point " << i;
        }
        // The comparison adds 1 or 0, so each map raises exactly one of the three counters.
        full += heap.status == RouteStatus::Full;
        partial += heap.status == RouteStatus::Partial;
        none += heap.status == RouteStatus::None;
    }
    // The maps must exercise every outcome, or the comparison proves little.
    EXPECT_GT(full, 50);
    EXPECT_GT(partial, 5);
    EXPECT_GT(none, 5);
}

// ---- Walking in a game ------------------------------------------------------------------------

class Walking : public ::testing::Test {
  protected:
    // Runs before each test of this fixture, so every test gets its own game and may reshape the
    // ground freely.
    void SetUp() override {
        g = test::stockedVillage();
        // A dry, flat square around the village for predictable walks.
        for (int cz = -20; cz <= 20; ++cz)
            for (int cx = -20; cx <= 20; ++cx) g->world.terraLevelOverride.set(cx, cz, 0);
    }
    Settler& settlerAt(double x, double z) {
        settlers::FarmhandOptions o;
        o.posX = x;
        o.posZ = z;
        o.silent = true;
        return *settlers::addFarmhand(*g, 0, o);
    }
    // A cliff ring (level 6) of Chebyshev radius r around a cell.
    void ring(int cx, int cz, int r, int level = 6) {
        // Visits the whole square but changes only cells whose larger offset equals r, so the
        // inside stays as it was. Radius 3 touches 7 * 7 - 5 * 5 = 24 cells. Passing level 0
        // flattens the ring again and so opens it.
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx)
                if (std::max(std::abs(dx), std::abs(dz)) == r)
                    g->world.terraLevelOverride.set(cx + dx, cz + dz, level);
    }
    std::unique_ptr<Game> g;
};

TEST_F(Walking, PlotAndOccupiedCells) {
    g->world.occupiedCells.insert(3, 3);
    EXPECT_FALSE(settlers::walkableCell(*g, 3, 3));
    g->farm.plotCells.insert(3, 3);
    EXPECT_TRUE(settlers::walkableCell(*g, 3, 3)) << "a plot's cell is walked even when occupied";
    // This goes through the cached walking grid and not the direct cell check above, so it shows
    // that the grid notices a new plot.
    EXPECT_TRUE(settlers::canStep(*g, 2, 3, 3, 3)) << "the walking grid follows the change";
}

TEST_F(Walking, ThirstSlowsTheWalk) {
    Settler& s = settlerAt(0, 0);
    // Full speed holds down to thirst 12, then falls evenly to half at 0: thirst 6 is halfway and
    // gives 0.5 + 0.5 * 6 / 12 = 0.75. Values below zero stay at half speed.
    const double cases[][2] = {{100, 1}, {12, 1}, {6, 0.75}, {0, 0.5}, {-5, 0.5}};
    for (const auto& c : cases) {
        s.thirst = c[0];
        EXPECT_DOUBLE_EQ(settlers::thirstSpeedMult(s), c[1]) << "thirst " << c[0];
    }
    s.thirst = 6;
    // Speed 2 for 0.5 s would cover 1 unit. At thirst 6 it covers 0.75.
    settlers::stepFarmhand(*g, s, 10, 0, 2, 0.5);
    EXPECT_NEAR(s.x, 0.75, 1e-9);
}

TEST_F(Walking, GivesUpPlanningAfterThreePartialRoutesForOneGoal) {
    // The goal at x 20 is cell 10, the centre of the ring, so no plan can be more than partial.
    ring(10, 0, 4);
    Settler& s = settlerAt(-10, 0);
    // Each stuck re-plan for the same goal finds the same partial route.
    for (int i = 0; i < 3; ++i) {
        settlers::navTo(*g, s, 20, 0, s.speed, 0.05);
        ASSERT_FALSE(s.navPath.empty());
        // Pushes the stuck time past the limit, so the next navTo plans again at once instead of
        // after real seconds of standing still.
        s.navStuck = settlers::REPLAN_AFTER_STUCK + 1;
    }
    EXPECT_EQ(s.navPartials, 3);
    settlers::navTo(*g, s, 20, 0, s.speed, 0.05);
    EXPECT_TRUE(s.navPath.empty()) << "the fourth plan is skipped: it walks straight";
    // Reaching the end of a partial route keeps the count while the goal stays put.
    s.navPartials = 1;
    // Clears the stuck time so that the next plan comes from finishing the route and not from
    // being stuck.
    s.navStuck = 0;
    // A single waypoint 0.1 ahead, close enough to be reached in one step.
    s.navPath = {{s.x + 0.1, s.z}};
    settlers::navTo(*g, s, 20, 0, s.speed, 0.05); // reaches the route's end
    settlers::navTo(*g, s, 20, 0, s.speed, 0.05); // plans again for the same goal
    EXPECT_EQ(s.navPartials, 2);
    // A goal moved by more than a cell starts the count again.
    s.navPath.clear();
    // The goal moves 12 units in z, which is six cells. The count may be 0 or 1 afterwards,
    // depending on whether the new plan is partial, but it must not go on from 2.
    settlers::navTo(*g, s, 20, 12, s.speed, 0.05);
    EXPECT_LE(s.navPartials, 1);
}

TEST_F(Walking, AWalkerFacingACliffPushesThroughToItsGoal) {
    ring(10, 0, 3);
    Settler& s = settlerAt(-10, 0);
    bool arrived = false;
    // Up to 20 * 120 steps of 0.05 s, two minutes of game time. The goal is walled in, so arriving
    // proves that a walker is not held up for good when no route exists.
    for (int i = 0; i < 20 * 120 && !arrived; ++i)
        arrived = settlers::navTo(*g, s, 20, 0, s.speed, 0.05);
    EXPECT_TRUE(arrived);
}

TEST_F(Walking, ASlideThatGainsNoGroundCountsAsBlockedAndPushesThrough) {
    // A cliff across the way, met almost square: the goal lies a hand's width to the side, so
    // a slide along the cliff shrinks to nothing as the walker lines up with it.
    for (int cx = -20; cx <= 20; ++cx) g->world.terraLevelOverride.set(cx, 5, 6);
    Settler& s = settlerAt(0, 0);
    bool past = false;
    for (int i = 0; i < 20 * 60 && !past; ++i) {
        settlers::stepFarmhand(*g, s, 0.5, 20, s.speed, 0.05);
        past = s.z > 11;
    }
    EXPECT_TRUE(past) << "stuck at " << s.x << "," << s.z << " after " << s.stuck << " blocked";
    // A slide with real ground to gain still slides, and is no blocked step.
    Settler& t = settlerAt(-10, 8.99); // at the foot of the cliff
    t.stuck = 0;
    settlers::stepFarmhand(*g, t, 10, 14, t.speed, 0.05);
    EXPECT_GT(t.x, -10);
    EXPECT_DOUBLE_EQ(t.z, 8.99);
    EXPECT_EQ(t.stuck, 0);
}

TEST_F(Walking, SettlersOnOnePointDriftApartAtMostAStepPerPass) {
    Settler& a = settlerAt(4, 4);
    Settler& b = settlerAt(4, 4);
    // Both stand on the same point, so there is no direction between them to push along, and the
    // pass must still part them. 0.25 s is one full interval, enough to trigger it.
    settlers::tickSeparation(*g, 0.25);
    const double d = std::hypot(a.x - b.x, a.z - b.z);
    EXPECT_GT(d, 0.0);
    // One pass moves a settler by at most 0.09. The tiny extra allows for rounding.
    EXPECT_LE(std::hypot(a.x - 4, a.z - 4), 0.09 + 1e-9);
    EXPECT_LE(std::hypot(b.x - 4, b.z - 4), 0.09 + 1e-9);
    // The next pass waits its quarter second.
    settlers::tickSeparation(*g, 0.1);
    // 0.1 s is short of the quarter second, so nobody moves and the distance stays exactly the
    // same.
    EXPECT_DOUBLE_EQ(std::hypot(a.x - b.x, a.z - b.z), d);
}

TEST_F(Walking, UnreachableDoorsAreFlaggedEvenWhenTheSearchGetsClose) {
    // The well is put together by hand and added directly to the finished list. Its id comes from
    // the game's counter so that it stays unique, and its position 24,0 must match cell 12,0.
    Building well;
    well.id = g->buildings.nextBuildingId++;
    well.key = "well";
    well.x = 24;
    well.z = 0;
    well.cells = {{12, 0}};
    g->buildings.finished.push_back(well);
    // The ring is laid around the cell in front of the door, since that is where a visitor has to
    // arrive, not around the well itself.
    const auto door = buildings::doorApproach(well.cells, 0);
    ring(worldToCell(door[0]), worldToCell(door[1]), 3);
    settlers::checkRoutes(*g);
    ASSERT_EQ(g->settlers.routeWarnings.size(), 1u);
    EXPECT_EQ(g->settlers.routeWarnings[0].label, "Well");
    const auto& events = g->outbox.events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const OutboxEvent& e) { return e.name == "building_unreachable"; }));
    // The ring opens: the marker goes, and a later loss is announced again.
    ring(worldToCell(door[0]), worldToCell(door[1]), 3, 0);
    settlers::checkRoutes(*g);
    EXPECT_TRUE(g->settlers.routeWarnings.empty());
    EXPECT_TRUE(g->settlers.routeWarnedOnce.empty());
}

TEST_F(Walking, FailedSearchesAreRememberedUntilTheWorldChanges) {
    ring(10, 0, 3);
    const Route first = settlers::findRoute(*g, -10, 0, 20, 0);
    ASSERT_NE(first.status, RouteStatus::Full);
    EXPECT_EQ(g->settlers.nav.memo.size(), 1u);
    // -10.4 / 2 is -5.2, which still falls in cell -5, and 0.3 stays in cell 0. The memo goes by
    // cells, so this call adds no second entry.
    settlers::findRoute(*g, -10.4, 0.3, 20, 0); // the same cells
    EXPECT_EQ(g->settlers.nav.memo.size(), 1u);
    ring(10, 0, 3, 0);
    // Flattening the ring changes the ground, so the old failure must not be returned. The memo is
    // empty afterwards, which also shows that a full route is not stored in it.
    const Route open = settlers::findRoute(*g, -10, 0, 20, 0);
    EXPECT_EQ(open.status, RouteStatus::Full);
    EXPECT_TRUE(g->settlers.nav.memo.empty());
}

} // namespace
} // namespace bramble
