// The house's inspector: its tier and beds at every level, the residents with what each is
// doing, the upgrade button (and the Manor's disabled "⭐ Max Size"), and pressing it.
#include "game/buildings/building_panels.hpp"
#include "game/buildings/houses.hpp"
#include "game/core/game.hpp"
#include "tests/farming/panel_lines.hpp"

#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// A finished house of `level` on a generated farm (the upgrade needs real ground around it).
struct HouseBench {
    // A house is two records: the building that stands on the cells and the house that refers to
    // it by id. Both are given the same level, position and cells, so the panel and the upgrade
    // see one consistent house.
    explicit HouseBench(int level) : g(test::stockedVillage()) {
        Building& b = test::standBuilding(*g, "house", 6, 6);
        b.level = level;
        buildingId = b.id;
        buildings::HouseOptions o;
        o.level = level;
        o.rot = 0;
        o.silent = true;
        buildings::placeHouse(*g, b.id, b.x, b.z, b.baseY, b.cells, 0, o);
        g->economy.inventory.set("wood", 100);
    }
    // The bench's own house is the last one placed, so a test that adds another house afterwards
    // would get that one here instead.
    House& house() { return g->housing.houses.back(); }
    // The settler is stored in the roster first and only then given a bed, because assigning the
    // local copy would leave the stored one homeless. The returned reference is to the stored
    // settler, so tests can set its state directly.
    Settler& resident(const char* name) {
        Settler s;
        s.id = g->settlers.nextWorkerId++;
        s.name = name;
        g->settlers.workers.push_back(s);
        buildings::assignToHouse(*g, g->settlers.workers.back(), house());
        return g->settlers.workers.back();
    }
    // Rendered afresh on each call, so a document taken before a change keeps showing the old
    // state.
    PanelDocument doc() const { return renderBuildingInspect(*g, buildingId); }

    std::unique_ptr<Game> g;
    int buildingId = 0;
};

TEST(HousePanel, TierLevelAndBedsAtEveryLevel) {
    struct Case {
        int level;
        Lines top; // title and the first two rows
        bool upgrade;
    };
    const Case cases[] = {
        {1, {"# 🏠 Tent", "Level = 1 / 5", "Beds = 0 / 1"}, true},
        {2, {"# 🏠 Cottage", "Level = 2 / 5", "Beds = 0 / 2"}, true},
        {3, {"# 🏠 Farmhouse", "Level = 3 / 5", "Beds = 0 / 3"}, true},
        {4, {"# 🏠 Town House", "Level = 4 / 5", "Beds = 0 / 4"}, true},
        {5, {"# 🏠 Manor", "Level = 5 / 5", "Beds = 0 / 6"}, false},
    };
    // Each level gets a new bench, so no level sees what an earlier one left behind.
    for (const Case& c : cases) {
        HouseBench h(c.level);
        const PanelDocument d = h.doc();
        const Lines l = test::panelLines(d);
        // Guards the slice of three rows and the read of the fourth below.
        ASSERT_GE(l.size(), 4u) << c.level;
        EXPECT_EQ(Lines(l.begin(), l.begin() + 3), c.top) << c.level;
        // Finding the text at position 0 is a prefix test; the value after the equals sign is left
        // open.
        EXPECT_EQ(l[3].rfind("Path access = ", 0), 0u) << c.level;
        EXPECT_EQ(test::findAction(d, "⬆ Upgrade") != nullptr, c.upgrade) << c.level;
        // The two buttons exclude each other: levels 1 to 4 offer the upgrade and no max-size row,
        // level 5 the reverse.
        const PanelRow* max = test::findAction(d, "⭐ Max Size");
        EXPECT_EQ(max != nullptr, !c.upgrade) << c.level;
        if (max != nullptr) {
            EXPECT_FALSE(max->enabled);
        }
        EXPECT_NE(test::findAction(d, "🔄 Rotate"), nullptr) << c.level;
        // The heading itself is left out when there are no residents.
        EXPECT_EQ(std::count(l.begin(), l.end(), "Residents"), 0) << "nobody lives there yet";
    }
}

TEST(HousePanel, ResidentsWithWhatEachIsDoing) {
    // Level 3 has three beds. A child takes one like an adult, so Rowan and Pip together give 2 /
    // 3.
    HouseBench h(3);
    Settler& rowan = h.resident("Rowan");
    rowan.state = Activity::Living;
    rowan.lifeKind = "stroll";
    Settler& pip = h.resident("Pip");
    pip.child = true;
    const Lines l = test::panelLines(h.doc());
    EXPECT_EQ(l[2], "Beds = 2 / 3");
    const auto at = std::find(l.begin(), l.end(), "Residents");
    // The list of residents starts one past the heading, so the heading has to be found before
    // stepping beyond it.
    ASSERT_NE(at, l.end());
    // Each resident: a portrait, then a button with the name and the activity.
    const Lines after(at + 1, l.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "[Rowan · 🚶 Out for a stroll]"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "[Pip · 🧒 Playing]"), after.end());
    // Pressing one selects the settler.
    test::findAction(h.doc(), "Pip · 🧒 Playing")->action(*h.g);
    ASSERT_TRUE(h.g->selected.has_value());
    EXPECT_EQ(h.g->selected->kind, SelectionKind::Settler);
    EXPECT_EQ(h.g->selected->id, pip.id);
}

TEST(HousePanel, UpgradeButtonUpgradesTheHouse) {
    HouseBench h(1);
    const PanelDocument before = h.doc(); // the row lives in the document
    const PanelRow* up = test::findAction(before, "⬆ Upgrade");
    ASSERT_NE(up, nullptr);
    ASSERT_TRUE(up->enabled);
    const double wood = h.g->economy.inventory.get("wood");
    // The temporary document lives until the end of this statement, which is long enough for the
    // row's action to run.
    test::findAction(h.doc(), "⬆ Upgrade")->action(*h.g);
    EXPECT_EQ(h.house().level, 2);
    EXPECT_LT(h.g->economy.inventory.get("wood"), wood);
    // The upgrade changes the game, not a document already rendered, so the new title and bed
    // count need a new one.
    const Lines l = test::panelLines(h.doc());
    EXPECT_EQ(l[0], "# 🏠 Cottage");
    EXPECT_EQ(l[2], "Beds = 0 / 2");
}

} // namespace
} // namespace bramble
