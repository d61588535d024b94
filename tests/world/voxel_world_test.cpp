// The block world: hashes of the reference seed, column generation, reads and writes at the
// world's limits, the edit record, ore veins and determinism over chunk order.
#include "game/world/block_hash.hpp"
#include "game/world/terrain.hpp"
#include "game/world/voxel_world.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace bramble {
namespace {

using Json = nlohmann::ordered_json;

// A world whose every cell has the same level and biome.
VoxelTerrain uniformTerrain(int level, int biome = 0) {
    VoxelTerrain t;
    t.tileLevel = [level](int, int) { return level; };
    t.biome = [biome](double, double) { return biome; };
    t.noise = [](double, double) { return 0.0; };
    return t;
}

// The real terrain of a seed with its level cache filled.
VoxelTerrain seededTerrain(std::uint32_t seed) {
    TerrainLevels levels;
    levels.fill(seed, seedPhase(seed));
    return voxelTerrainFor(seedPhase(seed), levels);
}

TEST(VoxelHash, ReferenceValuesOfSeedZero) {
    VoxelWorld w(voxelTerrainFor(SeedPhase{}, TerrainLevels{}));
    EXPECT_EQ(w.seedInt(), 58396161);
    // The mixing multiply is a rounded double product: an exact 64-bit product would give
    // 0.90818633302, 0.92487559514 and 0.48724218202 here.
    EXPECT_NEAR(w.hash(0, 0, 0), 0.9081863309, 5e-11);
    EXPECT_NEAR(w.hash(1, 2, 3), 0.9248755733, 5e-11);
    EXPECT_NEAR(w.hash(-5, -7, 100), 0.4872417885, 5e-11);
}

TEST(VoxelHash, StaysInUnitRangeAtExtremes) {
    for (std::int32_t v : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
        const double h = blockHash(v, v ^ 1, v, v);
        EXPECT_GE(h, 0.0);
        EXPECT_LT(h, 1.0);
        const double q = columnShade(v, v);
        EXPECT_GE(q, 0.0);
        EXPECT_LE(q, 1.0);
    }
}

TEST(VoxelColumns, SurfaceSubsoilStoneAndBedrock) {
    using B = Block;
    struct Case {
        int level, biome;
        std::map<int, B> layers; // y -> block
        int top;
    };
    const std::vector<Case> cases = {
        // Snow lies straight on stone.
        {7, 0, {{6, B::Snow}, {5, B::Stone}, {-11, B::Stone}, {-12, B::Bedrock}, {7, B::Air}}, 7},
        // Sand with two more layers of sand under it.
        {-1, 2, {{-2, B::Sand}, {-3, B::Sand}, {-4, B::Sand}, {-5, B::Stone}, {-1, B::Air}}, -1},
        {3, 2, {{2, B::Turf}, {1, B::Dirt}, {-1, B::Dirt}, {-2, B::Stone}}, 3},
        {3, 1, {{2, B::Grass}}, 3},
        {-11, 0, {{-12, B::Bedrock}, {-11, B::Air}}, -11},
        {-12, 0, {{-12, B::Air}}, -12},
        {-30, 0, {{-12, B::Air}}, -12},
        // Generated ground never pokes out of the top layer.
        {40, 0, {{17, B::Stone}, {-12, B::Bedrock}}, 18},
    };
    for (const Case& c : cases) {
        VoxelWorld w(uniformTerrain(c.level, c.biome));
        for (const auto& [y, b] : c.layers)
            EXPECT_EQ(w.block(100, y, -37), b) << "level " << c.level << " y " << y;
        EXPECT_EQ(w.colTopY(100, -37), c.top) << "level " << c.level;
    }
}

TEST(VoxelColumns, SubsoilGravelFollowsTheHashInInnerRings) {
    for (int biome : {0, 1, 2, 3}) {
        VoxelWorld w(uniformTerrain(3, biome));
        int gravel = 0, subsoil = 0;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z)
                for (int y = -1; y <= 1; ++y) {
                    const Block b = w.block(x, y, z);
                    ++subsoil;
                    gravel += b == Block::Gravel;
                    const bool expectGravel = biome <= 1 && w.hash(x, y, z) > 0.93;
                    EXPECT_EQ(b, expectGravel ? Block::Gravel : Block::Dirt);
                }
        if (biome <= 1) {
            EXPECT_GT(gravel, subsoil / 30); // about 7 %
        } else {
            EXPECT_EQ(gravel, 0);
        }
    }
}

TEST(VoxelLimits, OutsideTheWorldIsAirAndUnwritable) {
    VoxelWorld w(uniformTerrain(3));
    struct Pos {
        int x, y, z;
    };
    for (const Pos& p : {Pos{0, 18, 0}, Pos{512, 0, 0}, Pos{-513, 0, 0}, Pos{0, 0, 512},
                         Pos{0, -13, 0}, Pos{INT32_MAX, 0, INT32_MIN}}) {
        EXPECT_EQ(w.get(p.x, p.y, p.z), 0);
        w.set(p.x, p.y, p.z, Block::Stone);
        EXPECT_EQ(w.get(p.x, p.y, p.z), 0);
        w.unset(p.x, p.y, p.z);
    }
    EXPECT_EQ(w.colTopY(512, 0), VoxelWorld::MIN_Y);
    EXPECT_EQ(w.topY(1e300, NAN), VoxelWorld::MIN_Y);
    // Ids that are no block are refused too: meshing indexes tables by id.
    for (int id : {-1, BLOCK_KINDS, 255, 1000}) w.set(0, 5, 0, id);
    EXPECT_EQ(w.editCount(), 0u);
    EXPECT_EQ(w.dirtyCount(), 0u);
    // The very corners of the world are inside.
    w.set(-512, 17, -512, Block::Path);
    w.set(511, -12, 511, Block::Air);
    EXPECT_EQ(w.block(-512, 17, -512), Block::Path);
    EXPECT_EQ(w.block(511, -12, 511), Block::Air);
    EXPECT_EQ(w.editCount(), 2u);
}

TEST(VoxelEdits, InsertionOrderRewritesAndUnset) {
    VoxelWorld w(uniformTerrain(3));
    w.set(1, 2, 3, Block::Stone);
    w.set(-4, 0, 9, Block::Air);
    w.set(1, 2, 3, Block::BricksA); // keeps its first position
    w.set(5, 2, 5, w.get(5, 2, 5)); // writing the generated value back is an edit too
    w.unset(7, 7, 7);               // never written: nothing
    EXPECT_EQ(w.serializeEdits(), Json::parse(R"([["1,2,3",15],["-4,0,9",0],["5,2,5",1]])"));
    EXPECT_EQ(w.block(1, 2, 3), Block::BricksA);

    w.unset(1, 2, 3);
    EXPECT_EQ(w.block(1, 2, 3), Block::Grass); // level 3: layer 2 is the surface
    EXPECT_EQ(w.block(-4, 0, 9), Block::Air);
    EXPECT_FALSE(w.hasEdit(1, 2, 3));
    w.unset(-4, 0, 9);
    EXPECT_NE(w.block(-4, 0, 9), Block::Air); // generated subsoil is back
    EXPECT_EQ(w.serializeEdits(), Json::parse(R"([["5,2,5",1]])"));
}

TEST(VoxelEdits, ApplyFromASaveSkipsWhatCannotBeABlock) {
    VoxelWorld w(uniformTerrain(0));
    w.set(3, 3, 3, Block::Stone); // replaced by the list
    const Json saved = Json::parse(R"([
        ["10,-1,10", 0],
        ["10,0,10", 16],
        ["-512,17,511", 23],
        ["512,0,0", 5], ["0,18,0", 5], ["0,-13,0", 5],
        ["99999999999,0,0", 5], ["1,2", 5], ["1,2,3,4", 5], ["a,b,c", 5], ["1, 2, 3", 5], ["", 5],
        ["4,0,4", 24], ["4,0,4", -1], ["4,0,4", 2.5], ["4,0,4", 1e300], ["4,0,4", "5"],
        [4, 5], "4,0,4", ["4,0,4"], null,
        ["10,0,10", 17]
    ])");
    w.applyEdits(saved);
    EXPECT_EQ(w.serializeEdits(),
              Json::parse(R"([["10,-1,10",0],["10,0,10",17],["-512,17,511",23]])"));
    EXPECT_EQ(w.block(10, 0, 10), Block::ColoredRed);
    EXPECT_EQ(w.block(10, -1, 10), Block::Air);
    EXPECT_EQ(w.block(3, 3, 3), Block::Air);
    EXPECT_EQ(w.block(-512, 17, 511), Block::Coal);
    w.applyEdits(Json::object()); // not a list: no edits
    EXPECT_EQ(w.editCount(), 0u);
    EXPECT_NE(w.block(10, -1, 10), Block::Air);
}

TEST(VoxelEdits, BlockKeysParseOnlyThreeWholeNumbers) {
    EXPECT_EQ(parseBlockKey("-5,17,0"), (std::array<int, 3>{-5, 17, 0}));
    EXPECT_EQ(blockKey(-5, 17, 0), "-5,17,0");
    for (const char* bad : {"", "1,2", "1,2,3,", "--1,2,3", "1,2,3x", "1.5,2,3", "+1,2,3", "-,1,2"})
        EXPECT_FALSE(parseBlockKey(bad)) << bad;
}

TEST(VoxelDirty, EditsMarkNeighboursAcrossRenderBorders) {
    struct Case {
        int x, z;
        std::vector<std::pair<int, int>> dirty;
    };
    // Render chunk (8, 8) spans x and z 0..63.
    const std::vector<Case> cases = {
        {10, 10, {{8, 8}}},
        {63, 10, {{8, 8}, {9, 8}}},
        {0, 10, {{8, 8}, {7, 8}}},
        {10, 63, {{8, 8}, {8, 9}}},
        {63, 0, {{8, 8}, {9, 8}, {8, 7}, {9, 7}}},
        {-512, -512, {{0, 0}}}, // the world's edge has nothing beyond
        {511, 511, {{15, 15}}},
    };
    for (const Case& c : cases) {
        VoxelWorld w(uniformTerrain(0));
        w.set(c.x, 0, c.z, Block::Stone);
        EXPECT_EQ(w.dirtyCount(), c.dirty.size()) << c.x << "," << c.z;
        for (const auto& [rx, rz] : c.dirty) EXPECT_TRUE(w.isDirty(rx, rz)) << rx << "," << rz;
    }
}

// ---- A fully generated world of seed 0, shared by the ore and determinism tests ------------

class VoxelFullWorld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        world_ = new VoxelWorld(seededTerrain(0));
        for (int cz = -16; cz < 16; ++cz)
            for (int cx = -16; cx < 16; ++cx) world_->chunkBytes(cx, cz);
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    static VoxelWorld* world_;
};
VoxelWorld* VoxelFullWorld::world_ = nullptr;

TEST_F(VoxelFullWorld, OreLiesInItsLayersAndUnderFourBlocks) {
    VoxelWorld& w = *world_;
    std::map<Block, int> count;
    bool starmetalNear = false;
    for (int x = -512; x < 512; ++x) {
        for (int z = -512; z < 512; ++z) {
            const int top = w.colTopY(x, z);
            for (int y = -12; y < top; ++y) {
                const Block b = w.block(x, y, z);
                if (!isOreBlock(b)) continue;
                ++count[b];
                const auto& def = *std::find_if(oreVeins().begin(), oreVeins().end(),
                                                [b](const OreVeinDef& d) { return d.block == b; });
                ASSERT_LE(y, top - 5) << x << "," << y << "," << z;
                ASSERT_GE(y, std::max(def.lo, -11));
                ASSERT_LE(y, def.hi);
                // Starmetal blobs start in regions at least 160 blocks out and reach only
                // a region's half-diagonal plus one block closer.
                if (b == Block::Starmetal && std::hypot(x + 0.5, z + 0.5) < 160 - 13)
                    starmetalNear = true;
            }
        }
    }
    EXPECT_FALSE(starmetalNear);
    for (const OreVeinDef& d : oreVeins()) EXPECT_GT(count[d.block], 0) << blockName(int(d.block));
    EXPECT_GT(count[Block::Coal], count[Block::Starmetal]);
    EXPECT_EQ(w.generatedChunkCount(), VoxelWorld::CHUNK_COUNT);
    // About 31 MB of blocks, plus the vein plans.
    EXPECT_LT(w.memoryBytes(), 40u << 20) << w.oreStampCount() << " ore stamps";
}

TEST_F(VoxelFullWorld, UnsetRestoresGeneratedOre) {
    VoxelWorld& w = *world_;
    // Find an ore block near the centre.
    for (int x = 0; x < 200; ++x)
        for (int z = 0; z < 64; ++z)
            for (int y = -11; y < 6; ++y) {
                const Block b = w.block(x, y, z);
                if (!isOreBlock(b)) continue;
                w.set(x, y, z, Block::Air);
                EXPECT_EQ(w.block(x, y, z), Block::Air);
                w.unset(x, y, z);
                EXPECT_EQ(w.block(x, y, z), b);
                EXPECT_EQ(w.editCount(), 0u);
                return;
            }
    FAIL() << "no ore near the centre";
}

TEST_F(VoxelFullWorld, SameSeedAndEditsGiveTheSameWorldInAnyChunkOrder) {
    const std::vector<BlockEdit> edits = {{5, 0, 5, 0}, {300, -3, -200, 9}, {-511, 2, 40, 12}};
    world_->applyEdits(edits);

    VoxelWorld shuffled(seededTerrain(0));
    shuffled.applyEdits(edits);
    std::vector<std::pair<int, int>> order;
    for (int cz = -16; cz < 16; ++cz)
        for (int cx = -16; cx < 16; ++cx) order.push_back({cx, cz});
    std::shuffle(order.begin(), order.end(), std::mt19937(20240611));
    // Start with a few hints half-way, as a game in progress would.
    for (std::size_t i = 0; i < order.size(); ++i) {
        shuffled.chunkBytes(order[i].first, order[i].second);
        if (i == order.size() / 2) shuffled.shallowVeinIndicators();
    }

    for (int cz = -16; cz < 16; ++cz)
        for (int cx = -16; cx < 16; ++cx)
            ASSERT_EQ(std::memcmp(world_->chunkBytes(cx, cz), shuffled.chunkBytes(cx, cz),
                                  VoxelWorld::CHUNK_BYTES),
                      0)
                << "chunk " << cx << "," << cz;
    const auto hints = world_->shallowVeinIndicators();
    EXPECT_GT(hints.size(), 100u);
    EXPECT_EQ(hints, shuffled.shallowVeinIndicators());
    EXPECT_EQ(world_->serializeEdits(), shuffled.serializeEdits());
    world_->applyEdits(std::vector<BlockEdit>{});
}

TEST_F(VoxelFullWorld, HintsSitOverShallowOre) {
    VoxelWorld& w = *world_;
    for (const VeinHint& h : w.shallowVeinIndicators(5)) {
        const int x = int(std::floor(h.x)), z = int(std::floor(h.z));
        EXPECT_TRUE(isOreBlock(h.ore));
        EXPECT_LE(w.colTopY(x, z) - h.layer, 5);
        EXPECT_GT(w.hash(x, h.layer + 777, z), 0.72);
        EXPECT_EQ(w.veinAt(x, h.layer, z), h.ore);
    }
    EXPECT_LT(w.shallowVeinIndicators(2).size(), w.shallowVeinIndicators(8).size());
}

} // namespace
} // namespace bramble
