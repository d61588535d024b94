// Roaming animals: only kinds with a model are placed, each starts resting at home, and none
// ever leaves its roam radius however long or coarse the frames.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace bramble {
namespace {

constexpr std::string_view ALL[] = {"dog", "cat", "deer", "fox", "bunny"};

TEST(Critters, OnlyKindsWithAModelArePlacedRestingAtHome) {
    Game g = test::activeGame();
    g.placeCritters(ALL);
    ASSERT_EQ(g.world.critters.size(), 8u);
    const char* order[] = {"dog", "cat", "deer", "deer", "fox", "bunny", "bunny", "deer"};
    for (std::size_t i = 0; i < 8; ++i) {
        const Critter& c = g.world.critters[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.kind, order[i]);
        EXPECT_FALSE(c.walking);
        EXPECT_GE(c.timer, 1);
        EXPECT_LT(c.timer, 4);
        EXPECT_EQ(c.clip, "idle");
        EXPECT_GE(c.clipPhase, 0);
        EXPECT_LT(c.clipPhase, 1);
        EXPECT_EQ(c.x, c.homeX);
        EXPECT_EQ(c.y, g.heightAt(c.x, c.z));
    }
    EXPECT_EQ(g.world.critters[0].homeX, -6);
    EXPECT_EQ(g.world.critters[1].roam, 4);
    // Wild critter i stands 30 + 5 (i mod 3) m out, at the golden angle.
    for (int i = 0; i < 6; ++i) {
        const Critter& c = g.world.critters[2 + i];
        EXPECT_NEAR(std::hypot(c.homeX, c.homeZ), 30 + 5 * (i % 3), 1e-9);
        EXPECT_NEAR(std::atan2(c.homeZ, c.homeX), std::remainder(i * 2.39996, 2 * std::numbers::pi),
                    1e-9);
        EXPECT_TRUE(c.skittish);
        EXPECT_EQ(c.speed, 2.6);
        EXPECT_EQ(c.roam, 8);
    }

    // Without the deer and fox models: the others keep their places, nothing else appears.
    constexpr std::string_view some[] = {"cat", "bunny"};
    g.placeCritters(some);
    ASSERT_EQ(g.world.critters.size(), 3u);
    EXPECT_EQ(g.world.critters[0].kind, "cat");
    EXPECT_NEAR(std::hypot(g.world.critters[1].homeX, g.world.critters[1].homeZ), 30, 1e-9);
    EXPECT_NEAR(std::hypot(g.world.critters[2].homeX, g.world.critters[2].homeZ), 35, 1e-9);

    // No models at all: no critters, and the frames run on.
    g.placeCritters({});
    EXPECT_TRUE(g.world.critters.empty());
    test::runGameSeconds(g, 2);
}

TEST(Critters, NeverLeaveTheirRoamRadius) {
    // The coarsest frame (0.05 s at speed 3) and a far coarser step: a stride longer than the
    // distance left must stop on the target, not walk past it.
    for (double dt : {0.15, 1.0}) {
        SCOPED_TRACE(dt);
        Game g = test::activeGame(11);
        g.placeCritters(ALL);
        bool walked = false, ran = false, restedAgain = false;
        for (int step = 0; step < 20000; ++step) {
            g.tickCritters(dt);
            for (const Critter& c : g.world.critters) {
                ASSERT_LE(std::hypot(c.x - c.homeX, c.z - c.homeZ), c.roam + 1e-9) << c.kind;
                ASSERT_EQ(c.y, g.heightAt(c.x, c.z));
                walked |= c.clip == "walk";
                ran |= c.clip == "run";
                restedAgain |= step > 100 && !c.walking && c.timer > 1.5;
                if (c.walking && c.clip != "idle") {
                    EXPECT_EQ(c.clip, c.skittish ? "run" : "walk");
                }
            }
        }
        EXPECT_TRUE(walked);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(restedAgain);
    }
}

TEST(Critters, TheFrameLoopWalksThemAndNewFarmsLeaveThemBe) {
    Game g = test::activeGame();
    g.placeCritters(ALL);
    const double before = g.world.critters[0].timer;
    g.frame(0.05);
    EXPECT_NEAR(g.world.critters[0].timer, before - 0.05, 1e-12);
    // Paused: they stand still.
    g.setGameSpeed("pause");
    g.frame(0.05);
    EXPECT_NEAR(g.world.critters[0].timer, before - 0.05, 1e-12);

    // A new farm's land neither needs nor replaces them.
    startFarm(g, FarmStart{3, false});
    EXPECT_EQ(g.world.critters.size(), 8u);
}

} // namespace
} // namespace bramble
