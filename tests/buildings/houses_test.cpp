// Houses: beds handed out in house order, the upgrade's costs and footprints, and demolition's
// rehousing.
#include "game/buildings/demolish.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/settlers/roster.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// The lookup by building gives a read-only house, so its id is used to fetch the same record for
// writing. The building must hold a house, since the result is dereferenced.
House& houseOf(Game& g, int buildingId) {
    const House* h = buildings::houseOfBuilding(g, buildingId);
    EXPECT_NE(h, nullptr);
    return *buildings::findHouse(g, h->id);
}

// Beds add up as 1 + 1 + 2 = 4, so the first four adults are housed as they arrive and the fifth
// keeps home 0, which means no home.
TEST(Houses, TwoTentsAndACottageSleepFourAndTheFifthWaitsForABed) {
    auto g = test::stockedVillage();
    test::raise(*g, "house", 10, 10, 1);
    test::raise(*g, "house", 14, 10, 1);
    test::raise(*g, "house", 20, 10, 2);
    EXPECT_EQ(buildings::houseSlots(*g), 4);
    std::vector<Settler*> folk;
    for (int i = 0; i < 5; ++i) folk.push_back(&test::adult(*g));
    EXPECT_EQ(buildings::housedCount(*g), 4);
    EXPECT_EQ(folk[4]->home, 0);
    EXPECT_EQ(folk[0]->home, g->housing.houses[0].id) << "beds go in house order";
    // Finishing a house hands out its beds without a further call. The total becomes 5, the figure
    // after the slash in the resource line.
    test::raise(*g, "house", 26, 10, 1);
    EXPECT_NE(folk[4]->home, 0) << "a new bed takes the homeless";
    // Only the part from the people icon on is compared, so the stocks listed before it don't
    // matter here.
    EXPECT_EQ(g->resourceLine().substr(g->resourceLine().rfind("👥")),
              "👥 " + std::to_string(g->settlers.workers.size()) + "/5");
}

// Each step names only the materials it takes. Those it doesn't name count as 0, so the same loop
// also checks that nothing else is spent.
TEST(Houses, EachUpgradeTakesWhatTheNextTierAddsOverThisOne) {
    struct Step {
        int from;
        ItemCounts takes;
    };
    ItemCounts tent, cottage, farm, town;
    tent.set("wood", 8);
    cottage.set("stone", 6);
    cottage.set("planks", 14);
    farm.set("stone", 8);
    farm.set("planks", 12);
    farm.set("clay", 4);
    const std::pair<const char*, double> manor[] = {
        {"stone", 2}, {"planks", 4},  {"tools", 6},     {"iron_ingot", 4},
        {"clay", 2},  {"crystal", 2}, {"starmetal", 1}, {"copper_ingot", 3}};
    for (const auto& [k, n] : manor) town.set(k, n);
    for (const Step& s : {Step{1, tent}, Step{2, cottage}, Step{3, farm}, Step{4, town}}) {
        auto g = test::stockedVillage();
        g->economy.rankIdx = 6;
        const char* mats[] = {"wood",       "stone",   "planks",    "clay",        "tools",
                              "iron_ingot", "crystal", "starmetal", "copper_ingot"};
        for (const char* m : mats) g->economy.inventory.set(m, 100);
        const int id = test::raise(*g, "house", 10, 10, s.from);
        ASSERT_NE(id, 0);
        House& h = houseOf(*g, id);
        // Stocks are reset after the house stands, so only the upgrade can account for a
        // difference. From level 1, wood must end at 50 - 8 = 42 and the other eight materials at
        // 50.
        for (const char* m : mats) g->economy.inventory.set(m, 50);
        const auto r = buildings::upgradeHouse(*g, h.id);
        ASSERT_TRUE(r.upgraded) << "from " << s.from << ": " << r.message;
        // The upgrade changes the house record in place, so the reference taken before it shows
        // the new level.
        EXPECT_EQ(h.level, s.from + 1);
        for (const char* m : mats)
            EXPECT_DOUBLE_EQ(g->economy.inventory.get(m), 50 - s.takes.get(m))
                << m << " from level " << s.from;
    }
}

TEST(Houses, AnUpgradeGrowsOverTheOldCellsOrMovesToTheNearestRoom) {
    auto g = test::stockedVillage();
    g->economy.inventory.set("wood", 100);
    // Free ground all round: the Cottage keeps the Tent's cell as its lowest corner.
    House& open = houseOf(*g, test::raise(*g, "house", 10, 10, 1));
    // A Tent holds one cell and a Cottage 2 x 4, hence the eight cells checked next.
    ASSERT_TRUE(buildings::upgradeHouse(*g, open.id).upgraded);
    EXPECT_EQ(open.cells.size(), 8u);
    EXPECT_EQ(buildings::anchorOf(open.cells), (Cell{10, 10}));

    // A Tent with a building on its +x side grows towards -x.
    test::raise(*g, "house", 31, 20, 1);
    House& blocked = houseOf(*g, test::raise(*g, "house", 30, 20, 1));
    // Two cells wide from x 30 would run into the neighbour at 31. Starting at 29 covers 29 and
    // 30, which still includes the Tent's own cell.
    ASSERT_TRUE(buildings::upgradeHouse(*g, blocked.id).upgraded);
    EXPECT_EQ(buildings::anchorOf(blocked.cells), (Cell{29, 20}));

    // Boxed in by path on every side: it moves, its resident with it.
    House& boxed = houseOf(*g, test::raise(*g, "house", -20, 10, 1));
    // Paths fill the 9 x 9 square around the Tent except its own cell, 80 cells in all. Any larger
    // footprint that keeps the old cell would overlap a path, so growing in place is ruled out.
    for (int dx = -4; dx <= 4; ++dx)
        for (int dz = -4; dz <= 4; ++dz)
            if (dx != 0 || dz != 0) buildings::addPathCell(*g, -20 + dx, 10 + dz, true);
    Settler& s = test::adult(*g);
    // Beds go in house order and earlier houses have room, so the settler is put into this house
    // explicitly.
    ASSERT_TRUE(buildings::assignToHouse(*g, s, boxed));
    // Asleep and hidden is the state of someone indoors. The move has to undo both, or the settler
    // would stay invisible at a house that is no longer there.
    s.state = Activity::Sleeping;
    s.hidden = true;
    const auto r = buildings::upgradeHouse(*g, boxed.id);
    ASSERT_TRUE(r.upgraded) << r.message;
    EXPECT_TRUE(r.moved);
    EXPECT_FALSE(s.hidden);
    EXPECT_EQ(s.state, Activity::Idle);
    EXPECT_DOUBLE_EQ(s.x, boxed.x);
    // The building and the house each keep a list of cells, and a move must update both.
    EXPECT_EQ(buildings::buildingById(*g, boxed.buildingId)->cells, boxed.cells);
}

// A refusal has to come before any change: level, cells and stock are all compared with what they
// were.
TEST(Houses, RefusalsLeaveEverythingAsItWas) {
    auto g = test::stockedVillage();
    g->economy.rankIdx = 6;
    for (const char* m : {"tools", "iron_ingot", "clay", "crystal", "starmetal", "copper_ingot"})
        g->economy.inventory.set(m, 100);
    House& manor = houseOf(*g, test::raise(*g, "house", 10, 10, 5));
    EXPECT_EQ(buildings::upgradeHouse(*g, manor.id).message, "🏠 Home is already at max size.");
    House& tent = houseOf(*g, test::raise(*g, "house", 20, 10, 1));
    // Three wood is short of the eight the Cottage takes. The refusal must not spend the three.
    g->economy.inventory.set("wood", 3);
    // A copy, because a reference would follow any change to the house and the comparison below
    // would prove nothing.
    const auto cells = tent.cells;
    const auto r = buildings::upgradeHouse(*g, tent.id);
    EXPECT_EQ(r.message, "🏠 Need 8🪵 to expand this house.");
    EXPECT_EQ(tent.level, 1);
    EXPECT_EQ(tent.cells, cells);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wood"), 3);
}

// Both adults move into the Cottage while it is the only house, and the two Tents are added
// afterwards and stay empty. Demolition frees two residents for two single beds, so the housed
// count is 2 before and after.
TEST(Houses, DemolishingAFullHouseRehousesItsResidentsInHouseOrder) {
    auto g = test::stockedVillage();
    const int big = test::raise(*g, "house", 10, 10, 2);
    for (int i = 0; i < 2; ++i) test::adult(*g);
    test::raise(*g, "house", 20, 10, 1);
    test::raise(*g, "house", 24, 10, 1);
    ASSERT_EQ(buildings::housedCount(*g), 2);
    // A reference to the record that the next call removes, so it is not read again after that
    // call.
    const House& gone = houseOf(*g, big);
    buildings::demolishAt(*g, gone.x, gone.z);
    EXPECT_EQ(buildings::housedCount(*g), 2);
    EXPECT_EQ(g->housing.houses.size(), 2u);
}

TEST(Houses, SavedHousesHomesSicknessAndWorkshopsComeBack) {
    auto g = test::stockedVillage();
    const int hut = test::raise(*g, "house", 10, 10, 2);
    const int kitchen = test::raise(*g, "cookhouse", 20, 10);
    Settler& cook = test::adult(*g);
    Settler& patient = test::adult(*g);
    patient.sick = true;
    patient.sickTimer = 33;
    // The lookup is read-only, while binding a cook and queueing meals change the workshop, hence
    // the cast.
    Producer& p = *const_cast<Producer*>(buildings::producerOfBuilding(*g, kitchen));
    ASSERT_TRUE(buildings::bindCook(*g, cook, p));
    buildings::queueAdd(*g, p, "stew", 7);
    buildings::setCookhousePriority(*g, p, 1);
    g->economy.prodSinceRep = 9;
    g->economy.firsts.insert("meal");
    auto doc = serializeFarm(*g, 1);
    // The saved house is duplicated and then edited in the document, giving the load a record the
    // game itself would not have written. The copy gets its own place so that it doesn't share the
    // first one's.
    doc["houses"].push_back(doc["houses"][0]);
    doc["houses"][1]["level"] = 9; // a level no tier has reads as the Tent row
    // A cell is 2 m wide, so cell 30 spans 60 to 62 and its centre is 61, matching the cell list
    // below.
    doc["houses"][1]["x"] = 61;
    doc["houses"][1]["z"] = 61;
    doc["houses"][1]["cells"] = {"30,30"};
    Game loaded(2);
    // Going through text and back checks the form that is really stored, not just the document in
    // memory.
    ASSERT_TRUE(applyFarm(loaded, SaveDocument::parse(doc.dump())));
    ASSERT_EQ(loaded.housing.houses.size(), 2u);
    EXPECT_EQ(loaded.housing.houses[0].level, 2);
    EXPECT_EQ(loaded.housing.houses[1].level, 1);
    EXPECT_EQ(loaded.housing.houses[0].residents.size(), 2u);
    ASSERT_EQ(loaded.production.producers.size(), 1u);
    const Producer& lp = loaded.production.producers[0];
    EXPECT_EQ(lp.recipe, "stew");
    // The 1 passed to the setter before the save reads back as 3, so its argument is not the
    // stored priority itself.
    EXPECT_EQ(lp.priority, 3);
    ASSERT_EQ(lp.queue.size(), 1u);
    EXPECT_EQ(lp.queue[0].left, 7);
    ASSERT_EQ(lp.cooks.size(), 1u);
    // The cook is reached through the workshop's list of ids, which also checks that the list
    // still points at a settler after the load.
    const Settler* lc = settlers::findSettler(loaded, lp.cooks[0]);
    EXPECT_EQ(lc->name, cook.name);
    EXPECT_EQ(lc->role, "Cook");
    for (const Settler& s : loaded.settlers.workers)
        if (s.name == patient.name) {
            EXPECT_TRUE(s.sick) << "a reload cures nobody";
            EXPECT_DOUBLE_EQ(s.sickTimer, 33);
        }
    EXPECT_DOUBLE_EQ(loaded.economy.prodSinceRep, 9);
    EXPECT_TRUE(loaded.economy.firsts.contains("meal"));
    EXPECT_EQ(loaded.housing.houses[0].x, buildings::houseOfBuilding(*g, hut)->x);
}

} // namespace
} // namespace bramble
