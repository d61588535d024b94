// Plots and crops: placement and its refusals, seed packs, growth by moisture and rain,
// ripeness and the ripe count, graded harvests, soil drain and the season rest.
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace bramble {
namespace {

Game farm() {
    Game g = test::activeGame();
    g.economy.coins = 100;
    g.weather.raining = false;
    // Growth and moisture both depend on rain, so a random shower would change the exact numbers
    // below.
    g.weather.drySpell = true; // no rain rolls unless a test asks for rain
    return g;
}

// A dry cell whose centre lies between rMin and rMax metres from the origin.
Cell dryCellAt(const Game& g, double rMin, double rMax) {
    // The scan starts at the low corner and returns the first match, so the same ground gives the
    // same cell on each run. The upper bound is exclusive, which lets two calls share a border
    // value without overlapping.
    for (int cx = -80; cx <= 80; ++cx)
        for (int cz = 0; cz <= 80; ++cz) {
            const double r = std::hypot(cx * TILE, cz * TILE);
            if (r >= rMin && r < rMax && g.heightAt(cx * TILE, cz * TILE) >= RIVER_Y + 0.4)
                return {cx, cz};
        }
    // ADD_FAILURE does not stop the test, so the caller goes on with a default cell and may report
    // further failures after this one.
    ADD_FAILURE() << "no dry cell";
    return {};
}

// Sowing takes a seed from the stock, so the game must hold one for each call. Growth, moisture
// and care can then be overwritten through the returned reference to set up a case.
Plot& planted(Game& g, int cx, int cz, std::string_view crop) {
    Plot& p = g.addPlotAt(cx, cz, crop);
    EXPECT_TRUE(g.sowPlot(p));
    return p;
}

TEST(Plots, PlacementChargesAndRefusesWithReasons) {
    Game g = farm();
    ASSERT_TRUE(g.placePlot(3, 4, "wheat"));
    EXPECT_EQ(g.economy.coins, 95);
    ASSERT_EQ(g.farm.plots.size(), 1u);
    const Plot& p = g.farm.plots[0];
    EXPECT_EQ(p.assigned, "wheat");
    // Placing only tills the ground: the plot keeps its dedication in assigned, and stage -1 marks
    // that nothing is sown yet.
    EXPECT_EQ(p.stage, -1);
    EXPECT_EQ(p.moisture, 100);
    EXPECT_EQ(p.fertility, 100);
    // Cell 3 lies at 6 metres, so a cell is 2 metres wide.
    EXPECT_EQ(p.x, 6);
    EXPECT_TRUE(g.world.occupiedCells.contains(3, 4));
    EXPECT_EQ(g.pendingAutosave, "plot");
    EXPECT_EQ(test::countEvents(g, OutboxKind::Narrator, "plot"), 1);

    struct Case {
        const char* what;
        int cx, cz;
        double coins;
        bool dragging;
        const char* toast; // nullptr: silent
    };
    // Both probe cells are on dry ground, so distance is what separates the refused one from the
    // accepted one. The ranges meet at BUILD_R, which itself belongs to the refused side.
    const Cell far = dryCellAt(g, BUILD_R, BUILD_R + 3);
    const Cell edge = dryCellAt(g, BUILD_R - 3, BUILD_R);
    // Each refusal appears once as a click, with its reason, and two of them again as a drag. A
    // drag passes over many cells, so it must refuse without a toast. Four coins is one short of
    // the price of 5.
    const Case cases[] = {
        {"taken cell", 3, 4, 100, false, "🚫 Can’t place a plot there."},
        {"beyond BUILD_R", far.cx, far.cz, 100, false, "🚫 Can’t place a plot there."},
        {"no coins", 5, 5, 4, false, "Need 🪙5 coins to till a plot."},
        {"drag skips silently", 3, 4, 100, true, nullptr},
        {"drag without coins", 6, 6, 4, true, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh game per case keeps one refusal from affecting the next. The far cell was
        // searched on g, so the table relies on farm() giving the same ground each time.
        Game h = farm();
        h.placePlot(3, 4, "wheat");
        // The first placement leaves its own traces: it charges 5 coins and asks for an autosave.
        // Toasts, coins and the save request are set only after it, so the checks below see the
        // refused attempt alone.
        h.toastQueue.clear();
        h.toastShowing.reset();
        h.economy.coins = c.coins;
        h.pendingAutosave.reset();
        EXPECT_FALSE(h.placePlot(c.cx, c.cz, "plot", c.dragging)) << c.what;
        EXPECT_EQ(h.economy.coins, c.coins) << c.what;
        EXPECT_EQ(h.farm.plots.size(), 1u) << c.what;
        EXPECT_FALSE(h.pendingAutosave) << c.what;
        if (c.toast)
            EXPECT_TRUE(test::hasToast(h, c.toast)) << c.what;
        else
            EXPECT_TRUE(test::allToasts(h).empty()) << c.what;
    }
    // Just inside BUILD_R is fine; an auto plot has no dedication; a drag does not save.
    g.pendingAutosave.reset();
    EXPECT_TRUE(g.placePlot(edge.cx, edge.cz, "plot", true));
    EXPECT_EQ(g.farm.plots.back().assigned, "");
    EXPECT_FALSE(g.pendingAutosave);
    // A path cell refuses too; a locked crop names its rank.
    g.world.pathCells.insert(9, 9);
    EXPECT_FALSE(g.canPlant(9, 9));
    // There are coins enough here, so the lock is what refuses. The toast takes its rank name from
    // index 3 of the rank table.
    EXPECT_FALSE(g.placePlot(10, 10, "pumpkin"));
    EXPECT_TRUE(test::hasToast(g, "🔒 Pumpkin unlocks at " + std::string(rankName(3))));
}

TEST(Plots, SeedPacks) {
    Game g = farm();
    // Enough for one pack and half of another: 15 - 10 = 5, so the second purchase must fail and
    // leave both coins and seeds as they are.
    g.economy.coins = 15;
    const double seeds = g.economy.inventory.get("seeds");
    EXPECT_TRUE(g.buySeeds());
    EXPECT_EQ(g.economy.inventory.get("seeds"), seeds + 5);
    EXPECT_EQ(g.economy.coins, 5);
    EXPECT_EQ(g.pendingAutosave, "seeds");
    EXPECT_TRUE(test::hasToast(g, "🌱 Bought 5 seeds for 🪙10."));
    EXPECT_FALSE(g.buySeeds());
    EXPECT_EQ(g.economy.coins, 5);
    EXPECT_TRUE(test::hasToast(
        g, "Seed packs cost 🪙10 — sell surplus at a 📦 Storage to earn coins."));
}

TEST(Plots, SowingTakesASeedAndNeedsOne) {
    Game g = farm();
    // Exactly one seed, so the first sowing empties the stock and the second finds none. The
    // failed sowing must leave the plot empty, so that it can be sown later once seeds arrive.
    g.economy.inventory.set("seeds", 1);
    Plot& a = g.addPlotAt(0, 5);
    EXPECT_TRUE(g.sowPlot(a, "corn"));
    EXPECT_EQ(a.cropType, "corn"); // the post's choice for an auto plot
    EXPECT_EQ(a.stage, 0);
    Plot& b = g.addPlotAt(1, 5);
    EXPECT_FALSE(g.sowPlot(b));
    EXPECT_FALSE(b.planted());
    g.economy.inventory.set("seeds", 3);
    // Neither the plot nor the caller names a crop here, so sowing falls back to a default instead
    // of refusing.
    EXPECT_TRUE(g.sowPlot(b));
    EXPECT_EQ(b.cropType, "wheat"); // first of the crop order
}

TEST(Growth, WateredWheatRipensInItsSixtySecondsThroughFourStages) {
    Game g = farm();
    Plot& p = planted(g, 0, 5, "wheat");
    std::vector<int> stages;
    // 1,199 steps of 0.05 s make 59.95 s, one step short of ripe. Stopping here shows that the
    // crop does not ripen early.
    for (int i = 0; i < 1199; ++i) {
        g.growCrops(0.05);
        // Each step drains the plot, so the moisture is put back before the next one. Left alone
        // it would sink below 30, growth would slow down and the crop would miss its sixty
        // seconds.
        p.moisture = 100; // kept watered
        // A stage is noted only when it differs from the last one, so the list shows the order of
        // stages and would also reveal a skipped stage or a step backwards.
        if (stages.empty() || stages.back() != p.stage) stages.push_back(p.stage);
    }
    EXPECT_FALSE(p.ready);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3}));
    g.growCrops(0.05); // the 1,200th step of 0.05 s: exactly 60 game seconds
    EXPECT_TRUE(p.ready);
    // The comparison is exact, so a ripe crop must hold 1 itself and not the slightly different
    // sum that 1,200 rounded additions may give.
    EXPECT_EQ(p.growth, 1);
    EXPECT_EQ(test::countEvents(g, OutboxKind::Sound, "ripe"), 1);
    // The ripe text and its pop counter are read after this call, which brings them up to date
    // with the plots.
    g.updateRipeCount();
    EXPECT_EQ(g.farm.ripeText, "🌾 1 ready");
    EXPECT_EQ(g.farm.ripePops, 1);
}

TEST(Growth, MoistureBandsDecideGrowthAndCare) {
    struct Case {
        double moisture; // held at this value before each step
        bool rain;
        double rate; // growth per second x growSecs
        bool cared;
    };
    // The step's own drain moves moisture by 0.03 at dt 0.01: values sit clear of the edges
    // except where the edge itself is the point (30 + drain and 10 + drain).
    const Case cases[] = {
        {100, false, 1, true},        {30.03, false, 1, true}, {29.93, false, 0.4, false},
        {10.03, false, 0.4, false},   {9.9, false, 0, false},  {50, true, 1.5, true},
        {20, true, 1.5 * 0.4, false},
    };
    for (const Case& c : cases) {
        Game g = farm();
        g.weather.raining = c.rain;
        Plot& p = planted(g, 0, 5, "potato");
        p.moisture = c.moisture;
        g.growCrops(0.01);
        // This turns growth back into a rate. Potato needs 100 s, so a full-speed step of 0.01 s
        // adds 0.0001, and 0.0001 × 100 / 0.01 = 1.
        EXPECT_NEAR(p.growth * 100 / 0.01, c.rate, 1e-9) << c.moisture << (c.rain ? " rain" : "");
        EXPECT_EQ(p.careGood > 0, c.cared) << c.moisture;
        // Thirst is judged on the moisture left after the step, and exactly 30 is not thirsty.
        EXPECT_EQ(p.thirsty, p.moisture < 30) << c.moisture;
        // Rain adds 12 per second in place of the drain of 3 per second, and moisture stops at
        // 100.
        const double expect = c.rain ? std::min(100.0, c.moisture + 0.12) : c.moisture - 0.03;
        EXPECT_NEAR(p.moisture, expect, 1e-12);
    }
}

TEST(Growth, TreesIgnoreMoistureButLikeRain) {
    Game g = farm();
    Plot& p = planted(g, 0, 5, "pine_tree");
    p.moisture = 0;
    // Pine takes 240 s, so 24 s give 0.1 although the plot is bone dry, where a crop would stand
    // still. The second 24 s in rain count as 36 and add 0.15.
    g.growCrops(24);
    EXPECT_NEAR(p.growth, 0.1, 1e-12);
    EXPECT_EQ(p.moisture, 0);
    EXPECT_FALSE(p.thirsty);
    g.weather.raining = true;
    g.growCrops(24);
    EXPECT_NEAR(p.growth, 0.25, 1e-12);
    // A quarter of the way is still the first stage.
    EXPECT_EQ(p.stage, 0);
}

TEST(Harvest, GradesAndFertilityDecideTheYield) {
    struct Case {
        double careAll, careGood, fertility;
        const char* grade;
        double yield;
    };
    // The share of good care picks the grade: 0.8 is Great, 0.6 is Good and 0.54 is already
    // Normal. No care seen at all counts as perfect, not as zero. Soil then scales the yield:
    // Premium 6 × 1.4 = 8.4 gives 8, and Normal 3 × 0.72 = 2.16 gives 2. At fertility 30 the yield
    // is still 2, where 3 × 0.3 would be 0.9, so poor soil does not take the whole harvest.
    const Case cases[] = {
        {100, 100, 100, "Premium", 6}, {0, 0, 100, "Premium", 6}, // unobserved care
        {100, 80, 100, "Great", 5},    {100, 60, 100, "Good", 4}, {100, 54, 100, "Normal", 3},
        {100, 100, 140, "Premium", 8}, {100, 0, 30, "Normal", 2}, {100, 0, 72, "Normal", 2},
    };
    for (const Case& c : cases) {
        Game g = farm();
        Plot& p = planted(g, 0, 5, "wheat");
        // Care is written straight into the plot, so each ratio is exact and no growth steps are
        // needed.
        p.careAll = c.careAll;
        p.careGood = c.careGood;
        p.fertility = c.fertility;
        p.growth = 1;
        p.ready = true;
        const HarvestOutcome h = g.resolveHarvest(p);
        ASSERT_TRUE(h.grade);
        EXPECT_EQ(h.grade->name, c.grade) << c.careGood << "/" << c.careAll;
        EXPECT_EQ(h.yield, c.yield) << c.fertility;
        EXPECT_EQ(h.goods, "wheat");
        // The harvest clears the crop, which is why grade, goods and yield travel in the outcome.
        // The dedication stays, so the plot can be sown with the same crop again.
        EXPECT_FALSE(p.planted());
        EXPECT_EQ(p.assigned, "wheat");
        EXPECT_EQ(p.stage, -1);
        // The counter goes up once per harvest, not once per unit of yield.
        EXPECT_EQ(g.farm.cropsHarvested, 1);
    }
}

TEST(Harvest, PepperDrainsTheSoilUntilItIsTired) {
    Game g = farm();
    Plot& p = g.addPlotAt(0, 5, "pepper");
    // Each pepper harvest takes 14 from the soil: 100 - 14 = 86, then 86 - 14 = 72.
    const double expected[] = {86, 72};
    for (double f : expected) {
        // Sowing again works only because the harvest before it emptied the plot. The crop need
        // not be named, since the plot is dedicated to pepper.
        ASSERT_TRUE(g.sowPlot(p));
        p.ready = true;
        p.growth = 1;
        g.resolveHarvest(p);
        EXPECT_DOUBLE_EQ(p.fertility, f);
    }
    EXPECT_EQ(soilStateFor(p.fertility).label, "🟡 Tired");
    EXPECT_NEAR(g.fertilityMult(p), 0.72, 1e-12);
    // The lower edge belongs to the better state: 80 is Healthy and 79.9 is not, and 110 is
    // already Rich.
    EXPECT_EQ(soilStateFor(79.9).label, "🟡 Tired");
    EXPECT_EQ(soilStateFor(80).label, "🟫 Healthy");
    EXPECT_EQ(soilStateFor(110).label, "🟤 Rich");
    EXPECT_EQ(soilStateFor(49).label, "⚪ Exhausted");
    // Clover's negative drain feeds the soil, capped at 140.
    Plot& c = g.addPlotAt(1, 5, "clover");
    // Starting at 130 leaves room for only 10 more, so the cap decides the result.
    c.fertility = 130;
    g.sowPlot(c);
    c.ready = true;
    g.resolveHarvest(c);
    EXPECT_EQ(c.fertility, 140);
}

TEST(Harvest, TreesGiveWoodNoSeedAndKeepTheSoil) {
    Game g = farm();
    Plot& p = planted(g, 0, 5, "oak_tree");
    // Only the ready flag is set and growth stays as sowing left it, yet the full 8 wood come out.
    // The harvest goes by the flag and expects its caller to have checked ripeness.
    p.ready = true;
    // Read after planting, so the comparison covers the harvest alone and not the seed that sowing
    // used.
    const double seeds = g.economy.inventory.get("seeds");
    const HarvestOutcome h = g.resolveHarvest(p);
    EXPECT_EQ(h.goods, "wood");
    EXPECT_EQ(h.yield, 8);
    // Trees have no grade, so code that reads the outcome must test grade before using it.
    EXPECT_FALSE(h.grade);
    EXPECT_EQ(g.economy.inventory.get("seeds"), seeds);
    EXPECT_EQ(p.fertility, 100);
}

TEST(Harvest, ManualHarvestSellsCropsAndKeepsWood) {
    Game g = farm();
    Plot& p = planted(g, 0, 5, "wheat");
    EXPECT_FALSE(g.manualHarvest(0, 5)) << "not ripe";
    EXPECT_FALSE(g.manualHarvest(9, 9)) << "no plot";
    p.ready = true;
    p.growth = 1;
    // Both are read after sowing, so the seed counted below is the one the harvest gives back.
    const double coins = g.economy.coins, seeds = g.economy.inventory.get("seeds");
    g.pendingAutosave.reset();
    ASSERT_TRUE(g.manualHarvest(0, 5));
    // 6 wheat at 5 coins x 0.7: floor(21) with no storage to take them.
    EXPECT_EQ(g.economy.coins, coins + 21);
    EXPECT_EQ(g.economy.inventory.get("seeds"), seeds + 1);
    // The factor drops by 1.5 % for each unit sold, to about 0.913 after six. The coins above
    // still come from the full price, so the drop affects later sales.
    EXPECT_NEAR(g.economy.marketFactor.get("wheat"), std::pow(0.985, 6), 1e-12);
    EXPECT_EQ(g.pendingAutosave, "harvest");
    // No growth step ran, so no care was recorded and the wheat counts as Premium, which is where
    // the 6 units come from.
    EXPECT_EQ(std::count_if(g.floaters.begin(), g.floaters.end(),
                            [](const FloatingText& f) { return f.text == "🌟 Premium! +6 🌾"; }),
              1);

    // Wood goes into the inventory even without a storage, unlike the wheat above, which was sold
    // at once.
    Plot& t = planted(g, 1, 5, "pine_tree");
    t.ready = true;
    const double wood = g.economy.inventory.get("wood");
    ASSERT_TRUE(g.manualHarvest(1, 5));
    EXPECT_EQ(g.economy.inventory.get("wood"), wood + 5);
}

TEST(Soil, SeasonRestFeedsOnlyFallowPlots) {
    Game g = farm();
    Plot& empty = g.addPlotAt(0, 5);
    // Resting adds 10 but stops at 120: 115 becomes 120 and 40 becomes 50. Soil already above
    // that, like the 130 below, is not pulled down. The sown plot gets nothing.
    empty.fertility = 115;
    Plot& low = g.addPlotAt(1, 5);
    low.fertility = 40;
    Plot& full = g.addPlotAt(2, 5);
    full.fertility = 130;
    Plot& sown = planted(g, 3, 5, "wheat");
    sown.fertility = 60;
    // The season turns at the rollover after day 28.
    g.clock.dayNum = 28;
    // A moment before midnight, so one short step crosses into the next day and with it into the
    // next season.
    g.clock.gameHour = 23.99;
    g.updateDayNight(1);
    EXPECT_EQ(g.clock.seasonIdx, 1);
    // Plots are read back by index, in the order they were added, and not through the references
    // taken while more plots were still to come.
    EXPECT_EQ(g.farm.plots[0].fertility, 120);
    EXPECT_EQ(g.farm.plots[1].fertility, 50);
    EXPECT_EQ(g.farm.plots[2].fertility, 130);
    EXPECT_EQ(g.farm.plots[3].fertility, 60);
}

TEST(Soil, OutsideNumbersAreClampedAndNonNumbersAbsent) {
    Game g = farm();
    PlotState s;
    s.cx = 2;
    s.cz = 2;
    s.cropType = "wheat";
    // The values below are each out of range in their own way. Stage 9 comes back as the last
    // stage 3, moisture -20 as 0 and fertility 1e9 as 140. NaN growth is treated as missing and
    // becomes 0.
    s.stage = 9;
    s.growth = std::nan("");
    s.moisture = -20;
    s.fertility = 1e9;
    s.careAll = 10;
    // Good care cannot exceed all care, or the ratio behind the grade would go above 1, so 50 is
    // cut to 10.
    s.careGood = 50;
    const Plot& p = g.restorePlot(s);
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(p.growth, 0);
    EXPECT_EQ(p.moisture, 0);
    // Thirst follows from the restored moisture, without waiting for a growth step.
    EXPECT_TRUE(p.thirsty);
    EXPECT_EQ(p.fertility, 140);
    EXPECT_EQ(p.careGood, 10);
    EXPECT_TRUE(g.world.occupiedCells.contains(2, 2));

    PlotState junk;
    junk.cx = 3;
    // An unknown crop leaves an empty plot instead of dropping the plot. Its stage and ready flag
    // go too, since they mean nothing without a crop.
    junk.cropType = "dragonfruit";
    junk.stage = 2;
    // Infinity is not clamped to 140 like a large number: it counts as missing, so the plot gets
    // the default of 100.
    junk.fertility = std::numeric_limits<double>::infinity();
    junk.ready = true;
    const Plot& q = g.restorePlot(junk);
    EXPECT_FALSE(q.planted());
    EXPECT_EQ(q.stage, -1);
    EXPECT_FALSE(q.ready);
    EXPECT_EQ(q.fertility, 100);
}

TEST(Soil, CareSurvivesARestoreSoARipeCropKeepsItsGrade) {
    Game g = farm();
    PlotState s;
    s.cropType = "wheat";
    s.stage = 3;
    s.growth = 1;
    s.ready = true;
    s.careAll = 60;
    // 30 / 60 = 0.5 is a Normal harvest. If the care were lost on restore, it would read as
    // unobserved and the crop would turn Premium.
    s.careGood = 30;
    Plot& p = g.restorePlot(s);
    // A restored ripe crop is counted at once, with no updateRipeCount call here.
    EXPECT_EQ(g.farm.ripeCount, 1);
    EXPECT_EQ(g.resolveHarvest(p).grade->name, "Normal");
}

TEST(Growth, FrameAndSimStepsRunGrowth) {
    Game g = farm();
    Plot& p = planted(g, 0, 5, "wheat");
    test::runGameSeconds(g, 1.0);
    EXPECT_NEAR(g.farm.plots[0].growth, 1.0 / 60, 1e-9);
    // 20 × 0.05 s is a second game second, on top of the one that passed in frames. Both ways of
    // advancing time must add the same 1/60.
    g.simSteps(20, 0.05);
    EXPECT_NEAR(p.growth, 2.0 / 60, 1e-9);
}

} // namespace
} // namespace bramble
