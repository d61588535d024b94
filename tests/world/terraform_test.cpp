// Terrain overrides from the blocks: tunnels, partial digs, filled water and foundations.
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/start_farm.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

class TerrainTerraform : public ::testing::Test {
  protected:
    void SetUp() override { g.setWorldSeed(0); }
    // Digs layers y0..y1 of the given columns of cell (cx, cz) (column i of 0..3).
    void dig(int cx, int cz, std::initializer_list<int> cols, int y0, int y1) {
        for (int i : cols) {
            const int x = 2 * cx - 1 + i % 2, z = 2 * cz - 1 + i / 2;
            for (int y = y0; y <= y1; ++y) g.world.voxel.set(x, y, z, Block::Air);
            g.applyTerraformAt(x, z);
        }
    }
    Game g{3};
};

TEST_F(TerrainTerraform, TunnelUnderAllFourColumnsSetsTheFloor) {
    ASSERT_EQ(g.cellLevel(5, 5), 0);
    dig(5, 5, {0, 1, 2}, -4, -3);
    EXPECT_EQ(g.cellLevel(5, 5), 0); // three columns: still the top
    EXPECT_FALSE(g.world.terraLevelOverride.contains(5, 5));
    dig(5, 5, {3}, -4, -3);
    EXPECT_EQ(g.cellLevel(5, 5), -4);
    EXPECT_DOUBLE_EQ(g.heightAt(10, 10), -4);
    // A lower pit in one column does not pull the cell below the highest floor.
    dig(5, 5, {0}, -8, -7);
    EXPECT_EQ(g.cellLevel(5, 5), -4);
}

// Reshaped ground is bare: its grass goes when a column changes, and stays gone after a load
// (the grass is laid anew then).
TEST_F(TerrainTerraform, ReshapedCellsLoseTheirGrassForGood) {
    startFarm(g, FarmStart{424242, false});
    g.worldReady = true;
    g.farmActive = true;
    ASSERT_FALSE(g.world.grass.empty());
    const GrassTuft tuft = g.world.grass.front();
    const auto tuftsOn = [&](const Game& game) {
        int shown = 0;
        for (const GrassTuft& t : game.world.grass)
            if (t.cx == tuft.cx && t.cz == tuft.cz && !t.hidden) ++shown;
        return shown;
    };
    ASSERT_GT(tuftsOn(g), 0);
    g.world.voxel.set(2 * tuft.cx, g.world.voxel.colTopY(2 * tuft.cx, 2 * tuft.cz) + 1, 2 * tuft.cz,
                      Block::Dirt);
    g.applyTerraformAt(2 * tuft.cx, 2 * tuft.cz);
    ASSERT_TRUE(g.world.terraLevelOverride.contains(tuft.cx, tuft.cz));
    EXPECT_EQ(tuftsOn(g), 0);
    Game loaded(4);
    ASSERT_TRUE(applyFarm(loaded, *parseSave(saveText(serializeFarm(g, 1)))));
    EXPECT_EQ(tuftsOn(loaded), 0);
}

TEST_F(TerrainTerraform, FilledWaterBecomesLandAndBackAgain) {
    ASSERT_TRUE(g.isWaterTile(0, -17));
    for (int i = 0; i < 4; ++i) {
        const int x = -1 + i % 2, z = -35 + i / 2;
        g.world.voxel.set(x, -2, z, Block::Dirt);
        g.applyTerraformAt(x, z);
    }
    EXPECT_EQ(g.cellLevel(0, -17), -1);
    EXPECT_FALSE(g.isWaterTile(0, -17));
    EXPECT_GE(g.heightAt(0, -34), RIVER_Y + 0.4);
    for (int i = 0; i < 4; ++i) {
        const int x = -1 + i % 2, z = -35 + i / 2;
        g.world.voxel.set(x, -2, z, Block::Air);
        g.applyTerraformAt(x, z);
    }
    EXPECT_FALSE(g.world.terraLevelOverride.contains(0, -17));
    EXPECT_TRUE(g.isWaterTile(0, -17));
}

TEST_F(TerrainTerraform, OneRaisedColumnRaisesTheCell) {
    g.world.voxel.set(9, 0, 10, Block::Dirt);
    g.applyTerraformAt(9, 10);
    EXPECT_EQ(g.cellLevel(5, 5), 1);
}

TEST_F(TerrainTerraform, FoundationsFillUpToTheBase) {
    const std::vector<Cell> cells = {{5, 5}, {6, 5}};
    g.world.voxel.set(11, 0, 9, Block::Stone); // already one higher in cell (6, 5)
    g.world.voxel.set(11, 1, 9, Block::Stone);
    g.world.voxel.set(11, 2, 9, Block::Stone);
    g.layFoundation(cells, 1.5); // halves round up: base layer 2
    for (int x = 9; x <= 12; ++x)
        for (int z = 9; z <= 10; ++z)
            EXPECT_EQ(g.world.voxel.colTopY(x, z), x == 11 && z == 9 ? 3 : 2);
    EXPECT_EQ(g.cellLevel(5, 5), 2);
    EXPECT_EQ(g.cellLevel(6, 5), 3);
    EXPECT_EQ(g.world.voxel.block(9, 1, 9), Block::Stone);
    // Off the world nothing is placed and no override appears.
    const std::size_t edits = g.world.voxel.editCount();
    const std::vector<Cell> outside = {{300, 0}};
    g.layFoundation(outside, 5);
    g.applyTerraformAt(600, 0);
    EXPECT_EQ(g.world.voxel.editCount(), edits);
    EXPECT_FALSE(g.world.terraLevelOverride.contains(256, 0));
}

} // namespace
} // namespace bramble
