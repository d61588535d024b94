// The game clock: hours, day rollovers and their events, seasons, the HUD clock text, the
// morning greeting and work hours.
#include "game/core/game.hpp"

#include "game/core/format.hpp"
#include "game/economy/ranks.hpp"

#include <array>
#include <cmath>

namespace bramble {

namespace {
constexpr std::array<int, 11> DAY_MILESTONES = {2, 3, 5, 7, 10, 15, 20, 30, 50, 75, 100};
constexpr double SHADOW_REDRAW_SECS = 1.0 / 12.0;
constexpr double MARKET_RECOVERY = 0.35;
constexpr double MARKET_NORMAL = 0.995;
} // namespace

std::string hourLabel(int hour) {
    const int h = ((hour % 24) + 24) % 24;
    const int h12 = (h + 11) % 12 + 1;
    return std::to_string(h12) + (h < 12 ? "a" : "p");
}

void Game::updateDayNight(double t) {
    if (t > 0) {
        // 1. Shadows move at most 12 times per game second.
        shadowTimer -= t;
        if (shadowTimer <= 0) {
            shadowTimer = SHADOW_REDRAW_SECS;
            outbox.requestShadowRedraw();
        }
        // 2-3. Advance the hour; one rollover per step.
        gameHour += t * 24.0 / DAY_SECS;
        if (gameHour >= 24) dayRollover();
    }

    // 4-5. Lighting and the HUD clock; the text is rebuilt only when the minute shown changes,
    // so a frame allocates nothing.
    lighting = computeLighting(gameHour, drySpell);
    const long minuteKey = ((static_cast<long>(seasonIdx) * 32 + dayNum) * 24 * 60) +
                           static_cast<long>(std::floor(gameHour * 60.0));
    if (minuteKey != clockMinuteKey_) {
        clockMinuteKey_ = minuteKey;
        clockText = makeClockText();
    }
    if (t <= 0) return;

    // 6. Morning greeting.
    if (gameHour >= 6 && lastGreetedDay != dayNum) {
        lastGreetedDay = dayNum;
        toast("🌻 Day " + std::to_string(dayNum) + " — a fresh morning on the bramblecroft!");
        outbox.sound("rooster");
    }

    // 7. Rain: count down, or roll once per in-game hour.
    const int hour = static_cast<int>(std::floor(gameHour));
    if (raining) {
        rainTimer -= t;
        if (rainTimer <= 0) endRain();
    } else if (!drySpell && worldReady && hour != rainHourMark) {
        rainHourMark = hour;
        if (rng.random() < seasonOf(seasonIdx).rainChancePerHour) startRain();
    }

    // 8. Dry spells.
    tickDrySpell(t, hour);
}

void Game::dayRollover() {
    gameHour -= 24;
    const int endedDay = dayNum;
    const int endedSeason = seasonIdx;
    dayNum += 1;
    prodRepToday = 0;
    rpFromProdToday = 0;
    if (drySpellDay > 0) ++drySpellForecastAge_;
    tickNodeRespawns();

    // Market prices recover overnight; a factor back at normal is forgotten.
    ItemCounts recovered;
    for (const auto& [key, factor] : marketFactor) {
        const double f = factor + (1 - factor) * MARKET_RECOVERY;
        if (f < MARKET_NORMAL) recovered.set(key, f);
    }
    marketFactor = std::move(recovered);

    for (int milestone : DAY_MILESTONES) {
        if (dayNum != milestone) continue;
        outbox.analytics("day_reached", {{"day", static_cast<double>(dayNum)},
                                         {"population", 0.0},
                                         {"rank", std::string(rankName(rankIdx))}});
    }

    // The end-of-day card for the day that just ended.
    outbox.push("daySummary", "",
                {{"day", static_cast<double>(endedDay)},
                 {"season", static_cast<double>(endedSeason)},
                 {"harvested", cropsHarvested - dayStartCrops}});
    outbox.sound("sparkleChime");
    dayStartCrops = cropsHarvested;

    if (dayNum > SEASON_DAYS) {
        dayNum = 1;
        seasonIdx = (seasonIdx + 1) % SEASON_COUNT;
        applySeason();
        toast(seasonOf(seasonIdx).message);
        shiftNodeRespawnsForNewSeason();
        seasonSoilRest();
    }
}

std::string Game::makeClockText() const {
    const double h = gameHour;
    const int hour = static_cast<int>(std::floor(h));
    const int h12 = ((hour + 11) % 12) + 1;
    const int mm = static_cast<int>(std::floor((h - hour) * 60.0));
    return "🕗 " + std::to_string(h12) + ":" + pad2(mm) + (hour < 12 ? " AM" : " PM") + " · Day " +
           std::to_string(dayNum) + " · " + std::string(seasonOf(seasonIdx).name);
}

bool Game::isWorkHour() const {
    if (workStart <= workEnd) return workStart <= gameHour && gameHour < workEnd;
    return gameHour >= workStart || gameHour < workEnd;
}

void Game::shiftSchedule(int d) {
    if (d != -1 && d != 1) return;
    workStart = ((workStart + d) % 24 + 24) % 24;
    workEnd = ((workEnd + d) % 24 + 24) % 24;
    toast("⏰ Work hours: " + hourLabel(workStart) + "–" + hourLabel(workEnd));
    autosave("schedule");
}

} // namespace bramble
