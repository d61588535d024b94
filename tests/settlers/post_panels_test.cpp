// The work post's inspector as the player reads it: its rows for each job, the crop choice,
// the camps' yields with rank locks, the Pump House's water rows, the Farmhands, and that its
// buttons act on the post (upgrade, pause, radius, priority, crop, rotate).
#include "game/base/catalog/items.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/post_panels.hpp"
#include "game/settlers/posts.hpp"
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

// A finished building of `key` on one cell with its post, as a site's completion leaves it.
// Returns the building's id.
int standPost(Game& g, std::string_view key, int cx, int cz, int level = 1) {
    // Building and post take their job from one lookup, so they agree; the level is set outright,
    // with no upgrade pressed or paid.
    Building& b = test::standBuilding(g, key, cx, cz);
    b.job = std::string(settlers::jobOfKind(key));
    PostOptions o;
    o.job = b.job;
    o.level = level;
    o.rot = 0;
    settlers::placeWorkerPost(g, b.id, b.x, b.z, b.baseY, b.cells, 30, o);
    return b.id;
}

const WorkPost& postIn(const Game& g, int buildingId) {
    const WorkPost* p = settlers::postOfBuilding(g, buildingId);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Answers a snapshot that does not follow later changes to the game, so tests render again after a
// press before they read the panel.
PanelDocument inspect(const Game& g, int buildingId) {
    return settlers::renderPostInspect(g, buildingId);
}

bool hasLine(const PanelDocument& doc, const std::string& line) {
    const Lines lines = test::panelLines(doc);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Takes the bare label, while panelLines prints the same button in brackets: press "⏸ Pause", read
// "[⏸ Pause]". It runs the action without looking at enabled, so an action has to cope with a
// press at its limit.
void press(Game& g, const PanelDocument& doc, const std::string& label) {
    const PanelRow* r = test::findAction(doc, label);
    ASSERT_NE(r, nullptr) << label;
    ASSERT_TRUE(r->action) << label;
    r->action(g);
}

// Crop buttons show only the crop's emoji; their tooltip names the crop.
const PanelRow* cropButton(const PanelDocument& doc, std::string_view name) {
    // The returned pointer leads into doc.rows, so the document must outlive it and must not be
    // rendered over while it is in use. Null means the crop is not offered.
    for (const PanelRow& r : doc.rows)
        if (r.kind == PanelRow::Kind::Button && r.tooltip == name) return &r;
    return nullptr;
}

// A text row of the yields strip holding the item's icon.
const PanelRow* yieldRow(const PanelDocument& doc, const std::string& item) {
    // The braces are part of the search, so "{{wood}}" does not match inside "{{hardwood}}". The
    // text only has to contain the icon, which lets rows with a lock in front match too.
    for (const PanelRow& r : doc.rows)
        if (r.kind == PanelRow::Kind::Text && r.text.find("{{" + item + "}}") != std::string::npos)
            return &r;
    return nullptr;
}

TEST(PostInspector, FarmPostReadsTopToBottom) {
    Game g = test::activeGame();
    const int id = standPost(g, "post", 3, 4);
    const int postId = postIn(g, id).id;
    // Only the shared list's tasks of this post count.
    for (const int post : {postId, postId, postId + 7}) {
        // Two tasks carry this post's id and the third an id seven higher, so the panel has to
        // read 2; counting the whole list would give 3.
        Task t;
        t.post = post;
        g.settlers.tasks.push_back(t);
    }
    const Lines lines = test::panelLines(inspect(g, id));
    // Only these eight lines and the tail from "Worked by" are compared. Any crop buttons after
    // wheat are left out, so the test does not depend on which crops start unlocked.
    const Lines top(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(top, (Lines{"# 🧑‍🌾 Farming Hut", "Level = 1 / 3", "Status = ▶ Active",
                          "Radius = 10m", "Tasks in radius = 2", "Path access = ⚠ No nearby path",
                          "Crop = 🌾 Wheat", "[🌾]"}));
    const auto tail =
        std::find(lines.begin(), lines.end(), "👷 Worked by = the whole village (shared tasks)");
    ASSERT_NE(tail, lines.end());
    EXPECT_EQ(
        Lines(tail, lines.end()),
        (Lines{"👷 Worked by = the whole village (shared tasks)", "⚡ Priority = Normal", "[−]",
               "[+]", "[⬆ Upgrade (🪵14)]", "[⏸ Pause]", "[⭕ Show radius]", "[🔄 Rotate]", "",
               "🧑‍🌾 Farmhands 0/2", "None listed — any free settler takes its tasks."}));
    // The building inspector hands a post's building to this panel.
    EXPECT_EQ(test::panelLines(renderBuildingInspect(g, id)), lines);
}

TEST(PostInspector, TitlesAndRadiusFollowJobAndTier) {
    struct Case {
        std::string_view key;
        int level;
        std::string title, radius;
    };
    // In these cases the radius follows the tier alone, whatever the job: 10 m at tier 1, 11 m at
    // tier 2, 12.5 m at tier 3.
    const Case cases[] = {
        {"post", 2, "# 🧑‍🌾 Farm Crew Hut", "Radius = 11m"},
        {"post", 3, "# 🧑‍🌾 Farm Team Hut", "Radius = 12.5m"},
        {"lumbercamp", 1, "# 🪓 Lumber Camp", "Radius = 10m"},
        {"miningcamp", 3, "# ⛏️ Mining Camp", "Radius = 12.5m"},
        {"pumphouse", 1, "# ⛲ Pump House", "Radius = 10m"},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        const int id = standPost(g, c.key, 0, 5, c.level);
        const Lines lines = test::panelLines(inspect(g, id));
        EXPECT_EQ(lines[0], c.title) << c.key;
        EXPECT_TRUE(hasLine(inspect(g, id), c.radius)) << c.key << " " << c.level;
        EXPECT_EQ(lines[1], "Level = " + std::to_string(c.level) + " / 3") << c.key;
    }
}

TEST(PostInspector, ButtonsActOnThePost) {
    struct Case {
        std::string name;
        int level = 1;
        double wood = 0;
        std::vector<std::string> presses;
        std::vector<std::string> expectLines;
    };
    // The first two cases sit on either side of the price: exactly 14 wood buys tier 2 and moves
    // the next price to 20, while 13 leaves both the tier and the price as they were.
    const Case cases[] = {
        {"upgrade with wood",
         1,
         14,
         {"⬆ Upgrade (🪵14)"},
         {"Level = 2 / 3", "Radius = 11m", "[⬆ Upgrade (🪵20)]"}},
        {"upgrade short of wood",
         1,
         13,
         {"⬆ Upgrade (🪵14)"},
         {"Level = 1 / 3", "[⬆ Upgrade (🪵14)]"}},
        {"second upgrade",
         2,
         20,
         {"⬆ Upgrade (🪵20)"},
         {"Level = 3 / 3", "Radius = 12.5m", "[⭐ Max Level]"}},
        {"pause", 1, 0, {"⏸ Pause"}, {"Status = ⏸ Paused", "[▶ Resume]"}},
        {"pause and resume", 1, 0, {"⏸ Pause", "▶ Resume"}, {"Status = ▶ Active", "[⏸ Pause]"}},
        {"radius", 1, 0, {"⭕ Show radius"}, {"[⭕ Hide radius]"}},
        {"priority up", 1, 0, {"+"}, {"⚡ Priority = High"}},
        {"priority down twice", 1, 0, {"−", "−"}, {"⚡ Priority = Low"}},
    };
    for (const Case& c : cases) {
        Game g = test::activeGame();
        g.economy.inventory.set("wood", c.wood);
        const int id = standPost(g, "post", 2, 6, c.level);
        // Each press gets a freshly rendered panel, because a press can change the labels: after
        // "⏸ Pause" the button reads "▶ Resume". In the case that presses "−" twice, the first
        // goes from Normal to Low and the second must leave it at Low.
        for (const std::string& label : c.presses) press(g, inspect(g, id), label);
        const PanelDocument doc = inspect(g, id);
        for (const std::string& line : c.expectLines)
            EXPECT_TRUE(hasLine(doc, line)) << c.name << ": " << line;
    }
}

TEST(PostInspector, ButtonsReachTheirLimits) {
    Game g = test::activeGame();
    g.economy.inventory.set("wood", 100);
    const int id = standPost(g, "post", 2, 6, 3);
    const PanelDocument max = inspect(g, id);
    const PanelRow* top = test::findAction(max, "⭐ Max Level");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->enabled);
    EXPECT_FALSE(top->action);
    // The prices 14 and 20 differ by 6, so 26 is what a further tier would cost if that step went
    // on; no such button may appear, even with 100 wood in stock.
    EXPECT_EQ(test::findAction(max, "⬆ Upgrade (🪵26)"), nullptr);

    // Normal is 2, so one press reaches the top, 3, and disables the button; two presses of "−"
    // then walk back through 2 to the bottom, 1.
    press(g, inspect(g, id), "+");
    EXPECT_EQ(postIn(g, id).priority, 3);
    EXPECT_FALSE(test::findAction(inspect(g, id), "+")->enabled);
    // The label is the minus sign, not the keyboard hyphen, so a lookup for "-" would find no
    // button.
    press(g, inspect(g, id), "−");
    press(g, inspect(g, id), "−");
    EXPECT_EQ(postIn(g, id).priority, 1);
    EXPECT_FALSE(test::findAction(inspect(g, id), "−")->enabled);

    EXPECT_FALSE(postIn(g, id).showRadius);
    press(g, inspect(g, id), "⭕ Show radius");
    EXPECT_TRUE(postIn(g, id).showRadius);

    press(g, inspect(g, id), "🔄 Rotate");
    EXPECT_EQ(g.buildings.finished.back().rot, 1);
}

TEST(PostInspector, CropChoiceOffersUnlockedCropsAndPicks) {
    Game g = test::activeGame();
    const int id = standPost(g, "post", 1, 1);
    const CropDef* carrot = findCrop("carrot");
    ASSERT_NE(carrot, nullptr);
    ASSERT_GT(carrot->unlockRank, 0);
    PanelDocument doc = inspect(g, id);
    EXPECT_EQ(cropButton(doc, "Carrot"), nullptr); // locked at the first rank
    ASSERT_NE(cropButton(doc, "Wheat"), nullptr);
    EXPECT_EQ(cropButton(doc, "Wheat")->style, PanelRow::Style::Primary); // the current crop
    const PanelRow* corn = cropButton(doc, "Corn");
    ASSERT_NE(corn, nullptr);
    EXPECT_EQ(corn->style, PanelRow::Style::Secondary);
    corn->action(g);
    EXPECT_EQ(postIn(g, id).cropKey, "corn");
    doc = inspect(g, id);
    EXPECT_TRUE(hasLine(doc, "Crop = 🌽 Corn"));
    EXPECT_EQ(cropButton(doc, "Corn")->style, PanelRow::Style::Primary);

    // A rank equal to the carrot's unlockRank must be enough: a crop opens at that rank, not one
    // after it.
    g.economy.rankIdx = carrot->unlockRank;
    doc = inspect(g, id);
    const PanelRow* unlocked = cropButton(doc, "Carrot");
    ASSERT_NE(unlocked, nullptr);
    unlocked->action(g);
    EXPECT_EQ(postIn(g, id).cropKey, "carrot");
}

TEST(PostInspector, CampsCountTheirNodesAndLockRareOres) {
    Game g = test::activeGame();
    const int id = standPost(g, "miningcamp", 10, 10);
    const WorkPost& p = postIn(g, id);
    // At tier 1 the radius is 10 m. The iron lies 3 away, the stone 6 and the crystal about 5.7 (4
    // on each axis), so all three are in range, while the copper at 25 is not. Only the iron and
    // the first stone are in range, open and unspent, hence the count of 2.
    g.spawnNode("iron", p.x + 3, p.z);
    g.spawnNode("stone", p.x, p.z - 6);
    g.spawnNode("crystal", p.x - 4, p.z + 4);  // rank-locked, in range
    g.spawnNode("tree", p.x + 1, p.z + 1);     // not the camp's job
    g.spawnNode("copper", p.x + 25, p.z);      // out of range
    g.spawnNode("stone", p.x + 2, p.z + 2, 0); // worked out

    PanelDocument doc = inspect(g, id);
    EXPECT_TRUE(hasLine(doc, "Nodes in radius = 2"));
    // The strip lists what the job can yield, not what stands nearby: copper_ore shows though the
    // copper node spawned here is out of range, and coal and clay show though this test spawns no
    // node for them.
    for (const char* open : {"stone", "iron_ore", "copper_ore", "coal", "clay"}) {
        const PanelRow* r = yieldRow(doc, open);
        ASSERT_NE(r, nullptr) << open;
        EXPECT_FALSE(r->muted) << open;
    }
    for (const char* locked : {"crystal", "starmetal"}) {
        const PanelRow* r = yieldRow(doc, locked);
        ASSERT_NE(r, nullptr) << locked;
        EXPECT_TRUE(r->muted) << locked;
        EXPECT_EQ(r->text.rfind("🔒", 0), 0u) << locked;
    }
    // Stone and quarry nodes both give stone: one icon.
    EXPECT_EQ(std::count_if(doc.rows.begin(), doc.rows.end(),
                            [](const PanelRow& r) { return r.text == "{{stone}}"; }),
              1);
    const Lines lines = test::panelLines(doc);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.rfind("🔒 1 node in range", 0) == 0; }),
        1);

    g.economy.rankIdx = 2;
    doc = inspect(g, id);
    EXPECT_TRUE(hasLine(doc, "Nodes in radius = 3"));
    EXPECT_FALSE(yieldRow(doc, "crystal")->muted);
    // The prefix ends in a space, so this looks for the "🔒 1 node in range" kind of line; a lock
    // written directly against an icon would not match.
    for (const std::string& l : test::panelLines(doc)) EXPECT_NE(l.rfind("🔒 ", 0), 0u) << l;
}

TEST(PostInspector, LumberCampYieldsWoodHardwoodAndBerries) {
    Game g = test::activeGame();
    const int id = standPost(g, "lumbercamp", -8, 3);
    const PanelDocument doc = inspect(g, id);
    EXPECT_TRUE(hasLine(doc, "Nodes in radius = 0"));
    for (const char* item : {"wood", "hardwood", "berries"}) {
        const PanelRow* r = yieldRow(doc, item);
        ASSERT_NE(r, nullptr) << item;
        EXPECT_FALSE(r->muted) << item;
    }
    EXPECT_EQ(yieldRow(doc, "stone"), nullptr);
    EXPECT_EQ(test::findAction(doc, "Crop"), nullptr);
}

// The nearest water cell to the origin along +z, and the first cell past it with no water
// within ten cells: a shore and dry land for the Pump House.
struct Shore {
    Cell wet, dry;
};
Shore findShore(const Game& g) {
    // Checks the 21 by 21 square of cells centred on (cx, cz), corners included, so it is a little
    // stricter than a circle of ten cells.
    const auto dryAround = [&](int cx, int cz) {
        for (int dz = -10; dz <= 10; ++dz)
            for (int dx = -10; dx <= 10; ++dx)
                if (g.isWaterTile(cx + dx, cz + dz)) return false;
        return true;
    };
    Shore s{{0, 0}, {0, 0}};
    // The scan climbs from cz = -200 and stops at the first water, so the cell before it has
    // already been found dry unless the water starts at -200. The test stands its pump house on
    // that cell. With no water on the column, wet keeps {0, 0}, and the test asserts that wet is
    // water before using it.
    for (int cz = -200; cz <= 200; ++cz)
        if (g.isWaterTile(0, cz)) {
            s.wet = {0, cz};
            break;
        }
    // Starting 12 cells back puts the edge of the ten-cell square 2 cells short of the water: for
    // wet.cz = 40 the first try is 28, which covers 18 to 38. If no cell qualifies, dry keeps {0,
    // 0}.
    for (int cz = s.wet.cz - 12; cz > s.wet.cz - 200; --cz)
        if (dryAround(0, cz)) {
            s.dry = {0, cz};
            break;
        }
    return s;
}

TEST(PostInspector, PumpHouseTellsItsSourceOutputAndDestination) {
    Game g = test::activeGame();
    const Shore shore = findShore(g);
    ASSERT_TRUE(g.isWaterTile(shore.wet.cx, shore.wet.cz));
    // Beside the river (one cell back from the first wet cell) and far from it.
    const int wet = standPost(g, "pumphouse", shore.wet.cx, shore.wet.cz - 1);
    const int dry = standPost(g, "pumphouse", shore.dry.cx, shore.dry.cz);
    EXPECT_TRUE(hasLine(inspect(g, wet), "Water source = ✓ River/lake adjacent"));
    EXPECT_TRUE(hasLine(inspect(g, dry), "Water source = ⚠ No source nearby"));

    PanelDocument doc = inspect(g, wet);
    EXPECT_TRUE(hasLine(doc, "Produces = 💧 +6 / 4s"));
    EXPECT_TRUE(hasLine(doc, "Delivers to = ⚠ Build a Water Tower"));
    EXPECT_EQ(yieldRow(doc, "wood"), nullptr);
    for (const std::string& l : test::panelLines(doc)) {
        EXPECT_NE(l.rfind("Tasks in radius", 0), 0u);
        EXPECT_NE(l.rfind("⚙ Power", 0), 0u);
    }

    Building tower;
    tower.id = g.buildings.nextBuildingId++;
    tower.key = "reservoir";
    g.buildings.finished.push_back(tower);
    buildings::placeReservoir(g, tower, false, true);
    // postIn gives a const post, so the writable one is fetched by its id. Power is set by hand,
    // with no treadwheel built; the flag and the key are enough for the panel to write its row.
    settlers::findPost(g, postIn(g, wet).id)->powered = true;
    settlers::findPost(g, postIn(g, wet).id)->poweredBy = "treadwheel";
    doc = inspect(g, wet);
    EXPECT_TRUE(hasLine(doc, "Delivers to = 🛢️ nearest tower"));
    EXPECT_TRUE(hasLine(doc, "⚙ Power = Powered by Treadwheel — auto-pumps hands-free"));
}

TEST(PostInspector, ListsItsFarmhandsWithTheirStatus) {
    Game g = test::activeGame();
    const int id = standPost(g, "post", 4, -3);
    const int postId = postIn(g, id).id;
    settlers::FarmhandOptions o;
    o.silent = true;
    o.name = "Rowan";
    Settler* rowan = settlers::addFarmhand(g, postId, o);
    ASSERT_NE(rowan, nullptr);
    // Only the id is kept past the next hire, and Rowan is looked up again later, so the test does
    // not depend on the pointer surviving growth of the settler list.
    const int rowanId = rowan->id;
    o.name = "Hazel";
    Settler* hazel = settlers::addFarmhand(g, postId, o);
    ASSERT_NE(hazel, nullptr);
    hazel->state = Activity::Sleeping;
    const int hazelId = hazel->id;

    const PanelDocument doc = inspect(g, id);
    EXPECT_TRUE(hasLine(doc, "🧑‍🌾 Farmhands 2/2"));
    const std::string hazelRow = "Hazel · " + settlers::activityLabel(g, *hazel);
    const PanelRow* row = test::findAction(doc, hazelRow);
    ASSERT_NE(row, nullptr) << hazelRow;
    EXPECT_NE(hazelRow, "Hazel · sleeping"); // the status words, not the state key
    // Each name follows its portrait, on the same line.
    const auto at = std::find_if(doc.rows.begin(), doc.rows.end(),
                                 [&](const PanelRow& r) { return &r == row; });
    ASSERT_NE(at, doc.rows.begin());
    EXPECT_EQ((at - 1)->kind, PanelRow::Kind::Portrait);
    EXPECT_TRUE(row->sameLine);
    const Settler* rowanNow = settlers::findSettler(g, rowanId);
    ASSERT_NE(rowanNow, nullptr);
    EXPECT_NE(test::findAction(doc, "Rowan · " + settlers::activityLabel(g, *rowanNow)), nullptr);

    row->action(g);
    ASSERT_TRUE(g.selected.has_value());
    EXPECT_EQ(g.selected->kind, SelectionKind::Settler);
    EXPECT_EQ(g.selected->id, hazelId);
}

TEST(PostInspector, OtherBuildingsKeepTheirOwnInspector) {
    Game g = test::activeGame();
    Building well;
    well.id = g.buildings.nextBuildingId++;
    well.key = "well";
    well.cells = {Cell{6, 6}};
    g.buildings.finished.push_back(well);
    // No rows is the answer for a building without a post; the building inspector then has to draw
    // the well's own panel, title included.
    EXPECT_EQ(settlers::renderPostInspect(g, well.id).rows.size(), 0u);
    EXPECT_EQ(renderBuildingInspect(g, well.id).title, "💧 Well");
}

} // namespace
} // namespace bramble
