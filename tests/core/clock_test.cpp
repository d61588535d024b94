// The clock: rollovers, seasons, the HUD clock text, the morning greeting, work hours and
// the overnight market recovery.
#include "game/base/catalog/ranks.hpp"
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

namespace bramble {
namespace {

using test::activeGame;
using test::hasToast;

// Returns the first property with that key. A missing key marks the test failed but lets it run on
// with -1; a property holding something other than a double makes std::get throw.
double propNumber(const OutboxEvent& e, const std::string& key) {
    for (const Prop& p : e.props)
        if (p.key == key) return std::get<double>(p.value);
    ADD_FAILURE() << "no prop " << key;
    return -1;
}

// Scans the whole outbox and keeps the last match, or null if there is none. The pointer leads
// into the outbox, so read it before running another frame.
const OutboxEvent* lastEvent(const Game& g, OutboxKind kind) {
    const OutboxEvent* found = nullptr;
    for (const auto& e : g.outbox.events())
        if (e.kind == kind) found = &e;
    return found;
}

// Each frame adds 0.0025 h, so four take 23.995 to 24.005: day 2 at 0.005 h. Two frames would land
// right on midnight, where rounding decides; four are clear of it.
TEST(Clock, OneRolloverAtSpeedThree) {
    Game g = activeGame();
    g.clock.gameHour = 23.995;
    g.setGameSpeed("3");
    g.frame(2.0); // capped to 0.15 game seconds
    g.frame(2.0);
    g.frame(2.0);
    g.frame(2.0);
    EXPECT_EQ(g.clock.dayNum, 2);
    EXPECT_LT(g.clock.gameHour, 0.01);
    EXPECT_EQ(test::countEvents(g, OutboxKind::DaySummary, ""), 1);
}

TEST(Clock, HugeSpeedsRollOverEveryDayTheyCross) {
    // A frame longer than a day rolls over each day it spans and leaves the hour in range; an
    // absurd speed takes at most four weeks in a step instead of hanging the loop.
    struct Case {
        const char* speed;
        int days; // rollovers in three capped frames
    };
    // 100000: 5000 game seconds (3.47 days) a frame; 1e300: four weeks a frame.
    for (const Case& c : {Case{"100000", 10}, Case{"1e300", 84}}) {
        Game g = activeGame();
        // Counting from midnight keeps the sum plain: three frames of 83.3 h make 250 h, which is
        // 10 full days and a remainder.
        g.clock.gameHour = 0;
        g.setGameSpeed(c.speed);
        // The 0.15 is cut to the 0.05 cap, so a frame at speed 100000 is 5000 game seconds and not
        // 15000.
        for (int i = 0; i < 3; ++i) g.frame(0.15);
        EXPECT_GE(g.clock.gameHour, 0) << c.speed;
        EXPECT_LT(g.clock.gameHour, 24) << c.speed;
        EXPECT_EQ(test::countEvents(g, OutboxKind::DaySummary, ""), c.days) << c.speed;
    }
}

// The last day of the year closes both a season and a day: the day returns to 1 and the season
// index wraps from 3 to 0. A 0.05 s frame adds about 0.0008 h, enough to carry 23.9995 over
// midnight.
TEST(Clock, WinterDay28RollsIntoSpring) {
    Game g = activeGame();
    g.clock.seasonIdx = 3;
    g.clock.dayNum = 28;
    // Marks day 28 as greeted already, so the morning greeting can't add a toast of its own.
    g.clock.lastGreetedDay = 28;
    g.clock.gameHour = 23.9995;
    g.farm.cropsHarvested = 9;
    g.clock.dayStartCrops = 4;
    // Writing seasonIdx alone doesn't refresh the look. Applying it first freezes the river, so
    // the thaw checked after the frame comes from the rollover.
    g.applySeason();
    ASSERT_TRUE(g.seasonLook.riverFrozen);
    g.frame(0.05);
    EXPECT_EQ(g.clock.dayNum, 1);
    EXPECT_EQ(g.clock.seasonIdx, 0);
    EXPECT_TRUE(hasToast(g, "🌷 Spring has arrived — frequent showers keep your crops watered."));
    EXPECT_FALSE(g.seasonLook.riverFrozen);
    EXPECT_EQ(g.seasonLook.grass, 0x6CAE42u);

    // The card describes the day that closed, day 28 of season 3, though the clock has moved on by
    // then. Its harvest is the day's difference, 9 - 4 = 5, and the running total 9 becomes the
    // new day's starting mark.
    const OutboxEvent* card = lastEvent(g, OutboxKind::DaySummary);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(propNumber(*card, "day"), 28);
    EXPECT_EQ(propNumber(*card, "season"), 3);
    EXPECT_EQ(propNumber(*card, "harvested"), 5);
    EXPECT_EQ(g.clock.dayStartCrops, 9);
}

TEST(Clock, DayReachedAnalyticsOnMilestoneDays) {
    // Stops at 27 because day 28 rolls over to day 1, so the days reached are 2 to 28.
    for (int day = 1; day < 28; ++day) {
        Game g = activeGame();
        g.clock.dayNum = day;
        g.clock.lastGreetedDay = day;
        g.clock.gameHour = 23.9995;
        g.frame(0.05);
        // The event belongs to the day just begun, hence day + 1: closing day 4 reports day 5,
        // closing day 5 reports nothing.
        const bool milestone = day + 1 == 2 || day + 1 == 3 || day + 1 == 5 || day + 1 == 7 ||
                               day + 1 == 10 || day + 1 == 15 || day + 1 == 20;
        EXPECT_EQ(test::countEvents(g, OutboxKind::Analytics, "day_reached"), milestone ? 1 : 0)
            << day;
    }
}

// An empty roster still sends the event, with a population of 0.
TEST(Clock, DayReachedCarriesTheRosterSizeAndRank) {
    struct Case {
        int settlers, rankIdx;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settlers);
        Game g = activeGame();
        g.clock.dayNum = 1;
        g.clock.lastGreetedDay = 1;
        g.clock.gameHour = 23.9995;
        g.economy.rankIdx = c.rankIdx;
        // Settlers go straight into the roster, without addFarmhand, because only their number
        // matters to the event.
        for (int i = 0; i < c.settlers; ++i) {
            Settler s;
            s.id = g.settlers.nextWorkerId++;
            s.name = "S" + std::to_string(s.id);
            g.settlers.workers.push_back(s);
        }
        g.frame(0.05);
        const OutboxEvent* e = nullptr;
        // lastEvent matches on kind alone; analytics events share one kind, so the name has to be
        // compared too.
        for (const auto& ev : g.outbox.events())
            if (ev.kind == OutboxKind::Analytics && ev.name == "day_reached") e = &ev;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(propNumber(*e, "day"), 2);
        EXPECT_EQ(propNumber(*e, "population"), c.settlers);
        // The rank travels as a string, which propNumber can't read, so the property is looked up
        // by hand.
        const auto rank = std::find_if(e->props.begin(), e->props.end(),
                                       [](const Prop& p) { return p.key == "rank"; });
        ASSERT_NE(rank, e->props.end());
        EXPECT_EQ(std::get<std::string>(rank->value), rankName(c.rankIdx));
    }
}

// Hours 0 and 12 both show as 12, told apart by AM and PM. Minutes are cut, not rounded: 0.999 h
// is 59.94 minutes and shows 12:59, so the text never runs ahead to the next hour.
TEST(Clock, ClockText) {
    struct Case {
        double hour;
        int day, season;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, 0, "🕗 12:00 AM · Day 1 · Spring"},    {0.999, 3, 1, "🕗 12:59 AM · Day 3 · Summer"},
        {11.5, 9, 2, "🕗 11:30 AM · Day 9 · Fall"},   {12, 28, 3, "🕗 12:00 PM · Day 28 · Winter"},
        {13.75, 1, 0, "🕗 1:45 PM · Day 1 · Spring"}, {23.99, 2, 0, "🕗 11:59 PM · Day 2 · Spring"},
    };
    for (const Case& c : cases) {
        Game g = activeGame();
        g.clock.gameHour = c.hour;
        g.clock.dayNum = c.day;
        g.clock.seasonIdx = c.season;
        EXPECT_EQ(g.makeClockText(), c.text);
    }
}

// The greeting waits for six o'clock and is remembered by day in lastGreetedDay, so later frames
// of the same morning stay quiet.
TEST(Clock, MorningGreetingOncePerDay) {
    Game g = activeGame();
    g.clock.dayNum = 2;
    g.clock.gameHour = 5.99;
    // One frame reaches only 5.9908 h, still before six.
    g.frame(0.05);
    EXPECT_FALSE(hasToast(g, "🌻 Day 2 — a fresh morning on the bramblecroft!"));
    // Two game seconds are 0.033 h, which carries the clock past six.
    test::runGameSeconds(g, 2);
    EXPECT_TRUE(hasToast(g, "🌻 Day 2 — a fresh morning on the bramblecroft!"));
    EXPECT_EQ(g.clock.lastGreetedDay, 2);
    EXPECT_EQ(test::countEvents(g, OutboxKind::Sound, "rooster"), 1);
    test::runGameSeconds(g, 10);
    EXPECT_EQ(test::countEvents(g, OutboxKind::Sound, "rooster"), 1);
}

// The start hour counts as work and the end hour doesn't. A start later than the end wraps over
// midnight, so 22 to 6 covers 23 and 5 but not 6 or 12. Equal hours mean no work at all, not a
// full day.
TEST(Clock, WorkHours) {
    struct Case {
        int start, end;
        double hour;
        bool work;
    };
    const Case cases[] = {
        {6, 20, 5.99, false}, {6, 20, 6, true},  {6, 20, 19.99, true},
        {6, 20, 20, false},   {22, 6, 23, true}, {22, 6, 5, true},
        {22, 6, 12, false},   {22, 6, 6, false}, {8, 8, 8, false},
    };
    for (const Case& c : cases) {
        Game g = activeGame();
        // Set directly, since shiftSchedule moves both ends together and couldn't make these
        // spans.
        g.settlers.workStart = c.start;
        g.settlers.workEnd = c.end;
        g.clock.gameHour = c.hour;
        EXPECT_EQ(g.isWorkHour(), c.work) << c.start << "-" << c.end << " at " << c.hour;
    }
}

// Both ends move by the same step, so the shift keeps its length, and each wraps on its own: 23 +
// 1 becomes 0 while 11 + 1 becomes 12. A change also asks for an autosave.
TEST(Clock, ShiftScheduleWrapsAndSaysSo) {
    Game g = activeGame();
    g.shiftSchedule(-1);
    EXPECT_EQ(g.settlers.workStart, 5);
    EXPECT_EQ(g.settlers.workEnd, 19);
    EXPECT_TRUE(hasToast(g, "⏰ Work hours: 5a–7p"));
    EXPECT_EQ(g.pendingAutosave, "schedule");

    g.settlers.workStart = 23;
    g.settlers.workEnd = 11;
    g.shiftSchedule(1);
    EXPECT_EQ(g.settlers.workStart, 0);
    EXPECT_EQ(g.settlers.workEnd, 12);
    EXPECT_TRUE(hasToast(g, "⏰ Work hours: 12a–12p"));
}

// Overnight a factor closes 35 % of its gap to 1: corn goes from 0.4 to 0.61. Wheat would reach
// about 0.9955, close enough that its entry is dropped; a good without an entry sells at the
// normal price.
TEST(Clock, MarketPricesRecoverOvernight) {
    Game g = activeGame();
    g.economy.marketFactor.set("corn", 0.4);
    g.economy.marketFactor.set("wheat", 0.993);
    g.clock.gameHour = 23.9995;
    g.frame(0.05);
    EXPECT_NEAR(g.economy.marketFactor.get("corn"), 0.4 + 0.6 * 0.35, 1e-12);
    EXPECT_FALSE(g.economy.marketFactor.has("wheat")); // back at normal price
}

} // namespace
} // namespace bramble
