// The Workers panel as the player reads and presses it: the heading's head count and beds, the
// eight role cards with their status and tooltip before and after their buildings stand, what
// each card says or does when pressed (the Cook card's choice of settler among them); and the
// workforce board's count of the shared task list.
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/settler_panels.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/workers_panel.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// A finished camp or hut of `key` on one cell with its post, as a site's completion leaves it.
void standPost(Game& g, std::string_view key, int cx, int cz) {
    // The job comes from the building's kind and is written to both the building and its post. The
    // post also takes the building's id, position and cells, which ties the two together.
    Building& b = test::standBuilding(g, key, cx, cz);
    b.job = std::string(settlers::jobOfKind(key));
    PostOptions o;
    o.job = b.job;
    o.rot = 0;
    settlers::placeWorkerPost(g, b.id, b.x, b.z, b.baseY, b.cells, 30, o);
}

// The returned row lives inside `doc`, so the document has to outlast it. A missing card fails the
// test but yields a shared empty row, so the remaining checks can still run.
const PanelRow& card(const PanelDocument& doc, const std::string& name) {
    const PanelRow* r = test::findAction(doc, name);
    EXPECT_NE(r, nullptr) << name;
    static const PanelRow none;
    return r != nullptr ? *r : none;
}

// Presses a card of the panel as it reads now; the newest message it raised, if any.
std::string press(Game& g, const std::string& name) {
    // Counted beforehand, so that a press that says nothing returns an empty string and not some
    // older message.
    const std::size_t before = test::allToasts(g).size();
    // Drawn afresh for each press, since an earlier press may have changed the cards, and held in
    // a local because the row points into it.
    const PanelDocument doc = settlers::renderWorkersPanel(g);
    const PanelRow& r = card(doc, name);
    EXPECT_TRUE(r.action) << name;
    // An empty action would throw when called, so a card without one is reported above and then
    // skipped.
    if (r.action) r.action(g);
    const Lines after = test::allToasts(g);
    return after.size() > before ? after.back() : std::string();
}

struct CardNote {
    std::string name, tooltip;
    // True for the cards whose status reads as planned. A card that still lacks its building is
    // not locked, because pressing it leads to the Build panel.
    bool locked;
};

TEST(WorkersPanel, AFarmWithNothingBuiltReadsBuildForTheStationCards) {
    Game g = test::activeGame();
    const PanelDocument doc = settlers::renderWorkersPanel(g);
    // The first line is the heading and each following one pairs a card's name with its status.
    // With nothing built, just the three cards that depend on a building ask for one.
    EXPECT_EQ(test::panelLines(doc),
              (Lines{"# 👥 Settlers 0 · 🛏️ Housing 0/0 · open beds 0",
                     "<🧑‍🌾 Settler | ⚙ automatic>", "<🍳 Cook | 🔨 build>",
                     "<🛡️ Guard | 🔒 planned>", "<🪓 Wood Cutter | 🔨 build>",
                     "<⛏️ Stone Miner | 🔨 build>", "<🔨 Builder | ⚙ automatic>",
                     "<🧺 Picker | 🔒 planned>", "<📦 Hauler | 🔒 planned>"}));
    const CardNote notes[] = {
        {"Settler",
         "Every settler works the whole camp — farming, hauling, building. New folk arrive over "
         "time",
         false},
        {"Cook", "Build a 🍲 Cookhouse, then a settler cooks there", false},
        {"Guard", "For now the nights are quiet — no raiders come, so no one needs to stand watch",
         true},
        {"Wood Cutter", "Build a 🪓 Lumber Camp — its crew chops Wood", false},
        {"Stone Miner", "Build a ⛏️ Mining Camp — its crew mines Stone", false},
        {"Builder", "Idle settlers build whatever you place — no hiring needed", false},
        {"Picker", "For now, your Farmhands harvest crops & orchards", true},
        {"Hauler", "For now, your workers carry their own goods", true},
    };
    for (const CardNote& n : notes) {
        EXPECT_EQ(card(doc, n.name).tooltip, n.tooltip) << n.name;
        EXPECT_EQ(card(doc, n.name).locked, n.locked) << n.name;
    }
}

TEST(WorkersPanel, StationCardsTurnOnceTheirBuildingsStand) {
    auto g = test::stockedVillage();
    // The cookhouse takes a cook by assignment and needs no post here, while the two camps are
    // stood up together with theirs.
    test::raise(*g, "cookhouse", 6, 6);
    standPost(*g, "lumbercamp", 12, 4);
    standPost(*g, "miningcamp", 14, 4);
    const PanelDocument doc = settlers::renderWorkersPanel(*g);
    const Lines lines = test::panelLines(doc);
    // Leaves out the heading, whose counts belong to another test.
    const Lines cards(lines.begin() + 1, lines.end());
    // The cook is still the player's choice, so that card offers to assign one. The two camp cards
    // turn automatic, because the posts find their own crews.
    EXPECT_EQ(cards, (Lines{"<🧑‍🌾 Settler | ⚙ automatic>", "<🍳 Cook | ✓ assign>",
                            "<🛡️ Guard | 🔒 planned>", "<🪓 Wood Cutter | ⚙ automatic>",
                            "<⛏️ Stone Miner | ⚙ automatic>", "<🔨 Builder | ⚙ automatic>",
                            "<🧺 Picker | 🔒 planned>", "<📦 Hauler | 🔒 planned>"}));
    EXPECT_EQ(card(doc, "Cook").tooltip, "Turns crops into Meals at a Cookhouse");
    EXPECT_EQ(card(doc, "Wood Cutter").tooltip, "Chopping 🪵 Wood at your Lumber Camp");
    EXPECT_EQ(card(doc, "Stone Miner").tooltip, "Mining 🪨 Stone & ore at your Mining Camp");
}

TEST(WorkersPanel, TheHeadingCountsSettlersAgainstBeds) {
    struct Case {
        const char* name;
        // Each tent gives one bed, so two of them read as 0/2 while nobody has moved in.
        int tents, housedSettlers, homelessSettlers;
        std::string heading;
    };
    // Housing shows the beds in use against all beds, while open beds stop at zero: 2 beds and 3
    // settlers give 0, not -1.
    const Case cases[] = {
        {"empty beds", 2, 0, 0, "👥 Settlers 0 · 🛏️ Housing 0/2 · open beds 2"},
        {"more settlers than beds", 2, 2, 1,
         "👥 Settlers 3 · 🛏️ Housing 2/2 · open beds 0"},
        // Open beds are the beds less the settlers, whether or not they have moved in.
        {"a homeless settler takes a bed's room", 2, 0, 1,
         "👥 Settlers 1 · 🛏️ Housing 0/2 · open beds 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = test::stockedVillage();
        for (int i = 0; i < c.tents; ++i) test::raise(*g, "house", 4 + 2 * i, 10, 1);
        for (int i = 0; i < c.housedSettlers; ++i) test::adult(*g);
        // The last argument, 0, leaves the settler without a home, so it counts as a settler but
        // fills no bed.
        for (int i = 0; i < c.homelessSettlers; ++i) test::adult(*g, 20, 20, 0);
        EXPECT_EQ(settlers::renderWorkersPanel(*g).title, c.heading);
    }
}

TEST(WorkersPanel, CardsExplainOrAskForTheirBuilding) {
    struct Case {
        const char* card;
        bool camps; // the Lumber and Mining Camps stand
        std::string toast;
        std::string category; // the Build panel is asked for on this category; "" not at all
    };
    const Case cases[] = {
        {"Settler", false,
         "🧭 You don't hire settlers — they journey in over time. Every settler works the "
         "whole "
         "camp's tasks; build 🏠 homes + keep them fed to attract more.",
         ""},
        {"Builder", false,
         "🔨 Builders are automatic — place a building and a free settler constructs it.", ""},
        {"Guard", false, "🔒 Guards aren't in the game yet — your current crew covers it for now.",
         ""},
        {"Picker", false, "🔒 Pickers aren't in the game yet — your current crew covers it for now.",
         ""},
        {"Hauler", false, "🔒 Haulers aren't in the game yet — your current crew covers it for now.",
         ""},
        {"Cook", false, "🔨 Open the Build menu and place a 🍲 Cookhouse — it staffs your Cook.",
         "Stations"},
        {"Wood Cutter", false,
         "🔨 Open the Build menu and place a 🪓 Lumber Camp — it staffs your Wood Cutter.",
         "Stations"},
        {"Stone Miner", false,
         "🔨 Open the Build menu and place a ⛏️ Mining Camp — it staffs your Stone Miner.",
         "Stations"},
        {"Wood Cutter", true, "✓ Your Wood Cutter crew is already working at its camp.", ""},
        {"Stone Miner", true, "✓ Your Stone Miner crew is already working at its camp.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + (c.camps ? " with camps" : ""));
        Game g = test::activeGame();
        if (c.camps) {
            standPost(g, "lumbercamp", 12, 4);
            standPost(g, "miningcamp", 14, 4);
        }
        // A marker value: a card that merely explains itself must leave the category as it was,
        // while one that wants a building replaces it with its own.
        g.buildPanelCategory = "Decor";
        g.mode.plantCrop = "wheat"; // a build card leaves every mode
        EXPECT_EQ(press(g, c.card), c.toast);
        // The expected category decides all three checks. If it is empty, the panel stays shut,
        // the category stays "Decor" and the wheat stays chosen; otherwise the panel opens on that
        // category and the planting mode is cleared.
        EXPECT_EQ(g.openBuildPanel, !c.category.empty());
        EXPECT_EQ(g.buildPanelCategory, c.category.empty() ? "Decor" : c.category);
        EXPECT_EQ(g.mode.plantCrop, c.category.empty() ? "wheat" : "");
    }
}

TEST(WorkersPanel, TheCookCardTakesTheFirstFarmhandElseTheFirstSettler) {
    struct Case {
        const char* name;
        std::vector<std::string> roles; // the roster, in order
        int cook;                       // the roster index made a Cook; -1 for none
    };
    // In the first row index 0 is a free Settler, yet the Farmhand at 2 is taken, so role counts
    // before roster order. Among equals the earlier one wins, which is why 3 loses in both rows.
    // Children, Pumpers and present Cooks are passed over.
    const Case cases[] = {
        {"a Farmhand before any Settler", {"Settler", "Cook", "Farmhand", "Farmhand"}, 2},
        {"the first Settler without Farmhands", {"Child", "Pumper", "Settler", "Settler"}, 2},
        {"nobody free", {"Child", "Pumper"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = test::stockedVillage();
        const int building = test::raise(*g, "cookhouse", 6, 6);
        for (const std::string& role : c.roles) {
            Settler& s = test::adult(*g, 40, 40);
            // Roles are written straight onto the settlers. The Cook in the first row therefore
            // holds no workplace, and the cookhouse still has room for the one being chosen.
            s.role = role;
            s.child = role == "Child";
        }
        const std::string said = press(*g, "Cook");
        // Walks the whole roster, so that a press which also changed somebody else's role would be
        // caught.
        for (std::size_t i = 0; i < c.roles.size(); ++i) {
            const Settler& s = g->settlers.workers[i];
            if (static_cast<int>(i) == c.cook) {
                EXPECT_EQ(s.role, "Cook");
                // A cook's workplace is the id of the producer that belongs to the building, not
                // the id of the building.
                EXPECT_EQ(s.workplace, buildings::producerOfBuilding(*g, building)->id);
                EXPECT_EQ(said, "🍳 " + s.name + " is now a Cook.");
            } else {
                EXPECT_EQ(s.role, c.roles[i]) << i;
            }
        }
        if (c.cook < 0) {
            EXPECT_EQ(said, "Wait for a settler to arrive (build homes + keep them fed), then make "
                            "them a Cook.");
        }
    }
}

TEST(WorkersPanel, TheCookCardWarnsWhenEveryCookSlotIsTaken) {
    auto g = test::stockedVillage();
    test::raise(*g, "cookhouse", 6, 6);
    for (int i = 0; i < 3; ++i) test::adult(*g, 40, 40).role = "Farmhand";
    // Each of the first two presses turns a Farmhand into a Cook, which fills the one cookhouse.
    press(*g, "Cook");
    press(*g, "Cook");
    EXPECT_EQ(press(*g, "Cook"), "🍲 No Cookhouse with a free cook slot — build one first.");
    // The third settler would have been next in line, so the refusal has to come before any change
    // to its role.
    EXPECT_EQ(g->settlers.workers[2].role, "Farmhand");
}

TEST(WorkforceBoard, TheTaskLineCountsTheSharedListByType) {
    Game g = test::activeGame();
    // Three Plant, two Harvest and one Water are mixed with types the line does not show. The
    // shuffled order proves that it counts by type and does not rely on a sorted list.
    for (TaskType t : {TaskType::Plant, TaskType::Harvest, TaskType::Water, TaskType::Plant,
                       TaskType::Gather, TaskType::Pump, TaskType::Harvest, TaskType::Plant,
                       TaskType::Terraform, TaskType::Survey}) {
        Task task;
        task.type = t;
        // Put straight into the list without ticking the tasks, so no regeneration replaces these
        // entries.
        g.settlers.tasks.push_back(task);
    }
    const Lines lines = test::panelLines(settlers::renderWorkforceBoard(g));
    // Under the work hours and their two buttons.
    const auto hours = std::find(lines.begin(), lines.end(), "⏰ Work hours 6a–8p");
    ASSERT_NE(hours, lines.end());
    // Makes sure the list reaches three lines past the work hours before that line is read.
    ASSERT_LT(hours + 3, lines.end());
    EXPECT_EQ(*(hours + 3), "🌱3 💧1 🌾2");
}

TEST(WorkforceBoard, ARowClickShowsTheSettlerOverTheBook) {
    // The board is the Book's Workforce page; the settler's card would hide under the Book.
    auto g = test::stockedVillage();
    // Another settler joins first, so a row that selected whoever heads the roster would be
    // noticed.
    test::adult(*g);
    const Settler& s = test::adult(*g, 30, 30);
    g->bookOpen = true;
    const PanelDocument doc = settlers::renderWorkforceBoard(*g);
    const auto row = std::find_if(doc.rows.begin(), doc.rows.end(), [&](const PanelRow& r) {
        // Matches rows whose text starts with the name and a space, so that a longer name with the
        // same beginning is not taken for this settler.
        return r.kind == PanelRow::Kind::Button && r.text.rfind(s.name + " ", 0) == 0;
    });
    ASSERT_NE(row, doc.rows.end());
    row->action(*g);
    // Both halves are needed: the Book has to close and the clicked settler has to become the
    // selection, or the card would open out of sight.
    EXPECT_FALSE(g->bookOpen);
    ASSERT_TRUE(g->selected.has_value());
    EXPECT_EQ(*g->selected, (Selection{SelectionKind::Settler, s.id}));
}

TEST(WorkforceBoard, TheTaskLineFollowsTheCampFields) {
    // With no farm post every plot is the camp's: empty plots want planting, ripe ones harvest.
    Game g = test::activeGame();
    // Three plots restored without a crop, each of which should add one to the planting count.
    for (int cx : {3, 4, 5}) {
        PlotState p;
        p.cx = cx;
        p.cz = 3;
        g.restorePlot(p);
    }
    PlotState ripe;
    ripe.cx = 6;
    ripe.cz = 3;
    // A ripe plot needs its crop, the last growth values and the ready flag together, as no time
    // passes to bring them about.
    ripe.cropType = ripe.assigned = "wheat";
    ripe.stage = 3;
    ripe.growth = 1;
    ripe.ready = true;
    g.restorePlot(ripe);
    // This time the list comes from the real generator, so the line is tested from the fields
    // through to the board: three empty plots and one ripe give 3, 0 and 1.
    settlers::tickTasks(g, 1);
    const Lines lines = test::panelLines(settlers::renderWorkforceBoard(g));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "🌱3 💧0 🌾1"), lines.end());
}

} // namespace
} // namespace bramble
