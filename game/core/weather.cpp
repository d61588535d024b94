// Weather: rain (snowfall in Winter), dry spells with their forecast, and the season
// dressing the renderer reads.
#include "game/core/game.hpp"

#include <cmath>
#include <numbers>

namespace bramble {

namespace {
constexpr double RAIN_MIN_SECS = 32;
constexpr double RAIN_EXTRA_SECS = 28;
constexpr double DRY_SPELL_SECS = 70;
constexpr int DRY_SPELL_FIRST_DAY = 3;
constexpr double DRY_SPELL_START_HOUR = 8;
constexpr double LOW_WATER = 0.5;
constexpr double RAINBOW_SOFT_DAY = 0.15;
} // namespace

double Game::pumpYieldFactor() const {
    return drySpell ? 0.25 : seasonOf(seasonIdx).pumpYield;
}

void Game::applySeason() {
    const SeasonDef& s = seasonOf(seasonIdx);
    seasonLook.season = ((seasonIdx % 4) + 4) % 4;
    seasonLook.grass = s.grass;
    seasonLook.riverFrozen = seasonLook.season == 3;
    if (drySpell) {
        weatherFx = {WeatherLook::Hidden, {}};
    } else if (raining) {
        const bool snow = seasonLook.season == 3;
        weatherFx = {snow ? WeatherLook::Snow : WeatherLook::Rain,
                     snow ? snowParticles() : rainParticles()};
    } else {
        weatherFx = {WeatherLook::Fair, s.fair};
    }
    weatherFx.particles.count = std::min(weatherFx.particles.count, WEATHER_POOL);
}

void Game::startRain() {
    raining = true;
    rainTimer = RAIN_MIN_SECS + rng.random() * RAIN_EXTRA_SECS;
    applySeason();
    toast(weatherFx.look == WeatherLook::Snow ? "🌨️ Snowfall blankets the farm."
                                              : "🌧️ Rain! Your crops drink it up.");
    outbox.sound("rainStart");
}

void Game::endRain() {
    raining = false;
    rainTimer = 0;
    outbox.sound("rainStop");
    applySeason();
    const double softDay = std::max(0.0, std::sin((gameHour - 6) / 12 * std::numbers::pi));
    if (softDay > RAINBOW_SOFT_DAY) {
        outbox.push("rainbow", "", {{"secs", 7.0}, {"opacity", 0.55}});
        // Adults gain 10 happiness here once the roster exists; the burst of colour
        // appears at the camera's target point.
        outbox.push("burst", "rainbow");
        outbox.sound("sparkleChime");
        toast("🌈 The sun’s back out — a rainbow! The settlers pause to admire it. ✨");
    } else {
        toast("☀️ The rain has passed.");
    }
}

void Game::tickDrySpell(double t, int hour) {
    if (!worldReady) return;
    if (drySpell) {
        drySpellTimer -= t;
        if (totalReservoirWater() <= LOW_WATER) drySpellLowWater = true;
        if (drySpellTimer <= 0) endDrySpell();
        return;
    }
    const bool forecastDue = drySpellDay > 0 && (dayNum == drySpellDay || drySpellForecastAge_ > 0);
    if (forecastDue && hour >= DRY_SPELL_START_HOUR && !raining) {
        startDrySpell();
        return;
    }
    maybeForecastDrySpell();
}

void Game::maybeForecastDrySpell() {
    if (dayNum == drySpellDayMark) return;
    drySpellDayMark = dayNum;
    if (drySpellDay > 0 || dayNum < DRY_SPELL_FIRST_DAY) return;
    if (!(rng.random() < seasonOf(seasonIdx).drySpellChancePerDay)) return;
    drySpellDay = dayNum % SEASON_DAYS + 1;
    drySpellForecastAge_ = 0;
    // Announced once per forecast.
    drySpellWarned = true;
    toast(
        "🌤️ A Dry Spell is forecast for tomorrow — top up your Water Tower while you can!");
}

void Game::startDrySpell() {
    drySpell = true;
    drySpellTimer = DRY_SPELL_SECS;
    drySpellDay = 0;
    drySpellForecastAge_ = 0;
    drySpellLowWater = false;
    if (raining) {
        raining = false;
        rainTimer = 0;
    }
    weatherFx = {WeatherLook::Hidden, {}};
    outbox.sound("rainStop");
    lighting = computeLighting(gameHour, drySpell);
    toast("☀️ A Dry Spell has settled in — the river runs low. Lean on your stored water!");
}

void Game::endDrySpell() {
    drySpell = false;
    drySpellTimer = 0;
    applySeason();
    lighting = computeLighting(gameHour, drySpell);
    toast(drySpellLowWater
              ? "🌥️ The Dry Spell has passed. Bank more water before the next one."
              : "🌈 The Dry Spell has passed — your Water Tower carried you through! 🎉");
}

} // namespace bramble
