// Input through the real window: a press and drag in planting lays a row of plots, Escape
// leaves a mode before it opens the pause menu, the speed keys rest while the menu is open,
// a click on a tree selects it, and a click on an order's sign cancels the order.
#include "game/core/game.hpp"
#include "game/core/launcher.hpp"
#include "game/world/picking.hpp"
#include "host/app/app.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/build_mode.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/route_check.hpp"
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bramble {
namespace {

constexpr int W = 480, H = 300;

class AppInput : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        AppOptions o;
        o.width = W;
        o.height = H;
        o.offscreen = true;
        o.audio = false;
        o.worldSeed = 0;
        o.rngSeed = 3;
        o.hour = 10;
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->start()) << app->error();
        app->finishWorld();
        app->frameOnce(1.0 / 60);
    }
    void TearDown() override { app.reset(); }

    // Queues events, then one frame more and a quit, and runs the window's loop over them.
    void play(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        app->run();
    }
    static SDL_Event button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
        return e;
    }
    static SDL_Event motion(int x, int y, bool leftHeld) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        return e;
    }
    static SDL_Event text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        return e;
    }

    std::unique_ptr<App> app;
};

TEST_F(AppInput, PressAndDragInPlantingLaysARow) {
    Game& g = app->game();
    g.economy.coins = 80;
    g.enterPlantMode("wheat");
    const int y = H / 2 + 20;
    play({motion(W / 2 - 60, y, false), button(true, W / 2 - 60, y), motion(W / 2 - 20, y, true),
          motion(W / 2 + 20, y, true), motion(W / 2 + 60, y, true), button(false, W / 2 + 60, y)});
    // The press and the moves across fresh cells each till one; refused cells are skipped.
    ASSERT_GE(g.farm.plots.size(), 3u);
    EXPECT_EQ(g.economy.coins, 80 - 5.0 * static_cast<double>(g.farm.plots.size()));
    for (const Plot& p : g.farm.plots) EXPECT_EQ(p.assigned, "wheat");
    // A move after the release plants nothing more.
    const std::size_t laid = g.farm.plots.size();
    play({motion(W / 2 + 100, y, false)});
    EXPECT_EQ(g.farm.plots.size(), laid);
    EXPECT_TRUE(g.plantGhost.has_value());
}

TEST_F(AppInput, BuildModeGhostRotateAndClickLayABlueprint) {
    Game& g = app->game();
    g.economy.inventory.set("wood", 50);
    buildings::enterBuildMode(g, *buildDefByKey("house", 2)); // a 2 x 4 Cottage
    const int y = H / 2 + 20;
    play({motion(W / 2, y, false)});
    ASSERT_TRUE(g.buildings.ghost.has_value());
    EXPECT_EQ(g.buildings.ghost->cells.size(), 8u);
    play({key(SDLK_r), key(SDLK_r, false)});
    EXPECT_EQ(g.mode.buildRot, 1);
    EXPECT_EQ(g.buildings.ghost->rot, 1);
    play({button(true, W / 2, y), button(false, W / 2, y)});
    ASSERT_EQ(g.buildings.sites.size(), 1u);
    EXPECT_EQ(g.buildings.sites[0].rot, 1);
    EXPECT_EQ(g.mode.buildType, "house"); // still placing: several in a row
    play({button(true, W / 2, y, SDL_BUTTON_RIGHT), button(false, W / 2, y, SDL_BUTTON_RIGHT)});
    EXPECT_TRUE(g.mode.buildType.empty());
    EXPECT_FALSE(g.buildings.ghost.has_value());
}

TEST_F(AppInput, APathDragLaysEveryColumnAndDemolishTakesOneUp) {
    Game& g = app->game();
    buildings::enterPathMode(g, "dirtpath");
    const int y = H / 2 + 40;
    // Two far-apart samples: the columns between them are laid too.
    play({motion(W / 2 - 80, y, false), button(true, W / 2 - 80, y), motion(W / 2 + 80, y, true),
          button(false, W / 2 + 80, y)});
    const std::size_t laid = g.buildings.pathBlocks.size();
    EXPECT_GE(laid, 8u);
    buildings::enterDemolishMode(g);
    play({button(true, W / 2, y), button(false, W / 2, y)});
    EXPECT_EQ(g.buildings.pathBlocks.size(), laid - 1);
}

TEST_F(AppInput, EscapeLeavesTheModeThenOpensTheMenuWhereSpeedKeysRest) {
    Game& g = app->game();
    g.paused = false;
    g.enterGatherMode();
    play({key(SDLK_ESCAPE), key(SDLK_ESCAPE, false)});
    EXPECT_FALSE(g.mode.gatherMode);
    EXPECT_FALSE(g.escMenuOpen);
    play({key(SDLK_ESCAPE), key(SDLK_ESCAPE, false)});
    EXPECT_TRUE(g.escMenuOpen);
    EXPECT_TRUE(g.paused);
    play({key(SDLK_SPACE), key(SDLK_3)});
    EXPECT_TRUE(g.paused);
    EXPECT_EQ(g.timeScale, 1);
    play({key(SDLK_ESCAPE)});
    EXPECT_FALSE(g.escMenuOpen);
    EXPECT_FALSE(g.paused);
    play({key(SDLK_3)});
    EXPECT_EQ(g.timeScale, 3);
}

TEST_F(AppInput, CameraKeysRestWhileThePauseMenuIsOpen) {
    Game& g = app->game();
    g.openEscMenu();
    ASSERT_TRUE(g.escMenuOpen);
    const glm::dvec3 before = app->camera().target();
    play({key(SDLK_w), key(SDLK_q)});
    for (int i = 0; i < 10; ++i) app->frameOnce(1.0 / 30);
    EXPECT_NEAR(app->camera().target().x, before.x, 1e-9);
    EXPECT_NEAR(app->camera().target().z, before.z, 1e-9);
    // The same held keys move it once the menu is closed.
    g.closeEscMenu();
    for (int i = 0; i < 10; ++i) app->frameOnce(1.0 / 30);
    const glm::dvec3 after = app->camera().target();
    EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 0.1);
}

TEST_F(AppInput, ClickOnATreeSelectsItAndRightClickClears) {
    Game& g = app->game();
    ASSERT_FALSE(g.world.trees.empty());
    const SceneryItem& t = g.world.trees.front();
    // Look straight at the trunk from the default angle: the centre ray passes through it.
    app->camera().setOrbit(glm::dvec3(t.x, t.baseY + 1.0, t.z), 20, 0.6, 0.3);
    app->frameOnce(1.0 / 60);
    play({motion(W / 2, H / 2, false), button(true, W / 2, H / 2), button(false, W / 2, H / 2)});
    ASSERT_TRUE(g.selected.has_value());
    EXPECT_EQ(g.selected->kind, SelectionKind::Tree);
    play({button(true, W / 2, H / 2, SDL_BUTTON_RIGHT),
          button(false, W / 2, H / 2, SDL_BUTTON_RIGHT)});
    EXPECT_FALSE(g.selected.has_value());
}

TEST_F(AppInput, AClickOnAnOrdersSignCancelsTheOrderAndNothingElse) {
    Game& g = app->game();
    g.paused = true; // the picture stands still: no tick moves the sign or the warning
    const ResourceNode& n = g.spawnNode("stone", 6, 5);
    DesignationTarget t;
    t.node = n.id;
    t.x = n.x;
    t.z = n.z;
    t.baseY = n.baseY;
    t.silent = true;
    const int id = settlers::addDesignation(g, "mine", t).id;
    // A route warning sign on the same spot: the order's sign takes the pointer first.
    RouteWarning w;
    w.buildingId = 999;
    w.label = "No route";
    w.x = n.x;
    w.y = n.baseY + settlers::WARN_MARKER_HEIGHT;
    w.z = n.z;
    g.settlers.routeWarnings.push_back(w);
    // The sign floats 2.6 m over the node; look straight at it and rest the pointer there.
    app->camera().setOrbit(glm::dvec3(n.x, n.baseY + 2.6, n.z), 18, 0.7, 0.4);
    app->hud().pointAt(std::array<float, 2>{W / 2.0f, H / 2.0f});

    g.enterGatherMode(); // a mode takes every click: no sign is hovered
    app->frameOnce(1.0 / 60);
    EXPECT_EQ(g.settlers.hoveredMarker, 0);
    g.exitGatherMode();
    app->frameOnce(1.0 / 60);
    EXPECT_EQ(g.settlers.hoveredMarker, id);
    EXPECT_FALSE(app->hud().hoveredWarning().has_value());
    ASSERT_EQ(g.settlers.routeWarnings.size(), 1u);

    play({motion(W / 2, H / 2, false), button(true, W / 2, H / 2), button(false, W / 2, H / 2)});
    EXPECT_EQ(settlers::findDesignation(g, id), nullptr);
    std::vector<std::string> said;
    if (g.toastShowing) said.push_back(*g.toastShowing);
    said.insert(said.end(), g.toastQueue.begin(), g.toastQueue.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "✖ Order cancelled"), said.end());
    EXPECT_EQ(std::find(said.begin(), said.end(), settlers::warnMarkerText("No route")),
              said.end());
    EXPECT_FALSE(g.selected.has_value()); // the node under the sign was not selected
    app->frameOnce(1.0 / 60);
    EXPECT_EQ(g.settlers.hoveredMarker, 0);
    app->hud().pointAt(std::nullopt);
}

TEST_F(AppInput, TypingANameActsOnNothingButTheField) {
    Game& g = app->game();
    g.paused = false;
    g.setGameSpeed("1");
    beginOnboarding(g);
    // The dialog appears, then its name field takes the keyboard.
    for (int i = 0; i < 3; ++i) app->frameOnce(1.0 / 60);
    const glm::dvec3 target = app->camera().target();
    // "Sam 2 wasd": each key goes down, types its character and comes up.
    std::vector<SDL_Event> events;
    for (const char* c : {"S", "a", "m", " ", "2", " ", "w", "a", "s", "d"}) {
        const SDL_Keycode sym = c[0] >= 'A' && c[0] <= 'Z' ? c[0] - 'A' + 'a' : c[0];
        events.push_back(key(sym));
        events.push_back(text(c));
        events.push_back(key(sym, false));
    }
    for (const SDL_Event& e : events) {
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
    }
    play({});
    EXPECT_EQ(g.frontEnd.newFarm.playerEntry, "Sam 2 wasd");
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.timeScale, 1);
    const glm::dvec3 after = app->camera().target();
    EXPECT_NEAR(after.x, target.x, 1e-9);
    EXPECT_NEAR(after.z, target.z, 1e-9);
}

} // namespace
} // namespace bramble
