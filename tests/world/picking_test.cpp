// Picking under a pointer ray and the boxes of selectable things: the nearer of two objects
// wins whichever kinds they are, and a thing that is gone has no box.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/world/picking.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace bramble {
namespace {

// A scene without a map: everything stands on flat ground at height 0 near the origin.
Game scene() {
    Game g = test::activeGame();
    g.world.trees.clear();
    g.world.rocks.clear();
    return g;
}

// Places one thing of `kind` centred at (x, z) and returns its selection.
Selection place(Game& g, SelectionKind kind, double x, double z) {
    if (kind == SelectionKind::Plot) {
        const int cx = worldToCell(x), cz = worldToCell(z);
        g.addPlotAt(cx, cz);
        return {SelectionKind::Plot, packCell(cx, cz)};
    }
    if (kind == SelectionKind::Node) return {kind, g.spawnNode("stone", x, z).id};
    if (kind == SelectionKind::Tree || kind == SelectionKind::Rock) {
        SceneryItem s;
        s.x = x;
        s.z = z;
        s.baseY = g.heightAt(x, z);
        s.scale = kind == SelectionKind::Tree ? 1.5 : 1.6;
        (kind == SelectionKind::Tree ? g.world.trees : g.world.rocks).push_back(s);
        return {kind, decorKey(x, z)};
    }
    constexpr std::string_view dog[] = {"dog"};
    g.placeCritters(dog);
    Critter& c = g.world.critters.back();
    c.x = x;
    c.z = z;
    c.y = g.heightAt(x, z);
    return {SelectionKind::Animal, static_cast<std::int64_t>(g.world.critters.size() - 1)};
}

TEST(Picking, TheNearerOfTwoObjectsWins) {
    // A low ray along +x, 0.1 m above the ground: it crosses both objects' shapes.
    const std::array<double, 3> o = {-20, 0.1, 0.2};
    const SelectionKind kinds[] = {SelectionKind::Plot, SelectionKind::Node, SelectionKind::Tree,
                                   SelectionKind::Rock, SelectionKind::Animal};
    for (SelectionKind a : kinds)
        for (SelectionKind b : kinds) {
            if (a == b) continue;
            SCOPED_TRACE(std::string(selectionKindName(a)) + " before " +
                         std::string(selectionKindName(b)));
            Game g = scene();
            const Selection first = place(g, a, 0, 0);
            const Selection second = place(g, b, 8, 0);
            EXPECT_EQ(pickAt(g, o, {1, 0, 0}), first);
            // From the other side the other one is nearer.
            EXPECT_EQ(pickAt(g, {28, 0.1, 0.2}, {-3, 0, 0}), second);
        }
}

TEST(Picking, FromAboveAndMisses) {
    Game g = scene();
    const Selection tree = place(g, SelectionKind::Tree, 10, 10);
    const Selection plot = place(g, SelectionKind::Plot, 20, 10);
    // The camera looks down at 45 degrees.
    EXPECT_EQ(pickAt(g, {10, 20, 30}, {0, -1, -1}), tree);
    EXPECT_EQ(pickAt(g, {20, 20, 30}, {0, -1, -1}), plot);
    EXPECT_FALSE(pickAt(g, {40, 20, 30}, {0, -1, -1}));
    EXPECT_FALSE(pickAt(g, {10, 20, 30}, {0, 1, 0}));    // at the sky
    EXPECT_FALSE(pickAt(g, {10, 20, 30}, {0, 0, 0}));    // no direction
    EXPECT_FALSE(pickAt(g, {10, 20, -30}, {0, -1, -1})); // looking away
}

TEST(Picking, BoxesSurroundTheirThingAndVanishWithIt) {
    Game g = scene();
    const Selection sel[] = {
        place(g, SelectionKind::Plot, 0, 0), place(g, SelectionKind::Node, 10, 0),
        place(g, SelectionKind::Tree, 20, 0), place(g, SelectionKind::Rock, 30, 0),
        place(g, SelectionKind::Animal, 40, 0)};
    const double xs[] = {0, 10, 20, 30, 40};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(std::string(selectionKindName(sel[i].kind)));
        const auto box = g.objectBounds(sel[i]);
        ASSERT_TRUE(box);
        EXPECT_LT(box->minX, xs[i]);
        EXPECT_GT(box->maxX, xs[i]);
        EXPECT_LT(box->minZ, 0);
        EXPECT_GT(box->maxZ, 0);
        EXPECT_GT(box->maxY, box->minY);
    }
    // The dog stands its 0.42 m; a tree is far taller.
    EXPECT_NEAR(g.objectBounds(sel[4])->maxY - g.objectBounds(sel[4])->minY, 0.42, 1e-9);
    EXPECT_GT(g.objectBounds(sel[2])->maxY, 4);

    g.removePlot(0, 0);
    g.removeNode(static_cast<int>(sel[1].id));
    g.world.trees.clear();
    g.world.rocks.clear();
    g.world.critters.clear();
    for (const Selection& s : sel) EXPECT_FALSE(g.objectBounds(s)) << selectionKindName(s.kind);
    EXPECT_FALSE(g.objectBounds({SelectionKind::Forest, -1}));
    EXPECT_FALSE(pickAt(g, {-20, 0.1, 0.2}, {1, 0, 0}));
}

TEST(Picking, ForestTreeBoxesEndWhenTheTreeFalls) {
    Game g = test::activeGame();
    startFarm(g, FarmStart{4242, false});
    ASSERT_GT(g.world.forest.size(), 0u);
    const ForestTree t = g.world.forest.trees()[0];
    const auto box = g.objectBounds({SelectionKind::Forest, 0});
    ASSERT_TRUE(box);
    EXPECT_LT(box->minX, t.x);
    EXPECT_GT(box->maxY, t.y + 2);
    g.world.forest.removeTreeAt(t.x, t.z, 1e-3);
    EXPECT_FALSE(g.objectBounds({SelectionKind::Forest, 0}));
    EXPECT_FALSE(
        g.objectBounds({SelectionKind::Forest, static_cast<std::int64_t>(g.world.forest.size())}));
}

} // namespace
} // namespace bramble
