// The Plant panel and the plot inspector as the player reads them, their clicks, the planting
// ghost, and watering without a water tower.
#include "game/base/catalog/items.hpp"
#include "game/core/game.hpp"
#include "game/core/inspect.hpp"
#include "game/farming/farm_panels.hpp"
#include "tests/core/game_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

Game farm() {
    Game g = test::activeGame();
    g.economy.coins = 100;
    return g;
}

void click(Game& g, const PanelDocument& doc, const std::string& label) {
    // The label is the row's text without its icon. The row lives inside doc, which is enough for
    // a panel rendered in the call itself, since that temporary lasts until click returns.
    const PanelRow* r = test::findAction(doc, label);
    // ASSERT_NE leaves only this helper: the test records the failure and runs on, but the null
    // row is never used.
    ASSERT_NE(r, nullptr) << label;
    r->action(g);
}

TEST(PlantPanel, CategoriesThenSeedCards) {
    Game g = farm();
    // A new game starts on the page with the empty name, which shows the categories.
    EXPECT_EQ(test::panelLines(renderPlantPanel(g)),
              (Lines{"<🌾 Crops | Grow & harvest food to sell>",
                     "<🌳 Trees | Plant renewable wood + fruit>",
                     "<🧰 Supplies | Auto plot + buy seeds>"}));

    click(g, renderPlantPanel(g), "Crops");
    EXPECT_EQ(g.plantPanelPage, "crops");
    // A document is a snapshot, so the panel is rendered again after each click. This one is kept
    // in a variable because the row references below point into it.
    const PanelDocument crops = renderPlantPanel(g);
    const Lines lines = test::panelLines(crops);
    // The extra row is Back, so the cards start at index 1, in crop order.
    ASSERT_EQ(lines.size(), 1 + cropOrder().size());
    EXPECT_EQ(lines[0], "<← Back>");
    EXPECT_EQ(lines[1],
              "<🌾 Wheat | 🪙5 · 60s | A Farming Hut worker plants, waters & harvests it.>");
    EXPECT_EQ(lines[2],
              "<🌽 Corn | 🪙10 · 2m | A Farming Hut worker plants, waters & harvests it.>");
    const PanelRow& wheat = crops.rows[1];
    EXPECT_EQ(wheat.tooltip, "Wheat — grows in 60s, harvested into your stores");
    EXPECT_EQ(wheat.model, "crop_wheat_s3");
    EXPECT_FALSE(wheat.locked);
    // At the starting rank this crop is still locked. Its card stays in the list, and its first
    // line names the rank needed where an open crop shows price and time.
    const PanelRow* carrot = test::findAction(crops, "Carrot");
    ASSERT_NE(carrot, nullptr);
    EXPECT_TRUE(carrot->locked);
    EXPECT_EQ(carrot->lines[0], "🔒 Hamlet");

    EXPECT_EQ(test::findAction(crops, "Trees"), nullptr); // categories only on the first page
    // Trees can be reached only through the first page, so going there from the crops takes two
    // clicks.
    click(g, renderPlantPanel(g), "Back");
    click(g, renderPlantPanel(g), "Trees");
    const PanelDocument treesDoc = renderPlantPanel(g);
    EXPECT_EQ(
        test::panelLines(treesDoc),
        (Lines{
            "<← Back>",
            "<🌳 Oak Tree | 🪵8 · 6m | Grows into a tree, then a worker fells it for 🪵 "
            "Wood (replants itself).>",
            "<🌲 Pine Tree | 🪵5 · 4m | Grows into a tree, then a worker fells it for 🪵 "
            "Wood (replants itself).>",
            "<🍎 Apple Tree | 🪵4 · 5m | Grows into a tree, then a worker fells it for 🪵 "
            "Wood (replants itself).>"}));
    EXPECT_EQ(treesDoc.rows[1].tooltip,
              "Oak Tree — plant a sapling; it grows over 6m, then is felled for 8 wood");
    EXPECT_EQ(treesDoc.rows[1].model, "cozytree_oak");
}

TEST(PlantPanel, CardClicksPlaceLeaveAndRefuse) {
    Game g = farm();
    g.plantPanelPage = "crops";
    click(g, renderPlantPanel(g), "Wheat");
    // Clicking a card only chooses what to place; the placing itself comes later.
    EXPECT_EQ(g.mode.plantCrop, "wheat");
    EXPECT_TRUE(test::findAction(renderPlantPanel(g), "Wheat")->active);
    EXPECT_FALSE(test::findAction(renderPlantPanel(g), "Corn")->active);
    click(g, renderPlantPanel(g), "Wheat"); // the active card again leaves placement
    EXPECT_TRUE(g.mode.plantCrop.empty());

    // Earlier clicks may have left sounds in the outbox. Clearing it lets the count below show
    // that a refused click still makes exactly one click sound.
    g.outbox.clear();
    click(g, renderPlantPanel(g), "Carrot");
    EXPECT_TRUE(g.mode.plantCrop.empty());
    EXPECT_TRUE(test::hasToast(g, "🔒 Carrot unlocks at Hamlet"));
    EXPECT_EQ(test::countEvents(g, OutboxKind::Sound, "click"), 1);
    // Rank 1 is the one the lock named, and the same card now works without any other change.
    g.economy.rankIdx = 1;
    click(g, renderPlantPanel(g), "Carrot");
    EXPECT_EQ(g.mode.plantCrop, "carrot");

    // Back leaves placement too.
    click(g, renderPlantPanel(g), "Back");
    EXPECT_EQ(g.plantPanelPage, "");
    EXPECT_TRUE(g.mode.plantCrop.empty());

    g.plantPanelPage = "supplies";
    EXPECT_EQ(
        test::panelLines(renderPlantPanel(g)),
        (Lines{"<← Back>", "<🟫 Auto Plot | 🪙5 | The nearest Farming Hut picks the crop.>",
               "<🌱 +5 Seeds | 🪙10>"}));
    click(g, renderPlantPanel(g), "Auto Plot");
    // The auto plot uses the same field as the crops, with a name of its own instead of a crop's.
    EXPECT_EQ(g.mode.plantCrop, "plot");
    EXPECT_TRUE(test::findAction(renderPlantPanel(g), "Auto Plot")->active);
    const double seeds = g.economy.inventory.get("seeds");
    click(g, renderPlantPanel(g), "+5 Seeds");
    EXPECT_EQ(g.economy.inventory.get("seeds"), seeds + 5);
    // 100 - 10 for the seeds. Choosing the auto plot before that cost nothing, since its 5 coins
    // are due only on placement.
    EXPECT_EQ(g.economy.coins, 90);
}

TEST(PlantPanel, GrowTimesRoundToSecondsThenMinutes) {
    // The unit is chosen before rounding: 89.5 is below 90, so it rounds to "90s", while 90 itself
    // is 1.5 minutes and becomes "2m". Minutes round the same way: 149 / 60 = 2.48 gives 2 and 150
    // / 60 = 2.5 gives 3.
    const std::pair<double, const char*> cases[] = {
        {50, "50s"}, {89.4, "89s"}, {89.5, "90s"}, {90, "2m"},
        {149, "2m"}, {150, "3m"},   {360, "6m"},
    };
    for (const auto& [secs, text] : cases) EXPECT_EQ(growTimeText(secs), text) << secs;
}

TEST(PlotInspector, RowsForEachState) {
    struct Case {
        const char* name;
        const char* assigned;
        const char* crop;
        double growth, moisture, fertility;
        bool ready;
        Lines rows;
    };
    // Numbers are rounded for display: growth 0.425 reads 43%, moisture 25.4 reads 25%. The drop
    // appears below 30, so the ripe wheat at exactly 30 has none. Trees show neither moisture nor
    // soil, because they do not depend on them. The wood row follows the dedication and not what
    // is growing, so a pine on an auto plot shows a dash. Only a ready plot has a button.
    const Case cases[] = {
        {"empty auto plot",
         "",
         "",
         0,
         100,
         100,
         false,
         {"# 🟫 Plot", "Dedicated to = Auto (hut decides)", "Crop = —", "State = Empty",
          "Growth = —", "Moisture = —", "Soil = 🟫 Healthy (100)"}},
        {"empty wheat plot",
         "wheat",
         "",
         0,
         100,
         115,
         false,
         {"# 🟫 Plot", "Dedicated to = 🌾 Wheat", "Crop = —", "State = Waiting for a farmhand",
          "Growth = —", "Moisture = —", "Soil = 🟤 Rich (115)"}},
        {"thirsty tired corn",
         "",
         "corn",
         0.425,
         25.4,
         72.4,
         false,
         {"# 🟫 Plot", "Dedicated to = Auto (hut decides)", "Crop = 🌽 Corn", "State = Growing",
          "Growth = 43%", "Moisture = 25% 💧",
          "Soil = 🟡 Tired (72) — plant ☘️ Clover or let it rest"}},
        {"ripe wheat",
         "wheat",
         "wheat",
         1,
         30,
         80,
         true,
         {"# 🟫 Plot", "Dedicated to = 🌾 Wheat", "Crop = 🌾 Wheat", "State = Ready to harvest 🌟",
          "Growth = 100%", "Moisture = 30%", "Soil = 🟫 Healthy (80)", "[🌾 Harvest]"}},
        {"empty oak plot",
         "oak_tree",
         "",
         0,
         100,
         100,
         false,
         {"# 🌳 Tree Plot", "Dedicated to = 🌳 Oak Tree", "Growing = —",
          "State = Waiting for a forester", "Growth = —", "Wood / fell = 🪵 8"}},
        {"pine on an auto plot",
         "",
         "pine_tree",
         0.5,
         3,
         40,
         false,
         {"# 🌳 Tree Plot", "Dedicated to = Auto (hut decides)", "Growing = 🌲 Pine Tree",
          "State = Growing tree", "Growth = 50%", "Wood / fell = —"}},
        {"ripe apple",
         "apple_tree",
         "apple_tree",
         1,
         100,
         100,
         true,
         {"# 🌳 Tree Plot", "Dedicated to = 🍎 Apple Tree", "Growing = 🍎 Apple Tree",
          "State = Mature — ready to fell 🪓", "Growth = 100%", "Wood / fell = 🪵 4",
          "[🪓 Fell Tree]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = farm();
        Plot& p = g.addPlotAt(2, 3, c.assigned);
        // The plot is filled by hand, since sowing would need a seed and set its own values. A
        // tree or crop then needs a stage of 0 or more and an empty plot needs -1, so the two
        // fields agree.
        p.cropType = c.crop;
        p.stage = p.planted() ? 0 : -1;
        p.growth = c.growth;
        p.moisture = c.moisture;
        p.fertility = c.fertility;
        p.ready = c.ready;
        // The selection holds the packed cell, not a plot, so the card finds its plot through the
        // coordinates.
        g.setSelected({SelectionKind::Plot, packCell(2, 3)});
        EXPECT_EQ(test::panelLines(renderInspect(g)), c.rows);
    }
}

TEST(PlotInspector, HarvestButtonHarvestsOnceAndClearsTheSelection) {
    Game g = farm();
    Plot& p = g.addPlotAt(2, 3, "wheat");
    p.cropType = "wheat";
    p.stage = 3;
    p.growth = 1;
    p.ready = true;
    g.setSelected({SelectionKind::Plot, packCell(2, 3)});
    // The document is kept on purpose: its button is pressed again later, when the plot it
    // describes has changed and then gone.
    const PanelDocument doc = renderInspect(g);
    const double coins = g.economy.coins;
    click(g, doc, "🌾 Harvest");
    EXPECT_FALSE(g.selected);
    EXPECT_GT(g.economy.coins, coins);
    // The plot is looked up again by cell, and it must still exist: harvesting empties it but does
    // not remove it.
    EXPECT_FALSE(g.findPlot(2, 3)->planted());
    // A second press of the stale card, and a press after the plot is gone: nothing happens.
    const double after = g.economy.coins;
    click(g, doc, "🌾 Harvest");
    g.removePlot(2, 3);
    g.setSelected({SelectionKind::Plot, packCell(2, 3)});
    // A selection may outlive its plot. The card is then empty instead of failing on the missing
    // plot.
    EXPECT_TRUE(renderInspect(g).rows.empty());
    // The button must look for its plot at the moment of the press. One that held on to the plot
    // from rendering would now touch something that no longer exists.
    click(g, doc, "🌾 Harvest");
    EXPECT_EQ(g.economy.coins, after);
    EXPECT_FALSE(g.selected);
}

TEST(PlantGhost, GreenOnlyWhereAPlotCanGoAndIsAffordable) {
    Game g = farm();
    // The cell under the pointer is not enough for a ghost; a crop or auto plot must have been
    // chosen first.
    g.updatePlantGhost(Cell{1, 1});
    EXPECT_FALSE(g.plantGhost); // not planting

    g.enterPlantMode("wheat");
    g.updatePlantGhost(Cell{1, 1});
    ASSERT_TRUE(g.plantGhost);
    EXPECT_EQ(g.plantGhost->cx, 1);
    EXPECT_TRUE(g.plantGhost->ok);
    // The ghost stays visible on a taken cell and only turns to not ok, so the player can see
    // where placing is refused.
    g.addPlotAt(1, 1);
    g.updatePlantGhost(Cell{1, 1});
    EXPECT_FALSE(g.plantGhost->ok); // taken
    // One coin short, on a cell that is otherwise free, so the price is the only reason left.
    g.economy.coins = PLOT_COIN_COST - 1;
    g.updatePlantGhost(Cell{4, 1});
    EXPECT_FALSE(g.plantGhost->ok); // too few coins
    g.updatePlantGhost(std::nullopt);
    EXPECT_FALSE(g.plantGhost); // off the ground
    g.economy.coins = 100;
    // The step before removed the ghost, so it is brought back first. Otherwise the last check
    // would pass without leaving plant mode having any effect.
    g.updatePlantGhost(Cell{4, 1});
    g.exitPlantMode();
    g.updatePlantGhost(Cell{4, 1});
    EXPECT_FALSE(g.plantGhost);
}

TEST(Watering, WithoutTowersTheHintShowsOncePer45GameSeconds) {
    const std::string hint = "🚱 No water yet — build a Pump House by a river + a Water Tower to "
                             "store it, then assign a Water Carrier.";
    Game g = farm();
    Plot& p = g.addPlotAt(2, 3, "wheat");
    g.economy.inventory.set("seeds", 3);
    g.sowPlot(p);
    p.moisture = 12;
    // Counts the copies of the hint among all toasts, so other messages do not disturb the result.
    auto hints = [&] {
        const auto all = test::allToasts(g);
        return std::count(all.begin(), all.end(), hint);
    };
    EXPECT_FALSE(g.waterPlot(p));
    // A failed watering leaves the plot as dry as it was.
    EXPECT_EQ(p.moisture, 12);
    EXPECT_EQ(g.floaters.back().text, "🚱");
    EXPECT_EQ(hints(), 1);
    // 880 × 0.05 s = 44 s, just inside the pause. The small icon over the plot still appears on
    // each attempt; only the long hint is held back.
    g.simSteps(880, 0.05); // 44 s
    EXPECT_FALSE(g.waterPlot(*g.findPlot(2, 3)));
    EXPECT_EQ(g.floaters.back().text, "🚱");
    EXPECT_EQ(hints(), 1);
    // 44 + 1.1 = 45.1 s since the hint, so the next attempt may show it again.
    test::runGameSeconds(g, 1.1); // past 45 s
    // Taken right before the attempt, so the difference of one belongs to this call, whatever
    // happened to older toasts meanwhile.
    const auto before = test::allToasts(g).size();
    EXPECT_FALSE(g.waterPlot(*g.findPlot(2, 3)));
    EXPECT_EQ(test::allToasts(g).size(), before + 1);
    EXPECT_EQ(test::allToasts(g).back(), hint);
}

} // namespace
} // namespace bramble
