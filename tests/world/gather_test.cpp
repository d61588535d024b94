// Gather mode: hand gathering inside the home ring, orders beyond it only near a path, forest
// trees turned into ordered nodes, the tree-plot click, the hover colours, and the orders the
// cards place, cancel and promote.
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/settlers/designations.hpp"
#include "game/world/picking.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace bramble {
namespace {

// A generated map (cheap enough to make per test) whose scenery is replaced by what a test
// places.
std::unique_ptr<Game> emptyScenery() {
    auto g = std::make_unique<Game>(test::activeGame());
    startFarm(*g, FarmStart{12345, false});
    g->outbox.clear();
    g->world.trees.clear();
    g->world.rocks.clear();
    return g;
}

SceneryItem& addScenery(Game& g, bool tree, double x, double z) {
    SceneryItem s;
    s.x = x;
    s.z = z;
    s.baseY = g.heightAt(x, z);
    s.scale = tree ? 1.5 : 1.6;
    (tree ? g.world.trees : g.world.rocks).push_back(s);
    return (tree ? g.world.trees : g.world.rocks).back();
}

std::string lastToast(Game& g) {
    const auto all = test::allToasts(g);
    return all.empty() ? std::string() : all.back();
}

bool hasFloat(const Game& g, const std::string& text) {
    for (const FloatingText& f : g.floaters)
        if (f.text == text) return true;
    return false;
}

// The point at `r` metres from the origin along a fixed bearing that stays on dry land.
std::array<double, 2> at(double r) {
    return {r * std::cos(0.6), r * std::sin(0.6)};
}

TEST(Gather, InsideTheRingByHandBeyondItOnlyNearAPath) {
    struct Case {
        const char* name;
        bool tree;
        double r;
        bool path;
        bool done;
        const char* toast;
        double wood, stone;
    };
    const Case cases[] = {
        {"tree at 41 m", true, 41, false, true, "🪵 Chopped a tree (+4 Wood)", 4, 0},
        {"rock at 41 m", false, 41, false, true, "🪨 Mined a rock (+3 Stone)", 0, 3},
        {"tree at 43 m, no path", true, 43, false, false,
         "🚫 Too far from a path — extend a 🛤 Path toward it (Build → Paths; 🌉 Bridge "
         "crosses "
         "water, 🪜 Stairs climb cliffs).",
         0, 0},
        {"tree at 43 m near a path", true, 43, true, true,
         "🪓 Ordered: a settler will fell it — the logs get hauled home.", 0, 0},
        {"rock at 43 m near a path", false, 43, true, true,
         "⛏️ Ordered: a settler will mine it.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gp = emptyScenery();
        Game& g = *gp;
        const auto p = at(c.r);
        const SceneryItem item = addScenery(g, c.tree, p[0], p[1]);
        if (c.path) g.world.pathCells.insert(worldToCell(p[0]) + 5, worldToCell(p[1]) - 5);
        const double wood = g.economy.inventory.get("wood"),
                     stone = g.economy.inventory.get("stone");

        // The click lands a metre off the item's centre: still that item.
        EXPECT_EQ(g.gatherAtPoint(p[0] + 1.0, p[1]), c.done);
        EXPECT_EQ(lastToast(g), c.toast);
        EXPECT_EQ(g.economy.inventory.get("wood") - wood, c.wood);
        EXPECT_EQ(g.economy.inventory.get("stone") - stone, c.stone);
        const bool byHand = c.r < HOME_GATHER_R;
        const std::int64_t key = decorKey(item.x, item.z);
        EXPECT_EQ(g.world.removedDecor.contains(key), byHand);
        EXPECT_EQ((c.tree ? g.world.trees : g.world.rocks).size(), byHand ? 0u : 1u);
        EXPECT_EQ(g.pendingAutosave == std::optional<std::string>("gather"), byHand);
        EXPECT_EQ(test::countEvents(g, OutboxKind::Narrator, "gather"), c.done ? 1 : 0);
        EXPECT_EQ(g.settlers.designations.size(), (c.done && !byHand) ? 1u : 0u);
        if (byHand) {
            EXPECT_TRUE(hasFloat(g, c.tree ? "+4🪵" : "+3🪨"));
        }
        if (!c.done) {
            EXPECT_TRUE(hasFloat(g, "🚫 Too far from a path"));
        }
        if (c.done && !byHand) {
            const Designation& d = g.settlers.designations.front();
            EXPECT_EQ(d.kind, c.tree ? "chop" : "mine");
            EXPECT_EQ(d.ambientKind, c.tree ? "tree" : "stone");
            EXPECT_EQ(d.ambient, key);
            // Ordering the same thing again only says so.
            EXPECT_FALSE(g.gatherAtPoint(p[0], p[1]));
            EXPECT_EQ(lastToast(g), "Already ordered — a settler is on the way.");
            EXPECT_EQ(g.settlers.designations.size(), 1u);
        }
    }
}

TEST(Gather, TheRingIsCentredOnTheFirstTownHall) {
    auto gp = emptyScenery();
    Game& g = *gp;
    EXPECT_EQ(g.gatherHome(), (std::array<double, 2>{0, 0})) << "the origin before any hall";
    // Copies: the building list grows under references.
    const Building hall = test::standBuilding(g, "townhall", 40, 0);
    const double hx = hall.x, hz = hall.z;
    ASSERT_NE(buildings::placeTownHall(g, hall.id, true), nullptr);
    // A district's hall founded later leaves home where it was.
    const Building district = test::standBuilding(g, "townhall", -40, 0);
    ASSERT_NE(buildings::placeTownHall(g, district.id, true), nullptr);
    EXPECT_EQ(g.gatherHome(), (std::array<double, 2>{hx, hz}));

    struct Case {
        const char* name;
        bool fromHall; // the distance is measured from the first hall, else from the origin
        double r;
        bool byHand;
    };
    const Case cases[] = {
        {"41 m from the hall", true, 41, true},
        {"43 m from the hall", true, 43, false},
        {"5 m from the origin, far from the hall", false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.world.trees.clear();
        g.outbox.clear();
        const auto p = at(c.r);
        const double x = p[0] + (c.fromHall ? hx : 0), z = p[1] + (c.fromHall ? hz : 0);
        addScenery(g, true, x, z);
        const double wood = g.economy.inventory.get("wood");
        EXPECT_EQ(g.gatherAtPoint(x, z), c.byHand);
        EXPECT_EQ(g.economy.inventory.get("wood") - wood, c.byHand ? PLAYER_WOOD_YIELD : 0);
        EXPECT_EQ(g.world.trees.empty(), c.byHand);
        if (!c.byHand) {
            EXPECT_TRUE(hasFloat(g, "🚫 Too far from a path"));
        }
    }

    // With the first hall gone the district's hall is the first one.
    buildings::removeTownHall(g, hall.id);
    EXPECT_EQ(g.gatherHome(), (std::array<double, 2>{district.x, district.z}));
}

TEST(Gather, NearAPathMeansWithinFiveCellsOfAPathOrTerraformedCell) {
    auto gp = emptyScenery();
    Game& g = *gp;
    EXPECT_FALSE(g.nearPathCell(40, 40));
    g.world.pathCells.insert(45, 35); // 5 cells off on both axes: the corner of the 11 x 11 square
    EXPECT_TRUE(g.nearPathCell(40, 40));
    EXPECT_FALSE(g.nearPathCell(39, 40));
    EXPECT_FALSE(g.nearPathCell(40, 41));
    ASSERT_TRUE(g.world.terraLevelOverride.set(-30, 10, 2));
    EXPECT_TRUE(g.nearPathCell(-34, 6));
    EXPECT_FALSE(g.nearPathCell(-36, 10));
    EXPECT_TRUE(g.nearPathCell(-36, 10, 6));
}

// A living forest tree of `ring` with no other living tree within 3 m.
std::uint32_t loneForestTree(const Game& g, int ring) {
    const auto& trees = g.world.forest.trees();
    for (std::uint32_t i = 0; i < trees.size(); ++i) {
        const ForestTree& t = trees[i];
        if (!t.alive || t.ring != ring) continue;
        bool alone = true;
        for (int sz = Forest::squareIndexOf(t.z - 3); sz <= Forest::squareIndexOf(t.z + 3); ++sz)
            for (int sx = Forest::squareIndexOf(t.x - 3); sx <= Forest::squareIndexOf(t.x + 3);
                 ++sx)
                for (std::uint32_t j : g.world.forest.square(sx, sz))
                    if (j != i && trees[j].alive &&
                        std::hypot(trees[j].x - t.x, trees[j].z - t.z) < 3)
                        alone = false;
        if (alone) return i;
    }
    ADD_FAILURE() << "no lone tree in ring " << ring;
    return 0;
}

TEST(Gather, ForestTreeNearAPathBecomesOneOrderedNode) {
    for (int ring : {1, 2}) {
        SCOPED_TRACE(ring);
        auto gp = emptyScenery();
        Game& g = *gp;
        const std::uint32_t idx = loneForestTree(g, ring);
        const ForestTree t = g.world.forest.trees()[idx];

        // Without a path: only the message, the tree stands.
        const std::size_t nodes = g.world.nodes.size();
        EXPECT_FALSE(g.gatherAtPoint(t.x, t.z));
        EXPECT_TRUE(hasFloat(g, "🚫 Too far from a path"));
        EXPECT_TRUE(g.world.forest.trees()[idx].alive);
        EXPECT_EQ(g.world.nodes.size(), nodes);

        g.world.pathCells.insert(worldToCell(t.x) - 3, worldToCell(t.z) + 4);
        EXPECT_TRUE(g.gatherAtPoint(t.x + 0.5, t.z));
        EXPECT_FALSE(g.world.forest.trees()[idx].alive);
        ASSERT_EQ(g.world.nodes.size(), nodes + 1);
        const ResourceNode& n = g.world.nodes.back();
        EXPECT_EQ(n.kind, ring >= 2 ? "hardwood" : "tree");
        EXPECT_EQ(n.amount, n.max);
        EXPECT_DOUBLE_EQ(n.x, t.x);
        ASSERT_EQ(g.settlers.designations.size(), 1u);
        EXPECT_EQ(g.settlers.designations[0].kind, "chop");
        EXPECT_EQ(g.settlers.designations[0].node, n.id);
        EXPECT_EQ(lastToast(g),
                  ring >= 2
                      ? "🪓 Ordered: a settler will fell it — highland timber yields 🌳 "
                        "Hardwood."
                      : "🪓 Ordered: a settler will fell it — the logs get hauled home.");
        EXPECT_EQ(test::countEvents(g, OutboxKind::Narrator, "gather"), 1);

        // The same click again finds nothing left to gather there.
        EXPECT_FALSE(g.gatherAtPoint(t.x, t.z));
        EXPECT_EQ(g.world.nodes.size(), nodes + 1);
        EXPECT_EQ(g.settlers.designations.size(), 1u);
        EXPECT_EQ(lastToast(g), "Hover a 🌳 tree or 🪨 rock to gather it");
    }
}

TEST(Gather, PointerRayHoverAndClick) {
    auto gp = emptyScenery();
    Game& g = *gp;
    const auto near = at(30), far = at(60);
    const SceneryItem a = addScenery(g, true, near[0], near[1]);
    const SceneryItem b = addScenery(g, false, far[0], far[1]);
    // Looking down at an item from 20 m up and 10 m south of it.
    auto rayTo = [](const SceneryItem& s) {
        const std::array<double, 3> o = {s.x, s.baseY + 20, s.z + 10};
        return std::pair(o, std::array<double, 3>{0, -20 + 0.5, -10});
    };

    // Only in gather mode.
    auto [oa, da] = rayTo(a);
    g.updateGatherHover(oa, da);
    EXPECT_FALSE(g.gatherHover);

    g.enterGatherMode();
    g.updateGatherHover(oa, da);
    ASSERT_TRUE(g.gatherHover);
    EXPECT_EQ(g.gatherHover->target, (Selection{SelectionKind::Tree, decorKey(a.x, a.z)}));
    EXPECT_TRUE(g.gatherHover->ok);
    EXPECT_TRUE(g.objectBounds(g.gatherHover->target));

    auto [ob, db] = rayTo(b);
    g.updateGatherHover(ob, db);
    ASSERT_TRUE(g.gatherHover);
    EXPECT_EQ(g.gatherHover->target.kind, SelectionKind::Rock);
    EXPECT_FALSE(g.gatherHover->ok); // beyond the ring, no path
    g.world.pathCells.insert(worldToCell(b.x), worldToCell(b.z) + 2);
    g.updateGatherHover(ob, db);
    EXPECT_TRUE(g.gatherHover->ok);

    // Looking at the sky: nothing under the pointer.
    g.updateGatherHover(oa, {0, 1, 0});
    EXPECT_FALSE(g.gatherHover);

    EXPECT_TRUE(g.gatherAt(oa, da));
    EXPECT_TRUE(g.world.trees.empty());
    EXPECT_EQ(g.economy.inventory.get("wood"), 4);
    // The same ray now meets only the ground.
    EXPECT_FALSE(g.gatherAt(oa, da));
    EXPECT_EQ(lastToast(g), "Hover a 🌳 tree or 🪨 rock to gather it");
}

TEST(Gather, TreePlotClickFellsAMatureTreeOrSaysItIsGrowing) {
    auto gp = emptyScenery();
    Game& g = *gp;
    Plot& p = g.addPlotAt(6, 7, "oak_tree");
    g.economy.inventory.set("seeds", 5);
    ASSERT_TRUE(g.sowPlot(p));
    EXPECT_FALSE(g.gatherAtPoint(12.9, 14.9)); // within 1 m on both axes
    EXPECT_EQ(lastToast(g),
              "🌱 Oak Tree is still growing — it's felled for 🪵 wood once mature.");
    EXPECT_FALSE(g.gatherAtPoint(13.2, 14)); // 1.2 m off in x: not the plot
    EXPECT_EQ(lastToast(g), "Hover a 🌳 tree or 🪨 rock to gather it");

    Plot& ripe = *g.findPlot(6, 7);
    ripe.growth = 1;
    ripe.ready = true;
    const double wood = g.economy.inventory.get("wood");
    // From the pointer: straight down onto the plot.
    EXPECT_TRUE(g.gatherAt({12.5, 30, 14.5}, {0, -1, 0}));
    EXPECT_GT(g.economy.inventory.get("wood"), wood);
    EXPECT_FALSE(g.findPlot(6, 7)->planted());
    EXPECT_EQ(test::countEvents(g, OutboxKind::Narrator, "gather"), 1);
}

TEST(Orders, CardsPlaceCancelAndPromote) {
    auto gp = emptyScenery();
    Game& g = *gp;
    const auto p = at(50);
    const SceneryItem s = addScenery(g, true, p[0], p[1]);
    const Selection sel{SelectionKind::Tree, decorKey(s.x, s.z)};

    g.setSelected(sel);
    EXPECT_TRUE(settlers::designateSelected(g, "chop"));
    EXPECT_FALSE(g.selected);
    EXPECT_EQ(lastToast(g), "🪓 Marked for chopping — a settler will get to it.");
    ASSERT_TRUE(settlers::designationFor(g, sel));
    EXPECT_EQ(settlers::desigKey(*settlers::designationFor(g, sel)).text(),
              "desig:" + std::to_string(static_cast<long long>(std::floor(2 * s.x + 0.5))) + "," +
                  std::to_string(static_cast<long long>(std::floor(2 * s.z + 0.5))));
    g.setSelected(sel);
    EXPECT_FALSE(settlers::designateSelected(g, "chop")); // one order per thing
    EXPECT_TRUE(settlers::undesignateSelected(g));
    EXPECT_TRUE(g.settlers.designations.empty());

    // A settler taking the order turns the tree into a full 20-wood node first.
    g.setSelected(sel);
    settlers::designateSelected(g, "chop");
    const int id = g.settlers.designations[0].id;
    EXPECT_TRUE(settlers::desigValid(g, g.settlers.designations[0]));
    EXPECT_TRUE(settlers::promoteDecorToNode(g, id));
    EXPECT_TRUE(g.world.trees.empty());
    const ResourceNode& n = g.world.nodes.back();
    EXPECT_EQ(n.kind, "tree");
    EXPECT_EQ(n.amount, 20);
    EXPECT_EQ(g.settlers.designations[0].node, n.id);
    EXPECT_EQ(settlers::desigKey(g.settlers.designations[0]).text(),
              "node:" + std::to_string(n.id));
    EXPECT_TRUE(settlers::designationFor(g, {SelectionKind::Node, n.id}));

    // A node that is gone takes its order with it at the next clean-up.
    g.removeNode(n.id);
    EXPECT_FALSE(settlers::desigValid(g, g.settlers.designations[0]));
    settlers::gcDesignations(g);
    EXPECT_TRUE(g.settlers.designations.empty());

    // Worked-out and rank-locked nodes cannot be ordered.
    ResourceNode& crystal = g.spawnNode("crystal", p[0] + 10, p[1]);
    g.setSelected({SelectionKind::Node, crystal.id});
    EXPECT_FALSE(settlers::designateSelected(g, "mine"));
}

} // namespace
} // namespace bramble
