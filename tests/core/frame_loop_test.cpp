// The frame loop: capped steps, game speed, the pause and launcher gates, and the
// automation hooks.
#include "game/base/catalog/difficulty.hpp"
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace bramble {
namespace {

using test::activeGame;

// Two times run side by side: the clock gets the capped step multiplied by the speed, while
// timeAcc and lastRealStep get the capped step alone, 0.05 and not 0.15.
TEST(FrameLoop, StallAdvancesGameByOneCappedStep) {
    Game g = activeGame();
    g.setGameSpeed("3");
    const double hour = g.clock.gameHour;
    g.frame(2.0);
    // 0.05 real x 3 = 0.15 game seconds = 0.0025 h.
    EXPECT_NEAR((g.clock.gameHour - hour) * 60.0, 0.15, 1e-9);
    EXPECT_NEAR(g.lastRealStep, 0.05, 1e-12);
    EXPECT_NEAR(g.timeAcc, 0.05, 1e-12);
}

// A NaN let into a running sum would stay there for good, so such steps must be dropped before
// anything is added. One game takes all three in turn, and the comparisons are exact because
// nothing may change.
TEST(FrameLoop, BadRealStepsAdvanceNothing) {
    Game g = activeGame();
    const double hour = g.clock.gameHour;
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        g.frame(bad);
    }
    EXPECT_EQ(g.clock.gameHour, hour);
    EXPECT_EQ(g.timeAcc, 0);
}

TEST(FrameLoop, PausedAndLauncherFramesKeepTheClockButCountRealTime) {
    struct Case {
        const char* name;
        bool paused, farmActive, launcher;
        bool clockMoves;
    };
    const Case cases[] = {
        {"playing", false, true, false, true},
        {"paused", true, true, false, false},
        {"launcher", false, true, true, false},
        {"no farm", false, false, false, false},
    };
    // The clock needs all three at once: not paused, a farm active and the launcher away. Each row
    // after the first breaks the rule in its own way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = activeGame();
        g.paused = c.paused;
        g.farmActive = c.farmActive;
        g.launcherShowing = c.launcher;
        const double hour = g.clock.gameHour;
        g.frame(0.05);
        // Compares two truths, so a clock that moves when it should stand still fails as well.
        EXPECT_EQ(g.clock.gameHour > hour, c.clockMoves);
        EXPECT_NEAR(g.timeAcc, 0.05, 1e-12); // real time always counts
    }
}

// The whole text must be a positive number; anything else, such as "2x", "0" or "nan", falls back
// to normal speed instead of being refused. "pause" leaves the scale at 3, so the chosen speed
// isn't lost.
TEST(FrameLoop, SetGameSpeed) {
    struct Case {
        const char* text;
        double scale;
        bool paused;
    };
    // Starting from paused at speed 3: every non-"pause" value resumes.
    const Case cases[] = {
        {"pause", 3, true},  {"1", 1, false},    {"2", 2, false},   {"1.5", 1.5, false},
        {"0.5", 0.5, false}, {"fast", 1, false}, {"", 1, false},    {"2x", 1, false},
        {"-2", 1, false},    {"0", 1, false},    {"nan", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game g = activeGame();
        // Starts from a speed that isn't the fallback, so a reset to 1 can be told from a value
        // left alone.
        g.timeScale = 3;
        g.paused = true;
        g.setGameSpeed(c.text);
        EXPECT_EQ(g.timeScale, c.scale);
        EXPECT_EQ(g.paused, c.paused);
    }
}

// Hours wrap from either side into 0 up to but not including 24. A plain remainder would leave
// negatives below zero: -49 has to gain three days, -49 + 72 = 23, and both 24 and -24 come out as
// 0.
TEST(FrameLoop, SetHourWrapsIntoTheDay) {
    const std::pair<double, double> cases[] = {{-1, 23}, {24, 0},   {25.5, 1.5},
                                               {-24, 0}, {-49, 23}, {12.25, 12.25}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        Game g = activeGame();
        g.setHour(in);
        EXPECT_DOUBLE_EQ(g.clock.gameHour, out);
    }
}

// No frame runs in this test, so the lighting and the clock text must be refreshed by setHour
// itself.
TEST(FrameLoop, SetHourAppliesLightingAtOnceWithoutEvents) {
    Game g = activeGame();
    g.setHour(23);
    EXPECT_EQ(g.lighting.daylight, 0);
    EXPECT_EQ(g.clockText, "🕗 11:00 PM · Day 1 · Spring");
    g.setHour(7);
    EXPECT_EQ(g.lighting.daylight, 1);
    // A jump is not a passing morning: no greeting, no rain roll.
    EXPECT_FALSE(g.toastShowing);
    EXPECT_EQ(g.weather.rainHourMark, -1);
}

// The default step is 0.05, so 100 steps give 5 s, and ten steps of 0.5 add 5 more: a step passed
// in isn't cut to the frame cap. The clock stays at its starting hour because the simulation ticks
// leave out updateDayNight.
TEST(FrameLoop, SimStepsAdvanceTimeButNotTheClock) {
    Game g = activeGame();
    g.simSteps(100);
    EXPECT_EQ(g.clock.gameHour, 8);
    EXPECT_NEAR(g.timeAcc, 5.0, 1e-9);
    g.simSteps(10, 0.5);
    EXPECT_NEAR(g.timeAcc, 10.0, 1e-9);
}

// diff() looks the key up on each call, so changing the string takes effect at once with nothing
// to refresh.
TEST(FrameLoop, DiffFollowsTheDifficultyKey) {
    Game g = activeGame();
    EXPECT_EQ(g.diff().key, "normal");
    g.difficulty = "hard";
    EXPECT_TRUE(g.diff().canStarve);
    EXPECT_EQ(g.diff().starveGraceSec, 90);
    EXPECT_EQ(g.diff().needDecayMult, 1.3);
    g.difficulty = "peaceful";
    EXPECT_EQ(g.diff().sickness, 0);
    g.difficulty = "nonsense"; // a damaged value plays as the default
    EXPECT_EQ(g.diff().key, "normal");
}

// Compares the toasts of two fresh games with the same seed. 40000 frames at speed 3 make 6000
// game seconds, or 100 hours, which is a little over four days of weather.
TEST(FrameLoop, SameSeedSameWeather) {
    auto run = [](std::uint64_t seed) {
        Game g = activeGame(seed);
        g.setGameSpeed("3");
        std::vector<std::string> seen;
        for (int i = 0; i < 40000; ++i) {
            g.frame(0.05);
            // A toast stays up for many frames, so it is recorded only when it differs from the
            // last one noted.
            if (g.toastShowing && (seen.empty() || seen.back() != *g.toastShowing))
                seen.push_back(*g.toastShowing);
        }
        return seen;
    };
    EXPECT_EQ(run(11), run(11));
}

// 16 fps (an exact binary step): eight frames fill one half-second window.
constexpr double SLOW = 1.0 / 16.0;
// At 64 fps a half-second window takes 32 frames; this step is an exact binary fraction too, so
// windows close on a whole frame.
constexpr double FAST = 1.0 / 64.0;

// Five slow windows in a row leave the effects on and the sixth turns them off, so a short stutter
// costs nothing.
TEST(FrameMeter, SixSlowWindowsDropPostProcessingOnce) {
    Game g = activeGame();
    g.effectsOn = true;
    for (int w = 0; w < 5; ++w)
        for (int f = 0; f < 8; ++f) g.frame(SLOW);
    EXPECT_TRUE(g.effectsOn);
    EXPECT_EQ(g.frameMeter.lowStreak, 5);
    // The meter works on the raw frame time: these frames last 0.0625 s, and the step capped at
    // 0.05 would have read as 20.
    EXPECT_EQ(g.frameMeter.fps, 16);
    for (int f = 0; f < 8; ++f) g.frame(SLOW);
    EXPECT_FALSE(g.effectsOn);
    EXPECT_TRUE(g.frameMeter.postFxDropped);
    EXPECT_TRUE(test::hasToast(g, "✨ Lowered effects for smoother frames"));
}

// Slow windows count only in an unbroken run. Ten occur in all, but the fast one between them
// clears the count, so neither group of five reaches six.
TEST(FrameMeter, AFastWindowResetsTheStreak) {
    Game g = activeGame();
    g.effectsOn = true;
    for (int w = 0; w < 5; ++w)
        for (int f = 0; f < 8; ++f) g.frame(SLOW);
    for (int f = 0; f < 32; ++f) g.frame(FAST);
    EXPECT_EQ(g.frameMeter.lowStreak, 0);
    EXPECT_EQ(g.frameMeter.level(), FpsLevel::Good);
    for (int w = 0; w < 5; ++w)
        for (int f = 0; f < 8; ++f) g.frame(SLOW);
    EXPECT_TRUE(g.effectsOn);
    EXPECT_EQ(g.frameMeter.level(), FpsLevel::Low);
}

// 200 frames are 25 slow windows, far more than six. With the effects off there is nothing to
// drop, so the streak stays at 0 and a later switch-on starts from a clean count.
TEST(FrameMeter, EffectsSwitchedOffByThePlayerAreNeverCounted) {
    Game g = activeGame();
    g.effectsOn = false;
    for (int f = 0; f < 200; ++f) g.frame(SLOW);
    EXPECT_EQ(g.frameMeter.lowStreak, 0);
    EXPECT_FALSE(g.frameMeter.postFxDropped);
}

// The order of the ticks is part of the rules (growth sees the hour the clock just set, the
// ripe count sees the growth): a change to it must be a change to this list.
TEST(FrameLoop, TickOrdersArePinned) {
    // Collects views, not copies, so the tick names have to outlive the comparison.
    const auto names = [](std::span<const Tick> ticks) {
        std::vector<std::string_view> out;
        for (const Tick& t : ticks) out.push_back(t.name);
        return out;
    };
    EXPECT_EQ(names(frameTicks()),
              (std::vector<std::string_view>{
                  "updateDayNight", "growCrops",        "updateRipeCount", "tickToasts",
                  "tickCritters",   "tickTasks",        "updateWorkers",   "tickNeeds",
                  "tickSickness",   "tickConstruction", "tickSpoilage",    "tickPosts",
                  "tickHouses",     "tickTownHall",     "tickRouteStatus", "tickWaterHints",
                  "tickWells",      "tickMarketRates",  "tickReminders",   "updateFloaters"}));
    // Differs from the frame list on purpose of the rules: no day and night, toasts, critters,
    // reminders or floaters; construction runs straight after the workers, before needs; and
    // hearEvents closes the step.
    EXPECT_EQ(
        names(simStepTicks()),
        (std::vector<std::string_view>{
            "growCrops", "updateRipeCount", "tickTasks", "updateWorkers", "tickConstruction",
            "tickNeeds", "tickSickness", "tickSpoilage", "tickPosts", "tickHouses", "tickTownHall",
            "tickRouteStatus", "tickWaterHints", "tickWells", "tickMarketRates", "hearEvents"}));
}

} // namespace
} // namespace bramble
