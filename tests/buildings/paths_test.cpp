// Paths: path cells from path blocks, costs and warnings, bridges from the shore, and the
// ground coming back when a block is taken up.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/world/blocks.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace bramble {
namespace {

using buildings::commitPath;
using buildings::pathVariantOr;

using test::generatedFarm;

TEST(Paths, OneBlockMakesAPathCellAndTakingItUpRestoresTheGround) {
    auto gp = generatedFarm();
    Game& g = *gp;
    g.economy.inventory.set("gravel", 1);
    const int top = g.world.voxel.colTopY(20, 20);
    const int ground = g.world.voxel.get(20, top - 1, 20);
    EXPECT_TRUE(commitPath(g, pathVariantOr("path_gravel"), 20, 20, false).laid);
    EXPECT_EQ(g.economy.inventory.get("gravel"), 0);
    EXPECT_TRUE(g.world.pathCells.contains(10, 10)); // block 20 lies in cell 10
    EXPECT_EQ(g.world.voxel.get(20, top - 1, 20), static_cast<int>(Block::Gravel));

    const auto removed = buildings::demolishAt(g, 20.5, 20.5);
    EXPECT_EQ(removed.message, "🧹 Removed path block");
    EXPECT_EQ(removed.refund.get("gravel"), 1);
    EXPECT_FALSE(g.world.pathCells.contains(10, 10));
    // No pit: the generated ground is back, at its height.
    EXPECT_EQ(g.world.voxel.colTopY(20, 20), top);
    EXPECT_EQ(g.world.voxel.get(20, top - 1, 20), ground);
}

TEST(Paths, RefundsByVariant) {
    auto gp = generatedFarm();
    Game& g = *gp;
    g.economy.inventory.set("stone", 10);
    g.economy.inventory.set("planks", 10);
    struct Case {
        const char* key;
        int bx;
        const char* material;
        double refund;
    };
    for (const Case& c : {Case{"dirtpath", 30, "stone", 0}, Case{"path_stone", 32, "stone", 1},
                          Case{"path_bricks", 34, "stone", 2}}) {
        ASSERT_TRUE(commitPath(g, pathVariantOr(c.key), c.bx, 30, false).laid) << c.key;
        const auto r = buildings::demolishAt(g, c.bx + 0.5, 30.5);
        EXPECT_EQ(r.refund.get(c.material), c.refund) << c.key;
    }
}

TEST(Paths, ADragLaysWhatTheStockPaysForThenWarnsAtEveryBlock) {
    auto gp = generatedFarm();
    Game& g = *gp;
    g.economy.inventory.set("stone", 3);
    const auto& bricks = pathVariantOr("path_bricks");
    EXPECT_TRUE(commitPath(g, bricks, 40, 40, false).laid);
    std::optional<std::string> last;
    EXPECT_EQ(buildings::dragPath(g, bricks, {40, 40}, {46, 40}, &last), 0);
    EXPECT_EQ(last, "🚫 Need 2 🪨Stone per block — dig some up first.");
    // A fast drag leaves no gaps: every column on the line is tried.
    g.economy.inventory.set("stone", 100);
    EXPECT_EQ(buildings::dragPath(g, pathVariantOr("path_stone"), {40, 42}, {49, 45}), 9);
}

TEST(Paths, NoPathOnAPlotNoBuildingOnAPath) {
    auto gp = generatedFarm();
    Game& g = *gp;
    ASSERT_TRUE(g.placePlot(12, 12, "plot"));
    const auto step = commitPath(g, pathVariantOr("dirtpath"), 24, 24, false);
    EXPECT_FALSE(step.laid);
    EXPECT_EQ(step.message, "🚫 Can’t place a path there.");
}

TEST(Paths, BridgesStartAtTheShore) {
    auto gp = generatedFarm();
    Game& g = *gp;
    g.economy.inventory.set("planks", 20);
    // Walk along +z from the origin's column to the first water column: the shore is before it.
    int bz = 0;
    while (!g.isWaterTile(blockToCell(0), blockToCell(bz)) && bz < 400) ++bz;
    ASSERT_LT(bz, 400);
    const auto& bridge = pathVariantOr("bridge");
    // Far out in the water, touching only water: refused.
    int mid = bz;
    while (g.isWaterTile(0, blockToCell(mid + 3)) && mid < bz + 6) ++mid;
    const auto refused = commitPath(g, bridge, 0, mid + 1, false);
    EXPECT_FALSE(refused.laid);
    EXPECT_EQ(refused.message,
              "🚫 Bridges span WATER — start at the shore and draw across the river.");
    // Next to the bank: laid at the bank's level.
    const auto deck = buildings::bridgeDeckLevel(g, 0, bz);
    ASSERT_TRUE(deck.has_value());
    EXPECT_TRUE(commitPath(g, bridge, 0, bz, false).laid);
    EXPECT_EQ(g.world.voxel.get(0, *deck - 1, bz), static_cast<int>(Block::BricksB));
    EXPECT_EQ(g.economy.inventory.get("planks"), 18);
}

// Paths, decor and blueprints come back from a save on their cells, and a path taken up after
// the load leaves the ground as it was generated.
TEST(Paths, ASavedVillageLoadsAsItWas) {
    auto gp = generatedFarm();
    Game& a = *gp;
    a.economy.inventory.set("stone", 20);
    a.economy.inventory.set("wood", 20);
    ASSERT_EQ(buildings::dragPath(a, pathVariantOr("path_stone"), {29, 20}, {36, 20}), 7);
    ASSERT_TRUE(buildings::commitBuildAt(a, *buildDefByKey("decor_bench"), 12, 14, 1).placed);
    ASSERT_TRUE(buildings::commitBuildAt(a, *buildDefByKey("storage"), 14, 14, 0).placed);
    const auto doc = serializeFarm(a, 0);

    auto gb = generatedFarm();
    Game& b = *gb;
    ASSERT_TRUE(applyFarm(b, *parseSave(saveText(doc))));
    EXPECT_EQ(serializeFarm(b, 0), doc);
    EXPECT_TRUE(b.world.pathCells.contains(16, 10));
    EXPECT_EQ(b.world.pathCells.count(16, 10), 2);
    EXPECT_TRUE(b.world.occupiedCells.contains(12, 14));
    EXPECT_TRUE(b.world.occupiedCells.contains(15, 15));
    EXPECT_EQ(buildings::ownerAt(b, {15, 15}).kind, OwnerKind::Site);
    const int top = b.world.voxel.colTopY(40, 40);
    EXPECT_TRUE(buildings::removePathBlock(b, 32, 20));
    EXPECT_FALSE(buildings::removePathBlock(b, 32, 20));
    EXPECT_EQ(b.world.voxel.colTopY(40, 40), top);
}

} // namespace
} // namespace bramble
