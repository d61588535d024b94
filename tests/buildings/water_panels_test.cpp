// The water buildings' inspectors as the player reads them: a well's supply, a tower's and a
// barrel's status words, the tower's upgrade button in its three forms and what pressing it
// does, a trough's animals, a sprinkler's or channel's supply, a Pump House's destination, and
// "🔄 Rotate" turning the building with its record.
#include "game/buildings/building_panels.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/water_network.hpp"
#include "game/buildings/water_panels.hpp"
#include "game/core/game.hpp"
#include "game/settlers/posts.hpp"
#include "tests/core/game_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// A finished building of `key` on one cell with its water record, as a site's completion
// leaves it. Returns the building's id.
int stand(Game& g, std::string_view key, int cx, int cz) {
    const Building& b = test::standBuilding(g, key, cx, cz);
    // One call serves wells, towers, barrels, troughs and auto-waterers alike, as the record made
    // depends on the building's key.
    buildings::placeWaterRecord(g, b, true);
    return b.id;
}

// A building and its reservoir have separate ids, so the record is first found by building and
// then fetched by its own id for changing. Works for rain barrels too.
Reservoir& tower(Game& g, int buildingId) {
    return *buildings::findReservoir(g, buildings::reservoirOfBuilding(g, buildingId)->id);
}

// Flattens the panel to text: the heading gets "# ", a row reads "label = value" and a button
// stands in brackets. Tests can then compare a whole panel, order included.
Lines inspect(const Game& g, int buildingId) {
    return test::panelLines(renderBuildingInspect(g, buildingId));
}

bool hasLine(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The tower's upgrade button: the one button that is not "🔄 Rotate".
const PanelRow* upgradeRow(const PanelDocument& doc) {
    // The result points into the document, so the caller must keep the document alive while using
    // the row.
    for (const PanelRow& r : doc.rows)
        if (r.kind == PanelRow::Kind::Button && r.text != "🔄 Rotate") return &r;
    // Reached when a panel has no button besides the rotate one, as with a rain barrel.
    return nullptr;
}

TEST(WaterPanels, WellTellsItsWaterAndWhereItComesFrom) {
    struct Case {
        const char* name;
        double water;
        bool pumper;        // a settler is on duty at this well
        bool restored;      // a Pumper restored from a save, not yet on the roster
        double towerWater;  // < 0: no tower at all
        std::string amount; // "Well water" row
        std::string supply;
    };
    // The rows fix which supply text wins. Pumping comes before water in the well, as in the first
    // row with 12.25 held; water in the well comes before the towers, as with 30 held beside a
    // tower of 80; an empty well then taps the towers. Amounts are cut to whole units while
    // percentages are rounded: 12.25 of 50 shows as 12 and 25%.
    const Case cases[] = {
        {"its Pumper cranks", 12.25, true, false, 80, "12 / 50 (25%)", "💪 Being pumped now"},
        {"a restored Pumper", 0, false, true, -1, "0 / 50 (0%)", "💪 Being pumped now"},
        {"holding pumped water", 30, false, false, 80, "30 / 50 (60%)", "Serving pumped water"},
        {"full", 50, false, false, -1, "50 / 50 (100%)", "Serving pumped water"},
        {"a tap on the towers", 0, false, false, 37.8, "0 / 50 (0%)", "37💧 from towers"},
        {"towers dry", 0, false, false, 0, "0 / 50 (0%)",
         "⚠ Settlers will crank it when towers run low"},
        {"no towers", 0, false, false, -1, "0 / 50 (0%)",
         "⚠ Settlers will crank it when towers run low"},
    };
    for (const Case& c : cases) {
        // A new game for each row, so no tower or settler from the last one can change the supply.
        Game g = test::activeGame();
        const int id = stand(g, "well", 2, 2);
        Well& w = *buildings::findWell(g, buildings::wellOfBuilding(g, id)->id);
        w.water = c.water;
        // No settler with this id exists; the well's own worker list alone must make it read as
        // being pumped.
        if (c.restored) w.workers = {41};
        if (c.pumper) {
            Settler s;
            s.id = g.settlers.nextWorkerId++;
            // The roster side of pumping: a settler who names this well, while the well's worker
            // list stays empty.
            s.well = w.id;
            s.tempWell = true;
            g.settlers.workers.push_back(s);
        }
        // A tower is built for zero as well, which keeps "towers dry" apart from "no towers".
        if (c.towerWater >= 0) tower(g, stand(g, "reservoir", 8, 2)).water = c.towerWater;
        const Lines lines = inspect(g, id);
        // The whole panel is compared, so an added, missing or moved row fails here.
        EXPECT_EQ(lines, (Lines{"# 💧 Well", "Well water = " + c.amount, "Supply = " + c.supply,
                                "Path access = ⚠ No nearby path",
                                "Settlers man the crank themselves whenever the village needs "
                                "water — no assignment needed.",
                                "[🔄 Rotate]"}))
            << c.name;
    }
}

TEST(WaterPanels, TowerAndBarrelStatusWords) {
    struct Case {
        const char* name;
        bool barrel;
        int tier;
        double water;
        bool raining, drySpell;
        std::string title, amount, fill, status;
    };
    // Evaporation wins over "Full" for an open tower in a dry spell, but an empty one reads as
    // empty. Rain wins over "Full" for a barrel. Status goes by the real amount, not the one
    // shown: 0.9 of 120 shows as 0 but still counts as storing. Fill is rounded, so 59.7 of 120
    // gives 49.75 and shows 50%, and 25 of 40 gives 62.5 and shows 63%.
    const Case cases[] = {
        {"dry spell, open tower holding water", false, 1, 59.7, false, true, "🛢️ Water Tower",
         "59 / 120", "50%", "☀️ Evaporating — open top (upgrade to seal it)"},
        {"dry spell, open tower brimming", false, 1, 120, false, true, "🛢️ Water Tower",
         "120 / 120", "100%", "☀️ Evaporating — open top (upgrade to seal it)"},
        {"dry spell, open tower empty", false, 1, 0, false, true, "🛢️ Water Tower", "0 / 120",
         "0%", "Empty — needs a Pump House"},
        {"dry spell, sealed Big Tank", false, 2, 160, false, true, "🛢️ Big Tank", "160 / 320",
         "50%", "Storing water"},
        {"full", false, 1, 120, true, false, "🛢️ Water Tower", "120 / 120", "100%", "Full"},
        {"empty", false, 3, 0, false, false, "🛢️ Grand Cistern", "0 / 800", "0%",
         "Empty — needs a Pump House"},
        {"storing", false, 1, 0.9, false, false, "🛢️ Water Tower", "0 / 120", "1%",
         "Storing water"},
        {"barrel in the rain", true, 1, 12, true, false, "🌧️ Rain Barrel", "12 / 40", "30%",
         "🌧️ Catching the rain!"},
        {"full barrel in the rain", true, 1, 40, true, false, "🌧️ Rain Barrel", "40 / 40",
         "100%", "🌧️ Catching the rain!"},
        {"barrel in a dry spell", true, 1, 25, false, true, "🌧️ Rain Barrel", "25 / 40", "63%",
         "Waiting for rain"},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        const int id = stand(g, c.barrel ? "rain_barrel" : "reservoir", 2, 2);
        Reservoir& r = tower(g, id);
        // The tier table counts from zero, so tier 2 is entry 1. First-tier towers and barrels
        // keep the capacity they were built with, 120 and 40.
        if (c.tier > 1) r.capacity = RESERVOIR_TIERS[static_cast<std::size_t>(c.tier - 1)].cap;
        r.tier = c.tier;
        r.water = c.water;
        g.weather.raining = c.raining;
        g.weather.drySpell = c.drySpell;
        const Lines lines = inspect(g, id);
        // Heading, water, fill, status and path access come first for towers and barrels alike;
        // only the buttons after them differ.
        const Lines top(lines.begin(), lines.begin() + 5);
        EXPECT_EQ(top, (Lines{"# " + c.title, "Water = " + c.amount, "Fill = " + c.fill,
                              "Status = " + c.status, "Path access = ⚠ No nearby path"}))
            << c.name;
        EXPECT_EQ(lines.back(), "[🔄 Rotate]") << c.name;
        // Barrels cannot be upgraded: their panel has no upgrade button.
        EXPECT_EQ(lines.size(), c.barrel ? 6u : 7u) << c.name;
    }
}

TEST(WaterPanels, UpgradeButtonLockedOfferedOrAtMaxSize) {
    struct Case {
        int tier, rank;
        std::string label;
        bool enabled;
    };
    // The rank needed depends on the next tier: rank 1 opens the Big Tank and rank 3 the Grand
    // Cistern, so rank 2 is still locked. At tier 3 there is no next tier, whatever the rank.
    const Case cases[] = {
        {1, 0, "🔒 Big Tank — reach Hamlet", false},
        {1, 1, "⬆ Big Tank · 320💧 · 8🪨 6🟫", true},
        {2, 2, "🔒 Grand Cistern — reach Town", false},
        {2, 3, "⬆ Grand Cistern · 800💧 · 16🪨 4🔩", true},
        {3, 6, "⭐ Max Size", false},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        const int id = stand(g, "reservoir", 2, 2);
        // Only the tier is set, since the label is worked out from the tier and the rank.
        tower(g, id).tier = c.tier;
        g.economy.rankIdx = c.rank;
        const PanelDocument doc = renderBuildingInspect(g, id);
        const PanelRow* b = upgradeRow(doc);
        // Asserted because the next checks read through the pointer.
        ASSERT_NE(b, nullptr) << c.label;
        EXPECT_EQ(b->text, c.label);
        EXPECT_EQ(b->enabled, c.enabled) << c.label;
        // A disabled button carries no action at all, so there is nothing to call even if it were
        // pressed.
        EXPECT_EQ(static_cast<bool>(b->action), c.enabled) << c.label;
    }
}

TEST(WaterPanels, PressingUpgradeBuildsTheNextTierFromStock) {
    Game g = test::activeGame();
    g.economy.rankIdx = 1;
    const int id = stand(g, "reservoir", 2, 2);
    tower(g, id).water = 30;
    // The capacity at this rank differs from both the 120 of a first tower and the 320 of the next
    // tier, so a change in either direction would show.
    ASSERT_EQ(tower(g, id).capacity, 250); // built at Hamlet rank
    g.economy.inventory.set("stone", 10);
    g.economy.inventory.set("planks", 5); // one short
    // Draws the panel anew for each press, as its button depends on the tower's state, and keeps
    // the document alive until the action has run.
    const auto press = [&] {
        const PanelDocument doc = renderBuildingInspect(g, id);
        upgradeRow(doc)->action(g);
    };
    // The button has an action although planks are short: rank decides whether it can be pressed,
    // and stock is checked on pressing.
    press();
    EXPECT_EQ(tower(g, id).tier, 1) << "short of planks: nothing changes";
    // Payment is all or nothing. There is stone enough, but it must not be spent while planks are
    // missing.
    EXPECT_EQ(g.economy.inventory.get("stone"), 10);
    EXPECT_EQ(tower(g, id).capacity, 250);

    g.economy.inventory.set("planks", 6);
    press();
    const Reservoir& r = tower(g, id);
    EXPECT_EQ(r.tier, 2);
    EXPECT_EQ(r.capacity, 320);
    // The water carries over; only the room around it grows.
    EXPECT_EQ(r.water, 30);
    EXPECT_DOUBLE_EQ(r.scaleW, 1.08);
    EXPECT_DOUBLE_EQ(r.scaleH, 1.5);
    // The price was 8 stone and 6 planks, so 10 - 8 = 2 stone and no planks remain.
    EXPECT_EQ(g.economy.inventory.get("stone"), 2);
    EXPECT_EQ(g.economy.inventory.get("planks"), 0);
    const Lines lines = inspect(g, id);
    EXPECT_EQ(lines[0], "# 🛢️ Big Tank");
    EXPECT_TRUE(hasLine(lines, "Water = 30 / 320"));
    // Still at rank 1, so the button has moved on to the next tier and is locked again.
    EXPECT_TRUE(hasLine(lines, "[🔒 Grand Cistern — reach Town]"));
}

TEST(WaterPanels, TroughCountsTheAnimalsWithinReach) {
    Game g = test::activeGame();
    const int id = stand(g, "trough", 0, 0);
    Trough& t = g.water.troughs.back();
    // Makes sure the last trough in the list is the one just built before its record is changed.
    ASSERT_EQ(t.buildingId, id);
    const auto critter = [&](const char* kind, double dx) {
        Critter c;
        c.kind = kind;
        // Placed relative to the trough, so the distances hold wherever in its cell the trough
        // stands.
        c.x = t.x + dx;
        c.z = t.z;
        g.world.critters.push_back(c);
    };
    critter("cow", 1.5);
    // Together with the chicken this pins the reach between 6.9 and 7.5 m.
    critter("sheep", 6.9);
    critter("chicken", 7.5); // out of reach
    critter("fox", 1);       // wild: not livestock
    struct Case {
        double water;
        std::string amount, fill, status;
    };
    const Case cases[] = {
        {12.5, "12 / 20", "63%", "Animals well-watered"},
        {20, "20 / 20", "100%", "Animals well-watered"},
        {0, "0 / 20", "0%", "⚠ Dry — production slowed"},
    };
    for (const Case& c : cases) {
        // The same trough and animals serve all rows: the count stays 2 however much water there
        // is, and only a dry trough changes the status.
        t.water = c.water;
        EXPECT_EQ(inspect(g, id),
                  (Lines{"# 🪣 Trough", "Water = " + c.amount, "Fill = " + c.fill,
                         "Animals nearby = 2", "Status = " + c.status, "[🔄 Rotate]"}))
            << c.water;
    }
}

TEST(WaterPanels, AutoWaterersTellTheirReachAndSupply) {
    enum class Towers { None, Empty, Holding, BarrelOnly };
    struct Case {
        const char* key;
        Towers towers;
        std::string title, reach, supply, status;
    };
    // No tower and an empty tower share the same supply text but not the status: the first asks
    // for a tower, the second is merely idle. The 41.5 held is cut to 41, not rounded up.
    const Case cases[] = {
        {"sprinkler", Towers::None, "💦 Sprinkler", "plots within 6m", "⚠ No water",
         "⚠ Needs a Water Tower"},
        {"channel", Towers::Empty, "🟦 Irrigation Channel", "plots within 4m", "⚠ No water",
         "Idle (dry)"},
        {"channel", Towers::Holding, "🟦 Irrigation Channel", "plots within 4m", "41💧 in towers",
         "Running"},
        // Auto-waterers draw from barrels too.
        {"sprinkler", Towers::BarrelOnly, "💦 Sprinkler", "plots within 6m", "9💧 in towers",
         "Running"},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        const int id = stand(g, c.key, 0, 0);
        if (c.towers == Towers::Empty || c.towers == Towers::Holding)
            tower(g, stand(g, "reservoir", 6, 0)).water = c.towers == Towers::Holding ? 41.5 : 0;
        // A barrel is a reservoir record as well, so the same helper fills it.
        if (c.towers == Towers::BarrelOnly) tower(g, stand(g, "rain_barrel", 6, 0)).water = 9;
        EXPECT_EQ(inspect(g, id),
                  (Lines{"# " + c.title, "Auto-waters = " + c.reach, "Supply = " + c.supply,
                         "Status = " + c.status, "[🔄 Rotate]"}))
            << c.title << " " << static_cast<int>(c.towers);
    }
}

TEST(WaterPanels, PumpHouseDeliversToATowerWithRoom) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> stores; // key, full
        std::string deliversTo;
    };
    // Barrels do not count as a destination here, though auto-waterers draw from them: an empty
    // barrel beside a full tower still reads "Towers full". One tower with room is enough, even
    // when another is full.
    const Case cases[] = {
        {"nothing built", {}, "⚠ Build a Water Tower"},
        {"only a rain barrel", {{"rain_barrel", false}}, "⚠ Build a Water Tower"},
        {"one full tower", {{"reservoir", true}}, "Towers full"},
        {"full tower and an empty barrel",
         {{"reservoir", true}, {"rain_barrel", false}},
         "Towers full"},
        {"a tower with room", {{"reservoir", false}}, "🛢️ nearest tower"},
        {"one full, one with room",
         {{"reservoir", true}, {"reservoir", false}},
         "🛢️ nearest tower"},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        Building b;
        // Taking the next id from the game keeps it apart from those of the stores built below.
        b.id = g.buildings.nextBuildingId++;
        b.key = "pumphouse";
        b.cells = {Cell{0, 0}};
        b.job = "water";
        // The list gets a copy; the local building stays usable for the post and for the panel's
        // id.
        g.buildings.finished.push_back(b);
        PostOptions o;
        o.job = "water";
        // The post is tied to the building by its id and given the same water job.
        settlers::placeWorkerPost(g, b.id, b.x, b.z, b.baseY, b.cells, 45, o);
        int cx = 4;
        for (const auto& [key, full] : c.stores) {
            Reservoir& r = tower(g, stand(g, key, cx, 0));
            // Half full stands for "with room"; full means exactly at the store's own capacity,
            // whatever its kind.
            r.water = full ? r.capacity : r.capacity / 2;
            cx += 4;
        }
        EXPECT_TRUE(hasLine(inspect(g, b.id), "Delivers to = " + c.deliversTo)) << c.name;
    }
}

TEST(WaterPanels, RotateTurnsTheBuildingAndItsRecord) {
    Game g = test::activeGame();
    const int id = stand(g, "well", 3, 3);
    const PanelDocument doc = renderBuildingInspect(g, id);
    const PanelRow* rotate = test::findAction(doc, "🔄 Rotate");
    ASSERT_NE(rotate, nullptr);
    rotate->action(g);
    // The same drawn button is pressed twice, so its action must turn the building on from where
    // it stands now, not from where it stood when the panel was drawn. Two presses take it from 0
    // to 2.
    rotate->action(g);
    EXPECT_EQ(buildings::buildingById(g, id)->rot, 2);
    // The pumper cranks at the well's front, which turned with it.
    EXPECT_EQ(buildings::wellOfBuilding(g, id)->rot, 2);
}

} // namespace
} // namespace bramble
