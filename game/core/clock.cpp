// The game clock: hours, day rollovers and their events, seasons, the HUD clock text, the
// morning greeting and work hours.
#include "game/core/game.hpp"

#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/economy/market.hpp"
#include "game/settlers/needs.hpp"

#include <array>
#include <cmath>

namespace bramble {

namespace {
constexpr std::array<int, 11> DAY_MILESTONES = {2, 3, 5, 7, 10, 15, 20, 30, 50, 75, 100};
constexpr double SHADOW_REDRAW_SECS = 1.0 / 12.0;
constexpr double MAX_CLOCK_STEP_DAYS = 28; // four weeks: the longest step the clock takes
} // namespace

std::string hourLabel(int hour) {
    const int h = ((hour % 24) + 24) % 24;
    const int h12 = (h + 11) % 12 + 1;
    return std::to_string(h12) + (h < 12 ? "a" : "p");
}

void Game::updateDayNight(double t) {
    // A step beyond four weeks is a bad speed, not play: it stops at that (and the rollover
    // below stays a short loop).
    if (!(t <= MAX_CLOCK_STEP_DAYS * DAY_SECS))
        t = std::isnan(t) ? 0 : MAX_CLOCK_STEP_DAYS * DAY_SECS;
    if (t > 0) {
        // 1. Shadows move at most 12 times per game second.
        clock.shadowTimer -= t;
        if (clock.shadowTimer <= 0) {
            clock.shadowTimer = SHADOW_REDRAW_SECS;
            outbox.requestShadowRedraw();
        }
        // 2-3. Advance the hour; a step longer than a day rolls over as many days as it spans.
        clock.gameHour += t * 24.0 / DAY_SECS;
        while (clock.gameHour >= 24) dayRollover();
    }

    // 4-5. Lighting and the HUD clock; the text is rebuilt only when the minute shown changes,
    // so a frame allocates nothing.
    lighting = computeLighting(clock.gameHour, weather.drySpell);
    const long minuteKey = ((static_cast<long>(clock.seasonIdx) * 32 + clock.dayNum) * 24 * 60) +
                           static_cast<long>(std::floor(clock.gameHour * 60.0));
    if (minuteKey != clock.clockMinuteKey) {
        clock.clockMinuteKey = minuteKey;
        clockText = makeClockText();
    }
    if (t <= 0) return;

    // 6. Morning greeting.
    if (clock.gameHour >= 6 && clock.lastGreetedDay != clock.dayNum) {
        clock.lastGreetedDay = clock.dayNum;
        toast("🌻 Day " + std::to_string(clock.dayNum) + " — a fresh morning on the bramblecroft!");
        outbox.sound("rooster");
    }

    // 7. Rain: count down, or roll once per in-game hour.
    const int hour = static_cast<int>(std::floor(clock.gameHour));
    if (weather.raining) {
        weather.rainTimer -= t;
        if (weather.rainTimer <= 0) endRain();
    } else if (!weather.drySpell && worldReady && hour != weather.rainHourMark) {
        weather.rainHourMark = hour;
        if (rng.random() < seasonOf(clock.seasonIdx).rainChancePerHour) startRain();
    }

    // 8. Dry spells.
    tickDrySpell(t, hour);
}

void Game::dayRollover() {
    clock.gameHour -= 24;
    clock.dayNum += 1;
    clock.farmDay += 1;
    economy.prodRepToday = 0;
    economy.rpFromProdToday = 0;
    if (weather.drySpellDay > 0) ++weather.drySpellForecastAge;
    tickNodeRespawns();

    // Market prices recover overnight.
    economy::recoverPrices(economy);

    for (int milestone : DAY_MILESTONES) {
        if (clock.dayNum != milestone) continue;
        outbox.analytics("day_reached",
                         {{"day", static_cast<double>(clock.dayNum)},
                          {"population", static_cast<double>(settlers.workers.size())},
                          {"rank", std::string(rankName(economy.rankIdx))}});
    }

    // The end-of-day card for the day that just ended.
    if (farmActive) settlers::showDaySummary(*this, farm.cropsHarvested - clock.dayStartCrops);
    outbox.sound("sparkleChime");
    clock.dayStartCrops = farm.cropsHarvested;

    if (clock.dayNum > SEASON_DAYS) {
        clock.dayNum = 1;
        clock.seasonIdx = (clock.seasonIdx + 1) % SEASON_COUNT;
        applySeason();
        toast(seasonOf(clock.seasonIdx).message);
        shiftNodeRespawnsForNewSeason();
        seasonSoilRest();
    }
    events.push(SimEventKind::DayBegan, 0, {}, clock.dayNum);
}

std::string Game::makeClockText() const {
    const double h = clock.gameHour;
    const int hour = static_cast<int>(std::floor(h));
    const int h12 = ((hour + 11) % 12) + 1;
    const int mm = static_cast<int>(std::floor((h - hour) * 60.0));
    return "🕗 " + std::to_string(h12) + ":" + pad2(mm) + (hour < 12 ? " AM" : " PM") + " · Day " +
           std::to_string(clock.dayNum) + " · " + std::string(seasonOf(clock.seasonIdx).name);
}

bool Game::isWorkHour() const {
    if (settlers.workStart <= settlers.workEnd)
        return settlers.workStart <= clock.gameHour && clock.gameHour < settlers.workEnd;
    return clock.gameHour >= settlers.workStart || clock.gameHour < settlers.workEnd;
}

void Game::shiftSchedule(int d) {
    if (d != -1 && d != 1) return;
    settlers.workStart = ((settlers.workStart + d) % 24 + 24) % 24;
    settlers.workEnd = ((settlers.workEnd + d) % 24 + 24) % 24;
    toast("⏰ Work hours: " + hourLabel(settlers.workStart) + "–" + hourLabel(settlers.workEnd));
    autosave("schedule");
}

} // namespace bramble
