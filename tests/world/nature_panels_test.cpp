// The context cards of resource nodes, scenery trees and rocks and critters, their order
// buttons, and which selections get a card rather than the side panel.
#include "game/core/game.hpp"
#include "game/core/inspect.hpp"
#include "tests/core/game_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// Selects the thing and returns its card as text lines: "# " for the title, "label = value" for a
// row and "[...]" for a button. The selection stays set afterwards, and later renderInspect calls
// in these tests depend on that.
Lines cardOf(Game& g, Selection s) {
    g.setSelected(std::move(s));
    return test::panelLines(renderInspect(g));
}

TEST(NodeCard, TitlesRowsAndStatus) {
    // One node and the card it should give; rank is the player's rankIdx, which decides whether
    // crystal may be worked.
    struct Case {
        const char* kind;
        double amount;
        int rank;
        Lines rows;
    };
    // The stone case with 7.5 left pins the rounding: the count is cut down to 7, but the
    // percentage comes from the real amount, 7.5 / 30 = 25%. Iron at 3 / 24 is 12.5% and shows as
    // 13%. A trip carries 4 or whatever is left, so iron shows 3 and the empty rock 0. Depleted
    // and rank-locked nodes get no order button, and a quarry shows ∞ whatever its amount.
    const Case cases[] = {
        {"quarry",
         44,
         0,
         {"# ⛰️ Stone Quarry", "Yields = 🪨 Stone", "Remaining = ∞ — a permanent worksite",
          "Per trip = 🪨 4", "Status = Endless rock face",
          "⛏️ A quarry never mines out — place a Mining Camp beside it (and a path home) for "
          "stone forever.",
          "[⛏️ Mine it]"}},
        {"tree",
         20,
         0,
         {"# 🌳 Wood Tree", "Yields = 🪵 Wood", "Remaining = 20 / 20 · 100%", "Per trip = 🪵 4",
          "Status = Standing", "[🪓 Chop it down]"}},
        {"hardwood",
         24,
         0,
         {"# 🌳 Hardwood Tree", "Yields = 🌳 Hardwood", "Remaining = 24 / 24 · 100%",
          "Per trip = 🌳 4", "Status = Standing", "[🪓 Chop it down]"}},
        {"stone",
         7.5,
         0,
         {"# 🪨 Stone Rock", "Yields = 🪨 Stone", "Remaining = 7 / 30 · 25%",
          "Per trip = 🪨 4", "Status = Workable", "[⛏️ Mine it]"}},
        {"iron",
         3,
         0,
         {"# 🪨 Iron Ore Deposit", "Yields = 🟤 Iron Ore", "Remaining = 3 / 24 · 13%",
          "Per trip = 🟤 3", "Status = Workable", "[⛏️ Mine it]"}},
        {"stone",
         0,
         0,
         {"# 🪨 Stone Rock", "Yields = 🪨 Stone", "Remaining = 0 / 30 · 0%",
          "Per trip = 🪨 0", "Status = Depleted"}},
        {"crystal",
         14,
         1,
         {"# 🪨 Crystal Deposit", "Yields = 💎 Crystal", "Remaining = 14 / 14 · 100%",
          "Per trip = 💎 4", "Status = 🔒 Rank-locked"}},
        {"crystal",
         14,
         2,
         {"# 🪨 Crystal Deposit", "Yields = 💎 Crystal", "Remaining = 14 / 14 · 100%",
          "Per trip = 💎 4", "Status = Workable", "[⛏️ Mine it]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.amount));
        Game g = test::activeGame();
        g.economy.rankIdx = c.rank;
        // The amount passed sets only what is left. The maximum still belongs to the kind, which
        // is why 7.5 stone reads against 30.
        const int id = g.spawnNode(c.kind, 30, 5, c.amount).id;
        EXPECT_EQ(cardOf(g, {SelectionKind::Node, id}), c.rows);
    }
}

TEST(NodeCard, OrderButtonsPlaceAndCancel) {
    Game g = test::activeGame();
    const int id = g.spawnNode("tree", 30, 5).id;
    g.setSelected({SelectionKind::Node, id});
    const PanelDocument card = renderInspect(g);
    test::findAction(card, "🪓 Chop it down")->action(g);
    // Placing the order clears the selection, so the node has to be selected again before its card
    // can be read.
    EXPECT_FALSE(g.selected);
    ASSERT_EQ(g.settlers.designations.size(), 1u);
    EXPECT_EQ(g.settlers.designations[0].kind, "chop");
    EXPECT_TRUE(test::hasToast(g, "🪓 Marked for chopping — a settler will get to it."));

    EXPECT_EQ(cardOf(g, {SelectionKind::Node, id}),
              (Lines{"# 🌳 Wood Tree", "Yields = 🪵 Wood", "Remaining = 20 / 20 · 100%",
                     "Per trip = 🪵 4", "Status = 🪓 Ordered", "[✖ Cancel order]"}));
    // Kept in a named variable because the row found in it is used over several statements; a
    // temporary document would be gone after the first.
    const PanelDocument ordered = renderInspect(g);
    const PanelRow* cancel = test::findAction(ordered, "✖ Cancel order");
    EXPECT_EQ(cancel->style, PanelRow::Style::Cancel);
    cancel->action(g);
    EXPECT_TRUE(g.settlers.designations.empty());
    EXPECT_FALSE(g.selected);

    // The tree's order was cancelled above, so the order read with back() can only come from this
    // node.
    const int rock = g.spawnNode("copper", 40, 5).id;
    g.setSelected({SelectionKind::Node, rock});
    test::findAction(renderInspect(g), "⛏️ Mine it")->action(g);
    EXPECT_EQ(g.settlers.designations.back().kind, "mine");
    EXPECT_TRUE(test::hasToast(g, "⛏️ Marked for mining."));
}

TEST(SceneryCard, TreeAndRock) {
    Game g = test::activeGame();
    SceneryItem s;
    s.x = 50;
    s.z = 3;
    // Replaces the generated scenery, so each list holds just the one item placed here.
    g.world.trees = {s};
    s.x = 60;
    g.world.rocks = {s};
    // Scenery is selected by a key made from its position, so these coordinates must match the
    // ones given to the items above.
    const Selection tree{SelectionKind::Tree, decorKey(50, 3)},
        rock{SelectionKind::Rock, decorKey(60, 3)};
    EXPECT_EQ(cardOf(g, tree), (Lines{"# 🌳 Tree", "Yields = 🪵 Wood", "Status = Mature",
                                      "Est. yield = 🪵 ~20", "[🪓 Chop it down]"}));
    EXPECT_EQ(cardOf(g, rock), (Lines{"# 🪨 Rock", "Yields = 🪨 Stone", "Status = Mature",
                                      "Est. yield = 🪨 ~30", "[⛏️ Mine it]"}));
    // The rock is still selected from the cardOf call just before, so this renders the rock's card
    // and not the tree's.
    test::findAction(renderInspect(g), "⛏️ Mine it")->action(g);
    EXPECT_EQ(cardOf(g, rock), (Lines{"# 🪨 Rock", "Yields = 🪨 Stone", "Status = 🪓 Ordered",
                                      "Est. yield = 🪨 ~30", "[✖ Cancel order]"}));
    // The tree's card is untouched by the rock's order.
    EXPECT_EQ(cardOf(g, tree)[2], "Status = Mature");

    // The key now points at nothing, and a stale selection must give an empty card.
    g.world.rocks.clear();
    EXPECT_TRUE(cardOf(g, rock).empty());
}

TEST(CritterCard, ReadsAsWildlife) {
    Game g = test::activeGame();
    constexpr std::string_view kinds[] = {"fox"};
    g.placeCritters(kinds);
    EXPECT_EQ(cardOf(g, {SelectionKind::Animal, 0}),
              (Lines{"# 🐾 Critter", "Type = 🌿 Wildlife", "Status = Roaming"}));
    // Only one critter was placed, with id 0, so id 1 finds none.
    EXPECT_TRUE(cardOf(g, {SelectionKind::Animal, 1}).empty());
}

TEST(Inspector, CardsForNatureAndFarmSidePanelForTheRest) {
    for (SelectionKind k : {SelectionKind::Node, SelectionKind::Tree, SelectionKind::Rock,
                            SelectionKind::Plot, SelectionKind::Animal})
        EXPECT_TRUE(inspectUsesCard(k)) << selectionKindName(k);
    EXPECT_FALSE(inspectUsesCard(SelectionKind::Forest));
    Game g = test::activeGame();
    // A new game has nothing selected, and that too renders no rows.
    EXPECT_TRUE(renderInspect(g).rows.empty());
    EXPECT_TRUE(cardOf(g, {SelectionKind::Node, 99}).empty());
    EXPECT_TRUE(cardOf(g, {SelectionKind::Plot, packCell(5, 5)}).empty());
}

} // namespace
} // namespace bramble
