// The forest: its seeded layout (reproduced from the hash and draw order), the gaps around
// nodes and scenery, the 64 m square index, felling at a point and picking under a ray.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace bramble {
namespace {

// The suite shares one started farm, so what a test does to game_ is still there for the tests
// after it. Fell trees on a copy unless the change may stay.
class ForestMap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        game_ = std::make_unique<Game>(test::activeGame());
        startFarm(*game_, FarmStart{4242, false});
    }
    // Frees the farm at the end of the suite; left to the static pointer, it would live until the
    // program exits.
    static void TearDownTestSuite() { game_.reset(); }
    static std::unique_ptr<Game> game_;
};
std::unique_ptr<Game> ForestMap::game_;

TEST_F(ForestMap, EveryTreeIsItsCandidateRedrawn) {
    const Game& g = *game_;
    const Forest& f = g.world.forest;
    // Also keeps the sampled loop below from passing on an empty forest.
    ASSERT_GT(f.size(), 5'000u);
    // Re-derive a sample of trees from their grid candidate with the draws in order.
    for (std::size_t i = 0; i < f.size(); i += 97) {
        const ForestTree& t = f.trees()[i];
        // The jitter is at most 1.8 m either way, less than half the 4 m grid step, so rounding
        // finds the candidate again: for gx = 10, x lies between 38.2 and 41.8, and x / 4 between
        // 9.55 and 10.45.
        const int gx = static_cast<int>(std::lround(t.x / 4.0));
        const int gz = static_cast<int>(std::lround(t.z / 4.0));
        // Each next() moves the generator on, so the draws must keep this order: x, z, density,
        // species, size, shape. One added or swapped shifts those after it.
        Mulberry32 r(forestHash(g.world.worldSeed, gx, gz));
        const double x = 4 * gx + (r.next() - 0.5) * 3.6;
        const double z = 4 * gz + (r.next() - 0.5) * 3.6;
        // Trees store floats while the layout is worked out in doubles, so the comparison allows
        // for float rounding; ring and height are asked at the double position.
        EXPECT_FLOAT_EQ(t.x, static_cast<float>(x));
        EXPECT_FLOAT_EQ(t.z, static_cast<float>(z));
        const int ring = g.biomeAt(x, z);
        EXPECT_EQ(t.ring, ring);
        EXPECT_GE(ring, 1) << "no forest in ring 0";
        constexpr double density[] = {0, 0.55, 0.26, 0.14};
        // The density draw: a candidate stands only if it falls under its ring's share, so ring 1
        // keeps at most about 55 in 100. Ring 0's share of 0 can never be met.
        EXPECT_LT(r.next(), density[ring]);
        // Drawn before size and shape although it is used after them.
        const double p = r.next();
        const double size = 1.1 + r.next() * 0.5;
        const double shape = 0.85 + r.next() * 0.3;
        EXPECT_FLOAT_EQ(t.size, static_cast<float>(size));
        EXPECT_FLOAT_EQ(t.shape, static_cast<float>(shape));
        EXPECT_FLOAT_EQ(t.y, static_cast<float>(g.heightAt(x, z) - 0.15));
        if (ring == 3) {
            EXPECT_EQ(t.species, p < 0.9 ? TreeSpecies::Pine : TreeSpecies::Oak);
        }
        if (ring == 2) {
            // One draw split at 0.5 and 0.8: p = 0.6 gives an oak, p = 0.85 a birch.
            EXPECT_EQ(t.species, p < 0.5   ? TreeSpecies::Pine
                                 : p < 0.8 ? TreeSpecies::Oak
                                           : TreeSpecies::Birch);
        }
        EXPECT_GE(std::hypot(x, z), 24);
        EXPECT_GE(g.heightAt(x, z), RIVER_Y + 0.6);
    }
}

TEST_F(ForestMap, GapsAroundNodesAndScenery) {
    const Game& g = *game_;
    // floor, not a plain cast, so that negative coordinates get their own square: -0.5 falls in
    // square -1, where a cast would put it in 0.
    auto squareOf = [](double v) { return static_cast<int>(std::floor(v / 4)); };
    for (const ForestTree& t : g.world.forest.trees()) {
        const int tx = squareOf(t.x), tz = squareOf(t.z);
        for (const ResourceNode& n : g.world.nodes) {
            // The gap covers whole 4 m squares touched by the 3 m reach: a node at x = 10 reaches
            // from 7 to 13, squares 1 to 3, so no tree may stand from x = 4 up to 16 if its z is
            // in reach too.
            const bool inX = tx >= squareOf(n.x - 3) && tx <= squareOf(n.x + 3);
            const bool inZ = tz >= squareOf(n.z - 3) && tz <= squareOf(n.z + 3);
            ASSERT_FALSE(inX && inZ) << "a forest tree stands on node " << n.id;
        }
    }
}

TEST_F(ForestMap, SameSeedSameForestOtherSeedOtherForest) {
    // A copy, because buildForest lays the shared forest again in place.
    const Forest before = game_->world.forest;
    game_->buildForest();
    ASSERT_EQ(before.size(), game_->world.forest.size());
    EXPECT_EQ(before.trees()[100].x, game_->world.forest.trees()[100].x);
    // With equal counts, a matching last tree also shows that the order did not shift.
    EXPECT_EQ(before.trees().back().z, game_->world.forest.trees().back().z);
    // Scenery and cluster positions do not depend on the seed; the forest does.
    Game third = test::activeGame();
    startFarm(third, FarmStart{777, false});
    EXPECT_NE(third.world.forest.size(), game_->world.forest.size());
    ASSERT_FALSE(third.world.trees.empty());
    const auto& s1 = game_->world.trees.front();
    bool sameSpot = false;
    for (const auto& s : third.world.trees)
        sameSpot |= s.index == s1.index && s.x == s1.x && s.z == s1.z;
    for (const auto& s : third.world.rocks)
        sameSpot |= s.index == s1.index && s.x == s1.x && s.z == s1.z;
    // The ground's height differs between seeds, so the spot may lie too low by the river on the
    // third farm and hold nothing there.
    EXPECT_TRUE(sameSpot || third.heightAt(s1.x, s1.z) < RIVER_Y + 0.6);
}

// The spots a seed lays out are kept while the seed repeats; what stands on the ground and the
// ground's height are asked again each time. A forest laid again must match one laid fresh.
TEST(ForestLayout, LaidAgainMatchesLaidFresh) {
    auto options = [](std::uint32_t seed, double clearedBelowX, double raised) {
        ForestOptions o;
        o.seed = seed;
        o.biomeAt = [seed](double x, double z) {
            // Diamond bands 60 m wide, shifted a little by the seed: for seed 11 (11 % 7 = 4), the
            // point (100, 30) gives 134 / 60, ring 2. Past ring 3 the bands start again at 0.
            return static_cast<int>((std::abs(x) + std::abs(z) + seed % 7) / 60) % 4;
        };
        o.groundAt = [clearedBelowX, raised](double x, double) -> std::optional<double> {
            // No ground height means no tree may stand here; a limit of -1e9 clears nothing.
            if (x < clearedBelowX) return std::nullopt;
            return std::sin(x * 0.05) * 3 + raised;
        };
        return o;
    };
    struct Step {
        std::uint32_t seed;
        double clearedBelowX;
        double raised;
    };
    // The same seed three times, first open, then cleared below x = 20, then raised by 2.5; then
    // another seed, and back to the first, where spots kept from seed 99 must not show up.
    const Step steps[] = {{11, -1e9, 0}, {11, 20, 0}, {11, 20, 2.5}, {99, -1e9, 0}, {11, -50, -1}};
    Forest reused;
    for (const Step& st : steps) {
        const ForestOptions o = options(st.seed, st.clearedBelowX, st.raised);
        reused.generate(o);
        Forest fresh;
        fresh.generate(o);
        ASSERT_GT(fresh.size(), 1'000u) << "seed " << st.seed;
        ASSERT_EQ(reused.size(), fresh.size()) << "seed " << st.seed << " cleared below "
                                               << st.clearedBelowX << " raised " << st.raised;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const ForestTree &a = reused.trees()[i], &b = fresh.trees()[i];
            // Exact equality on purpose: both forests come from the same options, so a difference
            // in the last bit is already a different path.
            ASSERT_TRUE(a.x == b.x && a.z == b.z && a.y == b.y && a.size == b.size &&
                        a.shape == b.shape && a.rot == b.rot && a.species == b.species &&
                        a.ring == b.ring && a.snowCap == b.snowCap)
                << "tree " << i << " seed " << st.seed;
        }
    }
}

TEST_F(ForestMap, SquareIndexListsEveryTreeWhereItStands) {
    const Forest& f = game_->world.forest;
    std::size_t listed = 0;
    for (int sz = 0; sz < Forest::SQUARES; ++sz)
        for (int sx = 0; sx < Forest::SQUARES; ++sx) listed += f.square(sx, sz).size();
    // At least, not exactly: the sum would count a tree twice if two squares listed it.
    EXPECT_GE(listed, f.size());
    for (std::size_t i = 0; i < f.size(); i += 101) {
        const ForestTree& t = f.trees()[i];
        // A square holds indices into trees(), hence the search for i itself.
        const auto sq = f.square(Forest::squareIndexOf(t.x), Forest::squareIndexOf(t.z));
        EXPECT_NE(std::find(sq.begin(), sq.end(), i), sq.end());
    }
    // Squares run from 0 to SQUARES - 1; outside them the list is empty.
    EXPECT_TRUE(f.square(-1, 0).empty());
    EXPECT_TRUE(f.square(0, Forest::SQUARES).empty());
}

TEST_F(ForestMap, FellingAndPickingMatchABruteForceSearch) {
    Forest f = game_->world.forest; // a copy: felling here leaves the shared map alone
    // Copied by value, so it keeps its state from before the felling below.
    const ForestTree target = f.trees()[500];
    // Picking: a ray from above and to the side aimed at the crown's middle.
    const std::array<double, 3> aim = {target.x, target.y + forestTreeBounds(target).height / 2,
                                       target.z};
    for (double ang : {0.3, 2.0, 4.1}) {
        const std::array<double, 3> o = {aim[0] + 40 * std::cos(ang), aim[1] + 35,
                                         aim[2] + 40 * std::sin(ang)};
        const std::array<double, 3> d = {aim[0] - o[0], aim[1] - o[1], aim[2] - o[2]};
        // Brute force over every tree.
        std::optional<std::uint32_t> brute;
        double bestT = 1e300;
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // rayHitsTree gets the unit direction while pickTree is handed d as it is, about 53 m
        // long; the pick must not depend on that length.
        const std::array<double, 3> u = {d[0] / len, d[1] / len, d[2] / len};
        for (std::uint32_t i = 0; i < f.size(); ++i) {
            if (!f.trees()[i].alive) continue;
            if (auto t = rayHitsTree(f.trees()[i], o, u); t && *t < bestT) {
                bestT = *t;
                brute = i;
            }
        }
        ASSERT_TRUE(brute);
        // Compared with the brute-force answer, not with 500: another tree may stand in front of
        // the target on this ray.
        EXPECT_EQ(f.pickTree(o, d), brute);
    }
    // A ray pointing at the sky hits nothing.
    EXPECT_FALSE(f.pickTree({target.x, 50, target.z}, {0.1, 1, 0}));

    // Felling: the nearest living tree within 1.5 m dies, once.
    const std::size_t alive = f.aliveCount();
    // Aimed half a metre off the trunk, so the tree must be found by distance. Jittered neighbours
    // can come within 0.4 m of each other, so 500 being the nearest depends on this seed's layout.
    const auto felled = f.removeTreeAt(target.x + 0.5, target.z);
    ASSERT_TRUE(felled);
    EXPECT_EQ(*felled, 500u);
    EXPECT_FALSE(f.trees()[500].alive);
    EXPECT_EQ(f.aliveCount(), alive - 1);
    EXPECT_GT(f.squareVersion(Forest::squareIndexOf(target.x), Forest::squareIndexOf(target.z)),
              0u);
    // The tiny radius keeps a living neighbour from being felled in its place, which the usual 1.5
    // m could allow.
    const auto again = f.removeTreeAt(target.x, target.z, 0.01);
    EXPECT_FALSE(again);
    // Straight down through the felled tree: the ray may meet a neighbour or nothing, just not
    // tree 500.
    EXPECT_NE(f.pickTree({target.x, target.y + 60, target.z}, {0, -1, 0}),
              std::optional<std::uint32_t>(500));
}

TEST_F(ForestMap, PlantingACellFellsTheTreeOnIt) {
    Game& g = *game_;
    // Find a forest tree near enough to a cell centre.
    for (std::uint32_t i = 0; i < g.world.forest.size(); ++i) {
        const ForestTree& t = g.world.forest.trees()[i];
        const int cx = worldToCell(t.x), cz = worldToCell(t.z);
        // Cell centres lie at whole multiples of TILE; a tree more than 1 m from its centre is
        // passed over.
        if (std::hypot(t.x - cx * TILE, t.z - cz * TILE) > 1.0) continue;
        const Cell c{cx, cz};
        g.clearGrassCells({&c, 1});
        EXPECT_FALSE(g.world.forest.trees()[i].alive);
        // One tree is enough; it stays felled on the shared map.
        return;
    }
    FAIL() << "no tree near a cell centre";
}

TEST(ForestScenery, NewFarmStartsWithFullScenery) {
    Game g = test::activeGame();
    g.buildNature();
    const std::size_t trees = g.world.trees.size(), rocks = g.world.rocks.size();
    int wet = 0; // pattern spots in the river are skipped
    for (int i = 0; i < 120; ++i) {
        // Repeats the scenery pattern: a golden-angle spiral from 13 m out to just under 118 m,
        // nudged by up to 2.2 m per axis. Spot 30 has d = 13 + 0.5 * 105 = 65.5 and a nudge of
        // -0.55 on both axes.
        const double a = i * 2.39996, d = 13 + std::sqrt(i / 120.0) * 105;
        const double x = std::cos(a) * d + ((13 * i % 9) - 4) * 0.55;
        const double z = std::sin(a) * d + ((7 * i % 9) - 4) * 0.55;
        wet += g.heightAt(x, z) < RIVER_Y + 0.6;
    }
    // Each of the 120 spots must be accounted for exactly once, as tree, rock or river.
    EXPECT_EQ(trees + rocks + wet, 120u);
    ASSERT_GT(trees, 10u);
    g.world.removedDecor.insert(decorKey(g.world.trees[0].x, g.world.trees[0].z));
    g.dropRemovedScenery();
    EXPECT_EQ(g.world.trees.size(), trees - 1);
    // The next farm forgets the cleared spot and gets its tree back.
    g.world.removedDecor.clear();
    g.buildNature();
    EXPECT_EQ(g.world.trees.size(), trees);
    // Scenery draws: first draw of Mulberry32(posHash(round 2x, round 2z)) picks the look.
    for (const SceneryItem& s : g.world.trees) {
        // Rounds halves upwards, which std::lround does not do below zero: x = -1.25 gives -2
        // here, but -3 there.
        Mulberry32 r(posHash(std::floor(2 * s.x + 0.5), std::floor(2 * s.z + 0.5)));
        const double h = r.next();
        // One draw decides both: under 0.2 a hardwood, from there to 0.78 another tree, and never
        // a tree above that.
        EXPECT_LT(h, 0.78);
        EXPECT_EQ(s.hardwood, h < 0.2);
        // Four sizes in turn by index: index 6 gives 1.3 + 2 * 0.16 = 1.62.
        EXPECT_DOUBLE_EQ(s.scale, 1.3 + (s.index % 4) * 0.16);
    }
    for (const SceneryItem& s : g.world.rocks) EXPECT_DOUBLE_EQ(s.scale, s.large ? 2.4 : 1.6);
}

TEST(ForestScenery, GrassTuftsHideByCell) {
    Game g = test::activeGame();
    g.buildGrass();
    ASSERT_EQ(g.world.grass.size(), 1240u);
    // Taken from a real tuft, so at least one is there to hide.
    const Cell c{g.world.grass[0].cx, g.world.grass[0].cz};
    g.clearGrassCells({&c, 1});
    int hidden = 0;
    for (const GrassTuft& t : g.world.grass) {
        hidden += t.hidden;
        // Checks both directions: tufts in the cell hide, and those elsewhere stay visible.
        EXPECT_EQ(t.hidden, t.cx == c.cx && t.cz == c.cz);
    }
    EXPECT_GE(hidden, 1);
}

} // namespace
} // namespace bramble
