// Chunk meshing: faces against air only, occlusion and the quad split, packed formats, and
// the budgeted rebuild of dirty chunks.
#include "game/world/block_hash.hpp"
#include "game/world/voxel_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

VoxelTerrain flatTerrain(int level) {
    VoxelTerrain t;
    t.tileLevel = [level](int, int) { return level; };
    t.biome = [](double, double) { return 2; }; // Turf, no gravel
    t.noise = [](double, double) { return 0.0; };
    return t;
}

// The first top face whose corner 0 is at a packed position (its first vertex), or -1.
long findVertex(const ChunkMesh& m, int x, int y, int z) {
    for (std::size_t v = 0; v < m.vertexCount(); v += 4)
        if (m.positions[3 * v] == x && m.positions[3 * v + 1] == y && m.positions[3 * v + 2] == z &&
            m.normals[3 * v + 1] == 127)
            return long(v);
    return -1;
}

std::array<std::uint32_t, 6> quadIndices(const ChunkMesh& m, long firstVertex) {
    std::array<std::uint32_t, 6> out{};
    const std::size_t at = std::size_t(firstVertex / 4) * 6;
    for (int i = 0; i < 6; ++i) out[i] = m.indices16[at + i] - std::uint32_t(firstVertex);
    return out;
}

TEST(VoxelMesh, FlatGroundIsOnlyTopFaces) {
    VoxelWorld w(flatTerrain(0));
    w.buildRenderChunk(8, 8);
    const ChunkMesh& m = w.renderMesh(8, 8);
    ASSERT_TRUE(m.present);
    EXPECT_EQ(m.originX, 0);
    EXPECT_EQ(m.originY, -12);
    EXPECT_EQ(m.originZ, 0);
    EXPECT_EQ(m.vertexCount(), 64u * 64 * 4);
    EXPECT_EQ(m.indices16.size(), 64u * 64 * 6);
    EXPECT_TRUE(m.indices32.empty());
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        ASSERT_EQ(m.positions[3 * v + 1], 12); // top of layer -1
        ASSERT_EQ(m.normals[3 * v + 1], 127);
    }
    // Unoccluded: the column's jitter times Turf's colour, over the material's 1.06.
    const long v = findVertex(m, 5, 12, 7);
    ASSERT_GE(v, 0);
    const double j = 0.955 + 0.075 * columnShade(5, 7) + 0.02 * std::sin(0.085 * 12);
    EXPECT_NEAR(m.colors[3 * v], j * 0x8F / 255.0 / 1.06 * 255, 0.51);
    EXPECT_NEAR(m.colors[3 * v + 1], j * 0x9C / 255.0 / 1.06 * 255, 0.51);
    // Turf's top tile (3, 0), inner 48 px: the top face's corner (0,0) maps to (uMin, vMax).
    EXPECT_EQ(m.uvs[2 * v], std::uint16_t(std::lround((3 * 64 + 8) / 1024.0 * 65535)));
    EXPECT_EQ(m.uvs[2 * v + 1], std::uint16_t(std::lround((8 + 48) / 1024.0 * 65535)));
}

TEST(VoxelMesh, AtlasColoursAreGrey) {
    VoxelWorld w(flatTerrain(0));
    w.setAtlasReady(true);
    EXPECT_EQ(w.dirtyCount(), std::size_t(VoxelWorld::RENDER_COUNT));
    w.buildRenderChunk(8, 8);
    const ChunkMesh& m = w.renderMesh(8, 8);
    for (std::size_t v = 0; v < m.vertexCount(); v += 97) {
        EXPECT_EQ(m.colors[3 * v], m.colors[3 * v + 1]);
        EXPECT_EQ(m.colors[3 * v], m.colors[3 * v + 2]);
    }
}

TEST(VoxelMesh, RaisedBlockShadesItsNeighboursAndFlipsTheSplit) {
    VoxelWorld w(flatTerrain(0));
    w.set(10, 0, 10, Block::Stone);
    w.buildRenderChunk(8, 8);
    const ChunkMesh& m = w.renderMesh(8, 8);
    // One top face covered, five faces of the new block.
    EXPECT_EQ(m.vertexCount(), (64u * 64 - 1 + 5) * 4);
    EXPECT_EQ(findVertex(m, 10, 13, 10) >= 0, true); // the stone's top

    // Ground top at (11, -1, 9): only its corner towards (10, 10) is occluded, corner 1.
    const long diag = findVertex(m, 11, 12, 9);
    ASSERT_GE(diag, 0);
    EXPECT_LT(m.colors[3 * (diag + 1)], m.colors[3 * diag]);
    EXPECT_EQ(quadIndices(m, diag), (std::array<std::uint32_t, 6>{1, 2, 3, 1, 3, 0}));

    // Ground top at (9, -1, 9): the occluded corner is 2; the usual split keeps it apart.
    const long other = findVertex(m, 9, 12, 9);
    ASSERT_GE(other, 0);
    EXPECT_EQ(quadIndices(m, other), (std::array<std::uint32_t, 6>{0, 1, 2, 0, 2, 3}));

    // Ground top at (11, -1, 10), beside the block: both corners on its side are at
    // level 2 (0.87 of full brightness).
    const long side = findVertex(m, 11, 12, 10);
    ASSERT_GE(side, 0);
    const double ratio = double(m.colors[3 * side + 1]) / m.colors[3 * (side + 3) + 1];
    EXPECT_NEAR(ratio, 0.87, 0.01);
}

TEST(VoxelMesh, WorldEdgeShowsItsCliffAndEmptyChunksHaveNoMesh) {
    VoxelWorld w(flatTerrain(0));
    w.buildRenderChunk(0, 8);
    // 64 columns of 12 layers face the air beyond x = -512; no bottom faces at the floor.
    EXPECT_EQ(w.renderMesh(0, 8).vertexCount(), (64u * 64 + 64 * 12) * 4);

    VoxelWorld empty(flatTerrain(-12));
    empty.buildRenderChunk(3, 3);
    EXPECT_FALSE(empty.renderMesh(3, 3).present);
    EXPECT_EQ(empty.renderMesh(3, 3).vertexCount(), 0u);
}

TEST(VoxelMesh, TallChunksSwitchToWideIndices) {
    // A checkerboard of single blocks up the whole column: every face is open.
    VoxelTerrain t = flatTerrain(-12);
    VoxelWorld w(t);
    for (int x = 0; x < 64; x += 2)
        for (int z = 0; z < 64; z += 2)
            for (int y = -12; y < 18; y += 2) w.set(x, y, z, Block::Stone);
    w.buildRenderChunk(8, 8);
    const ChunkMesh& m = w.renderMesh(8, 8);
    EXPECT_EQ(m.vertexCount(),
              32u * 32 * 15 * 6 * 4 - 32 * 32 * 4); // the floor layer has no bottom
    EXPECT_GT(m.vertexCount(), 65535u);
    EXPECT_TRUE(m.indices16.empty());
    EXPECT_EQ(m.indices32.size(), m.vertexCount() / 4 * 6);
}

TEST(VoxelFlush, BudgetOnAnInjectedClock) {
    VoxelWorld w(flatTerrain(0));
    double now = 0;
    w.clockMs = [&now] {
        const double t = now;
        now += 2; // every look at the clock costs 2 ms
        return t;
    };
    const std::pair<int, int> order[] = {{3, 3}, {1, 1}, {9, 2}, {4, 4}, {5, 5}};
    for (auto [rx, rz] : order) w.markRenderDirty(rx, rz);
    EXPECT_EQ(w.dirtyCount(), 5u);

    // 0 ms, build, 2 ms, build, 4 ms, build, 6 ms: over budget.
    EXPECT_TRUE(w.flushDirty(5));
    EXPECT_FALSE(w.isDirty(3, 3));
    EXPECT_FALSE(w.isDirty(1, 1));
    EXPECT_FALSE(w.isDirty(9, 2));
    EXPECT_TRUE(w.isDirty(4, 4));
    // Even a spent budget builds one.
    EXPECT_FALSE(w.flushDirty(0) && !w.isDirty(5, 5) && w.isDirty(4, 4));
    EXPECT_FALSE(w.isDirty(4, 4));
    EXPECT_FALSE(w.flushDirty(0));
    EXPECT_EQ(w.dirtyCount(), 0u);
    EXPECT_FALSE(w.flushDirty(5));
    EXPECT_TRUE(w.renderMesh(5, 5).present);
}

TEST(VoxelFlush, BuildNearBuildsTheCentreAndStreamsTheRest) {
    VoxelWorld w(flatTerrain(0));
    w.buildNear(0, 0);
    EXPECT_TRUE(w.renderMesh(8, 8).present);
    EXPECT_TRUE(w.renderMesh(7, 7).present);
    EXPECT_FALSE(w.isDirty(8, 8));
    EXPECT_TRUE(w.isDirty(0, 0));
    EXPECT_TRUE(w.isDirty(15, 15));
    const std::size_t left = w.dirtyCount();
    EXPECT_GT(left, 200u);
    // The next one streamed is the nearest one left.
    w.clockMs = [] { return 0.0; };
    const std::uint32_t farVersion = w.renderMesh(0, 0).version;
    w.flushDirty(0);
    EXPECT_EQ(w.dirtyCount(), left - 1);
    EXPECT_EQ(w.renderMesh(0, 0).version, farVersion);
    while (w.flushDirty(0)) {}
    EXPECT_TRUE(w.renderMesh(0, 0).present);
}

} // namespace
} // namespace bramble

namespace bramble {
namespace {

// Once uploaded a mesh's CPU copy is freed (capacity too), and a rebuild fills it again.
TEST(VoxelMesh, AReleasedMeshGivesItsMemoryBackUntilRebuilt) {
    VoxelWorld w(flatTerrain(0));
    w.buildRenderChunk(8, 8);
    const std::size_t built = w.meshBytes();
    ASSERT_GT(built, 0u);
    const std::uint32_t version = w.renderMesh(8, 8).version;
    w.releaseRenderMesh(8, 8);
    EXPECT_EQ(w.meshBytes(), 0u);
    EXPECT_TRUE(w.renderMesh(8, 8).released);
    EXPECT_TRUE(w.renderMesh(8, 8).present) << "it still has a mesh, on the GPU";
    EXPECT_EQ(w.renderMesh(8, 8).version, version);
    w.buildRenderChunk(8, 8);
    EXPECT_FALSE(w.renderMesh(8, 8).released);
    EXPECT_EQ(w.meshBytes(), built);
}

} // namespace
} // namespace bramble
