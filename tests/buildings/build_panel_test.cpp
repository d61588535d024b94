// The Build panel as the player reads it: category cards, the cards of a category with their
// cost lines, locks, thumbnails and outlines, and what each click does to the game's modes.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/build_mode.hpp"
#include "game/buildings/build_panel.hpp"
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"
#include "tests/farming/panel_lines.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// Shared by the check that the toast appears and the later check that it does not; with two
// copies, a wording change could let the second check pass for the wrong reason.
const std::string STAIRS_TOAST = "🪜 Stairs — click the ground at a cliff edge; a staircase is "
                                 "marked descending the way the "
                                 "camera faces. Settlers dig it out. Right-click to stop.";

// The panel opened on `cat` ("" for the category cards).
PanelDocument panelAt(Game& g, const std::string& cat) {
    // The panel chooses its page from this field, which stays set on the game afterwards, so later
    // calls to renderBuildPanel show the same category.
    g.buildPanelCategory = cat;
    return renderBuildPanel(g);
}

// Presses a card as the player would: it renders the current page, finds the row by label and runs
// its action on the game. The label must be on the page now open. A failed ASSERT leaves only this
// helper, so the calling test carries on.
void click(Game& g, const std::string& label) {
    const PanelDocument doc = renderBuildPanel(g);
    const PanelRow* r = test::findAction(doc, label);
    ASSERT_NE(r, nullptr) << label;
    r->action(g);
}

const PanelRow& cardOf(const PanelDocument& doc, const std::string& label) {
    const PanelRow* r = test::findAction(doc, label);
    // An EXPECT is used because ASSERT cannot return from a function with a result. On a missing
    // label the test is marked failed and the caller gets an empty row instead of a null
    // dereference.
    EXPECT_NE(r, nullptr) << label;
    static const PanelRow none;
    return r != nullptr ? *r : none;
}

// Titles of the outlined cards.
Lines activeCards(const Game& g) {
    // Rendered afresh on each call, so the outlines reflect the game's mode at that moment rather
    // than an earlier document.
    Lines out;
    for (const PanelRow& r : renderBuildPanel(g).rows)
        if (r.active) out.push_back(r.text);
    return out;
}

TEST(BuildPanel, CategoryCardsCountTheirRows) {
    Game g = test::activeGame();
    // The counts include locked cards: Housing reads 5 although Longhouse and Manor are still
    // locked at this rank.
    EXPECT_EQ(test::panelLines(renderBuildPanel(g)),
              (Lines{"<🟫 Paths | 7 ›>", "<🔧 Civic | 2 ›>", "<🏠 Housing | 5 ›>",
                     "<🏗️ Stations | 6 ›>", "<💧 Water | 7 ›>", "<⚙️ Industry | 6 ›>",
                     "<🔌 Power | 3 ›>", "<📦 Storage | 4 ›>", "<🧱 Structures | 4 ›>",
                     "<🔧 Decor | 6 ›>"}));

    // Each category card opens its page: "Back", then the category's rows in catalog order.
    for (std::string_view cat : buildCategories()) {
        SCOPED_TRACE(std::string(cat));
        // The previous pass left its category open, and the category cards appear only when this
        // is empty; without the reset, click would not find the next label.
        g.buildPanelCategory.clear();
        click(g, std::string(cat));
        EXPECT_EQ(g.buildPanelCategory, cat);
        const PanelDocument doc = renderBuildPanel(g);
        Lines titles;
        for (const PanelRow& r : doc.rows) titles.push_back(r.text);
        // The expected titles come from the catalog itself, so a new building needs no edit here,
        // though the counts above do change.
        Lines expected{"Back"};
        for (const BuildDef& def : buildDefs())
            if (def.cat == cat) expected.emplace_back(def.name);
        EXPECT_EQ(titles, expected);
    }
}

TEST(BuildPanel, HousingCardsShowCostLockAndThumbnail) {
    Game g = test::activeGame();
    // On a locked card the rank needed takes the place of the cost, so Longhouse shows "🔒 Hamlet"
    // and no materials. The description stays readable either way.
    const PanelDocument doc = panelAt(g, "Housing");
    EXPECT_EQ(
        test::panelLines(doc),
        (Lines{
            "<← Back>",
            "<⛺ Tent | 🪵4 | A rough canvas shelter — sleeps 1. Quick + cheap to raise.>",
            "<🏠 Cottage | 🪵12 | A cozy first home — sleeps 2. Housing sets your "
            "population cap.>",
            "<🏡 Farmhouse | 🟫14 🪵10 🪨6 | The family farmstead — sleeps 3.>",
            "<🏘️ Longhouse | 🔒 Hamlet | A communal hall — sleeps 4. Clay-brick walls.>",
            "<🏰 Manor | 🔒 Village | A grand estate — sleeps 6. The finest materials: "
            "clay brick, crystal glass, copper fixtures + a starmetal crest.>"}));
    // This refers to a row inside doc, so doc must outlive it.
    const PanelRow& cottage = cardOf(doc, "Cottage");
    EXPECT_EQ(cottage.tooltip, "Cottage — A cozy first home — sleeps 2. Housing sets your "
                               "population cap.");
    EXPECT_FALSE(cottage.locked);
    EXPECT_TRUE(cardOf(doc, "Manor").locked);
    EXPECT_TRUE(activeCards(g).empty());
}

TEST(BuildPanel, CardThumbnailsFollowTheArtNames) {
    struct Case {
        const char* cat;
        const char* name;
        int rank;
        const char* model; // "" shows the emoji
    };
    // Model names do not follow from card names: Longhouse uses home_townhouse and Farming Hut
    // uses bld_post. The rank in each row is high enough to unlock the card, except for the second
    // Manor row, which stops one rank short.
    const Case cases[] = {
        {"Paths", "Dirt Path", 0, ""},
        {"Paths", "Stairs", 0, ""},
        {"Civic", "Town Hall", 0, "bld_townhall"},
        {"Housing", "Tent", 0, "home_tent"},
        {"Housing", "Cottage", 0, "home_cottage"},
        {"Housing", "Longhouse", 1, "home_townhouse"},
        {"Housing", "Manor", 2, "home_manor"},
        {"Housing", "Manor", 1, ""}, // locked: the greyed emoji instead
        {"Stations", "Farming Hut", 0, "bld_post"},
        {"Water", "Water Tower", 0, "water_tower"},
        {"Water", "Well", 0, "water_well"},
        {"Industry", "Glassworks", 4, "bld_glassworks"},
        {"Power", "Windmill", 1, "bld_windmill"},
        {"Storage", "Trading Post", 1, "bld_trading_post"},
        {"Structures", "Doorway", 0, "shell_walldoor"},
        {"Decor", "Lamp Post", 0, "decor_lamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at rank " + std::to_string(c.rank));
        Game g = test::activeGame();
        // Must be set before the panel is rendered, since the lock and the thumbnail are settled
        // at that point.
        g.economy.rankIdx = c.rank;
        // The document is a temporary that lives to the end of this statement, long enough for the
        // reference cardOf returns into it.
        EXPECT_EQ(cardOf(panelAt(g, c.cat), c.name).model, c.model);
    }
}

TEST(BuildPanel, LockedCardsOnlyExplain) {
    struct Case {
        const char* cat;
        const char* name;
        const char* costLine;
        const char* toast;
    };
    const Case cases[] = {
        {"Paths", "Brick Path", "🔒 Hamlet", "🔒 Brick Path unlocks at Hamlet"},
        {"Housing", "Manor", "🔒 Village", "🔒 Manor unlocks at Village"},
        {"Industry", "Glassworks", "🔒 City", "🔒 Glassworks unlocks at City"},
        {"Civic", "Grand Monument", "🔒 Capital", "🔒 Grand Monument unlocks at Capital"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = test::activeGame();
        const PanelDocument doc = panelAt(g, c.cat);
        const PanelRow& card = cardOf(doc, c.name);
        EXPECT_TRUE(card.locked);
        // Stops this test before lines[0] would index an empty list.
        ASSERT_FALSE(card.lines.empty());
        EXPECT_EQ(card.lines[0], c.costLine);
        click(g, c.name);
        EXPECT_TRUE(test::hasToast(g, c.toast));
        // The click must have no effect beyond the toast: a locked card may not start placing or
        // switch on a tool.
        EXPECT_FALSE(g.mode.anyMode());
        EXPECT_TRUE(activeCards(g).empty());
    }

    // The last rank opens every card.
    Game g = test::activeGame();
    // Rank 6 is Capital, the last named rank and the one the Grand Monument needs.
    g.economy.rankIdx = 6;
    for (std::string_view cat : buildCategories())
        for (const PanelRow& r : panelAt(g, std::string(cat)).rows)
            EXPECT_FALSE(r.locked) << r.text;
}

TEST(BuildPanel, UnlockRankNamesFallBackPastTheLadder) {
    const std::pair<int, const char*> cases[] = {
        {0, "Outpost"}, {1, "Hamlet"}, {6, "Capital"}, {7, "Rank 7"}, {12, "Rank 12"},
    };
    // Ranks 0 to 6 have names; beyond them the text is built from the number, so 7 reads "Rank 7"
    // instead of indexing past the names.
    for (const auto& [rank, text] : cases) EXPECT_EQ(unlockRankText(rank), text) << rank;
}

TEST(BuildPanel, PressingACardPlacesItAndPressingAgainPutsItAway) {
    struct Case {
        const char* cat;
        const char* name;
        const char* key;
        int level;
    };
    // House rows share the key "house" and are told apart by level: Tent is 1, Cottage 2.
    // Buildings without levels leave buildLevel at 0.
    const Case cases[] = {
        {"Housing", "Cottage", "house", 2},    {"Housing", "Tent", "house", 1},
        {"Industry", "Sawmill", "sawmill", 0}, {"Decor", "Flower Bed", "decor_flowerbed", 0},
        {"Structures", "Roof", "roof", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = test::activeGame();
        g.buildPanelCategory = c.cat;
        click(g, c.name);
        EXPECT_EQ(g.mode.buildType, c.key);
        EXPECT_EQ(g.mode.buildLevel, c.level);
        // Only the placed card is outlined, even among house rows sharing one key.
        EXPECT_EQ(activeCards(g), Lines{c.name});
        // The same card pressed twice turns placing off; placingDef returns null once nothing is
        // being placed.
        click(g, c.name);
        EXPECT_EQ(buildings::placingDef(g), nullptr);
        EXPECT_TRUE(activeCards(g).empty());
    }

    // Another house row while one is placed switches to it rather than leaving build mode.
    Game g = test::activeGame();
    g.buildPanelCategory = "Housing";
    click(g, "Tent");
    // Both cards have the key "house", so a toggle that compared keys alone would take this press
    // as putting the Tent away.
    click(g, "Cottage");
    EXPECT_EQ(g.mode.buildType, "house");
    EXPECT_EQ(g.mode.buildLevel, 2);
    EXPECT_EQ(activeCards(g), Lines{"Cottage"});
}

TEST(BuildPanel, BackReturnsToCategoriesAndLeavesPlacing) {
    Game g = test::activeGame();
    g.buildPanelCategory = "Industry";
    click(g, "Sawmill");
    // Makes sure placing has really begun; otherwise the check after Back would pass without Back
    // having ended anything.
    ASSERT_EQ(g.mode.buildType, "sawmill");
    click(g, "Back");
    EXPECT_EQ(g.buildPanelCategory, "");
    EXPECT_FALSE(g.mode.anyMode());
    EXPECT_EQ(test::findAction(renderBuildPanel(g), "Back"), nullptr);
    EXPECT_NE(test::findAction(renderBuildPanel(g), "Industry"), nullptr);

    g.buildPanelCategory = "Decor";
    // Planting is a different mode from placing a building, and Back has to end it as well.
    g.enterPlantMode("wheat");
    ASSERT_EQ(g.mode.plantCrop, "wheat");
    click(g, "Back");
    EXPECT_EQ(g.buildPanelCategory, "");
    EXPECT_TRUE(g.mode.plantCrop.empty());
}

TEST(BuildPanel, PathCardsToggleThePathTool) {
    // The keys are listed in full because they follow no single pattern: "dirtpath" and "bridge"
    // lack the path_ prefix the others have.
    const std::pair<const char*, const char*> cases[] = {
        {"Dirt Path", "dirtpath"},    {"Gravel Path", "path_gravel"}, {"Sand Path", "path_sand"},
        {"Stone Path", "path_stone"}, {"Bridge", "bridge"},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        Game g = test::activeGame();
        g.buildPanelCategory = "Paths";
        click(g, name);
        EXPECT_EQ(g.mode.pathVariant, key);
        // Paths are held in pathVariant, apart from buildType, so code asking whether something is
        // being placed must not rely on buildType alone.
        EXPECT_TRUE(g.mode.buildType.empty());
        EXPECT_EQ(activeCards(g), Lines{name});
        click(g, name);
        EXPECT_TRUE(g.mode.pathVariant.empty());
        EXPECT_TRUE(activeCards(g).empty());
    }

    // Another variant while one is active switches the tool over.
    Game g = test::activeGame();
    g.buildPanelCategory = "Paths";
    click(g, "Gravel Path");
    // Pressed with no Back or second press in between, so the tool must swap its variant directly.
    click(g, "Sand Path");
    EXPECT_EQ(g.mode.pathVariant, "path_sand");
    EXPECT_EQ(activeCards(g), Lines{"Sand Path"});
}

TEST(BuildPanel, StairsCardTogglesTheStaircaseTool) {
    Game g = test::activeGame();
    g.buildPanelCategory = "Housing";
    click(g, "Tent");
    // The category is changed directly rather than through Back, because Back would itself end
    // placing and hide whether the Stairs card does.
    g.buildPanelCategory = "Paths";
    click(g, "Stairs");
    EXPECT_EQ(g.mode.terraTool, "stairs");
    EXPECT_TRUE(g.mode.buildType.empty()); // placing ends when the tool comes on
    EXPECT_TRUE(test::hasToast(g, STAIRS_TOAST));
    EXPECT_EQ(activeCards(g), Lines{"Stairs"});

    // A toast may be waiting in the queue or already on show, so both are emptied; otherwise the
    // first press's toast could still be found below.
    g.toastQueue.clear();
    g.toastShowing.reset();
    click(g, "Stairs");
    EXPECT_TRUE(g.mode.terraTool.empty());
    EXPECT_FALSE(test::hasToast(g, STAIRS_TOAST)); // the words come only when it turns on
    EXPECT_TRUE(activeCards(g).empty());
}

TEST(BuildPanel, DecorCardsReadFreeOrTheirCost) {
    // A building with no cost reads "Free" instead of an empty line, while a locked one shows its
    // rank even if it has a cost.
    Game g = test::activeGame();
    EXPECT_EQ(
        test::panelLines(panelAt(g, "Decor")),
        (Lines{"<← Back>",
               "<🌷 Flower Bed | Free | A tidy bed of blooms. Brightens the bramblecroft + "
               "adds ✨ Charm.>",
               "<🪴 Topiary Bush | Free | A trimmed potted bush — cozy greenery + ✨ Charm.>",
               "<🪑 Bench | 🪵2 | A place to sit a while. Adds ✨ Charm.>",
               "<🏮 Lamp Post | 🪵2 | Glows warm at night — lights the paths + adds ✨ "
               "Charm.>",
               "<🚧 Picket Fence | 🪵2 | A cheerful white fence to frame your bramblecroft + "
               "✨ Charm.>",
               "<⛲ Fountain | 🔒 Hamlet | A splashing centrepiece for your village square. "
               "Big ✨ Charm.>"}));
    // One rank up, the Fountain's first line turns from the lock to its cost. The Decor page is
    // still open from the panelAt call above.
    g.economy.rankIdx = 1;
    EXPECT_EQ(cardOf(renderBuildPanel(g), "Fountain").lines[0], "🪨8");
}

} // namespace
} // namespace bramble
