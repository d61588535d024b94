// Resource nodes: the seeded hashes and scatter draws, the scatter's rules on a generated map,
// working nodes, removal and the morning respawns across a season change.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace bramble {
namespace {

// One generator gives the first three values in turn, so they hold only in this order; the last
// value comes from a fresh generator with seed 0.
TEST(NodeHashes, Mulberry32ReferenceDraws) {
    Mulberry32 scatter(NODE_SCATTER_SEED);
    EXPECT_NEAR(scatter.next(), 0.4115799572, 1e-10);
    EXPECT_NEAR(scatter.next(), 0.8418195317, 1e-10);
    EXPECT_NEAR(scatter.next(), 0.2162556376, 1e-10);
    EXPECT_NEAR(Mulberry32(0).next(), 0.2664292087, 1e-10);
}

TEST(NodeHashes, PosHashAndForestHashFollowTheirFormulas) {
    // Worked by hand from the formulas: t = 16a * 374761393 + 16b * 668265263 (low 32 bits),
    // t ^= t >>> 13, t *= 1274126177.
    auto ref = [](std::int64_t a, std::int64_t b) {
        // A negative product turned into 64 unsigned bits wraps modulo 2^64, and since 2^32
        // divides that, the low 32 bits stay right: b = -7 enters as -112 and needs no special
        // case.
        std::uint32_t t =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(a * 16) * 374761393u +
                                       static_cast<std::uint64_t>(b * 16) * 668265263u);
        t ^= t >> 13;
        return static_cast<std::uint32_t>(std::uint64_t(t) * 1274126177u);
    };
    // Zero passes through the shift and the multiply unchanged, so the origin hashes to 0.
    EXPECT_EQ(posHash(0, 0), 0u);
    EXPECT_EQ(posHash(3, -7), ref(3, -7));
    EXPECT_EQ(posHash(-250, 931), ref(-250, 931));
    // Fractions round to the 1/16 grid, halves upward (-0.03125 * 16 = -0.5 -> 0).
    EXPECT_EQ(posHash(-0.03125, 0), posHash(0, 0));
    // forestHash: negative indices enter as their two's-complement bit patterns.
    EXPECT_EQ(forestHash(0, 0, 0), [] {
        // With three zero indices the XOR terms drop out and only the constants are left.
        std::uint32_t s = 0x9E3779B9u * 0x85EBCA6Bu;
        s ^= s >> 13;
        s *= 0xC2B2AE35u;
        return s ^ (s >> 16);
    }());
    // The sign must reach the hash: -1 enters as 0xFFFFFFFF and 1 as 1.
    EXPECT_NE(forestHash(1, -1, 0), forestHash(1, 1, 0));
    EXPECT_EQ(forestHash(7, -1, 2), [] {
        // The first two indices are mixed in before the first multiply, the third only after the
        // shift, so swapping arguments changes the result.
        std::uint32_t s = (7u ^ 0x9E3779B9u ^ 0xFFFFFFFFu) * 0x85EBCA6Bu;
        s ^= s >> 13;
        s = (s ^ 2u) * 0xC2B2AE35u;
        return s ^ (s >> 16);
    }());
}

TEST(NodeHashes, DecorKeysRoundTripThroughText) {
    // Keys count half metres: 1.26 * 2 = 2.52 gives 3, and -3.74 * 2 = -7.48 gives -7.
    EXPECT_EQ(decorKeyText(decorKey(1.26, -3.74)), "3,-7");
    // -0.25 * 2 = -0.5 goes up to 0; rounding away from zero would give -1 and another key.
    EXPECT_EQ(decorKeyText(decorKey(-0.25, 0.25)), "0,1"); // halves upward
    // The last pair holds the limits of a signed 32-bit integer, which must parse without
    // overflow.
    for (const char* t : {"0,0", "-12,998", "2147483647,-2147483648"})
        EXPECT_EQ(decorKeyText(*parseDecorKey(t)), t);
    for (const char* bad : {"", "1", "1,", ",2", "a,b", "1,2,3", "1 ,2"})
        EXPECT_FALSE(parseDecorKey(bad)) << bad;
}

// One generated map shared by the suite: generation is the expensive part.
class NodeMap : public ::testing::Test {
  protected:
    // Runs once before the suite's first test. The tests share this game, so one that changes it
    // has to put back what the others read.
    static void SetUpTestSuite() {
        game_ = std::make_unique<Game>(test::activeGame());
        startFarm(*game_, FarmStart{12345, false});
    }
    static void TearDownTestSuite() { game_.reset(); }
    static std::unique_ptr<Game> game_;
};
std::unique_ptr<Game> NodeMap::game_;

TEST_F(NodeMap, ScatterObeysItsRules) {
    const Game& g = *game_;
    ASSERT_GT(g.world.nodes.size(), 300u);
    for (std::size_t i = 0; i < g.world.nodes.size(); ++i) {
        const ResourceNode& n = g.world.nodes[i];
        // Ids start at 1 and follow list order without gaps: the node at index 0 has id 1.
        EXPECT_EQ(n.id, static_cast<int>(i) + 1);
        const double r = std::hypot(n.x, n.z);
        EXPECT_GE(r, 24);
        EXPECT_LE(r, NODE_R_OUTER);
        EXPECT_GE(g.heightAt(n.x, n.z), RIVER_Y + 0.5);
        EXPECT_EQ(n.amount, findNodeKind(n.kind)->amount);
        // Kinds come from the ring list of their cluster; ring 0 only holds trees and stone.
        if (r < 80) {
            EXPECT_TRUE(n.kind == "tree" || n.kind == "stone") << n.kind;
        }
        // Each pair is compared once, and the later node sets the gap: a tree listed after a stone
        // keeps 1.8 m from it, a stone listed after a tree only 1.4 m.
        for (std::size_t j = 0; j < i; ++j) {
            const ResourceNode& m = g.world.nodes[j];
            const double gap = (n.kind == "tree" || n.kind == "hardwood") ? 1.8 : 1.4;
            EXPECT_GE(std::hypot(n.x - m.x, n.z - m.z), gap);
        }
    }
}

TEST_F(NodeMap, ScatterIsAPureFunctionOfSeedAndClearedSpots) {
    Game other = test::activeGame(99); // a different game generator must not matter
    startFarm(other, FarmStart{12345, false});
    ASSERT_EQ(other.world.nodes.size(), game_->world.nodes.size());
    for (std::size_t i = 0; i < other.world.nodes.size(); ++i) {
        EXPECT_EQ(other.world.nodes[i].kind, game_->world.nodes[i].kind);
        EXPECT_EQ(other.world.nodes[i].x, game_->world.nodes[i].x);
    }
    // A cleared spot stays clear on a rescatter.
    const ResourceNode first = other.world.nodes.front();
    // The node was copied above because clearing the list would leave a reference dangling. The
    // spot must be marked before the rebuild, which reads the marks.
    other.world.nodes.clear();
    other.world.removedDecor.insert(decorKey(first.x, first.z));
    other.buildResourceNodes();
    for (const ResourceNode& n : other.world.nodes) EXPECT_FALSE(n.x == first.x && n.z == first.z);
}

TEST_F(NodeMap, ClusterCentresFollowTheGoldenAngle) {
    // The first cluster centre sits at angle 0, 26 m out; its members lie within 1.4 + 7.5 m.
    int near = 0;
    for (const ResourceNode& n : game_->world.nodes)
        if (std::hypot(n.x - 26, n.z) <= 1.4 + 7.5 + 1e-9) ++near;
    // A centre that lies too low may hold no cluster, so members are demanded only on high enough
    // ground.
    if (game_->heightAt(26, 0) >= RIVER_Y + 0.5) {
        EXPECT_GT(near, 0);
    }
}

TEST_F(NodeMap, FrontierBackfillOnlyAddsFarClusters) {
    Game& g = *game_;
    const std::vector<ResourceNode> kept = std::move(g.world.nodes);
    // A moved-from vector has no promised content, so it is emptied explicitly before the backfill
    // adds to it.
    g.world.nodes.clear();
    g.world.frontierSeeded = false;
    g.backfillFrontierNodes();
    EXPECT_TRUE(g.world.frontierSeeded);
    EXPECT_FALSE(g.world.nodes.empty());
    // Members spread at most 1.4 + 7.5 m from a centre at 265 m or more.
    for (const ResourceNode& n : g.world.nodes) EXPECT_GE(std::hypot(n.x, n.z), 265 - 8.9);
    // Gives the shared game its full scatter back for the suite's other tests.
    g.world.nodes = kept;
}

TEST(NodeWork, QuarryNeverRunsOutAndTreesFallAtOnce) {
    Game g = test::activeGame();
    // Only the id is kept: later spawns and removals can move nodes within the vector, so they are
    // looked up again by id.
    const int quarry = g.spawnNode("quarry", 30, 0).id;
    // A hundred strokes carry off 400 in all, yet the amount below still reads 44.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g.workNode(quarry).carried, 4);
    ASSERT_NE(g.findNode(quarry), nullptr);
    EXPECT_EQ(g.findNode(quarry)->amount, 44);

    const int tree = g.spawnNode("tree", 40, 0).id;
    const NodeYield y = g.workNode(tree);
    EXPECT_EQ(y.item, "wood");
    EXPECT_EQ(y.carried, 4);
    ASSERT_EQ(y.dropped.size(), 4u);
    for (const auto& b : y.dropped) {
        EXPECT_EQ(b.qty, 4);
        // Measured from the trunk at (40, 0): a bundle lies exactly there or 0.9 to 2 m away.
        const double d = std::hypot(b.x - 40, b.z);
        EXPECT_TRUE(d == 0 || (d >= 0.9 && d <= 2.0 + 1e-9)) << d;
    }
    EXPECT_TRUE(y.removed);
    EXPECT_EQ(g.findNode(tree), nullptr);
    EXPECT_TRUE(g.world.nodeRespawns.empty()) << "trees do not grow back";

    // A stone node gives 4 at a time and goes at zero.
    const int stone = g.spawnNode("stone", 50, 0, 6).id;
    // The 6 units go as 4 and then 2, the last stroke taking just what is left.
    EXPECT_EQ(g.workNode(stone).carried, 4);
    const NodeYield last = g.workNode(stone);
    EXPECT_EQ(last.carried, 2);
    EXPECT_TRUE(last.removed);
    // The felled tree queued nothing, so this single entry is the stone's.
    ASSERT_EQ(g.world.nodeRespawns.size(), 1u);
    EXPECT_TRUE(g.world.removedDecor.contains(decorKey(50, 0)));
}

TEST(NodeWork, OutsideAmountsAreClamped) {
    Game g = test::activeGame();
    // NaN and too large amounts become the full 30, negative ones 0; a fraction within range is
    // kept.
    EXPECT_EQ(g.spawnNode("stone", 0, 0, std::nan("")).amount, 30);
    EXPECT_EQ(g.spawnNode("stone", 2, 0, 1e9).amount, 30);
    EXPECT_EQ(g.spawnNode("stone", 4, 0, -5).amount, 0);
    EXPECT_EQ(g.spawnNode("iron", 6, 0, 7.5).amount, 7.5);
}

TEST(NodeWork, RankGatesCrystalAndStarmetal) {
    Game g = test::activeGame();
    g.spawnNode("crystal", 10, 0);
    g.spawnNode("stone", 12, 0);
    g.spawnNode("tree", 14, 0);
    g.economy.rankIdx = 1;
    // All three nodes lie within 3 m of the query point, so only job and rank decide: stone alone
    // at rank 1, crystal too at rank 2.
    EXPECT_EQ(g.nodesInRadius(NodeJob::Mining, 11, 0, 10).size(), 1u);
    g.economy.rankIdx = 2;
    EXPECT_EQ(g.nodesInRadius(NodeJob::Mining, 11, 0, 10).size(), 2u);
    EXPECT_EQ(g.nodesInRadius(NodeJob::Lumber, 11, 0, 10).size(), 1u);
    EXPECT_EQ(g.nodesInRadius(NodeJob::Mining, 100, 0, 10).size(), 0u);
}

// Rolls the clock over one day.
void rollover(Game& g) {
    // The clock stands 0.01 hours before midnight, so one step crosses it.
    g.clock.gameHour = 23.99;
    g.updateDayNight(1);
}

TEST(NodeRespawns, StoneMinedOnDay25ReturnsInTheNextSeason) {
    // Ring 0 delays are 7 to 9 days whatever the generator says: try several generators.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Game g = test::activeGame(seed);
        g.clock.dayNum = 25;
        // With an amount of 1 a single stroke removes the node and queues its return.
        const int id = g.spawnNode("stone", 30, 0, 1).id;
        g.workNode(id);
        ASSERT_EQ(g.world.nodeRespawns.size(), 1u);
        // The due day counts on from the current season, 25 + 7 = 32 at the earliest, while the
        // day number starts over with the next one; the wait must still come out as the same
        // number of rollovers.
        const int delay = g.world.nodeRespawns[0].day - 25;
        ASSERT_GE(delay, 7);
        ASSERT_LE(delay, 9);
        int rollovers = 0;
        // The limit of 40 makes a node that fails to return a failed test instead of an endless
        // loop.
        while (g.world.nodes.empty() && rollovers < 40) {
            rollover(g);
            ++rollovers;
        }
        EXPECT_EQ(rollovers, delay) << "seed " << seed;
        EXPECT_EQ(g.clock.seasonIdx, 1);
        EXPECT_EQ(g.clock.dayNum, 25 + delay - SEASON_DAYS);
        ASSERT_EQ(g.world.nodes.size(), 1u);
        // It returns with the full 30, not the 1 it was spawned with, and its cleared mark goes
        // too.
        EXPECT_EQ(g.world.nodes[0].amount, 30);
        EXPECT_FALSE(g.world.removedDecor.contains(decorKey(30, 0)));
    }
}

TEST(NodeRespawns, BlockedCellPostponesByTwoDays) {
    Game g = test::activeGame();
    g.world.nodeRespawns.push_back({"iron", 20, 20, g.clock.dayNum + 1});
    // Cells are 2 m wide, so path cell (10, 10) covers the node's spot at (20, 20).
    g.world.pathCells.insert(10, 10);
    rollover(g);
    EXPECT_TRUE(g.world.nodes.empty());
    ASSERT_EQ(g.world.nodeRespawns.size(), 1u);
    // The day has already advanced here: an entry due on day D + 1 is tried again on D + 3.
    EXPECT_EQ(g.world.nodeRespawns[0].day, g.clock.dayNum + 2);
    g.world.pathCells.erase(10, 10);
    // Freeing the cell does not hasten the return: this rollover reaches D + 2, the next one D +
    // 3.
    rollover(g);
    EXPECT_TRUE(g.world.nodes.empty());
    rollover(g);
    ASSERT_EQ(g.world.nodes.size(), 1u);
    EXPECT_EQ(g.world.nodes[0].kind, "iron");
}

} // namespace
} // namespace bramble
