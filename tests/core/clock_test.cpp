// The clock: rollovers, seasons, the HUD clock text, the morning greeting, work hours and
// the overnight market recovery.
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace bramble {
namespace {

using test::activeGame;
using test::hasToast;

double propNumber(const OutboxEvent& e, const std::string& key) {
    for (const Prop& p : e.props)
        if (p.key == key) return std::get<double>(p.value);
    ADD_FAILURE() << "no prop " << key;
    return -1;
}

const OutboxEvent* lastEvent(const Game& g, const std::string& kind) {
    const OutboxEvent* found = nullptr;
    for (const auto& e : g.outbox.events())
        if (e.kind == kind) found = &e;
    return found;
}

TEST(Clock, OneRolloverAtSpeedThree) {
    Game g = activeGame();
    g.gameHour = 23.995;
    g.setGameSpeed("3");
    g.frame(2.0); // capped to 0.15 game seconds
    g.frame(2.0);
    g.frame(2.0);
    g.frame(2.0);
    EXPECT_EQ(g.dayNum, 2);
    EXPECT_LT(g.gameHour, 0.01);
    EXPECT_EQ(test::countEvents(g, "daySummary", ""), 1);
}

TEST(Clock, WinterDay28RollsIntoSpring) {
    Game g = activeGame();
    g.seasonIdx = 3;
    g.dayNum = 28;
    g.lastGreetedDay = 28;
    g.gameHour = 23.9995;
    g.cropsHarvested = 9;
    g.dayStartCrops = 4;
    g.applySeason();
    ASSERT_TRUE(g.seasonLook.riverFrozen);
    g.frame(0.05);
    EXPECT_EQ(g.dayNum, 1);
    EXPECT_EQ(g.seasonIdx, 0);
    EXPECT_TRUE(hasToast(g, "🌷 Spring has arrived — frequent showers keep your crops watered."));
    EXPECT_FALSE(g.seasonLook.riverFrozen);
    EXPECT_EQ(g.seasonLook.grass, 0x6CAE42u);

    const OutboxEvent* card = lastEvent(g, "daySummary");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(propNumber(*card, "day"), 28);
    EXPECT_EQ(propNumber(*card, "season"), 3);
    EXPECT_EQ(propNumber(*card, "harvested"), 5);
    EXPECT_EQ(g.dayStartCrops, 9);
}

TEST(Clock, DayReachedAnalyticsOnMilestoneDays) {
    for (int day = 1; day < 28; ++day) {
        Game g = activeGame();
        g.dayNum = day;
        g.lastGreetedDay = day;
        g.gameHour = 23.9995;
        g.frame(0.05);
        const bool milestone = day + 1 == 2 || day + 1 == 3 || day + 1 == 5 || day + 1 == 7 ||
                               day + 1 == 10 || day + 1 == 15 || day + 1 == 20;
        EXPECT_EQ(test::countEvents(g, "analytics", "day_reached"), milestone ? 1 : 0) << day;
    }
}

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
        g.gameHour = c.hour;
        g.dayNum = c.day;
        g.seasonIdx = c.season;
        EXPECT_EQ(g.makeClockText(), c.text);
    }
}

TEST(Clock, MorningGreetingOncePerDay) {
    Game g = activeGame();
    g.dayNum = 2;
    g.gameHour = 5.99;
    g.frame(0.05);
    EXPECT_FALSE(hasToast(g, "🌻 Day 2 — a fresh morning on the bramblecroft!"));
    test::runGameSeconds(g, 2);
    EXPECT_TRUE(hasToast(g, "🌻 Day 2 — a fresh morning on the bramblecroft!"));
    EXPECT_EQ(g.lastGreetedDay, 2);
    EXPECT_EQ(test::countEvents(g, "sound", "rooster"), 1);
    test::runGameSeconds(g, 10);
    EXPECT_EQ(test::countEvents(g, "sound", "rooster"), 1);
}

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
        g.workStart = c.start;
        g.workEnd = c.end;
        g.gameHour = c.hour;
        EXPECT_EQ(g.isWorkHour(), c.work) << c.start << "-" << c.end << " at " << c.hour;
    }
}

TEST(Clock, ShiftScheduleWrapsAndSaysSo) {
    Game g = activeGame();
    g.shiftSchedule(-1);
    EXPECT_EQ(g.workStart, 5);
    EXPECT_EQ(g.workEnd, 19);
    EXPECT_TRUE(hasToast(g, "⏰ Work hours: 5a–7p"));
    EXPECT_EQ(g.pendingAutosave, "schedule");

    g.workStart = 23;
    g.workEnd = 11;
    g.shiftSchedule(1);
    EXPECT_EQ(g.workStart, 0);
    EXPECT_EQ(g.workEnd, 12);
    EXPECT_TRUE(hasToast(g, "⏰ Work hours: 12a–12p"));
}

TEST(Clock, MarketPricesRecoverOvernight) {
    Game g = activeGame();
    g.marketFactor.set("corn", 0.4);
    g.marketFactor.set("wheat", 0.993);
    g.gameHour = 23.9995;
    g.frame(0.05);
    EXPECT_NEAR(g.marketFactor.get("corn"), 0.4 + 0.6 * 0.35, 1e-12);
    EXPECT_FALSE(g.marketFactor.has("wheat")); // back at normal price
}

} // namespace
} // namespace bramble
