// A new farm's founding camp, the wagon barrel, the reminders, and town halls with their saves.
#include "game/buildings/building_panels.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/save_slots.hpp"
#include "game/settlers/roster.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Starts the farm the way a player does, through a save slot. The store and the slots are gone on
// return; the game lives on the heap, so its address holds while the slots refer to it and after
// it is handed to the caller.
std::unique_ptr<Game> newFarm() {
    auto g = std::make_unique<Game>(5);
    MemoryKeyValueStore store;
    SaveSlots slots(*g, store);
    slots.newGameInSlot(1);
    return g;
}

// One item may lie in several piles, so their quantities are added up; an item that is not on the
// ground gives 0.
double groundTotal(const Game& g, std::string_view item) {
    double n = 0;
    for (const GroundItem& gi : g.buildings.groundItems)
        if (gi.item == item) n += gi.qty;
    return n;
}

TEST(FoundingCamp, ANewFarmStartsWithTheCampAndNothingBuilt) {
    const auto g = newFarm();
    EXPECT_DOUBLE_EQ(g->economy.coins, 40);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wood"), 12);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("stone"), 4);
    // The camp's goods are split between inventory and ground: 12 + 8 makes 20 wood and 4 + 4
    // makes 8 stone.
    EXPECT_DOUBLE_EQ(groundTotal(*g, "wood"), 8);
    EXPECT_DOUBLE_EQ(groundTotal(*g, "stone"), 4);
    // Stops the test here if the count is wrong, because the next lines index both settlers.
    ASSERT_EQ(g->settlers.workers.size(), 2u);
    EXPECT_EQ(g->settlers.workers[0].name, "Sam");
    EXPECT_DOUBLE_EQ(g->settlers.workers[0].x, -2.2);
    EXPECT_DOUBLE_EQ(g->settlers.workers[1].z, 7.6);
    ASSERT_TRUE(g->buildings.founding.has_value());
    EXPECT_DOUBLE_EQ(g->buildings.founding->barrelWater, 20);
    EXPECT_TRUE(g->buildings.finished.empty());
    EXPECT_TRUE(buildings::foundingGaugeVisible(*g));
    // The new game has already placed the camp, so a second call must refuse.
    EXPECT_FALSE(buildings::placeFoundingCamp(*g)) << "only once";
}

TEST(FoundingCamp, TheBarrelWarnsOnTheDrinkThatLeavesAQuarterAndRunsDry) {
    const auto g = newFarm();
    int warnings = 0;
    for (int i = 1; i <= 21; ++i) {
        // A toast may be waiting or already on screen, so both are counted; the queue alone would
        // miss one that is shown at once.
        const std::size_t before = g->toastQueue.size() + (g->toastShowing ? 1 : 0);
        const bool drank = buildings::drinkFromBarrel(*g);
        // Each drink takes one unit of the 20, so drink 20 empties the barrel and drink 21 is
        // refused.
        EXPECT_EQ(drank, i <= 20) << "drink " << i;
        const std::size_t after = g->toastQueue.size() + (g->toastShowing ? 1 : 0);
        if (after > before) {
            ++warnings;
            EXPECT_EQ(i, 15) << "20 - 15 leaves 5, a quarter";
        }
    }
    // Drinks 16 to 20 also leave less than a quarter, yet they add no further warning.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(buildings::foundingDrinkSource(*g).has_value());
    EXPECT_FALSE(buildings::foundingGaugeVisible(*g));
}

TEST(FoundingCamp, AWellHidesTheGaugeAndTakesTheDrinkersOnceItHoldsWater) {
    const auto g = newFarm();
    ASSERT_TRUE(buildings::foundingDrinkSource(*g).has_value());
    // The well goes straight into the finished list under a fresh id, with no site or building
    // time. placeWell is given the element in the list, not the local copy.
    Building well;
    well.id = g->buildings.nextBuildingId++;
    well.key = "well";
    g->buildings.finished.push_back(well);
    Well& w = buildings::placeWell(*g, g->buildings.finished.back(), true);
    // The gauge goes as soon as a well stands, even a dry one, while the drinkers move over only
    // when it holds water.
    EXPECT_FALSE(buildings::foundingGaugeVisible(*g));
    EXPECT_TRUE(buildings::foundingDrinkSource(*g).has_value()) << "a dry well gives nothing";
    w.water = 10;
    EXPECT_FALSE(buildings::foundingDrinkSource(*g).has_value());
    // Asking for a drink source takes nothing, so the barrel is still full.
    EXPECT_DOUBLE_EQ(g->buildings.founding->barrelWater, 20);
}

TEST(FoundingCamp, TheFoundingReminderWaitsForTheTutorialAndAHallSite) {
    struct Case {
        bool tutorialDone, hallSite;
        bool shown;
    };
    // Each of the first two cases has one reason to stay silent: the tutorial is still running, or
    // a hall is already laid out. Only the last has neither.
    for (const Case c :
         {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        auto g = newFarm();
        g->tutorialDone = c.tutorialDone;
        if (c.hallSite) {
            // An unfinished site with the hall's key is enough to hold the reminder back; no hall
            // has to stand.
            Site s;
            s.key = "townhall";
            g->buildings.sites.push_back(s);
        }
        // Twelve steps of 1 give the reminder time to come up. The flag is read after the loop, so
        // it does not matter which step set it.
        for (int i = 0; i < 12; ++i) buildings::maybeNudgeFounding(*g, 1);
        EXPECT_EQ(g->buildings.foundingNudgeShown, c.shown) << c.tutorialDone << " " << c.hallSite;
    }
}

class Halls : public ::testing::Test {
  protected:
    void SetUp() override { g = test::stockedVillage(); }
    // Lays a hall's blueprint at a cell and raises it at once.
    int raiseHall(int cx, int cz) {
        // EXPECT is used because ASSERT cannot return from a function with a result. The site's id
        // goes into finishConstruction, and the id that comes back is the one the tests look up.
        const auto r = buildings::commitBuildAt(*g, test::buildDef("townhall"), cx, cz, 0);
        EXPECT_TRUE(r.placed) << r.message.value_or("");
        return buildings::finishConstruction(*g, r.id);
    }
    std::unique_ptr<Game> g;
};

TEST_F(Halls, RaisingTheFirstHallFoundsTheSettlement) {
    const int id = raiseHall(10, 10);
    ASSERT_EQ(g->buildings.townHalls.size(), 1u);
    EXPECT_EQ(g->buildings.townHalls[0].buildingId, id);
    EXPECT_TRUE(
        test::hasToast(*g, "🏛️ Town Hall raised — your settlement is founded! You can build "
                           "anywhere inside its golden ring."));
    // The radius depends on the rank, so the rank is set directly before asking: index 2 gives 32.
    g->economy.rankIdx = 2; // Village
    EXPECT_DOUBLE_EQ(buildings::townHallRadius(*g), 32);
    const PanelDocument doc = renderBuildingInspect(*g, id);
    EXPECT_EQ(doc.title, "🏛️ Town Hall");
}

TEST_F(Halls, HallsSurviveASaveAndOldSavesWithOneHallLoad) {
    raiseHall(10, 10);
    const auto doc = serializeFarm(*g, 1);
    ASSERT_EQ(doc["townHalls"].size(), 1u);
    // The save goes through text and into a separate game, so the hall found there can only have
    // come from the document.
    Game b(7);
    ASSERT_TRUE(applyFarm(b, SaveDocument::parse(doc.dump())));
    ASSERT_EQ(b.buildings.townHalls.size(), 1u);
    // An older save: one `townHall` record, floating a metre above the ground.
    SaveDocument old = SaveDocument::parse(doc.dump());
    // Copied out before the list is erased, then stored as a single object under the old key. The
    // extra metre gives the loader something to correct.
    nlohmann::json hall = old["townHalls"][0];
    hall["baseY"] = hall["baseY"].get<double>() + 1;
    old.erase("townHalls");
    old["townHall"] = hall;
    Game c(8);
    ASSERT_TRUE(applyFarm(c, old));
    ASSERT_EQ(c.buildings.townHalls.size(), 1u);
    const Building* b0 = buildings::buildingById(c, c.buildings.townHalls[0].buildingId);
    // Compares the building's own base with the terrain under it, so the correction must reach the
    // building and not just the hall record.
    EXPECT_DOUBLE_EQ(b0->baseY, c.heightAt(b0->x, b0->z)) << "lowered onto the ground";
}

TEST_F(Halls, SettlersFromASaveAreUntrusted) {
    // Starts from a valid save and replaces only the settlers, so the bad values lie in that one
    // list.
    SaveDocument doc = SaveDocument::parse(serializeFarm(*g, 1).dump());
    doc["settlers"] = nlohmann::json::parse(R"([
        {"name": "Wren", "hunger": 500, "thirst": -3, "homeIdx": 5, "friend": "Nobody",
         "role": "Emperor", "x": 4, "z": 6, "joinedDay": 3},
        {"name": "", "child": true, "growth01": 0.5},
        "not a settler"
    ])");
    Game b(9);
    ASSERT_TRUE(applyFarm(b, doc));
    // Three entries give two settlers: the plain string is skipped and the load still succeeds.
    ASSERT_EQ(b.settlers.workers.size(), 2u);
    const Settler& w = b.settlers.workers[0];
    EXPECT_EQ(w.name, "Wren");
    // Needs are clamped to 0 to 100, so 500 becomes 100 and -3 becomes 0. The home and friend that
    // cannot be matched become 0 and the unknown role becomes Settler, while the usable day and
    // position are kept as written.
    EXPECT_DOUBLE_EQ(w.hunger, 100);
    EXPECT_DOUBLE_EQ(w.thirst, 0);
    EXPECT_EQ(w.home, 0);
    EXPECT_EQ(w.friendId, 0);
    EXPECT_EQ(w.role, "Settler");
    EXPECT_EQ(w.joinedDay, 3);
    EXPECT_DOUBLE_EQ(w.x, 4);
    const Settler& kid = b.settlers.workers[1];
    EXPECT_EQ(kid.name, "Sam") << "an empty name takes the next free one";
    EXPECT_TRUE(kid.child);
    EXPECT_DOUBLE_EQ(kid.growth01, 0.5);
}

} // namespace
} // namespace bramble
