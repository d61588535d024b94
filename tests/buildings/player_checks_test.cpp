// Each player action has one check: the ghost, the click and the simulator's canX answer from
// it, so they cannot disagree. Buildings, plots, paths and the demolish hover against the
// demolish click, each over a table of the ways they are refused.
#include "game/base/catalog/items.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/farming/plot_actions.hpp"
#include "game/settlers/roster.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bramble {
namespace {

// A village on the usual map, driven through the simulator so its canX ops can be asked.
struct Village {
    // Must stay declared before `g`: members are initialised in declaration order, and `g` is
    // bound by calling `a.game()`.
    Automation a{1};
    Game& g = a.game();
    Village() {
        // The farm is made first and the stock, coins and dry weather are set on it afterwards, so
        // each test starts from these figures and not from what a new farm happens to hold. 100 of
        // a material is the plentiful level; the build cases drop wood or stone to 1 to get a
        // refusal.
        a.call("newFarm", Args::array({424242}));
        for (const char* m : {"wood", "stone", "planks"}) g.economy.inventory.set(m, 100);
        g.economy.coins = 100;
        g.weather.raining = false;
    }
};

// Walks down column 0 from row 0 and returns the middle of the first three water tiles in a row,
// so the cell has water before and behind it. If rows 12, 13 and 14 were the first such run, the
// answer would be {0, 13}.
Cell waterCell(const Game& g) {
    for (int cz = 0; cz < 200; ++cz)
        if (g.isWaterTile(0, cz) && g.isWaterTile(0, cz + 1) && g.isWaterTile(0, cz + 2))
            return {0, cz + 1};
    // Records a failure without stopping, because gtest's fatal asserts can't be used in a
    // function that returns a value. The caller then goes on with a default cell.
    ADD_FAILURE() << "no river south of the village";
    return {};
}

TEST(PlayerChecks, TheBuildGhostTheClickAndCanPlaceAgree) {
    Village v;
    Game& g = v.g;
    // Lies under the fountain case at 11,1, which expects DecorBlocked.
    buildings::addPathCell(g, 11, 1, true);
    // The hall that the later townhall cases are judged against. It is asserted because the
    // refusals for too few adults and for standing too close mean nothing without it.
    const auto first = buildings::commitBuildAt(g, test::buildDef("townhall"), -12, -12, 0);
    ASSERT_TRUE(first.placed) << first.message.value_or("");
    const Cell water = waterCell(g);
    struct Case {
        const char* key;
        int cx, cz;
        buildings::BuildRefusal why;
        // Changes made here stay for the cases that follow, since the village is shared.
        std::function<void(Game&)> before; // set-up just for this case
    };
    using R = buildings::BuildRefusal;
    // Gives back a set-up step that adds farmhands until the roster holds n, and adds nothing if
    // it already does. n is captured by value because the returned function outlives this call.
    const auto adults = [](int n) {
        return [n](Game& g) {
            while (int(g.settlers.workers.size()) < n) {
                settlers::FarmhandOptions o;
                o.silent = true;
                settlers::addFarmhand(g, 0, o);
            }
        };
    };
    // Order matters. The twelve adults brought in for the hall at -4,-12 remain, which is what
    // lets the one at 8,10 pass. Wood stays at 1 from the storage row until the well row restores
    // it, and stone stays at 1 until the last row does the same.
    const Case cases[] = {
        {"storage", 10, 0, R::Footprint, {}},
        {"well", 75, 0, R::Footprint, {}},
        {"well", water.cx, water.cz, R::Footprint, {}},
        {"pumphouse", 30, 30, R::NoWater, {}},
        // The ghost once waved a second hall through that the click refused.
        {"townhall", 40, 0, R::TooFewAdults, {}},
        {"townhall", -4, -12, R::TooCloseToHall, adults(12)},
        {"townhall", 8, 10, R::None, {}},
        {"decor_fountain", 11, 1, R::DecorBlocked, {}},
        {"storage", 20, 20, R::CantAfford, [](Game& g) { g.economy.inventory.set("wood", 1); }},
        {"decor_fountain", 12, -4, R::CantAfford,
         [](Game& g) { g.economy.inventory.set("stone", 1); }},
        {"well", 4, 16, R::None, [](Game& g) { g.economy.inventory.set("wood", 100); }},
        {"decor_fountain", 30, -10, R::None,
         [](Game& g) { g.economy.inventory.set("stone", 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.cx) + "," +
                     std::to_string(c.cz));
        // Calling an empty std::function would throw, so cases without a set-up are skipped here.
        if (c.before) c.before(g);
        const BuildDef& def = test::buildDef(c.key);
        // The check, the ghost and the canPlace op are asked before the click, because an accepted
        // click changes the village and the same question could then get another answer.
        const auto check = buildings::checkBuild(g, def, c.cx, c.cz, 0);
        EXPECT_EQ(check.refusal, c.why);
        const GhostVerdict ghost = buildings::ghostAt(g, def, c.cx, c.cz, 0);
        const Json asked = v.a.call("canPlace", Args::array({c.key, c.cx, c.cz, 0}));
        EXPECT_EQ(ghost.state == GhostState::Red, !check.ok());
        EXPECT_EQ(ghost.text.empty() && ghost.state == GhostState::Red, false)
            << "a red ghost always says why";
        EXPECT_EQ(asked["state"], std::string(buildings::ghostStateName(ghost.state)));
        EXPECT_EQ(asked["text"], ghost.text);
        // The real click comes last and is carried out, so a building accepted in one case stands
        // during the next ones.
        const auto click = buildings::commitBuildAt(g, def, c.cx, c.cz, 0);
        EXPECT_EQ(click.placed, check.ok()) << click.message.value_or("");
        // On a refusal the click's message, the text made from the check and the op's toast must
        // be one and the same string. Messages of accepted builds are not compared.
        if (!check.ok()) {
            EXPECT_EQ(click.message.value_or(""), buildings::refusalToast(def, check));
            EXPECT_EQ(asked["toast"], click.message.value_or(""));
        }
    }
}

TEST(PlayerChecks, ThePlantGhostTheClickAndCanPlotAgree) {
    Village v;
    Game& g = v.g;
    // Blocks the first case's cell.
    buildings::addPathCell(g, 5, 5, true);
    std::string locked;
    // Picks the first crop above the farm's present rank from the catalog, so the test doesn't
    // depend on a crop's name. The string must live as long as the table below, which keeps its
    // c_str().
    for (const CropDef& c : cropDefs())
        if (c.unlockRank > g.economy.rankIdx && locked.empty()) locked = std::string(c.key);
    ASSERT_FALSE(locked.empty()) << "some crop waits for a later rank";
    using R = farming::PlotRefusal;
    struct Case {
        const char* crop;
        int cx, cz;
        double coins;
        R why;
        const char* alert; // empty: tilled
    };
    // Three rows aim at 8,8 and are refused for coins, refused for rank and then tilled; the last
    // row is blocked only because of that tilling. Four coins is one short of the price of 5, and
    // the locked crop gets 100 so that money can't be the reason.
    const Case cases[] = {
        {"wheat", 5, 5, 100, R::Blocked, "🚫 Can’t place a plot there."},
        {"wheat", 8, 8, 4, R::NoCoins, "Need 🪙5 coins to till a plot."},
        {locked.c_str(), 8, 8, 100, R::Locked, ""},
        {"wheat", 8, 8, 100, R::None, ""},
        {"plot", 8, 8, 100, R::Blocked, "🚫 Can’t place a plot there."}, // tilled just now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.crop) + " at " + std::to_string(c.cx) + "," +
                     std::to_string(c.cz));
        g.economy.coins = c.coins;
        // The ghost update is given only a cell, so the crop has to be in the mode beforehand.
        g.mode.plantCrop = c.crop;
        g.updatePlantGhost(Cell{c.cx, c.cz});
        ASSERT_TRUE(g.plantGhost);
        const Json asked = v.a.call("canPlot", Args::array({c.cx, c.cz, c.crop}));
        EXPECT_EQ(farming::checkPlot(g, c.cx, c.cz, c.crop), c.why);
        EXPECT_EQ(g.plantGhost->ok, c.why == R::None);
        EXPECT_EQ(asked["ok"], c.why == R::None);
        // Empties both the waiting toasts and the one on show, so the toast read after the click
        // can only come from that click.
        g.toastQueue.clear();
        g.toastShowing.reset();
        EXPECT_EQ(g.placePlot(c.cx, c.cz, c.crop), c.why == R::None);
        if (c.why != R::None) {
            const std::string said = g.toastShowing.value_or("");
            EXPECT_EQ(said, farming::plotRefusalText(g, c.why, c.crop));
            EXPECT_EQ(asked["text"], said);
            // Fixed wording is compared only where the row gives some. The locked row gives none,
            // and its toast is still matched against plotRefusalText above.
            if (*c.alert) {
                EXPECT_EQ(said, c.alert);
            }
        }
    }
}

TEST(PlayerChecks, ThePathClickAndCanPathAgree) {
    Village v;
    Game& g = v.g;
    // Only a blueprint is needed to block a path; the well is not finished here.
    ASSERT_TRUE(buildings::commitBuildAt(g, test::buildDef("well"), 10, 10, 0).placed);
    const Cell water = waterCell(g);
    using R = buildings::PathRefusal;
    struct Case {
        const char* key;
        // Path blocks are half a cell wide, so cell 10 starts at block 20 and the table doubles
        // cell coordinates.
        int bx, bz;
        double stone;
        R why;
    };
    // The stone path is refused at 30,30 and leaves the block free, so the dirt path can be laid
    // there and the next row finds it taken. The bridge has 100 stone, which leaves dry ground as
    // its reason.
    const Case cases[] = {
        {"dirtpath", 2 * 10, 2 * 10, 100, R::Blocked}, // under the well's blueprint
        {"bridge", 0, 30, 100, R::NotOverWater},       // a bridge on dry land
        {"path_stone", 30, 30, 0, R::NeedMaterial},    // no stone in stock
        {"dirtpath", 30, 30, 0, R::None},              // dirt paths are free
        {"dirtpath", 30, 30, 0, R::Blocked},           // laid just now
        {"dirtpath", 2 * water.cx, 2 * water.cz, 0, R::Blocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.bx) + "," +
                     std::to_string(c.bz));
        g.economy.inventory.set("stone", c.stone);
        const auto& variant = buildings::pathVariantOr(c.key);
        EXPECT_EQ(buildings::checkPathBlock(g, variant, c.bx, c.bz), c.why);
        // Asked before commitPath, which may lay the block and so change the answer.
        const Json asked = v.a.call("canPath", Args::array({c.key, c.bx, c.bz}));
        const auto step = buildings::commitPath(g, variant, c.bx, c.bz, false);
        EXPECT_EQ(step.laid, c.why == R::None);
        EXPECT_EQ(asked["ok"], c.why == R::None);
        // Compared for laid paths too: no message from the click has to match an empty text from
        // the op.
        EXPECT_EQ(step.message.value_or(""), asked["text"].get<std::string>());
    }
}

TEST(PlayerChecks, TheDemolishBoxShowsExactlyOverWhatAClickTakes) {
    Village v;
    Game& g = v.g;
    // Copies, not references, so the coordinates can still be read after a case has demolished the
    // building.
    const Building store = test::building(g, test::raise(g, "storage", 10, 10));
    const Building hall = test::building(g, test::raise(g, "townhall", -12, -12));
    for (const char* key : {"well", "decor_fountain"}) {
        // The key's first letter picks the spot: the well goes to cell 20,-10 and the fountain to
        // 15,5. World coordinates are twice the cell, so the table finds them at 40,-20 and 30,10.
        const auto r = buildings::commitBuildAt(g, test::buildDef(key), key[0] == 'w' ? 20 : 15,
                                                key[0] == 'w' ? -10 : 5, 0);
        ASSERT_TRUE(r.placed) << key << ": " << r.message.value_or("");
    }
    ASSERT_TRUE(g.placePlot(20, 20, "", false));
    buildings::addPathCell(g, 25, 25, true);
    using K = buildings::DemolishTarget::Kind;
    struct Case {
        double x, z;
        K kind;
        bool box, removed;
    };
    // The hover box and the click differ in one row: a path block is taken away though no box is
    // drawn over it. The town hall gets neither.
    const Case cases[] = {
        {store.x, store.z, K::Building, true, true},
        {hall.x, hall.z, K::TownHall, false, false},
        {40, -20, K::Site, true, true},
        {30, 10, K::Decor, true, true},
        {40, 40, K::Plot, true, true},
        {50.5, 50.5, K::PathBlock, false, true},
        {80, 80, K::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        // The target and the box are read before demolishAt, which removes the thing they
        // describe.
        EXPECT_EQ(buildings::demolishTargetAt(g, c.x, c.z).kind, c.kind);
        EXPECT_EQ(buildings::demolishHoverBox(g, c.x, c.z).has_value(), c.box);
        EXPECT_EQ(buildings::demolishAt(g, c.x, c.z).removed, c.removed);
    }
}

} // namespace
} // namespace bramble
