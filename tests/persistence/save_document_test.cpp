// The save document: key order, round trip, defaults and older-document conversions, and
// text that is no save.
#include "game/base/catalog/items.hpp"
#include "game/buildings/production.hpp"
#include "game/economy/market.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/settlers/designations.hpp"
#include "save_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace bramble {
namespace {

using test::farmText;
using test::playSomeFarm;

// Goes through text and back, so what a test loads has passed both the writer and the parser. If
// parsing fails, the expectation records it and an empty object is returned, so the caller never
// reads an empty optional.
SaveDocument reparse(const Game& g) {
    auto doc = parseSave(farmText(g));
    EXPECT_TRUE(doc.has_value());
    return doc.value_or(SaveDocument::object());
}

// The document keeps its keys in insertion order, so walking it gives the order of writing.
// Comparing whole vectors catches a key that is missing, added or moved; a new key in the writer
// needs its entry at the same place in this list.
TEST(SaveDocument, KeysInWritingOrder) {
    Game g(1);
    playSomeFarm(g);
    const auto doc = serializeFarm(g, 1);
    std::vector<std::string> written;
    for (const auto& [k, v] : doc.items()) written.push_back(k);
    const std::vector<std::string> expected = {"version",
                                               "savedAt",
                                               "playerName",
                                               "farmName",
                                               "difficulty",
                                               "worldSeed",
                                               "mode",
                                               "voxelEdits",
                                               "pathBlocks",
                                               "terraformJobs",
                                               "rep",
                                               "coins",
                                               "rp",
                                               "researched",
                                               "rerollsToday",
                                               "tutorialDone",
                                               "tutGifted",
                                               "frontierSeeded",
                                               "nodeRespawns",
                                               "groundItems",
                                               "founding",
                                               "marketFactor",
                                               "rankIdx",
                                               "accoladeAnnounced",
                                               "inventory",
                                               "gameHour",
                                               "dayNum",
                                               "settlerJoinDays",
                                               "seasonIdx",
                                               "farmDay",
                                               "workStart",
                                               "workEnd",
                                               "nextPostId",
                                               "nextWorkerId",
                                               "nextHouseId",
                                               "nextWellId",
                                               "nextCookId",
                                               "houses",
                                               "townHalls",
                                               "doneGoals",
                                               "rankReqMet",
                                               "firsts",
                                               "paths",
                                               "wells",
                                               "cookhouses",
                                               "nextReservoirId",
                                               "nextTroughId",
                                               "nextAutoWaterId",
                                               "reservoirs",
                                               "troughs",
                                               "autowaterers",
                                               "nextPowerId",
                                               "powersources",
                                               "posts",
                                               "removedDecor",
                                               "felledTrees",
                                               "nodes",
                                               "nextPoiId",
                                               "sites",
                                               "nextShellId",
                                               "shells",
                                               "settlers",
                                               "storages",
                                               "buildings",
                                               "plots",
                                               "cropsHarvested",
                                               "prodSinceRep",
                                               "prodRepToday",
                                               "rpFromProdToday"};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(doc["version"], 11);
    // The second argument of serializeFarm comes out as savedAt, which lets a test fix the time of
    // saving instead of reading a clock.
    EXPECT_EQ(doc["savedAt"], 1);
}

// Compares the two farms twice over: as documents, which covers whatever the writer puts out, and
// then through the live ground state that the loader has to rebuild from them.
TEST(SaveDocument, RoundTripRebuildsTheSameFarm) {
    Game a(1);
    playSomeFarm(a);
    // Without at least one block edit and one level override in the source farm, the comparisons
    // of those lists further down could pass with both sides empty.
    ASSERT_GT(a.world.voxel.editCount(), 0u);
    ASSERT_GT(a.world.terraLevelOverride.size(), 0u);

    // The loading game starts on another map with edits of its own, all of which must go.
    Game b(2);
    b.freshStart(99);
    b.world.voxel.set(0, 3, 0, Block::Stone);
    b.applyTerraformAt(0, 0);
    // Stock the saved farm need not have; if loading merged inventories instead of replacing them,
    // it would show up in the document comparison.
    b.economy.inventory.set("iron_ingot", 50);

    ASSERT_TRUE(applyFarm(b, reparse(a)));
    // Both sides are written with the same savedAt of 5, so that key cannot make them differ.
    EXPECT_EQ(serializeFarm(b, 5), serializeFarm(a, 5));
    EXPECT_EQ(b.world.voxel.editList(), a.world.voxel.editList());
    EXPECT_EQ(b.world.terraLevelOverride.entries(), a.world.terraLevelOverride.entries());
    // The height is taken from the source farm's column for both reads, so the loaded farm must
    // hold the same block at that exact height and not merely have some top block of its own.
    EXPECT_EQ(b.world.voxel.get(7, a.world.voxel.colTopY(7, 9), 9),
              a.world.voxel.get(7, a.world.voxel.colTopY(7, 9), 9));
    EXPECT_EQ(b.cellLevel(-10, 2), a.cellLevel(-10, 2));
    EXPECT_TRUE(b.farmActive);
}

TEST(SaveDocument, ManyRipePlotsAreCountedOnceOnLoad) {
    // Counting after every restored plot made a big load quadratic (and popped the HUD's ripe
    // chip once per plot).
    Game a(1);
    playSomeFarm(a);
    SaveDocument doc = reparse(a);
    doc["plots"] = SaveDocument::array();
    // Fills a block of 40 by 10 separate cells: i = 0 gives (-40, 30), i = 39 gives (-1, 30), i =
    // 40 starts the next row at (-40, 31) and i = 399 ends at (-1, 39). No cell repeats, so no
    // record is lost as a duplicate.
    for (int i = 0; i < 400; ++i)
        doc["plots"].push_back({{"cx", -40 + i % 40},
                                {"cz", 30 + i / 40},
                                {"cropType", "wheat"},
                                {"stage", 3},
                                {"growth", 1},
                                {"ready", true}});
    Game b(2);
    // Taken before the load because the counter is compared as a difference; what the new game
    // starts with does not matter.
    const int popsBefore = b.farm.ripePops;
    ASSERT_TRUE(applyFarm(b, doc));
    // Measured against the plots that actually came back, not against 400. The check for more than
    // 100 below keeps this from passing on an empty farm, where both sides would be 0.
    EXPECT_EQ(b.farm.ripeCount, static_cast<int>(b.farm.plots.size()));
    EXPECT_GT(b.farm.ripeCount, 100);
    EXPECT_LE(b.farm.ripePops - popsBefore, 1);
}

// The game loads its own earlier save, so the world seed does not change. Resetting the ground
// only when the seed differs would leave the later digging in place, and this test would fail.
TEST(SaveDocument, SameSeedLoadDropsTheOldGround) {
    Game a(1);
    playSomeFarm(a);
    const std::string saved = farmText(a);
    // More digging after the save on the same map...
    a.world.voxel.set(30, 0, 30, Block::Air);
    a.applyTerraformAt(30, 30);
    // A copy of the edits with the extra dig included; the list inside the game is replaced by the
    // load.
    const auto before = a.world.voxel.editList();
    // ...is gone once the save is loaded again.
    ASSERT_TRUE(applyFarm(a, *parseSave(saved)));
    // The block set to Air at (30, 0, 30) is the one edit made since the save, so the restored
    // count is exactly one lower than before. The terraforming is not part of this count; the text
    // comparison that follows looks at the farm as a whole.
    EXPECT_EQ(a.world.voxel.editCount() + 1, before.size());
    EXPECT_EQ(farmText(a), saved);
}

// Orders name nodes by id, and the loaded farm's node of that id is another node: loading
// another farm (or the same one again) drops the running farm's orders.
TEST(SaveDocument, FelledForestTreesStayFelled) {
    Game a(1);
    playSomeFarm(a);
    // Copied rather than referenced, so the position used for felling does not depend on what
    // removal does to the list.
    const ForestTree first = a.world.forest.trees().front();
    // The tiny radius around the tree's own position keeps a neighbour from being felled in its
    // place.
    ASSERT_TRUE(a.world.forest.removeTreeAt(first.x, first.z, 1e-3));
    // Counted after the felling, so it also takes in any tree that was already down in the played
    // farm.
    const std::size_t alive = a.world.forest.aliveCount();
    Game b(2);
    ASSERT_TRUE(applyFarm(b, reparse(a)));
    EXPECT_EQ(b.world.forest.aliveCount(), alive);
    // A felled tree stays in the list with its alive flag cleared, and the same map grows its
    // trees in the same order. The first entry of the loaded forest is therefore the tree felled
    // above; the equal count alone would not show that the right one is missing.
    EXPECT_FALSE(b.world.forest.trees().front().alive);
}

TEST(SaveDocument, LoadingDropsTheRunningFarmsOrdersAndSelection) {
    Game a(1);
    playSomeFarm(a);
    const std::string saved = farmText(a);
    DesignationTarget t;
    // The first node of the running farm serves both as the order's target and as the selection,
    // so a single load has two references by id to clear.
    t.node = a.world.nodes.at(0).id;
    t.silent = true;
    settlers::addDesignation(a, "chop", t);
    a.setSelected(Selection{SelectionKind::Node, t.node});
    ASSERT_TRUE(applyFarm(a, *parseSave(saved)));
    // Saved terraformJobs do come back as designations, as the block job case further down shows.
    // The list is empty here because this save holds no such job, and the chop order was given
    // after the text was written.
    EXPECT_TRUE(a.settlers.designations.empty());
    // The id counter starts over along with the list, so orders given after a load are numbered
    // from 1 again.
    EXPECT_EQ(a.settlers.nextDesigId, 1);
    EXPECT_FALSE(a.selected.has_value()) << "the old farm's selection goes with it";
}

// The Book's production rates count output since the farm was started or loaded: a load
// forgets the running farm's rates and samples, so what is made afterwards shows at its own
// rate and nothing made before stays on the page.
TEST(SaveDocument, LoadingStartsTheProductionRatesAfresh) {
    Game g(1);
    playSomeFarm(g);
    const std::string saved = farmText(g);
    // Some minutes of a busy sawmill and mill before the load.
    for (int i = 0; i < 20; ++i) {
        buildings::recordOutput(g, "planks", 9);
        buildings::recordOutput(g, "flour", 4);
        economy::tickMarketRates(g, economy::RATE_WINDOW_SECS);
    }
    // Shows that there is a rate to forget. Four flour in a 3 second window is 80 a minute; with
    // each sample weighing 0.35 the average goes 28, 46.2, 58 and so on towards 80, so twenty
    // windows bring it well past 50.
    ASSERT_GT(g.economy.prodRateEma.get("flour"), 50);
    // Time left over in an open window must be dropped too. If the 1.5 s survived the load, the
    // tick of 2.99 s below would already close the window and take the sample early.
    g.economy.rateWindow = 1.5; // part way through a window

    ASSERT_TRUE(applyFarm(g, *parseSave(saved)));
    // The whole page is compared, so a leftover row for planks or flour would fail the test as
    // surely as a wrong heading.
    EXPECT_EQ(test::panelLines(economy::productionPage(g)),
              (std::vector<std::string>{"# 📈 Production", "Production / min",
                                        "No workshops running yet. Build a 🪚 Sawmill or 🍲 "
                                        "Cookhouse and assign a worker.",
                                        "Rates are a rolling average — keep workshops fed to "
                                        "grow your stockpiles."}));

    // One window of new output: 6 planks in 3 s is 120 a minute, of which the first sample
    // weighs in at 0.35.
    buildings::recordOutput(g, "planks", 6);
    // Stops just short of a full window: the time is only added up, no sample is taken yet, and
    // rateWindow must read exactly what was passed in, which also proves that it started from 0.
    economy::tickMarketRates(g, economy::RATE_WINDOW_SECS - 0.01);
    EXPECT_EQ(g.economy.rateWindow, economy::RATE_WINDOW_SECS - 0.01) << "a whole window waits";
    economy::tickMarketRates(g, 0.01);
    EXPECT_NEAR(g.economy.prodRateEma.get("planks"), 120 * economy::RATE_SMOOTHING, 1e-9);
    // Asks for the entry itself, because a flour rate that had merely faded to 0 would still be a
    // trace of the farm before the load.
    EXPECT_FALSE(g.economy.prodRateEma.has("flour"));
    // Index 2 is the first row after the title and the subtitle: 120 a minute times 0.35 gives the
    // 42 shown.
    EXPECT_EQ(test::panelLines(economy::productionPage(g))[2], "🟫 Planks = 42/min");
}

// An older or hand-edited document: one change to a saved farm, and what loading makes of it.
struct Conversion {
    // Put into the scoped trace, so a failure names its case.
    const char* name;
    // Works on a private copy of the saved document, so a case changes only what it is about and
    // the rest stays a valid farm.
    std::function<void(SaveDocument&)> edit;
    // Sees the game after the load. It should look at values that could only come from the edited
    // keys or from the state set just before loading.
    std::function<void(const Game&)> check;
};

// One game is loaded over and over, so each case starts on what the case before it left behind.
// That is deliberate pressure on the loader: a field it fails to reset when its key is missing
// keeps an old value and shows up here.
TEST(SaveDocument, DefaultsAndOlderDocuments) {
    const std::vector<Conversion> cases = {
        {"no coins: the starting purse", [](auto& d) { d.erase("coins"); },
         [](const Game& g) { EXPECT_EQ(g.economy.coins, START_COINS); }},
        {"no tutorialDone: an older farm finished it", [](auto& d) { d.erase("tutorialDone"); },
         [](const Game& g) { EXPECT_TRUE(g.tutorialDone); }},
        {"work hours not numbers",
         [](auto& d) {
             // Two ways to have no usable number, a text and a missing key; both must fall back to
             // the default hours, 6 and 20.
             d["workStart"] = "7";
             d.erase("workEnd");
         },
         [](const Game& g) {
             EXPECT_EQ(g.settlers.workStart, 6);
             EXPECT_EQ(g.settlers.workEnd, 20);
         }},
        {"version 3 loads like 11", [](auto& d) { d["version"] = 3; },
         [](const Game& g) { EXPECT_EQ(g.economy.coins, 1234.5); }},
        {"version 99 loads like 11", [](auto& d) { d["version"] = 99; },
         [](const Game& g) { EXPECT_EQ(g.economy.coins, 1234.5); }},
        {"rank above the ladder", [](auto& d) { d["rankIdx"] = 9; },
         [](const Game& g) { EXPECT_EQ(g.economy.rankIdx, 6); }},
        {"day and hour out of range",
         [](auto& d) {
             d["dayNum"] = 40;
             d["gameHour"] = 25.5;
             d["seasonIdx"] = -2;
         },
         [](const Game& g) {
             // The three values are brought into range differently: the day is held at the last
             // one, 28, the hour wraps round the clock (25.5 - 24 = 1.5), and a negative season
             // stops at 0.
             EXPECT_EQ(g.clock.dayNum, 28);
             EXPECT_DOUBLE_EQ(g.clock.gameHour, 1.5);
             EXPECT_EQ(g.clock.seasonIdx, 0);
         }},
        {"no names: the current ones stay",
         [](auto& d) {
             // One name is missing and the other is only spaces. A blank name counts as none, so
             // both leave the names set before the load.
             d.erase("playerName");
             d["farmName"] = "   ";
         },
         [](const Game& g) {
             EXPECT_EQ(g.playerName, "Current Player");
             EXPECT_EQ(g.farmName, "Current Farm");
         }},
        {"names cut by characters",
         [](auto& d) {
             d["playerName"] = "Abcdefghijklmnopqrstuvwxy";
             d["farmName"] = "🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻";
         },
         [](const Game& g) {
             // Twenty-five letters, a to y, are cut to 18, which ends at r.
             EXPECT_EQ(g.playerName, "Abcdefghijklmnopqr");
             std::string farm;
             // The farm name may hold 22 characters. Each flower takes four bytes in UTF-8, so a
             // limit counted in bytes would keep five of them and then cut through the sixth.
             for (int i = 0; i < 22; ++i) farm += "🌻";
             EXPECT_EQ(g.farmName, farm);
         }},
        {"unknown difficulty keeps the current one", [](auto& d) { d["difficulty"] = "brutal"; },
         [](const Game& g) { EXPECT_EQ(g.difficulty, "peaceful"); }},
        {"unknown mode is standard", [](auto& d) { d["mode"] = "creative"; },
         [](const Game& g) { EXPECT_EQ(g.gameMode, "standard"); }},
        {"older inventory does not inherit the previous farm's stock",
         [](auto& d) {
             d["inventory"] = {{"wheat", 3}, {"unobtainium", 5}, {"wood", -4}};
         },
         [](const Game& g) {
             // What the document gives is taken, but a negative amount becomes 0 and an unknown
             // item is not entered at all. Goods the document does not mention fall back to their
             // defaults, 10 for seeds and 0 for iron ingots, although 50 ingots were in stock just
             // before the load.
             EXPECT_EQ(g.economy.inventory.get("wheat"), 3);
             EXPECT_EQ(g.economy.inventory.get("iron_ingot"), 0);
             EXPECT_EQ(g.economy.inventory.get("seeds"), 10);
             EXPECT_FALSE(g.economy.inventory.has("unobtainium"));
             EXPECT_EQ(g.economy.inventory.get("wood"), 0);
         }},
        {"market factors of unknown goods skipped, others clamped",
         [](auto& d) {
             d["marketFactor"] = {{"wheat", 0.01}, {"gold_bar", 0.5}, {"corn", "x"}};
         },
         [](const Game& g) {
             // Wheat's 0.01 is raised to the floor. The unknown good and corn's text value leave
             // no entry, which is why the size is 1.
             EXPECT_EQ(g.economy.marketFactor.get("wheat"), MARKET_FLOOR);
             EXPECT_EQ(g.economy.marketFactor.size(), 1u);
         }},
        {"no seed: map 0",
         [](auto& d) {
             // The block edits belong to the map being taken away, so they are removed with the
             // seed and the edit count can be expected to be 0.
             d.erase("worldSeed");
             d.erase("voxelEdits");
         },
         [](const Game& g) {
             EXPECT_EQ(g.world.worldSeed, 0u);
             EXPECT_EQ(g.world.voxel.editCount(), 0u);
         }},
        {"no nodes: a fresh scatter with the far clusters",
         [](auto& d) {
             d.erase("nodes");
             d.erase("frontierSeeded");
         },
         [](const Game& g) {
             // Starting a farm on the same seed gives the scatter to compare with. The loaded farm
             // has one node fewer because its removedDecor still lists a cleared spot, and the
             // loop below checks that no node stands on a listed spot.
             Game fresh(1);
             startFarm(fresh, FarmStart{test::FARM_SEED, false});
             // The same scatter, less the spot the saved farm had cleared.
             EXPECT_EQ(g.world.nodes.size() + 1, fresh.world.nodes.size());
             for (const auto& n : g.world.nodes)
                 EXPECT_FALSE(g.world.removedDecor.contains(decorKey(n.x, n.z)));
             EXPECT_TRUE(g.world.frontierSeeded);
         }},
        {"nodes from before the far clusters get them added",
         [](auto& d) {
             // With frontierSeeded gone the loader takes the node list for an older one and adds
             // the far clusters. The saved node lies about 16 from the centre, so it can be told
             // from the added ones, all of which must be at least 265 out.
             d["nodes"] = SaveDocument::parse(R"([{"x":10,"z":12,"kind":"stone","amount":3}])");
             d.erase("frontierSeeded");
         },
         [](const Game& g) {
             EXPECT_GT(g.world.nodes.size(), 1u);
             EXPECT_EQ(g.world.nodes[0].kind, "stone");
             for (const auto& n : g.world.nodes)
                 EXPECT_TRUE(n.id == g.world.nodes[0].id || std::hypot(n.x, n.z) >= 265);
         }},
        {"unknown, empty or misplaced nodes skipped",
         [](auto& d) {
             // Four of the five are refused: an unknown kind, an amount of 0, a position far off
             // the map and a coordinate given as text. The last is sound except for its amount,
             // which is cut to the node's maximum. Since frontierSeeded is left in the document,
             // no far clusters are added and the count can be exactly 1.
             d["nodes"] = SaveDocument::parse(
                 R"([{"x":1,"z":1,"kind":"dragon","amount":3},{"x":2,"z":2,"kind":"stone","amount":0},
                     {"x":1e9,"z":2,"kind":"stone","amount":2},{"x":"2","z":2,"kind":"stone","amount":2},
                     {"x":4,"z":4,"kind":"stone","amount":1e9}])");
         },
         [](const Game& g) {
             ASSERT_EQ(g.world.nodes.size(), 1u);
             EXPECT_EQ(g.world.nodes[0].amount, g.world.nodes[0].max);
         }},
        {"plot stage beyond the crop's last, repeated cells, unknown crops",
         [](auto& d) {
             d["plots"] = SaveDocument::parse(
                 R"([{"cx":1,"cz":1,"cropType":"wheat","stage":9,"growth":0.9},
                     {"cx":1,"cz":1,"cropType":"corn","stage":0},
                     {"cx":2,"cz":1,"cropType":"mandrake","stage":1},
                     {"cx":900,"cz":1},{"cx":"3","cz":1}])");
         },
         [](const Game& g) {
             // The first record of a cell wins, so wheat stays and the corn on the same cell is
             // dropped. An unknown crop costs only the crop: its plot is kept, unplanted and with
             // the default fertility of 100. The cell at 900 and the one given as text are
             // skipped, which leaves two.
             ASSERT_EQ(g.farm.plots.size(), 2u);
             EXPECT_EQ(g.farm.plots[0].cropType, "wheat");
             EXPECT_EQ(g.farm.plots[0].stage, findCrop("wheat")->stageCount - 1);
             EXPECT_FALSE(g.farm.plots[1].planted());
             EXPECT_EQ(g.farm.plots[1].fertility, 100);
         }},
        {"empty crop keys written as \"\" by older saves read as none",
         [](auto& d) {
             d["plots"] =
                 SaveDocument::parse(R"([{"cx":3,"cz":3,"cropType":"","assigned":"","stage":-1}])");
         },
         [](const Game& g) {
             ASSERT_EQ(g.farm.plots.size(), 1u);
             EXPECT_FALSE(g.farm.plots[0].planted());
             EXPECT_TRUE(g.farm.plots[0].assigned.empty());
             // And the farm saves it without them.
             const auto again = serializeFarm(g, 1);
             // An empty crop is left out of the document altogether, so older files lose their
             // empty strings at the first save.
             EXPECT_FALSE(again["plots"][0].contains("cropType"));
             EXPECT_FALSE(again["plots"][0].contains("assigned"));
         }},
        {"malformed block edits skipped",
         [](auto& d) {
             // In order: a key with two coordinates, a block given as text, a block number out of
             // range, one that is not whole, a height out of range, and an entry that is no pair.
             // Only the last is well formed, and one bad entry must not stop the reading of those
             // after it.
             d["voxelEdits"] = SaveDocument::parse(
                 R"([["1,2",5],["1,2,3","5"],["1,2,3",999],["1,2,3",2.5],["1,99,3",5],"x",["4,1,4",5]])");
         },
         [](const Game& g) {
             ASSERT_EQ(g.world.voxel.editCount(), 1u);
             EXPECT_EQ(g.world.voxel.editList()[0], (BlockEdit{4, 1, 4, 5}));
         }},
        {"settlers and ground items far off the map",
         [](auto& d) {
             d["settlers"] = SaveDocument::parse(
                 R"([{"name":"Far","x":-5.2e11,"z":3},{"name":"Farther","x":4,"z":1e300},)"
                 R"({"name":"Edge","x":520,"z":0},{"name":"Home","x":6.5,"z":-4}])");
             d["groundItems"] = SaveDocument::parse(
                 R"([{"item":"wood","qty":2,"x":-5.2e11,"z":0},{"item":"wood","qty":2,"x":0,)"
                 R"("z":1e300},{"item":"stone","qty":3,"x":4,"z":4}])");
         },
         [](const Game& g) {
             // Settlers are never dropped for a bad position: all four come back and are moved
             // onto the terrain, while the one at (6.5, -4) stays where it was. Ground items are
             // treated the other way, and the two that lie off the map are discarded.
             ASSERT_EQ(g.settlers.workers.size(), 4u);
             for (const Settler& s : g.settlers.workers) {
                 SCOPED_TRACE(s.name);
                 EXPECT_TRUE(pointInTerrain(s.x, s.z)) << s.x << "," << s.z;
             }
             EXPECT_DOUBLE_EQ(g.settlers.workers[3].x, 6.5);
             EXPECT_DOUBLE_EQ(g.settlers.workers[3].z, -4);
             ASSERT_EQ(g.buildings.groundItems.size(), 1u);
             EXPECT_EQ(g.buildings.groundItems[0].item, "stone");
         }},
        {"block jobs and a workshop priority beyond any int",
         [](auto& d) {
             // Values such as 1e300 and -3e10 do not fit an int, and converting such a double to
             // int is undefined behaviour in C++. The range has to be checked before the
             // conversion; only the job at (40, 0, 40) passes.
             d["terraformJobs"] = SaveDocument::parse(
                 R"([{"kind":"dig","bx":1e300,"by":0,"bz":4},{"kind":"dig","bx":4,"by":0,)"
                 R"("bz":-3e10},{"kind":"dig","bx":40,"by":0,"bz":40}])");
             d["cookhouses"] = SaveDocument::parse(
                 R"([{"x":-11,"z":-7,"rot":0,"cells":["-6,-4","-6,-3","-5,-4","-5,-3"],)"
                 R"("kind":"cookhouse","recipe":"meal","priority":1e10}])");
         },
         [](const Game& g) {
             ASSERT_EQ(g.settlers.designations.size(), 1u);
             EXPECT_EQ(g.settlers.designations[0].bx, 40);
             ASSERT_EQ(g.production.producers.size(), 1u);
             // The priority is limited rather than refused: 1e10 becomes 3 and the cookhouse
             // itself is kept.
             EXPECT_EQ(g.production.producers[0].priority, 3);
         }},
    };
    Game a(1);
    playSomeFarm(a);
    const SaveDocument saved = reparse(a);
    Game g(3);
    // Puts the game on the test farm's map before the first case, so the cases also run through
    // loads that do not change the seed.
    g.freshStart(test::FARM_SEED);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case; editing the shared document would carry one case's damage
        // into the next.
        SaveDocument doc = saved;
        c.edit(doc);
        // Set again on each pass, because the load before has overwritten them. The cases about
        // missing names, unknown difficulty and inherited stock depend on these values being
        // present when loading starts.
        g.playerName = "Current Player";
        g.farmName = "Current Farm";
        g.difficulty = "peaceful";
        g.economy.inventory.set("iron_ingot", 50);
        ASSERT_TRUE(applyFarm(g, doc));
        c.check(g);
    }
}

TEST(SaveDocument, TextThatIsNoSave) {
    Game a(1);
    playSomeFarm(a);
    const std::string good = farmText(a);
    // Each text fails for one reason. The case with a text dayNum carries the three required
    // lists, so only the type of the day is at fault. The deep ones must be refused without the
    // nesting using up the stack, and the shorter one hides its depth below a valid top level. The
    // big one pads a string to the full size limit, so the characters around it push it over.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"null", "null"},
        {"array", "[1,2]"},
        {"no dayNum", "{}"},
        {"text dayNum", R"({"dayNum":"3","storages":[],"posts":[],"plots":[]})"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"too deep", std::string(100000, '[') + std::string(100000, ']')},
        {"too deep inside",
         R"({"dayNum":1,"x":)" + std::string(40, '[') + std::string(40, ']') + "}"},
        {"too big", R"({"dayNum":1,"pad":")" + std::string(MAX_SAVE_BYTES, 'a') + "\"}"},
        {"invalid UTF-8", "{\"dayNum\":1,\"farmName\":\"\xff\xfe\"}"},
    };
    for (const auto& [name, text] : cases) EXPECT_FALSE(parseSave(text)) << name;
    // The counterpart to the refusals: a parser that turned everything down would pass the loop
    // above.
    EXPECT_TRUE(parseSave(good));
}

// Loading has to check for the required collections before it changes anything, because the farm
// being played must survive a refused document unharmed.
TEST(SaveDocument, MissingCollectionsLeaveTheRunningFarmAlone) {
    Game a(1);
    playSomeFarm(a);
    for (const char* key : {"storages", "posts", "plots"}) {
        // Parsed anew on each pass, so exactly one collection is missing at a time and each is
        // shown to be required by itself.
        SaveDocument doc = reparse(a);
        doc.erase(key);
        Game g(2);
        playSomeFarm(g);
        // Both farms were played the same way, so a load that broke off half way could leave an
        // identical farm. A purse the document does not have makes even a partial load visible in
        // the text.
        g.economy.coins = 5;
        const std::string before = farmText(g);
        EXPECT_FALSE(applyFarm(g, doc)) << key;
        EXPECT_EQ(farmText(g), before) << key;
    }
}

// Spaces at both ends go first and do not count towards the limit; what is left is counted in
// characters, not bytes. Three characters of the accented word are five bytes, and the flower
// counts as one although it takes four.
TEST(SaveDocument, CutToChars) {
    const struct {
        const char* in;
        std::size_t max;
        const char* out;
    } cases[] = {
        {"  Farmer  ", 18, "Farmer"}, {"\t \n", 5, ""}, {"Ünïcödé", 3, "Ünï"}, {"a🌻b", 2, "a🌻"},
        {"ab\xe2\x82", 3, "ab\xe2"}, // damaged text counts byte by byte, never over the limit
    };
    for (const auto& c : cases) EXPECT_EQ(cutToChars(c.in, c.max), c.out) << c.in;
}

} // namespace
} // namespace bramble
