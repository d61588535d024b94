// The simulation's events: what each operation pushes, and the hearing that hands them to the
// listeners in order once per frame (also paused) and once per automation step.
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"
#include "game/economy/ranks.hpp"
#include "game/persistence/save_document.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bramble {

// Declared in bramble rather than in the unnamed namespace below, so that gtest finds it by
// argument-dependent lookup and prints an event's fields when a comparison fails.
std::ostream& operator<<(std::ostream& os, const SimEvent& e) {
    return os << simEventKindName(e.kind) << "{id " << e.id << ", \"" << e.item << "\", "
              << e.amount << "}";
}

namespace {

using Events = std::vector<SimEvent>;

// Builds an expected event. The defaults match an event pushed without those fields, so a case
// spells out just the ones its operation fills in.
SimEvent ev(SimEventKind kind, int id = 0, std::string item = {}, double amount = 0) {
    return {kind, id, std::move(item), amount};
}

// ---- Hearing ------------------------------------------------------------------------------

// What the recording listeners heard, one entry per call: the listener's mark and the batch.
struct Heard {
    char who;
    // A copy, because a span owns nothing and the tests compare batches after hearEvents has
    // returned.
    Events batch;
};
// Global because a table's listeners are plain functions with no captures to hold a log. A test
// that uses it clears it first, or it would count another test's calls.
std::vector<Heard> heard;

// Each mark makes a separate function, so two rows of one table can be told apart in the log.
template <char Who>
void record(Game&, std::span<const SimEvent> events) {
    heard.push_back({Who, Events(events.begin(), events.end())});
}

// Hears like the others, then pushes a follow-up event of its own.
void recordAndPush(Game& g, std::span<const SimEvent> events) {
    // Logged before the push, so the entry holds the batch as it was handed in.
    heard.push_back({'p', Events(events.begin(), events.end())});
    g.events.push(SimEventKind::CropHarvested, 0, "wheat", 9);
}

constexpr EventListener RECORDERS[] = {{"a", record<'a'>}, {"b", record<'b'>}};

TEST(EventHearing, EachListenerHearsTheWholeBatchOnceInTableOrderAndTheQueueEmpties) {
    heard.clear();
    Game g = test::activeGame();
    g.events.push(SimEventKind::BuildingFinished, 4, "well");
    g.events.push(SimEventKind::Sale, 2, {}, 35);
    // Copied before the hearing, which empties the queue.
    const Events pushed = g.events.events();
    hearEvents(g, RECORDERS);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].who, 'a');
    EXPECT_EQ(heard[1].who, 'b');
    for (const Heard& h : heard) EXPECT_EQ(h.batch, pushed) << h.who;
    EXPECT_TRUE(g.events.empty());
    // Nothing new: nobody is called again.
    hearEvents(g, RECORDERS);
    EXPECT_EQ(heard.size(), 2u);
}

TEST(EventHearing, WhatAListenerPushesWaitsForTheNextHearing) {
    heard.clear();
    Game g = test::activeGame();
    // The pusher stands first on purpose: if its push leaked into the running batch, the listener
    // after it would hear two events instead of one. It pushes again on every call, so a hearing
    // that repeated until the queue was empty would never end with this table.
    const EventListener table[] = {{"pusher", recordAndPush}, {"after", record<'b'>}};
    g.events.push(SimEventKind::GoodsStored, 3, "corn", 2);
    hearEvents(g, table);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].batch, heard[0].batch) << "the later listener hears the same batch";
    ASSERT_EQ(g.events.events().size(), 1u);
    EXPECT_EQ(g.events.events()[0].kind, SimEventKind::CropHarvested);
    hearEvents(g, table);
    // Two calls per hearing: entries 0 and 1 heard GoodsStored, entries 2 and 3 come from the
    // second hearing, where the pushed CropHarvested is the whole batch.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[2].batch, (Events{ev(SimEventKind::CropHarvested, 0, "wheat", 9)}));
}

TEST(EventHearing, EveryFrameHearsAndEachAutomationStepToo) {
    struct Case {
        const char* name;
        bool paused, launcher;
    };
    // The player acts while paused, so a paused frame hears too; the launcher's frames run no
    // ticks but still hear what the front end pushed.
    const Case cases[] = {
        {"playing", false, false}, {"paused", true, false}, {"launcher", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = test::activeGame();
        g.paused = c.paused;
        g.launcherShowing = c.launcher;
        g.events.push(SimEventKind::Sale, 1, {}, 12);
        g.frame(0.05);
        EXPECT_TRUE(g.events.empty());
        // An empty queue alone could also mean the event was dropped. The "sell" first shows that
        // a listener acted on the sale.
        EXPECT_TRUE(g.economy.firsts.contains("sell")) << "the milestones listener heard it";
    }
    // A new game, driven by simSteps without a call to frame, so the hearing has to come from the
    // step itself.
    Game g = test::activeGame();
    g.events.push(SimEventKind::Sale, 1, {}, 12);
    g.simSteps(1);
    EXPECT_TRUE(g.events.empty());
    EXPECT_TRUE(g.economy.firsts.contains("sell"));
}

// ---- What the operations push ----------------------------------------------------------------

// A farm made ready for one operation (what the set-up pushes is forgotten), then the
// operation, which answers with the events it should have pushed.
struct OperationCase {
    const char* name;
    // Does the set-up and the operation, then returns the expected events. Checks inside use
    // EXPECT, since gtest's ASSERT macros return no value and don't compile in a function that
    // returns one.
    std::function<Events(Game&)> act;
};

// Returns the building's id, which is what events carry; the storage calls take an index, so
// callers convert it with storageIndexOf. With n at 0 the storage stays as raised and the item
// goes unused.
int storageWith(Game& g, std::string_view item, double n) {
    const int id = test::raise(g, "storage", 10, 10);
    if (n > 0) buildings::changeStored(g, buildings::storageIndexOf(g, id), item, n);
    return id;
}

// Sows a plot and sets it ripe by hand instead of running the clock until it has grown.
Plot& ripe(Game& g, std::string_view crop) {
    Plot& p = g.addPlotAt(0, 5, crop);
    EXPECT_TRUE(g.sowPlot(p));
    p.growth = 1;
    p.ready = true;
    return p;
}

const OperationCase OPERATIONS[] = {
    {"a site finishes",
     [](Game& g) {
         const auto site = buildings::commitBuildAt(g, test::buildDef("well"), 4, 4, 0);
         EXPECT_TRUE(site.placed);
         // Drops whatever placing the site pushed, so that just the finishing is compared.
         g.events.clear();
         const int id = buildings::finishConstruction(g, site.id);
         return Events{ev(SimEventKind::BuildingFinished, id, "well")};
     }},
    {"laying a blueprint finishes nothing",
     [](Game& g) {
         EXPECT_TRUE(buildings::commitBuildAt(g, test::buildDef("well"), 4, 4, 0).placed);
         return Events{};
     }},
    {"decor is built at once",
     [](Game& g) {
         const auto bench = buildings::commitBuildAt(g, test::buildDef("decor_bench"), 5, -5, 0);
         EXPECT_TRUE(bench.placed);
         return Events{ev(SimEventKind::BuildingFinished, bench.id, "decor_bench")};
     }},
    {"a batch is made",
     [](Game& g) {
         const int id = test::raise(g, "sawmill", 6, 6);
         // The lookup returns a pointer to const while cookMeal needs to change the producer; the
         // cast is for that, and the game it came from is not const.
         Producer* p = const_cast<Producer*>(buildings::producerOfBuilding(g, id));
         EXPECT_NE(p, nullptr);
         g.economy.inventory.set("wood", 50);
         g.events.clear();
         EXPECT_TRUE(buildings::cookMeal(g, *p));
         // The amount is read from the recipe, so a change to its yield does not break this case.
         return Events{ev(SimEventKind::BatchMade, id, "planks", findRecipe("planks")->outN)};
     }},
    {"goods are stored",
     [](Game& g) {
         const int id = storageWith(g, "wheat", 0);
         g.events.clear();
         EXPECT_DOUBLE_EQ(buildings::storeCrop(g, "wheat", 5, 20, 20).stored, 5);
         return Events{ev(SimEventKind::GoodsStored, id, "wheat", 5)};
     }},
    {"a full storage stores nothing",
     [](Game& g) {
         const int id = storageWith(g, "wood", 0);
         const int i = buildings::storageIndexOf(g, id);
         // Filled to its cap with wood, so no wheat fits. Storing 0 must push no event at all, not
         // one with amount 0.
         buildings::changeStored(g, i, "wood", buildings::storageCap(g, g.storage.storages[i]));
         g.events.clear();
         EXPECT_DOUBLE_EQ(buildings::storeCrop(g, "wheat", 5, 20, 20).stored, 0);
         return Events{};
     }},
    {"a storage sells its surplus",
     [](Game& g) {
         const int id = storageWith(g, "wheat", 10);
         g.events.clear();
         const double coins = buildings::sellStorage(g, buildings::storageIndexOf(g, id));
         // The event is compared with the returned coins, whatever the price; this check makes
         // sure that a sale took place.
         EXPECT_GT(coins, 0);
         return Events{ev(SimEventKind::Sale, id, "", coins)};
     }},
    {"a storage of materials sells nothing",
     [](Game& g) {
         const int id = storageWith(g, "wood", 10);
         g.events.clear();
         EXPECT_EQ(buildings::sellStorage(g, buildings::storageIndexOf(g, id)), 0);
         return Events{};
     }},
    {"a crop is harvested",
     [](Game& g) {
         Plot& p = ripe(g, "wheat");
         g.farm.cropsHarvested = 9;
         g.events.clear();
         g.resolveHarvest(p);
         // The amount is the running total after the harvest, not the yield: 9 crops before, so
         // 10.
         return Events{ev(SimEventKind::CropHarvested, 0, "wheat", 10)};
     }},
    {"a tree plot gives wood",
     [](Game& g) {
         Plot& p = ripe(g, "oak_tree");
         g.events.clear();
         g.resolveHarvest(p);
         // The item names the good received, wood, not the crop that was sown, oak_tree.
         return Events{ev(SimEventKind::CropHarvested, 0, "wood", 1)};
     }},
    {"a settler joins",
     [](Game& g) { return Events{ev(SimEventKind::SettlerJoined, test::adult(g).id)}; }},
    {"two ranks are gained in one check",
     [](Game& g) {
         g.economy.rankReqMet = {1, 2};
         g.economy.rep = 200;
         economy::checkRankUp(g);
         // One event for each rank passed, lowest first, with the rank reached as its amount. A
         // jump from 0 to 2 must not skip rank 1.
         return Events{ev(SimEventKind::RankUp, 0, "", 1), ev(SimEventKind::RankUp, 0, "", 2)};
     }},
    {"a step over two midnights begins two days",
     [](Game& g) {
         g.setHour(23.5);
         // From 23:30, one and a half days is 36 hours, to hour 59.5: midnight passes at 24 and at
         // 48, which begins days 2 and 3.
         g.updateDayNight(1.5 * DAY_SECS);
         return Events{ev(SimEventKind::DayBegan, 0, "", 2), ev(SimEventKind::DayBegan, 0, "", 3)};
     }},
    {"the season's last day turns to the first",
     [](Game& g) {
         g.clock.dayNum = SEASON_DAYS;
         g.setHour(23.9);
         g.updateDayNight(60);
         // The day number wraps within the season, so the event after day SEASON_DAYS carries 1,
         // not SEASON_DAYS + 1.
         return Events{ev(SimEventKind::DayBegan, 0, "", 1)};
     }},
    {"a load restores its settlers and pushes nothing",
     [](Game& g) {
         // This pushes a SettlerJoined, and the queue is not cleared afterwards: the load must
         // discard events still waiting as well as add none for the settlers it restores.
         test::adult(g);
         const auto doc = serializeFarm(g, 1);
         EXPECT_TRUE(applyFarm(g, SaveDocument::parse(doc.dump())));
         EXPECT_EQ(g.settlers.workers.size(), 1u);
         return Events{};
     }},
};

TEST(SimEvents, EachOperationPushesWhatHappened) {
    for (const OperationCase& c : OPERATIONS) {
        SCOPED_TRACE(c.name);
        auto g = test::stockedVillage();
        g->events.clear();
        // Held in a local so that the operation has run before the queue is read. The whole queue
        // is compared, so an extra event or a wrong order fails too.
        const Events expected = c.act(*g);
        EXPECT_EQ(g->events.events(), expected);
    }
}

// A sale left waiting would otherwise reach the listeners at the new farm's first hearing and
// count as its first "sell".
TEST(SimEvents, ANewFarmForgetsTheOldOnesEvents) {
    auto g = test::stockedVillage();
    g->events.push(SimEventKind::Sale, 1, {}, 5);
    clearFarmWorld(*g);
    EXPECT_TRUE(g->events.empty());
}

} // namespace
} // namespace bramble
