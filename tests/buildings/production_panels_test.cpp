// The production building's inspector as the player reads it: the status words, the time with
// its powered form, the output against the meal target, power, the recipe chooser, the queue's
// lines and buttons in each state, the workers line and what the buttons do.
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/production_panels.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"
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

// Compares whole lines, so a line that merely contains the text doesn't count.
bool hasLine(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Returns the first field row with exactly this label, or null if there is none. The pointer leads
// into `doc`: on a temporary document it may be used only within the same expression, as in
// `field(b.doc(), "Status")->detail`.
const PanelRow* field(const PanelDocument& doc, const std::string& label) {
    for (const PanelRow& r : doc.rows)
        if (r.kind == PanelRow::Kind::Field && r.text == label) return &r;
    return nullptr;
}

// Buttons labelled `label`, in document order (the queue's and the priority's − and + share
// their faces).
std::vector<const PanelRow*> buttons(const PanelDocument& doc, const std::string& label) {
    // These point into the document's rows, so a caller that keeps the list must keep the document
    // as well. Labels are matched whole, which tells "+ 🟫 Planks" from "🟫 Planks" and from a bare
    // "+".
    std::vector<const PanelRow*> out;
    for (const PanelRow& r : doc.rows)
        if (r.kind == PanelRow::Kind::Button && r.text == label) out.push_back(&r);
    return out;
}

// A finished production building of `kind` on one cell, with its record, and three settlers
// on the roster (a meal target of 12) that a case may bind as cooks.
struct Bench {
    explicit Bench(std::string_view kind) {
        // Reserves room up front so that adding the three settlers doesn't move those already on
        // the roster.
        g.settlers.workers.reserve(8);
        for (const char* name : {"Rowan", "Hazel", "Bram"}) {
            Settler s;
            // Takes the id from the game's own counter and advances it, so settlers added later
            // can't get the same one.
            s.id = g.settlers.nextWorkerId++;
            s.name = name;
            g.settlers.workers.push_back(s);
        }
        const Building& b = test::standBuilding(g, kind, 4, 4);
        buildingId = b.id;
        buildings::ProducerOptions o;
        // The kind is passed as an option because placeCookhouse makes the record for sawmills and
        // mills too, whatever its name suggests.
        o.kind = std::string(kind);
        o.silent = true;
        buildings::placeCookhouse(g, b.id, b.x, b.z, b.baseY, b.cells, 60, o);
    }
    // The record made by the constructor is the last in the list. It is looked up on each call, so
    // no reference to it has to be kept.
    Producer& producer() { return g.production.producers.back(); }
    // An empty name means unpowered. Both fields are set together so that the flag and the source
    // can't contradict each other.
    void power(const std::string& by) {
        producer().powered = !by.empty();
        producer().poweredBy = by;
    }
    // The settler at `index` becomes a cook: at its station with `timer` seconds of its batch
    // left, or still walking there.
    void cook(int index, double timer, bool atStation = true) {
        Settler& s = g.settlers.workers[static_cast<std::size_t>(index)];
        // Binding comes first; the state and timer are then set over whatever binding left in
        // them.
        buildings::bindCook(g, s, producer());
        s.state = atStation ? Activity::Cooking : Activity::ToCook;
        s.timer = timer;
    }
    // Renders anew on each call, so a check after a button press sees the panel as it has become.
    // A document kept from before the press still shows the old state.
    PanelDocument doc() const { return renderBuildingInspect(g, buildingId); }
    Lines lines() const { return test::panelLines(doc()); }
    // Presses a button the way a player would: it draws the panel, takes the button at place
    // `which` among those with this label, insists that it is enabled and runs its action. A
    // failed assert leaves only this function, and the calling test carries on.
    void press(const std::string& label, std::size_t which = 0) {
        // Needs a name of its own, since `found` holds pointers into it until the action has run.
        const PanelDocument d = doc();
        const auto found = buttons(d, label);
        ASSERT_GT(found.size(), which) << label;
        ASSERT_TRUE(found[which]->enabled) << label;
        found[which]->action(g);
    }

    // Ready before the constructor's body runs, although it is declared below it.
    Game g = test::activeGame();
    int buildingId = 0;
};

TEST(ProducerPanel, StatusWordsFollowWorkersPowerAndStock) {
    struct Case {
        const char* name;
        double wheat, meals;
        bool cook;
        std::string poweredBy; // empty: unpowered
        std::string status;
    };
    // The order of precedence shows in the pairs. Being stocked or short of wheat wins over a cook
    // at the station, and a shortage also wins over a running windmill. A cook at work wins over
    // the windmill's own words. A treadwheel alone doesn't count as running, so it still waits for
    // a settler. One wheat is too little, as a meal takes 2.
    const Case cases[] = {
        {"no cook, no wheat", 0, 0, false, "", "Waiting for 2🌾"},
        {"no cook, wheat in stock", 10, 0, false, "", "🍳 A settler is on the way"},
        {"no cook, meals at the target", 10, 12, false, "", "Stocked"},
        {"a cook at work", 10, 3, true, "", "Working"},
        {"a cook, meals at the target", 10, 12, true, "", "Stocked"},
        {"a cook without enough wheat", 1, 0, true, "", "Waiting for 2🌾"},
        {"a windmill and no cook", 10, 0, false, "windmill", "⚙ Machine running"},
        {"a windmill with a cook", 10, 0, true, "windmill", "Working"},
        {"a treadwheel and no cook", 10, 0, false, "treadwheel", "🍳 A settler is on the way"},
        {"a windmill, nothing to make", 0, 0, false, "windmill", "Waiting for 2🌾"},
    };
    for (const Case& c : cases) {
        // A new bench for each case, so cooks, power and stock don't carry over.
        Bench b("cookhouse");
        b.g.economy.inventory.set("wheat", c.wheat);
        b.g.economy.inventory.set("meals", c.meals);
        b.power(c.poweredBy);
        if (c.cook) b.cook(0, 5);
        EXPECT_EQ(field(b.doc(), "Status")->detail, c.status) << c.name;
    }
}

TEST(ProducerPanel, RecipeTimeOutputAndPowerRows) {
    struct Case {
        const char* name;
        const char* kind;
        std::string poweredBy;
        double stock; // of the current recipe's output
        std::string recipe, time, struck, output, power, needs;
    };
    // Power makes work 1.6 times as fast: the sawmill's 5 s become 3.125, shown as 3s, and the
    // mill's 6 s become 3.75, shown as 4s, with the old time struck out. Stock is rounded down, so
    // 7.9 meals read as 7. Only the cookhouse shows a target beside its stock.
    const Case cases[] = {
        {"an unpowered Cookhouse", "cookhouse", "", 7.9, "2🌾 → 1 🍲", "8s", "", "🍲 7 / 12",
         "Unpowered — place a 🔌 power source next to it", ""},
        {"a Sawmill on a treadwheel", "sawmill", "treadwheel", 3, "2🪵 → 1 🟫", "3s", "5s",
         "🟫 3", "Powered by 🔁 Treadwheel", "needs 1 sawyer (was 1+), +60% speed"},
        {"a Mill on a windmill", "mill", "windmill", 0, "2🌾 1💧 → 1 🥣", "4s", "6s",
         "🥣 0", "Powered by 🌬️ Windmill", "needs 0 millers (was 1+), +60% speed"},
    };
    for (const Case& c : cases) {
        Bench b(c.kind);
        b.power(c.poweredBy);
        // Sets the product of the building's current recipe, so one column serves meals, planks
        // and flour.
        b.g.economy.inventory.set(std::string(buildings::currentRecipe(b.producer()).out), c.stock);
        const PanelDocument d = b.doc();
        EXPECT_EQ(field(d, "Recipe")->detail, c.recipe) << c.name;
        EXPECT_EQ(field(d, "Time")->detail, c.time) << c.name;
        EXPECT_EQ(field(d, "Time")->struck, c.struck) << c.name;
        EXPECT_EQ(field(d, "Output")->detail, c.output) << c.name;
        EXPECT_EQ(field(d, "⚙ Power")->detail, c.power) << c.name;
        const Lines l = test::panelLines(d);
        // `rfind` at position 0 tests whether the line starts with "needs ".
        const auto needs = std::find_if(
            l.begin(), l.end(), [](const std::string& s) { return s.rfind("needs ", 0) == 0; });
        // A missing line counts as empty, which is what the unpowered case expects.
        EXPECT_EQ(needs == l.end() ? std::string() : *needs, c.needs) << c.name;
    }
}

TEST(ProducerPanel, RecipeChooserOnlyWhenThereIsAChoice) {
    // The bare label is the chooser's button and the one with "+ " adds to the queue.
    Bench mill("mill");
    EXPECT_TRUE(buttons(mill.doc(), "🥣 Flour").empty()) << "one recipe: nothing to choose";
    EXPECT_EQ(buttons(mill.doc(), "+ 🥣 Flour").size(), 1u) << "but it can still be queued";

    Bench b("sawmill");
    // Wood covers the plain planks, but there is no hardwood, hence the note on the second button.
    b.g.economy.inventory.set("wood", 5);
    const PanelDocument d = b.doc();
    ASSERT_EQ(buttons(d, "🟫 Planks").size(), 1u);
    EXPECT_EQ(buttons(d, "🟫 Planks")[0]->style, PanelRow::Style::Primary) << "the current one";
    ASSERT_EQ(buttons(d, "🟫 Hardwood Planks (need inputs)").size(), 1u);
    // Choosing one makes it the recipe and empties the queue.
    b.press("+ 🟫 Planks");
    b.press("🟫 Hardwood Planks (need inputs)");
    EXPECT_EQ(b.producer().recipe, "hardwood_planks");
    EXPECT_TRUE(b.producer().queue.empty());
    EXPECT_EQ(buttons(b.doc(), "🟫 Hardwood Planks (need inputs)")[0]->style,
              PanelRow::Style::Primary);
    b.g.economy.inventory.set("hardwood", 1);
    EXPECT_EQ(buttons(b.doc(), "🟫 Hardwood Planks").size(), 1u) << "stocked: no note";
}

TEST(ProducerPanel, QueueLinesInEachState) {
    struct Case {
        const char* name;
        std::vector<QueueEntry> queue;
        bool repeat;
        int cooks;             // at their stations, 3 and 1.1 s of their batches left
        bool walking;          // the first cook is still on its way
        std::string poweredBy; // empty: unpowered
        double prodTimer;      // the building's own batch
        double wood;
        std::string head, state, then, count;
    };
    // The wait is rounded up, unlike the Time row: 1.1 s left reads 2s. A cook on the treadwheel
    // with 3 s left needs 3 / 1.6 = 1.875, shown as 2s, and the windmill's 4.1 s become 2.56,
    // shown as 3s. A cook still walking counts as a whole 5 s batch, whatever its timer says. The
    // head shows one face per piece, four at most, so 15 gives four faces and ×15.
    const Case cases[] = {
        {"fifteen, then five",
         {{"planks", 15}, {"hardwood_planks", 5}},
         false,
         1,
         false,
         "",
         0,
         10,
         "🟫🟫🟫🟫 ×15",
         "next in 3s",
         "then 🟫×5",
         "15"},
        {"two cooks: the sooner batch",
         {{"planks", 2}},
         false,
         2,
         false,
         "",
         0,
         10,
         "🟫🟫 ×2",
         "next in 2s",
         "",
         "2"},
        {"a cook on its way: a whole batch",
         {{"planks", 2}},
         false,
         1,
         true,
         "",
         0,
         10,
         "🟫🟫 ×2",
         "next in 5s",
         "",
         "2"},
        {"a cook on a treadwheel counts faster",
         {{"planks", 3}},
         false,
         1,
         false,
         "treadwheel",
         0,
         10,
         "🟫🟫🟫 ×3",
         "next in 2s",
         "",
         "3"},
        {"machine power: the building's own batch",
         {{"planks", 1}},
         false,
         0,
         false,
         "windmill",
         4.1,
         10,
         "🟫 ×1",
         "next in 3s",
         "",
         "1"},
        {"kept making",
         {{"planks", 5}, {"hardwood_planks", 5}, {"planks", 7}},
         true,
         1,
         false,
         "",
         0,
         10,
         "🟫 keep making",
         "next in 3s",
         "then 🟫×5 · 🟫×7",
         "∞"},
        {"staffed without wood",
         {{"planks", 5}},
         false,
         1,
         false,
         "",
         0,
         0,
         "🟫🟫🟫🟫 ×5",
         "waiting",
         "",
         "5"},
        {"nobody",
         {{"planks", 5}},
         false,
         0,
         false,
         "",
         0,
         10,
         "🟫🟫🟫🟫 ×5",
         "no worker",
         "",
         "5"},
    };
    for (const Case& c : cases) {
        Bench b("sawmill");
        b.g.economy.inventory.set("wood", c.wood);
        // Written straight into the record, so that a case can hold amounts the buttons, which add
        // five at a time, wouldn't give.
        b.producer().queue = c.queue;
        b.producer().repeat = c.repeat;
        b.power(c.poweredBy);
        // Only the windmill case gives this a value; in the others the wait comes from the cooks'
        // timers.
        b.producer().prodTimer = c.prodTimer;
        if (c.cooks > 0) b.cook(0, 3, !c.walking);
        // With two cooks the second has 1.1 s left against the first one's 3, so the panel must
        // pick the smaller and not simply the first.
        if (c.cooks > 1) b.cook(1, 1.1);
        const PanelDocument d = b.doc();
        const Lines l = test::panelLines(d);
        EXPECT_EQ(buildings::queueHeadText(b.producer()), c.head) << c.name;
        // The head text is itself the row's label, with the state as its detail. The pointer is
        // asserted here because the next line reads through it.
        ASSERT_NE(field(d, c.head), nullptr) << c.name;
        EXPECT_EQ(field(d, c.head)->detail, c.state) << c.name;
        // Counts the lines starting with "then ", so a panel that shows one with nothing further
        // queued fails as well.
        EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                [](const std::string& s) { return s.rfind("then ", 0) == 0; }),
                  c.then.empty() ? 0 : 1)
            << c.name;
        if (!c.then.empty()) {
            EXPECT_TRUE(hasLine(l, c.then)) << c.name;
        }
        EXPECT_TRUE(hasLine(l, c.count)) << c.name;
        // − and + rest while the first entry repeats; Cancel always works.
        const auto minus = buttons(d, "−"), plus = buttons(d, "+");
        ASSERT_EQ(minus.size(), 2u) << c.name << ": the queue's and the priority's";
        EXPECT_EQ(minus[0]->enabled, !c.repeat) << c.name;
        EXPECT_EQ(plus[0]->enabled, !c.repeat) << c.name;
        ASSERT_EQ(buttons(d, "✕ Cancel").size(), 1u) << c.name;
        // The label depends on the state, so just one of the two forms may be on the panel.
        EXPECT_EQ(buttons(d, "♾ Keep making — ON").size(), c.repeat ? 1u : 0u) << c.name;
        EXPECT_EQ(buttons(d, "♾ Keep making (endless)").size(), c.repeat ? 0u : 1u) << c.name;
    }
}

TEST(ProducerPanel, EmptyQueueSaysWhatItAlwaysMakes) {
    Bench b("sawmill");
    // The bench starts with an empty queue, so the panel describes the standing recipe in place of
    // a queue head.
    const PanelDocument d = b.doc();
    EXPECT_TRUE(
        hasLine(test::panelLines(d),
                "Always making 🟫 Planks. Queue a batch to make a set amount, then stop."));
    EXPECT_TRUE(buttons(d, "✕ Cancel").empty());
    EXPECT_EQ(buttons(d, "−").size(), 1u) << "only the priority's";
    const auto queue = buttons(d, "+ 🟫 Hardwood Planks");
    ASSERT_EQ(queue.size(), 1u);
    // Checks the amount that one press adds, which is 5 for both recipes.
    EXPECT_EQ(queue[0]->tooltip, "Queue 5× Hardwood Planks");
    EXPECT_EQ(buttons(d, "+ 🟫 Planks")[0]->tooltip, "Queue 5× Planks");
}

TEST(ProducerPanel, AFinishedQueueSaysSoUntilMoreIsAsked) {
    Bench b("sawmill");
    b.press("+ 🟫 Planks");
    // Cut from 5 to 1 so that a single advance ends the queue. advanceQueue is called directly, so
    // no wood or cook is needed.
    b.producer().queue.front().left = 1;
    buildings::advanceQueue(b.g, b.producer());
    EXPECT_TRUE(hasLine(test::panelLines(b.doc()),
                        "✓ Queue finished — queue more, or pick a recipe to keep making it."));
    EXPECT_EQ(field(b.doc(), "Status")->detail, "Queue finished");
    b.press("+ 🟫 Planks");
    // Adding to the queue lifts the stop, so the building may make things again.
    EXPECT_FALSE(b.producer().stopped);
}

TEST(ProducerPanel, QueueButtonsDriveTheQueue) {
    Bench b("sawmill");
    // Three presses of 5 for the same recipe grow one entry to 15, while the hardwood planks after
    // them open a second entry.
    for (int i = 0; i < 3; ++i) b.press("+ 🟫 Planks");
    b.press("+ 🟫 Hardwood Planks");
    ASSERT_EQ(b.producer().queue.size(), 2u);
    EXPECT_EQ(b.producer().queue[0].left, 15);
    EXPECT_EQ(b.producer().queue[1].left, 5);
    // `press` takes the first match, which is the queue's − and not the priority's. The amount
    // goes from 15 to 14, and the two presses of + below bring it to 16.
    b.press("−");
    EXPECT_EQ(b.producer().queue[0].left, 14);
    b.press("+");
    b.press("+");
    EXPECT_EQ(b.producer().queue[0].left, 16);
    b.press("♾ Keep making (endless)");
    EXPECT_TRUE(b.producer().repeat);
    EXPECT_FALSE(buttons(b.doc(), "−")[0]->enabled);
    // The same toggle under its other label. The old label would no longer be found while repeat
    // is on.
    b.press("♾ Keep making — ON");
    EXPECT_FALSE(b.producer().repeat);
    b.press("✕ Cancel");
    EXPECT_TRUE(b.producer().queue.empty());
    // Keep making on an empty queue queues the current recipe once and repeats it.
    b.press("♾ Keep making (endless)");
    ASSERT_EQ(b.producer().queue.size(), 1u);
    EXPECT_EQ(b.producer().queue[0].recipe, "planks");
    EXPECT_TRUE(hasLine(b.lines(), "∞"));
}

TEST(ProducerPanel, WorkersLineAndPriority) {
    Bench b("cookhouse");
    EXPECT_EQ(b.doc().title, "🍲 Cookhouse");
    EXPECT_EQ(field(b.doc(), "👷 Cook")->detail, "A settler steps in when there’s work");
    b.cook(0, 4);
    b.cook(1, 4);
    // Names are joined with a comma, in the order the cooks were bound here.
    EXPECT_EQ(field(b.doc(), "👷 Cook")->detail, "Rowan, Hazel");

    struct Step {
        const char* press; // the priority's − or +, or none
        std::string shown;
        bool minus, plus;
    };
    // Each step starts from where the last one ended: Normal, up to High, back to Normal, down to
    // Low. At either end the button leading further is disabled.
    const Step steps[] = {
        {nullptr, "Normal", true, true},
        {"+", "High", true, false},
        {"−", "Normal", true, true},
        {"−", "Low", false, true},
    };
    for (const Step& s : steps) {
        // Takes the last match, since the priority's buttons come after the queue's. A null entry
        // presses nothing and checks the starting state.
        if (s.press != nullptr) buttons(b.doc(), s.press).back()->action(b.g);
        const PanelDocument d = b.doc();
        EXPECT_EQ(field(d, "⚡ Priority")->detail, s.shown);
        EXPECT_EQ(buttons(d, "−").back()->enabled, s.minus) << s.shown;
        EXPECT_EQ(buttons(d, "+").back()->enabled, s.plus) << s.shown;
    }
    EXPECT_EQ(buttons(b.doc(), "🔄 Rotate").size(), 1u);
}

} // namespace
} // namespace bramble
