// Weather: rain (snowfall in Winter), dry spells with their forecast, and the season
// dressing the renderer reads.
#include "game/core/game.hpp"

#include <cmath>
#include <numbers>

namespace bramble {

namespace {
// Moves the farm between fair weather, rain and dry spells, and updates the look the renderer
// reads at each change. The start and end functions set the flags in `weather` before `weatherFx`
// is worked out; a flag changed afterwards would leave the old look showing. tickDrySpell() drives
// the dry half: it runs down an active spell, starts a forecast one when due, and otherwise tries
// for a new forecast. A dry spell takes precedence over rain in the look and over the season in
// the pump yield.
constexpr double RAIN_MIN_SECS = 32;
constexpr double RAIN_EXTRA_SECS = 28;
constexpr double DRY_SPELL_SECS = 70;
constexpr int DRY_SPELL_FIRST_DAY = 3;
constexpr double DRY_SPELL_START_HOUR = 8;
constexpr double LOW_WATER = 0.5;
constexpr double RAINBOW_SOFT_DAY = 0.15;
constexpr double RAINBOW_HAPPINESS = 10; // every adult, when a rainbow shows
} // namespace

// The spell's quarter yield replaces the season's figure; the two are not multiplied.
double Game::pumpYieldFactor() const {
    return weather.drySpell ? 0.25 : seasonOf(clock.seasonIdx).pumpYield;
}

void Game::applySeason() {
    const SeasonDef& s = seasonOf(clock.seasonIdx);
    // The second modulo keeps negative indices within 0 to 3: -1 gives (-1 + 4) % 4 = 3, the value
    // treated as Winter below.
    seasonLook.season = ((clock.seasonIdx % 4) + 4) % 4;
    seasonLook.grass = s.grass;
    seasonLook.riverFrozen = seasonLook.season == 3;
    if (weather.drySpell) {
        weatherFx = {WeatherLook::Hidden, {}};
    } else if (weather.raining) {
        const bool snow = seasonLook.season == 3;
        weatherFx = {snow ? WeatherLook::Snow : WeatherLook::Rain,
                     snow ? snowParticles() : rainParticles()};
    } else {
        weatherFx = {WeatherLook::Fair, s.fair};
    }
    weatherFx.particles.count = std::min(weatherFx.particles.count, WEATHER_POOL);
}

void Game::startRain() {
    weather.raining = true;
    weather.rainTimer = RAIN_MIN_SECS + rng.random() * RAIN_EXTRA_SECS;
    applySeason();
    // The wording depends on the look applySeason() has just set, so this must come after it.
    toast(weatherFx.look == WeatherLook::Snow ? "🌨️ Snowfall blankets the farm."
                                              : "🌧️ Rain! Your crops drink it up.");
    outbox.sound("rainStart");
}

void Game::endRain() {
    weather.raining = false;
    weather.rainTimer = 0;
    outbox.sound("rainStop");
    applySeason();
    // A half sine from hour 6 to 18, held at 0 through the night. It exceeds 0.15 from about 6:35
    // to 17:25, so rain that ends at 17:30 brings no rainbow.
    const double softDay = std::max(0.0, std::sin((clock.gameHour - 6) / 12 * std::numbers::pi));
    if (softDay > RAINBOW_SOFT_DAY) {
        outbox.push(OutboxKind::Rainbow, "", {{"secs", 7.0}, {"opacity", 0.55}});
        for (Settler& s : settlers.workers)
            if (!s.child) s.happiness = std::min(100.0, s.happiness + RAINBOW_HAPPINESS);
        // The burst of colour appears at the camera's target point.
        outbox.push(OutboxKind::Burst, "rainbow");
        outbox.sound("sparkleChime");
        toast("🌈 The sun’s back out — a rainbow! The settlers pause to admire it. ✨");
    } else {
        toast("☀️ The rain has passed.");
    }
}

void Game::tickDrySpell(double t, int hour) {
    if (!worldReady) return;
    if (weather.drySpell) {
        weather.drySpellTimer -= t;
        // Latched before the end check, so a shortage on the last tick still decides the message
        // in endDrySpell().
        if (totalReservoirWater() <= LOW_WATER) weather.drySpellLowWater = true;
        if (weather.drySpellTimer <= 0) endDrySpell();
        return;
    }
    // A forecast age above 0 keeps the spell due once its day has passed, for instance when rain
    // held it back.
    const bool forecastDue = weather.drySpellDay > 0 && (clock.dayNum == weather.drySpellDay ||
                                                         weather.drySpellForecastAge > 0);
    if (forecastDue && hour >= DRY_SPELL_START_HOUR && !weather.raining) {
        startDrySpell();
        return;
    }
    maybeForecastDrySpell();
}

void Game::maybeForecastDrySpell() {
    if (clock.dayNum == weather.drySpellDayMark) return;
    // Marked before the other conditions, so a day gets at most one roll however often this is
    // ticked.
    weather.drySpellDayMark = clock.dayNum;
    if (weather.drySpellDay > 0 || clock.dayNum < DRY_SPELL_FIRST_DAY) return;
    if (!(rng.random() < seasonOf(clock.seasonIdx).drySpellChancePerDay)) return;
    // The remainder wraps at the season's end: on day SEASON_DAYS it is 0, so the spell is set for
    // day 1.
    weather.drySpellDay = clock.dayNum % SEASON_DAYS + 1;
    weather.drySpellForecastAge = 0;
    // Announced once per forecast.
    weather.drySpellWarned = true;
    toast(
        "🌤️ A Dry Spell is forecast for tomorrow — top up your Water Tower while you can!");
}

void Game::startDrySpell() {
    weather.drySpell = true;
    weather.drySpellTimer = DRY_SPELL_SECS;
    weather.drySpellDay = 0;
    weather.drySpellForecastAge = 0;
    weather.drySpellLowWater = false;
    // Rain is cleared here and not through endRain(), which could award a rainbow.
    if (weather.raining) {
        weather.raining = false;
        weather.rainTimer = 0;
    }
    weatherFx = {WeatherLook::Hidden, {}};
    outbox.sound("rainStop");
    lighting = computeLighting(clock.gameHour, weather.drySpell);
    toast("☀️ A Dry Spell has settled in — the river runs low. Lean on your stored water!");
}

void Game::endDrySpell() {
    weather.drySpell = false;
    weather.drySpellTimer = 0;
    applySeason();
    lighting = computeLighting(clock.gameHour, weather.drySpell);
    toast(weather.drySpellLowWater
              ? "🌥️ The Dry Spell has passed. Bank more water before the next one."
              : "🌈 The Dry Spell has passed — your Water Tower carried you through! 🎉");
}

} // namespace bramble
