// Interaction modes and Escape: one mode at a time, Escape leaves a mode before it opens the
// pause menu, and the menu gives back the pause state it found.
#include "game_fixture.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/build_mode.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using test::activeGame;

TEST(Interaction, EscapeLeavesTheActiveModeBeforeOpeningTheMenu) {
    struct Case {
        const char* what;
        void (*enter)(Game&);
    };
    // Captureless lambdas convert to plain function pointers, so each case carries its own way
    // into a mode. Some use the real entry call and others only set the mode field, so leaving has
    // to work from either state.
    const Case cases[] = {
        {"planting", [](Game& g) { g.enterPlantMode("wheat"); }},
        {"auto plot", [](Game& g) { g.enterPlantMode("plot"); }},
        {"gathering", [](Game& g) { g.enterGatherMode(); }},
        {"placing", [](Game& g) { g.mode.buildType = "house"; }},
        {"demolishing", [](Game& g) { g.mode.demolishMode = true; }},
        {"terraforming", [](Game& g) { g.mode.terraTool = "dig"; }},
        {"placing from the panel",
         [](Game& g) {
             // The catalog lookup is dereferenced unchecked, so the key must exist. Updating the
             // ghost at a cell as well lets the ghost check below cover a placement under way.
             buildings::enterBuildMode(g, *buildDefByKey("storage"));
             buildings::updateBuildGhost(g, Cell{3, 3});
         }},
        {"laying paths", [](Game& g) { buildings::enterPathMode(g, "path_stone"); }},
        {"the stairs tool", [](Game& g) { buildings::toggleStairsTool(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g = activeGame();
        c.enter(g);
        // If entering had set no mode, the first Escape would open the menu and the checks below
        // would blame the wrong step, so the case stops here.
        ASSERT_TRUE(g.mode.anyMode());
        // The first press is used up by the mode and takes the grid and ghost with it. With
        // nothing left to leave, the second press opens the menu and pauses.
        EXPECT_EQ(g.pressEscape(), EscapeResult::LeftMode);
        EXPECT_FALSE(g.mode.anyMode());
        EXPECT_FALSE(g.escMenuOpen);
        EXPECT_FALSE(g.buildGridVisible);
        EXPECT_FALSE(g.buildings.ghost.has_value());
        EXPECT_EQ(g.pressEscape(), EscapeResult::OpenedMenu);
        EXPECT_TRUE(g.escMenuOpen);
        EXPECT_TRUE(g.paused);
    }
}

TEST(Interaction, ModesExcludeEachOther) {
    Game g = activeGame();
    g.enterPlantMode("wheat");
    EXPECT_TRUE(g.buildGridVisible);
    // No exit call comes between the two, so entering gathering must itself clear the crop and
    // hide the planting grid.
    g.enterGatherMode();
    EXPECT_TRUE(g.mode.plantCrop.empty());
    EXPECT_TRUE(g.mode.gatherMode);
    EXPECT_FALSE(g.buildGridVisible);
    g.enterPlantMode("plot");
    EXPECT_FALSE(g.mode.gatherMode);
    // The active card clicked again leaves planting.
    g.enterPlantMode("plot");
    EXPECT_FALSE(g.mode.anyMode());
}

TEST(Interaction, PlantModeToastNamesTheCrop) {
    Game g = activeGame();
    g.enterPlantMode("wheat");
    EXPECT_TRUE(test::hasToast(g, "🌾 Placing Wheat plots (🪙5 each) — a worker plants & "
                                  "harvests them. Click ground (drag for a row), right-click to "
                                  "stop"));
    // An unknown crop key is refused and leaves the current mode as it was, so wheat stays chosen.
    g.enterPlantMode("not-a-crop");
    EXPECT_EQ(g.mode.plantCrop, "wheat");
}

TEST(Interaction, EscapeClosesTheBookBeforeTheMenu) {
    Game g = activeGame();
    g.bookOpen = true;
    EXPECT_EQ(g.pressEscape(), EscapeResult::ClosedBook);
    EXPECT_FALSE(g.escMenuOpen);
}

TEST(Interaction, MenuRestoresThePauseStateItFound) {
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore);
        Game g = activeGame();
        g.paused = pausedBefore;
        g.openEscMenu();
        // The menu pauses in both cases, so the earlier state has to be remembered: a farm paused
        // by the player must still be paused after the menu closes.
        EXPECT_TRUE(g.paused);
        EXPECT_FALSE(g.speedKeysActive());
        EXPECT_EQ(g.pressEscape(), EscapeResult::ClosedMenu);
        EXPECT_EQ(g.paused, pausedBefore);
        EXPECT_TRUE(g.speedKeysActive());
    }
}

TEST(Interaction, NoMenuOverTheLauncher) {
    Game g = activeGame();
    g.launcherShowing = true;
    EXPECT_EQ(g.pressEscape(), EscapeResult::Ignored);
    // Opening the menu directly is refused too, so the guard does not depend on the Escape key,
    // and the refusal leaves the pause state untouched.
    g.openEscMenu();
    EXPECT_FALSE(g.escMenuOpen);
    EXPECT_FALSE(g.paused);
}

TEST(Interaction, SelectingPulsesTheRing) {
    Game g = activeGame();
    g.setSelected({SelectionKind::Plot, 7});
    // Selecting the same plot again still counts, so the pulses follow selections made rather than
    // changes of selection.
    g.setSelected({SelectionKind::Plot, 7});
    EXPECT_EQ(g.selectionPulses, 2);
    g.clearSelection();
    EXPECT_FALSE(g.selected.has_value());
}

} // namespace
} // namespace bramble
