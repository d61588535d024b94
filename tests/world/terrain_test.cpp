// The seeded terrain: seed phases, the reference map of seed 0, the river bed, the level
// cache and overrides.
#include "game/core/game.hpp"
#include "game/world/terrain.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

TEST(TerrainSeed, PhaseOfSeed) {
    struct Case {
        std::uint32_t seed;
        double sx, sz;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{628, 0, 0.01}, Case{627, 6.27, 0}, Case{628u * 628u, 0, 0},
          Case{12345, 4.13, 0.19}, Case{4294967295u, 5.63, 1.99}}) {
        const SeedPhase p = seedPhase(c.seed);
        EXPECT_NEAR(p.sx, c.sx, 1e-12) << c.seed;
        EXPECT_NEAR(p.sz, c.sz, 1e-12) << c.seed;
    }
}

TEST(TerrainSeed, InputsWrapModulo2To32) {
    EXPECT_EQ(wrapSeed(-1), 4294967295u);
    EXPECT_EQ(wrapSeed(-4294967296.0), 0u);
    EXPECT_EQ(wrapSeed(4294967296.0 + 5), 5u);
    EXPECT_EQ(wrapSeed(12345.7), 12345u);
    EXPECT_EQ(wrapSeed(NAN), 0u);
}

TEST(TerrainReference, NoiseRiverAndRingsOfSeedZero) {
    const SeedPhase p{};
    EXPECT_NEAR(rawNoise(80, 0, p), 0.9337, 5e-5);
    EXPECT_NEAR(rawNoise(12.9898, 78.233, p), -2.160384, 5e-7);
    EXPECT_DOUBLE_EQ(riverCz(0, p), -34);
    EXPECT_NEAR(riverCz(20, p), -28.11, 5e-3);
    EXPECT_EQ(biomeAt(80, 0, p), 0);
    EXPECT_EQ(biomeAt(120, 120, p), 2);
    EXPECT_EQ(biomeAt(300, 0, p), 3);
}

TEST(TerrainReference, LevelsOfReferenceCells) {
    struct Case {
        std::uint32_t seed;
        int cx, cz, level;
    };
    for (const Case& c : {
             Case{0, 40, 0, 1},      // gentle noise just outside the core
             Case{0, 0, -17, -2},    // river bed inside the core
             Case{0, 10, -17, 0},    // 5.89 m off the river's centre: dry
             Case{0, 60, 60, 3},     //
             Case{0, 150, 0, -2},    // a low spot: water
             Case{0, -100, 120, 16}, // the cap
             Case{12345, 40, 0, 4},
         })
        EXPECT_EQ(levelAt(c.cx, c.cz, seedPhase(c.seed)), c.level)
            << "seed " << c.seed << " cell " << c.cx << "," << c.cz;
}

TEST(TerrainLevels, CoreIsFlatExceptTheRiverBed) {
    for (std::uint32_t seed : {0u, 777u, 4000000000u}) {
        const SeedPhase p = seedPhase(seed);
        for (int cx = -20; cx <= 20; ++cx) {
            for (int cz = -20; cz <= 20; ++cz) {
                const double x = 2.0 * cx, z = 2.0 * cz;
                if (std::hypot(x, z) > CORE_FLAT_R) continue;
                const bool bed = std::abs(z - riverCz(x, p)) < 5;
                EXPECT_EQ(levelAt(cx, cz, p), bed ? -2 : 0) << seed << ": " << cx << "," << cz;
            }
        }
    }
}

TEST(TerrainLevels, RiverBedStopsAtTheInnerRing) {
    const SeedPhase p{};
    int inBandBeyond = 0, dryBeyond = 0;
    for (int cx = -70; cx <= 70; ++cx) {
        for (int cz = -40; cz <= 0; ++cz) {
            const double x = 2.0 * cx, z = 2.0 * cz;
            const double r = std::hypot(x, z);
            if (std::abs(z - riverCz(x, p)) >= 5) continue;
            if (r < RING_R[0]) {
                EXPECT_EQ(levelAt(cx, cz, p), -2) << cx << "," << cz;
            } else if (r < 130) {
                ++inBandBeyond;
                dryBeyond += levelAt(cx, cz, p) > -2;
            }
        }
    }
    // Beyond 110 m the band keeps its noise level; some of it is dry land.
    EXPECT_GT(inBandBeyond, 0);
    EXPECT_GT(dryBeyond, 0);
}

TEST(TerrainLevels, CacheFillMatchesTheFormulaEverywhere) {
    for (std::uint32_t seed : {0u, 99u, 4294967295u}) {
        const SeedPhase p = seedPhase(seed);
        std::vector<std::int8_t> levels(TERRAIN_CELLS);
        fillLevels(levels.data(), p);
        for (int cz = -THALF; cz <= THALF; ++cz)
            for (int cx = -THALF; cx <= THALF; ++cx) {
                const int l = levels[terrainIndex(cx, cz)];
                ASSERT_EQ(l, levelAt(cx, cz, p)) << seed << ": " << cx << "," << cz;
                ASSERT_GE(l, MIN_LEVEL);
                ASSERT_LE(l, MAX_LEVEL);
            }
    }
}

TEST(TerrainOverrides, OnlyCellsOfTheMapAndCounted) {
    LevelOverrides o;
    EXPECT_FALSE(o.get(0, 0));
    EXPECT_TRUE(o.set(3, -4, -1));
    EXPECT_TRUE(o.set(3, -4, 2)); // replacing keeps the count
    EXPECT_FALSE(o.set(THALF + 1, 0, 5));
    EXPECT_EQ(o.size(), 1u);
    EXPECT_EQ(o.get(3, -4), 2);
    o.erase(3, -4);
    o.erase(3, -4);
    EXPECT_EQ(o.size(), 0u);
    EXPECT_FALSE(o.contains(3, -4));
}

// The list walks the grid row by row in z, skipping runs of empty cells: overrides at the
// map's corners, side by side, and each side of a run boundary all come back, once, in order.
TEST(TerrainOverrides, EntriesListEveryOverrideRowByRow) {
    const std::vector<std::pair<Cell, int>> want = {{{-THALF, -THALF}, 1},
                                                    {{-THALF + 7, -THALF}, -2},
                                                    {{-THALF + 8, -THALF}, 3},
                                                    {{THALF, -THALF}, 4},
                                                    {{-THALF, -THALF + 1}, 5},
                                                    {{-3, 0}, -1},
                                                    {{-2, 0}, 0},
                                                    {{-1, 0}, 2},
                                                    {{100, 37}, 6},
                                                    {{THALF, THALF}, -3}};
    LevelOverrides o;
    for (auto it = want.rbegin(); it != want.rend(); ++it)
        ASSERT_TRUE(o.set(it->first.cx, it->first.cz, it->second));
    EXPECT_EQ(o.entries(), want);
    o.erase(THALF, THALF);
    o.erase(-THALF, -THALF);
    const std::vector<std::pair<Cell, int>> inner(want.begin() + 1, want.end() - 1);
    EXPECT_EQ(o.entries(), inner);
    o.clear();
    EXPECT_TRUE(o.entries().empty());
}

// ---- On the game ---------------------------------------------------------------------------

class TerrainGame : public ::testing::Test {
  protected:
    Game g{7};
};

TEST_F(TerrainGame, HeightQueriesUseCacheThenOverride) {
    g.setWorldSeed(0);
    EXPECT_TRUE(g.world.terrainLevels.filled());
    EXPECT_EQ(g.world.terrainLevels.size(), 263169u);
    EXPECT_EQ(g.cellLevel(40, 0), 1);
    EXPECT_DOUBLE_EQ(g.heightAt(80.9, 0.9), 1);  // rounds to cell (40, 0)
    EXPECT_DOUBLE_EQ(g.heightAt(81.0, -1.0), 1); // halves round up: cell (41, 0)... level of it
    EXPECT_EQ(g.heightAt(81.0, -1.0), g.cellLevel(41, 0));
    EXPECT_TRUE(g.isWaterTile(0, -17));
    // Off the cached square the formula answers.
    EXPECT_EQ(g.cellLevel(400, 0), levelAt(400, 0, SeedPhase{}));
    g.world.terraLevelOverride.set(0, -17, -1);
    EXPECT_EQ(g.cellLevel(0, -17), -1);
    EXPECT_FALSE(g.isWaterTile(0, -17));
}

TEST_F(TerrainGame, SameSeedTwiceRegeneratesNothing) {
    g.setWorldSeed(628);
    EXPECT_DOUBLE_EQ(g.world.seedSX, 0);
    EXPECT_DOUBLE_EQ(g.world.seedSZ, 0.01);
    EXPECT_TRUE(g.world.streamingWorld);
    g.world.voxel.set(0, 5, 0, Block::Stone);
    const auto levels = g.world.terrainLevels.shared();
    g.setWorldSeed(628);
    EXPECT_EQ(g.world.voxel.editCount(), 1u);
    EXPECT_EQ(g.world.terrainLevels.shared(), levels);
    // A negative seed arrives modulo 2^32.
    g.setWorldSeed(static_cast<std::uint32_t>(-1));
    EXPECT_EQ(g.world.worldSeed, 4294967295u);
    EXPECT_EQ(g.world.voxel.editCount(), 0u);
    EXPECT_NEAR(g.world.seedSX, 5.63, 1e-12);
}

TEST_F(TerrainGame, StreamingEndsInTheFrameLoopAndRebuildsHints) {
    g.setWorldSeed(4242);
    const std::size_t hintsNear = g.world.oreHints.size();
    // Let every frame rebuild all it wants: the clock never moves.
    g.world.voxel.clockMs = [] { return 0.0; };
    g.frame(0.016);
    EXPECT_FALSE(g.world.streamingWorld);
    EXPECT_EQ(g.world.voxel.dirtyCount(), 0u);
    EXPECT_EQ(g.world.voxel.generatedChunkCount(), VoxelWorld::CHUNK_COUNT);
    EXPECT_GT(g.world.oreHints.size(), hintsNear);
}

TEST_F(TerrainGame, RiverStripAndRipple) {
    g.setWorldSeed(0);
    ASSERT_EQ(g.world.riverMesh.positions.size(), 59u * 2 * 3);
    EXPECT_EQ(g.world.riverMesh.indices.size(), 58u * 6);
    // First station: x = -116, banks 6 m either side of the centre line, u = x / 4.
    EXPECT_FLOAT_EQ(g.world.riverMesh.positions[0], -116);
    EXPECT_FLOAT_EQ(g.world.riverMesh.positions[2], float(g.riverCz(-116) - 6));
    EXPECT_FLOAT_EQ(g.world.riverMesh.positions[5], float(g.riverCz(-116) + 6));
    EXPECT_FLOAT_EQ(g.world.riverMesh.uvs[0], -29);
    EXPECT_FLOAT_EQ(g.world.riverMesh.uvs[3], 3);

    g.tickRiver(2.0);
    const double x = g.world.riverMesh.positions[3 * 7], z = g.world.riverMesh.positions[3 * 7 + 2];
    EXPECT_NEAR(g.world.riverMesh.positions[3 * 7 + 1],
                -1.5 + 0.09 * std::sin(0.32 * x - 3.0) + 0.05 * std::sin(0.11 * x + 0.5 * z + 1.8),
                1e-5);

    // Frozen, the surface lies flat at the base height (not a ripple caught mid-wave), and
    // stays put: the mesh is not re-sent every frame.
    g.seasonLook.riverFrozen = true;
    g.tickRiver(1.0);
    EXPECT_DOUBLE_EQ(g.world.riverTime, 3.0);
    for (std::size_t i = 1; i < g.world.riverMesh.positions.size(); i += 3)
        ASSERT_FLOAT_EQ(g.world.riverMesh.positions[i], float(RIVER_Y)) << i;
    const auto version = g.world.riverMesh.version;
    g.tickRiver(1.0);
    EXPECT_EQ(g.world.riverMesh.version, version);
    // The thaw brings the ripple back.
    g.seasonLook.riverFrozen = false;
    g.tickRiver(0.5);
    EXPECT_NE(g.world.riverMesh.positions[3 * 7 + 1], float(RIVER_Y));
}

} // namespace
} // namespace bramble
