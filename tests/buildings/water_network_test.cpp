// The water network: which store gives and takes water, pump yields, bucket runs, rain,
// evaporation, troughs, auto-waterers, tower upgrades and saves.
#include "game/buildings/placement.hpp"
#include "game/buildings/water.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/water_duty.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using namespace buildings;

// Turns world metres into a cell, so the building stands at that cell's position and not exactly
// at (x, z). The reference points into the game's finished list; callers pass it straight to a
// place function instead of keeping it while more buildings are added.
const Building& stand(Game& g, std::string_view key, double x, double z) {
    return test::standBuilding(g, key, worldToCell(x), worldToCell(z));
}

// Sets the water after placement, so a test picks its own level whatever the store starts with.
// Tests with several towers keep the id and look the store up again with findReservoir, because a
// reference may not outlive the next placement.
Reservoir& tower(Game& g, double x, double z, double water) {
    Reservoir& r = placeReservoir(g, stand(g, "reservoir", x, z), false, true);
    r.water = water;
    return r;
}

// Capacity follows the rank at the moment of building: 120 at rank 0, 250 at rank 1, and the early
// tower keeps its 120 when the rank rises. An upgrade sets the tier's own figure instead of adding
// to the old one, so both end at 320.
TEST(WaterNetwork, TowerCapacityIsFixedWhenBuiltAndUpgradesRaiseIt) {
    auto g = test::stockedVillage();
    const int early = tower(*g, 0, 0, 0).id;
    g->economy.rankIdx = 1;
    const int later = tower(*g, 10, 0, 0).id;
    EXPECT_DOUBLE_EQ(findReservoir(*g, early)->capacity, 120);
    EXPECT_DOUBLE_EQ(findReservoir(*g, later)->capacity, 250);
    for (int id : {early, later}) {
        const UpgradeOutcome up = upgradeReservoir(*g, id);
        EXPECT_TRUE(up.upgraded) << up.message;
        EXPECT_DOUBLE_EQ(findReservoir(*g, id)->capacity, 320);
    }
    // The early tower is on its second tier by now and the rank is still 1, so the next tier is
    // refused for rank.
    const UpgradeOutcome locked = upgradeReservoir(*g, early);
    EXPECT_FALSE(locked.upgraded);
    EXPECT_EQ(locked.message, "🛢️ The Grand Cistern unlocks at Town rank.");
    // Rank 3 clears the rank lock and the ingots are emptied, so the refusal that remains is the
    // one about cost.
    g->economy.rankIdx = 3;
    g->economy.inventory.set("iron_ingot", 0);
    EXPECT_EQ(upgradeReservoir(*g, early).message,
              "🛢️ Need 16🪨 4🔩 to build the Grand Cistern.");
}

// Two orders of drawing on the same three towers: without a position the fullest gives first, with
// a position the nearest does and the next nearest makes up the rest. The levels carry over from
// one draw to the next, so the steps can't be reordered.
TEST(WaterNetwork, DrawingTakesNearestFirstOrFullestFirst) {
    auto g = test::stockedVillage();
    const int a = tower(*g, 0, 0, 5).id, b = tower(*g, 30, 0, 30).id, c = tower(*g, 60, 0, 8).id;
    // Tower b, with 30, covers all 10 alone, so it is the one id listed and drops to 20.
    const WaterDraw any = drawReservoirWaterAny(*g, 10);
    EXPECT_DOUBLE_EQ(any.taken, 10);
    EXPECT_EQ(any.from, std::vector<int>{b});
    EXPECT_DOUBLE_EQ(findReservoir(*g, b)->water, 20);
    // From x = 58 tower c is 2 m away and gives its 8; b, 28 m away, gives the other 4 and falls
    // from 20 to 16. Tower a, 58 m away, isn't touched.
    EXPECT_DOUBLE_EQ(drawReservoirWater(*g, 58, 0, 12), 12) << "8 from the nearest, 4 next";
    EXPECT_DOUBLE_EQ(findReservoir(*g, c)->water, 0);
    EXPECT_DOUBLE_EQ(findReservoir(*g, b)->water, 16);
    EXPECT_DOUBLE_EQ(findReservoir(*g, a)->water, 5);
    // Asking for more than there is isn't an error: the draw returns what it got, 5 + 0 + 16 = 21.
    EXPECT_DOUBLE_EQ(drawReservoirWater(*g, 0, 0, 100), 21) << "all there is";
}

TEST(WaterNetwork, PumpYieldsBySeasonDrySpellAndPower) {
    auto g = test::stockedVillage();
    struct Row {
        int season;
        bool dry, powered;
        double base, expected;
    };
    // A dry spell brings both base amounts down to 2. Power lifts the pump trip to 9 in summer,
    // against the 6 an unpowered trip brings in the trough test below.
    for (const Row& r : {Row{1, false, false, WELL_STROKE, 9}, Row{3, false, false, WELL_STROKE, 5},
                         Row{1, true, false, WELL_STROKE, 2}, Row{1, false, true, PUMP_TRIP, 9},
                         Row{1, true, false, PUMP_TRIP, 2}}) {
        // pumpAmount reads season and dry spell from the game, so both are written for each row;
        // otherwise the dry third row would spoil the powered fourth.
        g->clock.seasonIdx = r.season;
        g->weather.drySpell = r.dry;
        EXPECT_DOUBLE_EQ(pumpAmount(*g, r.base, r.powered), r.expected)
            << r.season << " " << r.dry << " " << r.powered;
    }
}

// A run starts only if the well can keep 10 and still give at least 8, hence the 18. The bucket
// holds 20: from 50 the spare is 40, but 20 go and 30 stay.
TEST(WaterNetwork, BucketRunsNeedEighteenAndLeaveTen) {
    auto g = test::stockedVillage();
    tower(*g, 20, 0, 0);
    Well& w = placeWell(*g, stand(*g, "well", 0, 0), true);
    settlers::FarmhandOptions o;
    o.silent = true;
    Settler& s = *settlers::addFarmhand(*g, 0, o);
    struct Row {
        double water, bucket, left;
    };
    for (const Row& r : {Row{17, 0, 17}, Row{18, 8, 10}, Row{50, 20, 30}}) {
        w.water = r.water;
        // The load stays on the settler after a haul. Clearing it before each row makes the
        // quantity read below this row's own.
        s.carrying.clear();
        s.carryQty = 0;
        EXPECT_EQ(settlers::tryWellHaul(*g, s, w), r.bucket > 0) << r.water;
        EXPECT_DOUBLE_EQ(s.carryQty, r.bucket) << r.water;
        EXPECT_DOUBLE_EQ(w.water, r.left) << r.water;
    }
}

TEST(WaterNetwork, APumpTripServesALowTroughFirstWithAtMostItsRoom) {
    auto g = test::stockedVillage();
    // A Pump House on the bank of the river, a tower with room, a trough at 40 % of 10.
    double x = 0, z = 0;
    // Steps along x = 0 a metre at a time until a point is close enough to water for a pump; the
    // loop body is empty because the condition does the work. Running out at 200 means nothing was
    // found, which the assertion below catches.
    for (z = 0; z < 200 && !nearWaterSource(*g, 0, z); z += 1) {}
    ASSERT_LT(z, 200) << "no river on the line x = 0";
    tower(*g, 0, 0, 0);
    Trough& t = placeTrough(*g, stand(*g, "trough", 20, 0), true);
    // A capacity of 10 makes the shares easy to read: 4 is 40 %, 8 is 80 %.
    t.capacity = 10;
    t.water = 4;
    PostOptions o;
    o.job = "water";
    settlers::placeWorkerPost(*g, 0, x, z, g->heightAt(x, z), {{0, worldToCell(z)}}, 45, o);
    // With the timer at zero the next tick generates tasks at once, even though that tick passes
    // no time.
    g->settlers.taskGenTimer = 0;
    settlers::tickTasks(*g, 0);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_FALSE(g->settlers.tasks.empty());
    settlers::FarmhandOptions fo;
    fo.silent = true;
    Settler& s = *settlers::addFarmhand(*g, 0, fo);
    g->clock.seasonIdx = 1; // summer: a trip of 6
    settlers::startTask(*g, s, g->settlers.tasks.front());
    // Forcing the working state skips the walk to the pump, so performTask goes directly to the
    // end of the trip and picks where the water goes.
    s.state = Activity::Working;
    settlers::performTask(*g, s);
    EXPECT_EQ(s.state, Activity::ToTrough);
    // The summer trip of 6 just fills the trough's room, 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(s.carryQty, 6);
    t.water = 8; // room for 2: the trip carries what fits
    // Empties the hands left full by the first trip before the front task is started again.
    settlers::dropCarry(s);
    settlers::startTask(*g, s, g->settlers.tasks.front());
    s.state = Activity::Working;
    settlers::performTask(*g, s);
    EXPECT_EQ(s.state, Activity::ToReservoir) << "a trough at 80 % is not low";
}

TEST(WaterNetwork, AWaterSourceIsFoundWithinNineMetresOnly) {
    auto g = test::stockedVillage();
    // The first water on the line x = 0, walking towards +z in small steps.
    double water = 0;
    while (water < 300 && g->heightAt(0, water) >= DRY_GROUND_Y) water += 0.01;
    ASSERT_LT(water, 300);
    // The walk can overshoot the water's edge by up to its 0.01 step; the 0.05 left below nine
    // metres is wider than that, so the check doesn't depend on where the step fell.
    EXPECT_TRUE(nearWaterSource(*g, 0, water - 8.95));
    EXPECT_FALSE(nearWaterSource(*g, 0, water - 9.5));
}

TEST(WaterNetwork, RainFillsBarrelsAndDrySpellsEmptyOpenTowersOnly) {
    auto g = test::stockedVillage();
    const int open = tower(*g, 0, 0, 30).id;
    const int big = tower(*g, 10, 0, 30).id;
    // Writes the tier directly, without upgradeReservoir, so no cost or rank is involved. The
    // second tier is what keeps this tower's water through the dry spell.
    findReservoir(*g, big)->tier = 2;
    const int barrel = placeReservoir(*g, stand(*g, "rain_barrel", 20, 0), true, true).id;
    const auto water = [&](int id) { return findReservoir(*g, id)->water; };
    g->weather.drySpell = true;
    // 3600 ticks of 0.05 s make 180 s; at one unit every 6 s that is 30, exactly what the open
    // tower held.
    for (int i = 0; i < 180 * 20; ++i) tickWells(*g, 0.05);
    EXPECT_DOUBLE_EQ(water(open), 0) << "one every 6 s";
    EXPECT_DOUBLE_EQ(water(big), 30);
    EXPECT_DOUBLE_EQ(water(barrel), 0);
    g->weather.drySpell = false;
    g->weather.raining = true;
    // 31 s hold ten full spells of 3 s, so 10 x 2 = 20, with a second to spare for rounding in the
    // summed steps.
    for (int i = 0; i < 31 * 20; ++i) tickWells(*g, 0.05);
    EXPECT_DOUBLE_EQ(water(barrel), 20) << "2 every 3 s";
    EXPECT_DOUBLE_EQ(water(open), 0) << "towers are filled by hand";
}

TEST(WaterNetwork, TroughsDrainOnlyWithAnimalsNearby) {
    auto g = test::stockedVillage();
    Trough& t = placeTrough(*g, stand(*g, "trough", 0, 0), true);
    t.water = 1;
    // Ten seconds without an animal, longer than the eight that empty the trough below, so the
    // unchanged level means something.
    for (int i = 0; i < 200; ++i) tickWells(*g, 0.05);
    EXPECT_DOUBLE_EQ(t.water, 1);
    Critter cow;
    cow.kind = "cow";
    cow.x = 3;
    g->world.critters.push_back(cow);
    // 161 ticks come to 8.05 s; the extra tick carries the summed steps past the 8 s mark. With
    // the trough empty, the cow beside it counts as unwatered.
    for (int i = 0; i < 8 * 20 + 1; ++i) tickWells(*g, 0.05);
    EXPECT_DOUBLE_EQ(t.water, 0);
    EXPECT_FALSE(animalWatered(*g, 3, 0));
}

TEST(WaterNetwork, ASprinklerWatersTheDriestPlotFirstWhileTheTowersHoldAny) {
    auto g = test::stockedVillage();
    tower(*g, 30, 30, 2);
    const AutoWaterer& a = placeAutoWaterer(*g, stand(*g, "sprinkler", 0, 0), "sprinkler", true);
    ASSERT_DOUBLE_EQ(a.range, 6);
    // Cells are 2 m wide, so the plots lie 2, 4 and 2 m from the sprinkler, all inside its range
    // of 6. The driest is neither the nearest nor the first added, so only a choice by moisture
    // passes.
    for (int cx : {1, 2, -1}) g->sowPlot(g->addPlotAt(cx, 0));
    g->findPlot(1, 0)->moisture = 20;
    g->findPlot(2, 0)->moisture = 10; // 4 m away: the driest
    g->findPlot(-1, 0)->moisture = 25;
    // Just over two seconds lets the sprinkler act once: one plot is watered and the other two
    // wait, even with the long step.
    tickWells(*g, 2.01);
    EXPECT_DOUBLE_EQ(g->findPlot(2, 0)->moisture, 100) << "even 2 water is a full watering";
    EXPECT_DOUBLE_EQ(g->findPlot(1, 0)->moisture, 20);
    EXPECT_DOUBLE_EQ(totalReservoirWater(*g), 0);
    tickWells(*g, 2.01);
    EXPECT_DOUBLE_EQ(g->findPlot(1, 0)->moisture, 20) << "no water left";
}

TEST(WaterNetwork, ADryWellIsATapWhileTheTowersHoldWater) {
    auto g = test::stockedVillage();
    Well& w = placeWell(*g, stand(*g, "well", 0, 0), true);
    // The well has no water of its own at this point, and with no tower standing there is nothing
    // to draw on.
    EXPECT_EQ(nearestWellWithWater(*g, 0, 0), nullptr);
    tower(*g, 40, 0, 5);
    EXPECT_EQ(nearestWellWithWater(*g, 0, 0), &w);
}

// Goes through dumped text and back, so only what the document really carries can pass. The four
// stores hold different amounts (77, 12, 33, 4), which would show up a mix-up between them.
TEST(WaterNetwork, StoresComeBackFromASaveWithTheirWater) {
    auto g = test::stockedVillage();
    g->economy.rankIdx = 1;
    // The tower gets its 77 before the upgrade, so the later check also covers that upgrading
    // keeps the water.
    upgradeReservoir(*g, tower(*g, 0, 0, 77).id);
    placeReservoir(*g, stand(*g, "rain_barrel", 10, 0), true, true).water = 12;
    placeWell(*g, stand(*g, "well", 20, 0), true).water = 33;
    placeTrough(*g, stand(*g, "trough", 30, 0), true).water = 4;
    placeAutoWaterer(*g, stand(*g, "channel", 40, 0), "channel", true);
    const SaveDocument doc = SaveDocument::parse(serializeFarm(*g, 0).dump());
    Game back(2);
    ASSERT_TRUE(applyFarm(back, doc));
    // Sizes are asserted before indexing, as a missing entry would be read out of bounds. Stores
    // come back in the order they were placed: tower first, then barrel.
    ASSERT_EQ(back.water.reservoirs.size(), 2u);
    EXPECT_EQ(back.water.reservoirs[0].tier, 2);
    EXPECT_DOUBLE_EQ(back.water.reservoirs[0].capacity, 320);
    EXPECT_DOUBLE_EQ(back.water.reservoirs[0].water, 77);
    EXPECT_TRUE(back.water.reservoirs[1].rainBarrel);
    EXPECT_DOUBLE_EQ(back.water.reservoirs[1].water, 12);
    ASSERT_EQ(back.water.wells.size(), 1u);
    EXPECT_DOUBLE_EQ(back.water.wells[0].water, 33);
    ASSERT_EQ(back.water.troughs.size(), 1u);
    EXPECT_DOUBLE_EQ(back.water.troughs[0].water, 4);
    ASSERT_EQ(back.water.autoWaterers.size(), 1u);
    EXPECT_EQ(back.water.autoWaterers[0].kind, "channel");
}

} // namespace
} // namespace bramble
