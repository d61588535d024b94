// Weather: rain and snowfall, rainbows, dry spells and their forecast, and the season look.
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using test::activeGame;
using test::hasToast;

// The four hours sit on both sides of the rainbow's limits: rain ending at 7 or 12 brings one,
// while 6.5 and 21.5 get only the plain message.
TEST(Weather, RainEndingAtNightHasNoRainbow) {
    struct Case {
        double hour;
        bool rainbow;
    };
    for (Case c : {Case{21.5, false}, Case{12, true}, Case{7, true}, Case{6.5, false}}) {
        SCOPED_TRACE(c.hour);
        Game g = activeGame();
        g.clock.gameHour = c.hour;
        // Marks this hour as already rolled (21.5 gives 21), so the frame below cannot roll for
        // fresh rain once the shower has ended.
        g.weather.rainHourMark = static_cast<int>(c.hour);
        // Two adults (one nearly at the top) and a child watch the sky.
        for (double h : {50.0, 95.0, 50.0}) {
            Settler s;
            s.id = g.settlers.nextWorkerId++;
            s.happiness = h;
            s.state = Activity::Sleeping;
            // The size is read before the push, so it is 2 only for the third settler, who becomes
            // the child.
            s.child = g.settlers.workers.size() == 2;
            s.duty = s.child ? Duty::Child : Duty::None;
            g.settlers.workers.push_back(s);
        }
        g.startRain();
        // startRain sets its own duration, so the timer is overwritten after it. At 0.01 s it runs
        // out within the single 0.05 s frame.
        g.weather.rainTimer = 0.01;
        g.frame(0.05);
        EXPECT_FALSE(g.weather.raining);
        const auto& w = g.settlers.workers;
        EXPECT_NEAR(w[0].happiness, c.rainbow ? 60 : 50, 0.5) << "every adult cheers up by 10";
        // 95 + 10 would be 105, so this settler shows the clamp, which the one starting at 50
        // never reaches.
        EXPECT_NEAR(w[1].happiness, c.rainbow ? 100 : 95, 0.5) << "capped at 100";
        EXPECT_NEAR(w[2].happiness, 50, 0.5) << "children are not counted";
        EXPECT_EQ(
            hasToast(g, "🌈 The sun’s back out — a rainbow! The settlers pause to admire it. ✨"),
            c.rainbow);
        // Exactly one of the two messages may appear, so the plain one is expected just where the
        // rainbow is not.
        EXPECT_EQ(hasToast(g, "☀️ The rain has passed."), !c.rainbow);
        EXPECT_EQ(test::countEvents(g, OutboxKind::Rainbow, ""), c.rainbow ? 1 : 0);
        EXPECT_EQ(g.weatherFx.look, WeatherLook::Fair);
        EXPECT_EQ(test::countEvents(g, OutboxKind::Sound, "rainStop"), 1);
    }
}

TEST(Weather, WinterRainIsSnowfall) {
    Game g = activeGame();
    g.clock.seasonIdx = 3;
    g.applySeason();
    g.startRain();
    EXPECT_TRUE(hasToast(g, "🌨️ Snowfall blankets the farm."));
    EXPECT_EQ(g.weatherFx.look, WeatherLook::Snow);
    // Winter's own look has 58 particles (see SeasonLooks), so 60 shows that the snowfall replaced
    // it.
    EXPECT_EQ(g.weatherFx.particles.count, 60);
    // The duration is random; the accepted range is 32 up to but not including 60 seconds.
    EXPECT_GE(g.weather.rainTimer, 32);
    EXPECT_LT(g.weather.rainTimer, 60);

    Game s = activeGame();
    s.startRain();
    EXPECT_TRUE(hasToast(s, "🌧️ Rain! Your crops drink it up."));
    EXPECT_EQ(s.weatherFx.look, WeatherLook::Rain);
    EXPECT_EQ(s.weatherFx.particles.count, 58);
}

TEST(Weather, RainRollsOncePerHourAtTheSeasonsRate) {
    // Over many in-game hours of Spring the share of hours that start rain is about 0.12.
    Game g = activeGame(3);
    int rolls = 0, rains = 0;
    for (int hour = 0; hour < 20000; ++hour) {
        // Clears the last result, so the flag read below belongs to this roll alone.
        g.weather.raining = false;
        // Starting half past the hour keeps the tiny 0.001 s step from crossing into the next one.
        g.clock.gameHour = (hour % 20) + 0.5;
        // -1 matches no hour, so every pass is forced to roll. The update then stores the current
        // hour, which is what stops a second roll within it.
        g.weather.rainHourMark = -1;
        g.updateDayNight(0.001);
        ++rolls;
        rains += g.weather.raining ? 1 : 0;
        ASSERT_EQ(g.weather.rainHourMark, hour % 20);
    }
    // With 20000 rolls at 0.12 the standard deviation is about 0.0023, so a tolerance of 0.01 is
    // over four deviations wide.
    EXPECT_NEAR(static_cast<double>(rains) / rolls, 0.12, 0.01);
}

TEST(Weather, NoRainDuringADrySpellOrBeforeTheWorldIsReady) {
    for (bool dry : {true, false}) {
        Game g = activeGame(5);
        if (dry)
            g.startDrySpell();
        else
            g.worldReady = false;
        // Set after startDrySpell, which gives the spell its normal 70 seconds. The 20000 frames
        // cover at least 1000 seconds, so a normal spell would end midway and let rain return.
        g.weather.drySpellTimer = 1e9;
        g.setGameSpeed("3");
        for (int f = 0; f < 20000; ++f) {
            g.frame(0.05);
            ASSERT_FALSE(g.weather.raining);
        }
    }
}

// Finds a seed whose daily roll forecasts a dry spell on `day` of `season`.
Game forecastOn(int season, int day) {
    for (std::uint64_t seed = 0; seed < 500; ++seed) {
        Game g = activeGame(seed);
        g.clock.seasonIdx = season;
        g.clock.dayNum = day;
        g.clock.lastGreetedDay = day;
        g.clock.gameHour = 7;
        g.weather.rainHourMark = 7;
        g.frame(0.05);
        // A drySpellDay of 0 means no forecast is pending. The game is returned with the
        // forecasting frame already run, so its message can still be checked.
        if (g.weather.drySpellDay > 0) return g;
    }
    // ADD_FAILURE records the failure and carries on. The fatal ASSERT macros cannot be used in a
    // function that returns a value, so a plain game is returned to let the caller finish.
    ADD_FAILURE() << "no forecast found";
    return activeGame();
}

TEST(Weather, ForecastOnDay28StartsOnDay1OfNextSeasonFromEight) {
    Game g = forecastOn(1, 28);
    EXPECT_EQ(g.weather.drySpellDay, 1);
    EXPECT_TRUE(hasToast(
        g,
        "🌤️ A Dry Spell is forecast for tomorrow — top up your Water Tower while you can!"));
    EXPECT_TRUE(g.weather.drySpellWarned);

    // Close enough to midnight for one 0.05 s frame to cross it, which rolls day 28 of season 1
    // over to day 1 of season 2.
    g.clock.gameHour = 23.9995;
    g.frame(0.05);
    ASSERT_EQ(g.clock.seasonIdx, 2);
    ASSERT_EQ(g.clock.dayNum, 1);
    // Run to 08:00 with the sky kept clear: the spell starts in the first clear frame.
    g.clock.gameHour = 7.9;
    // The limit of 9 ends the loop if the spell never starts, so a failure shows in the checks
    // below and not as a hang.
    while (!g.weather.drySpell && g.clock.gameHour < 9) {
        if (g.weather.raining) g.endRain();
        g.frame(0.05);
    }
    EXPECT_TRUE(g.weather.drySpell);
    EXPECT_GE(g.clock.gameHour, 8);
    EXPECT_LT(g.clock.gameHour, 8.01);
    EXPECT_EQ(g.weather.drySpellDay, 0);
    EXPECT_NEAR(g.weather.drySpellTimer, 70, 1.0);
    EXPECT_EQ(g.weatherFx.look, WeatherLook::Hidden);
    EXPECT_EQ(g.pumpYieldFactor(), 0.25);
}

TEST(Weather, NoForecastOnDaysOneAndTwoNorInWinter) {
    struct Case {
        int season, day;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{1, 1}, Case{1, 2}, Case{3, 10}, Case{3, 27}}) {
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            Game g = activeGame(seed);
            g.clock.seasonIdx = c.season;
            g.clock.dayNum = c.day;
            // Calls the roll directly, with no frame around it. Since the roll is random, 200
            // seeds are tried for each day.
            g.maybeForecastDrySpell();
            ASSERT_EQ(g.weather.drySpellDay, 0) << c.season << "/" << c.day << " seed " << seed;
        }
    }
}

TEST(Weather, ForecastWaitsForRainThenStartsRightAfterIt) {
    Game g = activeGame();
    // The forecast is due today and 9:00 is past the starting hour of 8, so rain is the only thing
    // holding the spell back.
    g.weather.drySpellDay = g.clock.dayNum;
    g.clock.gameHour = 9;
    g.weather.rainHourMark = 9;
    g.startRain();
    g.weather.rainTimer = 1;
    g.frame(0.05);
    EXPECT_FALSE(g.weather.drySpell);
    EXPECT_TRUE(g.weather.raining);
    // Thirty frames are 1.5 s, enough to outlast the 1 s timer. The loop stops on the frame that
    // ends the rain, so the check after it sees that same frame.
    for (int f = 0; f < 30 && g.weather.raining; ++f) g.frame(0.05);
    EXPECT_FALSE(g.weather.raining);
    EXPECT_TRUE(g.weather.drySpell); // the frame the rain ended
}

TEST(Weather, AForecastKeptWaitingPastItsDayStillComes) {
    // Rain all through the forecast day must not strand the forecast (which would block every
    // later forecast of the run).
    Game g = forecastOn(0, 5);
    ASSERT_EQ(g.weather.drySpellDay, 6);
    g.clock.gameHour = 23.9995;
    // Day 6 has only just begun here, well before 8:00, so the spell cannot start before the rain
    // is set going.
    g.frame(0.05); // day 6
    g.startRain();
    g.weather.rainTimer = 1e9;
    g.clock.gameHour = 23.9995;
    g.frame(0.05); // day 7, still raining
    ASSERT_EQ(g.clock.dayNum, 7);
    EXPECT_FALSE(g.weather.drySpell);
    // The rain now ends at 9:00 on day 7, while the forecast still names day 6. The spell must
    // therefore start on a day later than its own, not only on an exact match.
    g.weather.rainTimer = 0.01;
    g.clock.gameHour = 9;
    g.weather.rainHourMark = 9;
    g.frame(0.05);
    EXPECT_TRUE(g.weather.drySpell);
}

TEST(Weather, DrySpellRunsSeventySecondsAndSaysHowItWent) {
    Game g = activeGame();
    g.clock.gameHour = 10;
    g.weather.rainHourMark = 10;
    g.startDrySpell();
    EXPECT_TRUE(hasToast(
        g, "☀️ A Dry Spell has settled in — the river runs low. Lean on your stored water!"));
    EXPECT_EQ(g.lighting.sunColor, (Rgb{1.0, 0.88, 0.62}));
    test::runGameSeconds(g, 69);
    EXPECT_TRUE(g.weather.drySpell);
    // 69 + 1.5 = 70.5 seconds, so the two checks bracket the 70-second length.
    test::runGameSeconds(g, 1.5);
    EXPECT_FALSE(g.weather.drySpell);
    // With no water stored the spell ends on the warning.
    EXPECT_TRUE(g.weather.drySpellLowWater);
    EXPECT_TRUE(
        hasToast(g, "🌥️ The Dry Spell has passed. Bank more water before the next one."));
    EXPECT_EQ(g.weatherFx.look, WeatherLook::Fair);

    // Sets the flags by hand to reach the other ending: with the low-water flag clear, the
    // farewell is praise and not a warning.
    Game ok = activeGame();
    ok.weather.drySpell = true;
    ok.weather.drySpellLowWater = false;
    ok.endDrySpell();
    EXPECT_TRUE(
        hasToast(ok, "🌈 The Dry Spell has passed — your Water Tower carried you through! 🎉"));
}

TEST(Weather, SeasonLooks) {
    struct Case {
        int season;
        std::uint32_t grass;
        int particles;
        double fall;
        bool frozen;
        double pump;
    };
    const Case cases[] = {
        {0, 0x6CAE42, 38, 0.7, false, 1},
        {1, 0xA9CB4A, 18, 0.18, false, 1},
        {2, 0xC9913C, 40, 1.5, false, 1},
        {3, 0xBCD9E4, 58, 1.1, true, 0.5},
    };
    for (const Case& c : cases) {
        Game g = activeGame();
        g.clock.seasonIdx = c.season;
        g.applySeason();
        EXPECT_EQ(g.seasonLook.grass, c.grass);
        EXPECT_EQ(g.weatherFx.particles.count, c.particles);
        EXPECT_EQ(g.weatherFx.particles.fall, c.fall);
        EXPECT_EQ(g.seasonLook.riverFrozen, c.frozen);
        // No dry spell is running, so this is the season's factor alone: halved in Winter, full
        // otherwise.
        EXPECT_EQ(g.pumpYieldFactor(), c.pump);
    }
}

TEST(Weather, FoliageTint) {
    // Summer leaves colours alone; Winter strips about 40% of trees; Fall picks from five.
    EXPECT_EQ(tintFoliage(0x4C9A2A, 1, 3), 0x4C9A2Au);
    int bare = 0;
    // Whether a tree is bare depends on its index, so counting over 1000 indices measures the
    // share; 350 to 450 bare trees pass.
    for (int i = 0; i < 1000; ++i) bare += isLeafless(3, i) ? 1 : 0;
    EXPECT_NEAR(bare / 1000.0, 0.4, 0.05);
    for (int s : {0, 1, 2}) EXPECT_FALSE(isLeafless(s, 7));
    const std::uint32_t fall = tintFoliage(0x4C9A2A, 2, 0);
    // Compares the red byte with the green one. The input has red 0x4C below green 0x9A, so the
    // tint has to reverse their order to pass.
    EXPECT_GT((fall >> 16) & 0xFF, (fall >> 8) & 0xFF); // reds and oranges
    const std::uint32_t winter = tintFoliage(0x4C9A2A, 3, 0);
    EXPECT_GT(winter & 0xFF, 0x2Au); // frosted toward white

    EXPECT_TRUE(isFoliageColor(0x4C9A2A));
    EXPECT_FALSE(isFoliageColor(0x8B5A2B)); // bark
    // Green is the largest channel here (0x30), as in a leaf, so darkness alone must rule it out.
    EXPECT_FALSE(isFoliageColor(0x203010)); // too dark to be a leaf
}

TEST(Lighting, DaylightFactor) {
    // The factor climbs evenly from 4.5 to 6.5 and falls from 20 to 22. The midpoints, 5.5 and 21,
    // give exactly 0.5.
    const std::pair<double, double> cases[] = {{0, 0},  {4.5, 0},  {5.5, 0.5}, {6.5, 1}, {12, 1},
                                               {20, 1}, {21, 0.5}, {22, 0},    {23.9, 0}};
    for (auto [h, d] : cases) EXPECT_DOUBLE_EQ(daylightFactor(h), d) << h;

    const Lighting noon = computeLighting(12, false), night = computeLighting(0, false);
    EXPECT_GT(noon.sunIntensity, night.sunIntensity);
    EXPECT_NEAR(noon.exposure, 1.16, 1e-12);
    EXPECT_NEAR(night.exposure, 0.82, 1e-12);
    EXPECT_EQ(night.sunPos[1], 3); // the sun never sinks below 3 m
    EXPECT_TRUE(night.houseGlows);
    EXPECT_FALSE(noon.houseGlows);
    EXPECT_LT(night.sky[2], noon.sky[2]);
    // Both sides use noon, so the 0.22 difference comes only from the second argument.
    EXPECT_NEAR(computeLighting(12, true).sunIntensity, noon.sunIntensity + 0.22, 1e-12);
}

} // namespace
} // namespace bramble
