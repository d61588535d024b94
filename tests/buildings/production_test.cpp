// Production buildings: batches with two cooks, the food cap tested before a batch, weapons
// waiting for a guard, the queue, automatic staffing and machine power.
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/worker_loop.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Raises a building and returns its production record for the test to change. The lookup hands out
// a const pointer; casting that away is allowed because `g` itself is not const.
Producer& producer(Game& g, std::string_view kind, int cx = 6, int cz = 6) {
    const int id = test::raise(g, kind, cx, cz);
    const Producer* p = buildings::producerOfBuilding(g, id);
    EXPECT_NE(p, nullptr) << kind;
    return *const_cast<Producer*>(p);
}

// Water for recipes comes from the towers.
void fillTowers(Game& g, double water) {
    // Adds one more reservoir, filled to its capacity, and leaves those already there alone.
    g.water.reservoirs.push_back(Reservoir{});
    g.water.reservoirs.back().capacity = water;
    g.water.reservoirs.back().water = water;
}

// Fills the roster up to n, counting settlers who are already on it. The tests use it to fix the
// meal target, which is four per settler: 3 give 12 and 10 give 40.
void settlersOnRoster(Game& g, int n) {
    while (static_cast<int>(g.settlers.workers.size()) < n)
        test::adult(g, 40, 40).state = Activity::Living;
}

TEST(Production, TwoCooksMakeTwoMealsPerEightSecondsUntilTheWheatRunsOut) {
    auto g = test::stockedVillage();
    g->setHour(10);
    Producer& p = producer(*g, "cookhouse");
    // These pointers are used after more settlers have joined below, so adding a settler must not
    // move the earlier ones.
    Settler* cooks[2];
    for (int i = 0; i < 2; ++i) {
        // Each cook is created on its own station, so no walking time enters the count.
        const auto spot = buildings::cookSpot(p, i);
        cooks[i] = &test::adult(*g, spot[0], spot[1]);
        ASSERT_TRUE(buildings::bindCook(*g, *cooks[i], p));
    }
    settlersOnRoster(*g, 10); // a meal target of 40
    // At 2 wheat a meal this is enough for ten meals, well below the target, so wheat and not the
    // cap ends the work.
    g->economy.inventory.set("wheat", 20);
    g->economy.inventory.set("meals", 0);
    for (Settler* c : cooks) {
        // Set after binding so that both cooks begin a full batch of 8 s at the same moment.
        c->state = Activity::Cooking;
        c->timer = 8;
    }
    const auto run = [&](double secs) {
        for (double t = 0; t < secs; t += 0.05) settlers::updateWorkers(*g, 0.05);
    };
    // Slightly over 8 s, to allow for the rounding of many 0.05 s steps. Two meals have used 4 of
    // the 20 wheat, and the batches just begun have taken none yet.
    run(8.1);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("meals"), 2);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wheat"), 16);
    // Four more rounds of 8 s use up the wheat after 32 s. The rest of the time shows that nothing
    // is made without it.
    run(40);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("meals"), 10);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wheat"), 0);
    EXPECT_DOUBLE_EQ(g->economy.prodSinceRep, 10);
}

TEST(Production, TheFoodCapIsTestedBeforeABatch) {
    struct Case {
        const char* recipe;
        double meals;
        bool cooks;
        double after;
    };
    // Three settlers: the meal target is 12.
    const Case cases[] = {{"meal", 11, true, 12},
                          {"meal", 12, false, 12},
                          {"pumpkin_pie", 11, true, 14},
                          {"pumpkin_pie", 12, false, 12}};
    for (const Case& c : cases) {
        auto g = test::stockedVillage();
        settlersOnRoster(*g, 3);
        ASSERT_DOUBLE_EQ(buildings::mealTarget(*g), 12);
        Producer& p = producer(*g, "cookhouse");
        ASSERT_TRUE(buildings::setCookhouseRecipe(*g, p, c.recipe));
        // Stocks the inputs of both recipes, and water as well, so that a refusal can only come
        // from the cap.
        for (const char* in : {"wheat", "pumpkin", "flour"}) g->economy.inventory.set(in, 10);
        fillTowers(*g, 10);
        g->economy.inventory.set("meals", c.meals);
        EXPECT_EQ(buildings::canCookhouseCook(*g, p), c.cooks) << c.recipe << " at " << c.meals;
        // Called even where cooking is refused, to show that the stock then stays as it was.
        buildings::cookMeal(*g, p);
        EXPECT_DOUBLE_EQ(g->economy.inventory.get("meals"), c.after) << c.recipe;
    }
}

TEST(Production, WeaponsWaitForAGuardAndRodsDoNot) {
    auto g = test::stockedVillage();
    // Far more than the 2 a sword needs. The status below still says it waits for ingots, though
    // what is lacking is a guard.
    g->economy.inventory.set("iron_ingot", 10);
    Producer& forge = producer(*g, "forge");
    ASSERT_TRUE(buildings::setCookhouseRecipe(*g, forge, "sword"));
    EXPECT_FALSE(buildings::canCookhouseCook(*g, forge));
    EXPECT_EQ(buildings::producerStatus(*g, forge), "Waiting for 2🔩");
    ASSERT_TRUE(buildings::setCookhouseRecipe(*g, forge, "iron_rod"));
    EXPECT_TRUE(buildings::canCookhouseCook(*g, forge));
    // The role alone lifts the block; the ingots are unchanged.
    test::adult(*g, 30, 30).role = "Guard";
    ASSERT_TRUE(buildings::setCookhouseRecipe(*g, forge, "sword"));
    EXPECT_TRUE(buildings::canCookhouseCook(*g, forge));
    // A recipe the building does not offer is refused.
    EXPECT_FALSE(buildings::setCookhouseRecipe(*g, forge, "meal"));
    EXPECT_EQ(forge.recipe, "sword");
}

TEST(Production, AQueueOfSetAmountsRunsInOrderThenStops) {
    auto g = test::stockedVillage();
    Producer& saw = producer(*g, "sawmill");
    // Adds of the recipe that is already last in the queue are merged, so three fives become one
    // entry of 15.
    for (int i = 0; i < 3; ++i) buildings::queueAdd(*g, saw, "planks", 5);
    buildings::queueAdd(*g, saw, "hardwood_planks", 5);
    buildings::queueAdd(*g, saw, "meal", 5); // not a sawmill's: ignored
    ASSERT_EQ(saw.queue.size(), 2u);
    EXPECT_EQ(saw.queue[0].left, 15);
    EXPECT_EQ(saw.queue[1].left, 5);
    g->economy.inventory.set("wood", 100);
    g->economy.inventory.set("hardwood", 100);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(buildings::cookMeal(*g, saw));
    // When the first entry runs out, the building's recipe moves on to that of the next.
    EXPECT_EQ(saw.recipe, "hardwood_planks");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(buildings::cookMeal(*g, saw));
    EXPECT_TRUE(saw.queue.empty());
    EXPECT_EQ(g->toastQueue.back(), "🪚 Sawmill finished its queue.");
    // The set amount is made: no more until the player asks again.
    EXPECT_FALSE(buildings::cookMeal(*g, saw));
    EXPECT_EQ(buildings::producerStatus(*g, saw), "Queue finished");
    // The village starts with 100 planks. Both recipes make planks, 15 from the first entry and 5
    // from the second.
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("planks"), 100 + 20);
    // A new order clears the stop that the finished queue left behind.
    buildings::queueAdd(*g, saw, "planks", 1);
    EXPECT_TRUE(buildings::cookMeal(*g, saw));
}

TEST(Production, RepeatKeepsTheFirstEntryAndAdjustingEmptiesOrIgnores) {
    auto g = test::stockedVillage();
    Producer& saw = producer(*g, "sawmill");
    buildings::queueAdjust(*g, saw, -1); // empty queue: nothing
    EXPECT_TRUE(saw.queue.empty());
    // With nothing queued, turning repeat on puts in the current recipe with an amount of 1.
    buildings::queueToggleRepeat(*g, saw);
    ASSERT_EQ(saw.queue.size(), 1u);
    EXPECT_TRUE(saw.repeat);
    g->economy.inventory.set("wood", 100);
    for (int i = 0; i < 4; ++i) buildings::cookMeal(*g, saw);
    EXPECT_EQ(saw.queue.front().left, 1) << "a repeating entry never counts down";
    buildings::queueClear(*g, saw);
    EXPECT_FALSE(saw.repeat);
    buildings::queueAdd(*g, saw, "planks", 1);
    // Taking 1 from an amount of 1 removes the entry. Unlike a queue that was worked off, this
    // doesn't stop the building.
    buildings::queueAdjust(*g, saw, -1);
    EXPECT_TRUE(saw.queue.empty());
    EXPECT_TRUE(buildings::canCookhouseCook(*g, saw)) << "an emptied queue makes without limit";
}

TEST(Production, AutoStaffingBringsOneHelperAndReleasesItAfterTwentySixIdleSeconds) {
    auto g = test::stockedVillage();
    Producer& p = producer(*g, "cookhouse");
    // Three candidates at 30, 5 and 2 units. The closest one is carrying wood and so isn't free,
    // which leaves the one at 5.
    Settler& far = test::adult(*g, p.x + 30, p.z);
    Settler& near = test::adult(*g, p.x + 5, p.z);
    Settler& busy = test::adult(*g, p.x + 2, p.z);
    busy.carrying = "wood";
    busy.carryQty = 1;
    g->economy.inventory.set("wheat", 10);
    g->economy.inventory.set("meals", 0);
    buildings::tickAutoStaff(*g, 2);
    ASSERT_EQ(p.cooks, std::vector<int>{near.id}) << "the nearest free settler steps in";
    EXPECT_EQ(near.role, "Cook");
    EXPECT_EQ(far.workplace, 0);
    // No work: a worker goes after 13 quiet passes, not 12.
    g->economy.inventory.set("wheat", 0);
    // Each pass stands for 2 s, so twelve make 24 s and the thirteenth reaches the 26 s at which
    // the cook is let go.
    for (int i = 0; i < 12; ++i) buildings::tickAutoStaff(*g, 2);
    EXPECT_EQ(p.cooks.size(), 1u);
    buildings::tickAutoStaff(*g, 2);
    EXPECT_TRUE(p.cooks.empty());
    EXPECT_EQ(near.role, "Settler");
    EXPECT_EQ(near.workplace, 0);
}

TEST(Production, MachinePowerMakesBatchesWithoutAWorker) {
    auto g = test::stockedVillage();
    Producer& mill = producer(*g, "mill");
    g->economy.inventory.set("wheat", 100);
    // The inventory's water is emptied so that it can't be mistaken for the source the mill draws
    // on.
    g->economy.inventory.set("water", 0);
    mill.powered = true;
    mill.poweredBy = "windmill";
    // Resets the flour, runs the given time in steps of 0.05 s and returns what was made, so each
    // call counts only its own output. The batch timer is not reset and carries over between
    // calls.
    const auto flourAfter = [&](double secs) {
        g->economy.inventory.set("flour", 0);
        for (double t = 0; t < secs; t += 0.05) buildings::tickAutoStaff(*g, 0.05);
        return g->economy.inventory.get("flour");
    };
    // Flour needs water from the towers: none, no batch.
    EXPECT_DOUBLE_EQ(flourAfter(10), 0);
    fillTowers(*g, 100);
    // Starts a whole batch, whatever the dry run left on the timer. 3.8 s is long enough for one
    // batch of 3.75 s and too short for a second.
    mill.prodTimer = 6;
    EXPECT_DOUBLE_EQ(flourAfter(3.8), 1) << "6 s at 1.6x is 3.75 s";
    mill.poweredBy = "treadwheel";
    EXPECT_DOUBLE_EQ(flourAfter(10), 0) << "a treadwheel still needs a worker";
}

} // namespace
} // namespace bramble
