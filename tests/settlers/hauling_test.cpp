// What finished work yields and how it reaches storage: felling, the endless quarry, harvests,
// block orders, carrying, full storages, ground piles and the chain into nearby work.
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/water_duty.hpp"
#include "game/world/blocks.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Puts one or two settlers at a time through felling, digging, depositing, fetching piles and
// carrying water in a real Game, and reads back hands, stock and state. Tests start from a stocked
// village, often set carrying, carryQty and state by hand to begin mid-haul, then call one
// behaviour function or loop stepAdult in steps of 0.05 s. Goods can end in a storage, on the
// ground, in the loose inventory or in coins, so each test measures the place it expects to
// change. raiseStorage looks the storage up by the id finishConstruction returns, not the
// placement's id, and hands back an index into storage.storages.
int raiseStorage(Game& g, int cx, int cz) {
    const auto r = buildings::commitBuildAt(g, *buildDefByKey("storage"), cx, cz, 0);
    EXPECT_TRUE(r.placed) << r.message.value_or("");
    return buildings::storageIndexOf(g, buildings::finishConstruction(g, r.id));
}

// The settler works the task as if its timer had just run out.
void finishTask(Game& g, Settler& s, const Task& t) {
    // The order matters: performTask is given no task, so it can only work on what startTask has
    // stored on the settler. The state is forced afterwards, which skips both the walk and the
    // work timer.
    settlers::startTask(g, s, t);
    s.state = Activity::Working;
    settlers::performTask(g, s);
}

// Copies the node's id and position instead of keeping a reference, because performing the task
// may remove the node.
Task gatherTask(const ResourceNode& n) {
    Task t;
    t.type = TaskType::Gather;
    t.node = n.id;
    t.x = n.x;
    t.z = n.z;
    return t;
}

TEST(TaskEffects, FellingATreeOfTenCarriesFourAndLeavesPilesOfFourAndTwo) {
    auto g = test::stockedVillage();
    // Only the id is kept, since the node itself is gone once the work is done and must be looked
    // up again.
    const int tree = g->spawnNode("tree", 30, 30, 10).id;
    Settler& s = test::adult(*g, 31, 30);
    finishTask(*g, s, gatherTask(*g->findNode(tree)));
    EXPECT_EQ(s.carrying, "wood");
    EXPECT_DOUBLE_EQ(s.carryQty, 4);
    EXPECT_EQ(s.state, Activity::ToStorage);
    EXPECT_EQ(g->findNode(tree), nullptr) << "a felled tree is gone";
    // Of the 10 wood, 4 go into the hands and the other 6 fall as piles of at most 4, the full one
    // first: 4, then 2.
    ASSERT_EQ(g->buildings.groundItems.size(), 2u);
    EXPECT_DOUBLE_EQ(g->buildings.groundItems[0].qty, 4);
    EXPECT_DOUBLE_EQ(g->buildings.groundItems[1].qty, 2);
}

TEST(TaskEffects, AQuarryNeverRunsOutAndOtherNodesShrink) {
    auto g = test::stockedVillage();
    const int quarry = g->spawnNode("quarry", 30, 30).id;
    const int rock = g->spawnNode("stone", 40, 30, 6).id;
    // The quarry's starting amount is read rather than written as a number, so the test holds
    // whatever a quarry is given when spawned.
    const double full = g->findNode(quarry)->amount;
    Settler& s = test::adult(*g, 31, 30);
    for (int trip = 0; trip < 3; ++trip) {
        finishTask(*g, s, gatherTask(*g->findNode(quarry)));
        EXPECT_DOUBLE_EQ(s.carryQty, 4);
        // Emptying the hands between trips makes each carryQty the yield of that trip alone.
        settlers::dropCarry(s);
    }
    EXPECT_DOUBLE_EQ(g->findNode(quarry)->amount, full);
    // The rock of 6 gives 4 and keeps 2. The next trip can take only those 2, and reaching nothing
    // removes the node.
    finishTask(*g, s, gatherTask(*g->findNode(rock)));
    EXPECT_DOUBLE_EQ(g->findNode(rock)->amount, 2);
    settlers::dropCarry(s);
    finishTask(*g, s, gatherTask(*g->findNode(rock)));
    EXPECT_DOUBLE_EQ(s.carryQty, 2);
    EXPECT_EQ(g->findNode(rock), nullptr) << "worked out";
}

TEST(TaskEffects, DigOrdersCarryTheBlockAndSurveysReport) {
    auto g = test::stockedVillage();
    // The block to dig lies one below colTopY. Its kind is read before the work, because the cell
    // holds Air afterwards and the expected drop could no longer be told from it.
    const int bx = 30, bz = 30, top = g->world.voxel.colTopY(bx, bz) - 1;
    const Block was = g->world.voxel.block(bx, top, bz);
    DesignationTarget d;
    d.hasBlock = true;
    d.bx = bx;
    d.by = top;
    d.bz = bz;
    // The order's position is the middle of the block, while bx, by and bz name the block itself.
    d.x = bx + 0.5;
    d.z = bz + 0.5;
    d.silent = true;
    ASSERT_TRUE(settlers::markDig(*g, d));
    Settler& s = test::adult(*g, bx, bz + 2);
    Task t;
    // The task comes from pickTask rather than being built by hand, so this also proves that a
    // marked dig order is offered to a settler standing near it.
    ASSERT_TRUE(settlers::pickTask(*g, s, t));
    finishTask(*g, s, t);
    EXPECT_EQ(g->world.voxel.block(bx, top, bz), Block::Air);
    EXPECT_EQ(s.carrying, blockDrop(was));
    EXPECT_TRUE(g->settlers.designations.empty()) << "done orders go";
    const std::string report = g->surveyReport(worldToCell(bx), worldToCell(bz));
    // Finding the text at position 0 with rfind is a test for how the report begins; what follows
    // depends on the ground.
    EXPECT_EQ(report.rfind("🔎 Survey: ", 0), 0u) << report;
    EXPECT_EQ(report.back(), '.');
}

TEST(Hauling, ADepositThatFitsHalfWarnsAndWalksOnWithTheRest) {
    auto g = test::stockedVillage();
    const int idx = raiseStorage(*g, 10, 10);
    Storage& st = g->storage.storages[std::size_t(idx)];
    // Filling the storage to three below its cap leaves room for 3 of the 6 carried, so 3 go in
    // and 3 stay in hand.
    buildings::changeStored(*g, idx, "stone", buildings::storageCap(*g, st) - 3);
    Settler& s = test::adult(*g, st.x, st.z + 4);
    s.carrying = "stone"; // a material: it does not sell
    s.carryQty = 6;
    s.state = Activity::Depositing;
    settlers::depositToStorage(*g, s);
    EXPECT_DOUBLE_EQ(s.carryQty, 3);
    EXPECT_EQ(s.state, Activity::ToStorage);
    EXPECT_TRUE(test::hasToast(*g, "📦 Storage full — build more storage to keep up!"));

    // Nowhere has room: after a short wait the rest joins the loose stock.
    const double loose = g->economy.inventory.get("stone");
    // At 0.05 s a step, 200 steps allow 10 s for the wait. The loop ends early once the hands are
    // empty, and the bound keeps a broken wait from hanging the test.
    for (int i = 0; i < 200 && !s.carrying.empty(); ++i)
        settlers::onToStorage(*g, s, 0.05, s.speed);
    EXPECT_TRUE(s.carrying.empty());
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("stone"), loose + 3);
}

TEST(Hauling, SellableGoodsWithNoRoomAreSoldOnTheSpot) {
    auto g = test::stockedVillage();
    const int idx = raiseStorage(*g, 10, 10);
    Storage& st = g->storage.storages[std::size_t(idx)];
    // The storage is filled to the brim with stone, so not even part of the wheat can be
    // deposited.
    buildings::changeStored(*g, idx, "stone", buildings::storageCap(*g, st));
    Settler& s = test::adult(*g, st.x, st.z + 4);
    s.carrying = "wheat";
    s.carryQty = 5;
    const double coins = g->economy.coins;
    // One step is enough: goods that sell do not go through the wait that stone does. The price is
    // not fixed here, only that coins rise.
    settlers::onToStorage(*g, s, 0.05, s.speed);
    EXPECT_TRUE(s.carrying.empty());
    EXPECT_GT(g->economy.coins, coins);
    EXPECT_EQ(s.state, Activity::Returning);
}

TEST(Hauling, WithoutAnyStorageGoodsJoinTheLooseStockAndPilesWait) {
    auto g = test::stockedVillage();
    Settler& s = test::adult(*g, 5, 5);
    buildings::spawnGroundItem(*g, "wood", 4, 8, 5);
    EXPECT_FALSE(settlers::claimGroundItem(*g, s)) << "nobody fetches piles with no storage";
    s.carrying = "wheat";
    s.carryQty = 2;
    const double before = g->economy.inventory.get("wheat");
    // With no storage to walk to, a single step moves both wheat into the inventory.
    settlers::onToStorage(*g, s, 0.05, s.speed);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wheat"), before + 2);
}

TEST(Hauling, OfTwoPilesEquallyNearTheEarlierIsFetched) {
    auto g = test::stockedVillage();
    raiseStorage(*g, 10, 10);
    Settler& s = test::adult(*g, 40, 40);
    // The piles lie at x 44 and 36 with the settler at 40, so both are exactly 4 m away and only
    // the order of spawning can decide. A change to the search that lets a later equal distance
    // win would break this.
    const int first = buildings::spawnGroundItem(*g, "wood", 4, 44, 40).id;
    buildings::spawnGroundItem(*g, "wood", 4, 36, 40);
    ASSERT_TRUE(settlers::claimGroundItem(*g, s));
    EXPECT_EQ(s.groundTarget, first);
}

TEST(Hauling, PilesAreFetchedOneSettlerEachAndStored) {
    auto g = test::stockedVillage();
    g->setHour(9);
    const int idx = raiseStorage(*g, 10, 10);
    const Storage& st = g->storage.storages[std::size_t(idx)];
    buildings::spawnGroundItem(*g, "wood", 4, st.x + 8, st.z + 6);
    Settler& a = test::adult(*g, st.x + 6, st.z + 6);
    Settler& b = test::adult(*g, st.x + 6, st.z + 7);
    ASSERT_TRUE(settlers::claimGroundItem(*g, a));
    EXPECT_FALSE(settlers::claimGroundItem(*g, b)) << "one pile, one carrier";
    // Up to 1200 steps of 0.05 s give the carrier a minute to fetch, walk and deposit. Idle or
    // Returning marks the end of the haul.
    for (int i = 0; i < 20 * 60 && a.state != Activity::Idle && a.state != Activity::Returning; ++i)
        settlers::stepAdult(*g, a, 0.05, a.speed);
    EXPECT_TRUE(g->buildings.groundItems.empty());
    EXPECT_DOUBLE_EQ(st.stored.get("wood"), 4);
}

TEST(Hauling, AfterAHaulTheNextNearbyTaskIsTakenAtOnce) {
    auto g = test::stockedVillage();
    g->setHour(9);
    g->addPlotAt(3, 3);
    // A zero timer and a tick of zero seconds make the task list fill at once, without any game
    // time passing.
    g->settlers.taskGenTimer = 0;
    settlers::tickTasks(*g, 0);
    Settler& near = test::adult(*g, 8, 6);
    settlers::finishHaul(*g, near);
    EXPECT_EQ(near.state, Activity::ToTask);
    // Giving the task back frees it for others, so the second settler is turned away by distance
    // and not because the work is taken. The plot is near (6, 6), about 2 m from the first settler
    // and over 100 m from the second.
    settlers::abandonTask(*g, near);
    Settler& far = test::adult(*g, 80, 80);
    settlers::finishHaul(*g, far);
    EXPECT_EQ(far.state, Activity::Returning) << "work beyond 24 m is left for later";
    EXPECT_TRUE(far.reservedCell.empty());
}

TEST(Hauling, ACarrierThatGetsNoCloserLeavesItsLoadInTheStockAndSaysSoOnce) {
    auto g = test::stockedVillage();
    g->setHour(9);
    const int idx = raiseStorage(*g, 10, 10);
    const Storage& st = g->storage.storages[std::size_t(idx)];
    // Reserving room first keeps the reference to the first settler valid when the second is
    // added.
    g->settlers.workers.reserve(4);
    Settler& a = test::adult(*g, st.x + 30, st.z);
    Settler& b = test::adult(*g, st.x + 30, st.z + 3);
    for (Settler* s : {&a, &b}) {
        s->carrying = "stone";
        s->carryQty = 3;
        s->state = Activity::ToStorage;
        s->speed = 0; // it walks and walks and gets nowhere
    }
    const double stone = g->economy.inventory.get("stone");
    // Steps both carriers in turn through the same stretch of time, so they reach the give-up
    // limit together and the single message can be checked.
    const auto play = [&](double secs) {
        for (int i = 0; i < int(secs / 0.05); ++i)
            for (Settler* s : {&a, &b}) settlers::stepAdult(*g, *s, 0.05, 0);
    };
    play(settlers::WALK_GIVE_UP_SECS / 2);
    EXPECT_EQ(a.carrying, "stone") << "half a minute is not yet given up";
    // Together with the first half this makes two and a half times the limit, well past the point
    // of giving up.
    play(2 * settlers::WALK_GIVE_UP_SECS);
    EXPECT_TRUE(a.carrying.empty());
    EXPECT_TRUE(b.carrying.empty());
    EXPECT_NE(a.state, Activity::ToStorage);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("stone"), stone + 6) << "nothing is lost";
    int told = 0;
    for (const std::string& t : test::allToasts(*g))
        if (t.find("can’t reach a storage") != std::string::npos) ++told;
    EXPECT_EQ(told, 1) << "two carriers giving up together are one message";
}

TEST(Hauling, ALoadIsSetDownBeforeAnyNewOneAndOnAChangeOfPlan) {
    auto g = test::stockedVillage();
    Settler& s = test::adult(*g, 5, 5);
    const double dirt = g->economy.inventory.get("dirt");
    s.carrying = "dirt";
    s.carryQty = 1;
    // The hands hold one kind of load, so takeLoad first returns the 1 dirt to the inventory and
    // then takes up the 3 wheat.
    settlers::takeLoad(*g, s, "wheat", 3);
    EXPECT_EQ(s.carrying, "wheat");
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("dirt"), dirt + 1) << "the block went back";
    // Measured after the wheat was taken up, so the gain of 3 can only come from divert.
    const double wheat = g->economy.inventory.get("wheat");
    s.state = Activity::ToTask;
    settlers::divert(*g, s); // a need comes first
    EXPECT_TRUE(s.carrying.empty());
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wheat"), wheat + 3);
}

TEST(WaterCarriers, WaterOnItsWayCountsAgainstTheTowersRoom) {
    auto g = test::stockedVillage();
    Reservoir& r =
        buildings::placeReservoir(*g, test::standBuilding(*g, "reservoir", 10, 0), false, true);
    // The tower has room for exactly 7, which caps the first bucket. That water is still in the
    // carrier's hands, yet towerRoomLeft already falls to 0, so two carriers cannot both set out
    // for the same space.
    r.water = r.capacity - 7;
    Well& w = buildings::placeWell(*g, test::standBuilding(*g, "well", 0, 0), true);
    w.water = 50;
    g->settlers.workers.reserve(4);
    Settler& first = test::adult(*g, 2, 2);
    ASSERT_TRUE(settlers::tryWellHaul(*g, first, w));
    EXPECT_DOUBLE_EQ(first.carryQty, 7) << "a bucket no bigger than the room";
    EXPECT_DOUBLE_EQ(settlers::towerRoomLeft(*g), 0);
    Settler& second = test::adult(*g, 2, 3);
    EXPECT_FALSE(settlers::tryWellHaul(*g, second, w)) << "the room is spoken for";
    // 50 less the first bucket of 7 is 43: the refused second attempt must draw nothing from the
    // well.
    EXPECT_DOUBLE_EQ(w.water, 43);
}

TEST(WaterCarriers, AtFullTowersWellWaterGoesBackAndRiverWaterWaitsWithNeedsFirst) {
    auto g = test::stockedVillage();
    g->setHour(9);
    Reservoir& r =
        buildings::placeReservoir(*g, test::standBuilding(*g, "reservoir", 10, 0), false, true);
    r.water = r.capacity;
    Well& w = buildings::placeWell(*g, test::standBuilding(*g, "well", 0, 0), true);
    w.water = 20;
    g->settlers.workers.reserve(4);
    Settler& pumper = test::adult(*g, 8, 4);
    // The well id on the settler is what tells well water from river water when the towers are
    // full. With it set, the 6 carried go back and the well rises from 20 to 26.
    pumper.well = w.id;
    settlers::takeLoad(*g, pumper, "water", 6);
    pumper.state = Activity::ToReservoir;
    for (int i = 0; i < 20 * 30 && pumper.carrying == "water"; ++i)
        settlers::stepAdult(*g, pumper, 0.05, pumper.speed);
    EXPECT_TRUE(pumper.carrying.empty());
    EXPECT_DOUBLE_EQ(w.water, 26) << "poured back into its well, not away";

    Settler& hand = test::adult(*g, 8, 6); // a Pump House's water, from the river
    settlers::takeLoad(*g, hand, "water", 6);
    hand.state = Activity::ToReservoir;
    // Ten seconds of steps with full towers and no source well: the load must be neither lost nor
    // put down.
    for (int i = 0; i < 20 * 10; ++i) settlers::stepAdult(*g, hand, 0.05, hand.speed);
    EXPECT_EQ(hand.state, Activity::ToReservoir) << "it waits for room";
    EXPECT_EQ(hand.carrying, "water");
    // Low thirst is set only after the wait has been seen to hold, so the change to GoingToDrink
    // in the very next step is due to the need.
    hand.thirst = 10;
    settlers::stepAdult(*g, hand, 0.05, hand.speed);
    EXPECT_EQ(hand.state, Activity::GoingToDrink) << "waiting holds no need off";
    EXPECT_TRUE(hand.carrying.empty());
}

} // namespace
} // namespace bramble
