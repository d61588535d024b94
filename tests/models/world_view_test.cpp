// The world view keeps its visuals in step with the game by id, without a GL context: the
// forest draws every living tree once and a felled tree costs one square's rebuild, plots
// show their crop, marker and thirst icon only while the record says so, hidden grass and
// removed records vanish the next frame, and every placed animal gets an instance.
#include "game/base/catalog/items.hpp"
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

class WorldViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startFarm(game, FarmStart{0, false});
        ASSERT_TRUE(view.preload().empty());
        game.economy.inventory.set("seeds", 50);
    }
    void frame() {
        game.timeAcc += 1.0 / 60.0;
        view.sync(game);
    }
    Plot& plant(int cx, int cz, std::string_view crop, double growth) {
        EXPECT_TRUE(game.canPlant(cx, cz));
        Plot& p = game.addPlotAt(cx, cz, crop);
        EXPECT_TRUE(game.sowPlot(p));
        p.growth = growth;
        p.stage = std::min(3, static_cast<int>(growth * 4));
        p.ready = growth >= 1;
        return p;
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
};

TEST_F(WorldViewTest, ForestDrawsEachLivingTreeOnceAndRebuildsOnlyWhereOneFell) {
    frame();
    ASSERT_GT(game.world.forest.aliveCount(), 1000u);
    EXPECT_EQ(view.stats().forestInstances, game.world.forest.aliveCount());
    EXPECT_EQ(view.stats().forestSquaresRebuilt, Forest::SQUARES * Forest::SQUARES);

    frame();
    EXPECT_EQ(view.stats().forestSquaresRebuilt, 0); // nothing changed, nothing rebuilt

    // Fell a tree near a square corner so its crown spans squares: only those rebuild.
    const ForestTree& t = game.world.forest.trees()[game.world.forest.size() / 2];
    ASSERT_TRUE(game.world.forest.removeTreeAt(t.x, t.z, 0.01));
    frame();
    EXPECT_GE(view.stats().forestSquaresRebuilt, 1);
    EXPECT_LE(view.stats().forestSquaresRebuilt, 4);
    EXPECT_EQ(view.stats().forestInstances, game.world.forest.aliveCount());

    // A new map regrows the whole forest.
    startFarm(game, FarmStart{5, false});
    frame();
    EXPECT_EQ(view.stats().forestInstances, game.world.forest.aliveCount());
}

// Only the four squares around home (centres 45 m out; the next centres lie 101 m out) are
// near: they draw the fine trees and cast shadows. Every other square draws the coarse
// "_far" models without shadows, and keeps doing so when one of its trees is felled.
TEST_F(WorldViewTest, FarSquaresDrawCoarseTreesWithoutShadows) {
    frame();
    constexpr int N = Forest::SQUARES * Forest::SQUARES;
    auto endsWithFar = [](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, "_far") == 0;
    };
    std::size_t drawn = 0, far = 0;
    for (int sq = 0; sq < N; ++sq) {
        const int sx = sq % Forest::SQUARES, sz = sq / Forest::SQUARES;
        const bool home = (sx == 7 || sx == 8) && (sz == 7 || sz == 8);
        EXPECT_EQ(WorldView::forestSquareIsNear(sq), home) << sx << "," << sz;
        for (int look = 0; look < WorldView::FOREST_LOOKS; ++look) {
            const InstancedBatch& b = view.forestBatch(sq, look);
            ASSERT_GE(b.model, 0);
            EXPECT_EQ(endsWithFar(view.library().model(b.model).name), !home) << sx << "," << sz;
            EXPECT_EQ(b.castShadow, home) << sx << "," << sz;
            // Every tree keeps its own colour shift.
            EXPECT_EQ(b.tints.size(), b.matrices.size());
            drawn += b.matrices.size();
            if (!home) far += b.matrices.size();
        }
    }
    EXPECT_EQ(drawn, game.world.forest.aliveCount());
    EXPECT_GT(far, 1000u);

    // Fell a tree standing in a far square: that square rebuilds, still coarse.
    const auto& trees = game.world.forest.trees();
    const auto it = std::find_if(trees.begin(), trees.end(), [](const ForestTree& t) {
        return t.alive && std::hypot(t.x, t.z) > 200 && t.species == TreeSpecies::Oak;
    });
    ASSERT_NE(it, trees.end());
    const int sq = Forest::squareIndexOf(it->z) * Forest::SQUARES + Forest::squareIndexOf(it->x);
    const std::size_t before = view.forestBatch(sq, 0).matrices.size();
    ASSERT_TRUE(game.world.forest.removeTreeAt(it->x, it->z, 0.01));
    frame();
    const InstancedBatch& b = view.forestBatch(sq, 0);
    EXPECT_EQ(b.matrices.size(), before - 1);
    EXPECT_EQ(b.tints.size(), b.matrices.size());
    EXPECT_TRUE(view.library().model(b.model).name.ends_with("cozytree_oak_far"));
    EXPECT_FALSE(b.castShadow);
}

TEST_F(WorldViewTest, PlotsShowWhatTheirRecordSays) {
    struct Case {
        const char* crop;
        double growth;
        double moisture;
        std::size_t crops, markers, thirst;
    };
    const Case cases[] = {
        {"wheat", 0.3, 90, 1, 0, 0},    // growing, watered
        {"wheat", 0.3, 20, 1, 0, 1},    // thirsty food crop
        {"corn", 1.0, 20, 1, 1, 0},     // ripe: marker, never thirsty
        {"oak_tree", 0.5, 5, 1, 0, 0},  // trees are never thirsty
        {"potato", 0.9, 29.9, 1, 0, 1}, // just below the dry line
        {"potato", 0.9, 30, 1, 0, 0},   // at the line counts as watered
    };
    int cx = 4;
    for (const Case& c : cases) {
        Plot& p = plant(cx, 4, c.crop, c.growth);
        p.moisture = c.moisture;
        game.sanitizePlot(p); // the record's thirst follows its water
        frame();
        EXPECT_EQ(view.stats().plotInstances, 1u) << c.crop;
        EXPECT_EQ(view.stats().cropInstances, c.crops) << c.crop;
        EXPECT_EQ(view.stats().markerInstances, c.markers) << c.crop;
        EXPECT_EQ(view.stats().thirstInstances, c.thirst) << c.crop << " " << c.moisture;
        ASSERT_TRUE(game.removePlot(p.cx, p.cz));
        frame();
        EXPECT_EQ(view.stats().plotInstances, 0u);
        EXPECT_EQ(view.stats().cropInstances, 0u);
        EXPECT_EQ(view.stats().markerInstances, 0u);
        cx += 2;
    }
}

TEST_F(WorldViewTest, HiddenGrassAndRemovedRecordsLeaveNextFrame) {
    frame();
    const std::size_t grass = view.stats().grassInstances;
    const std::size_t nodes = view.stats().nodeInstances;
    const std::size_t scenery = view.stats().sceneryInstances;
    EXPECT_EQ(grass, game.world.grass.size());
    EXPECT_EQ(nodes, game.world.nodes.size());
    EXPECT_EQ(scenery, game.world.trees.size() + game.world.rocks.size());

    const GrassTuft tuft = game.world.grass.front();
    const Cell cell{tuft.cx, tuft.cz};
    game.clearGrassCells({&cell, 1});
    ASSERT_TRUE(game.removeNode(game.world.nodes.front().id));
    game.world.rocks.pop_back();
    frame();
    std::size_t hidden = 0;
    for (const GrassTuft& t : game.world.grass) hidden += t.hidden ? 1 : 0;
    EXPECT_GE(hidden, 1u);
    EXPECT_EQ(view.stats().grassInstances, grass - hidden);
    EXPECT_EQ(view.stats().nodeInstances, nodes - 1);
    EXPECT_EQ(view.stats().sceneryInstances, scenery - 1);
}

TEST_F(WorldViewTest, EveryPlacedAnimalIsDrawnAndOutlinedWhenSelected) {
    game.placeCritters(view.critterKinds());
    ASSERT_EQ(view.critterKinds().size(), std::size(PET_SPECS));
    ASSERT_FALSE(game.world.critters.empty());
    frame();
    EXPECT_EQ(view.stats().critterInstances, game.world.critters.size());

    game.setSelected({SelectionKind::Animal, 0});
    frame();
    EXPECT_EQ(view.stats().outlined, 1u);
    EXPECT_TRUE(view.stats().ringShowing);

    // A selection that names nothing any more outlines nothing and never fails.
    game.setSelected({SelectionKind::Node, 999999});
    frame();
    EXPECT_EQ(view.stats().outlined, 0u);
    game.setSelected({SelectionKind::Node, game.world.nodes.front().id});
    frame();
    EXPECT_EQ(view.stats().outlined, 1u);
}

} // namespace
} // namespace bramble
