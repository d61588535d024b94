// The clock's and the weather's state on `Game`: the hour, day and season, today's log, rain
// and dry spells. (The speed belongs to the frame loop, on `Game` itself.) Their rules are the
// frame loop's own (clock.cpp, weather.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bramble {

struct ClockState {
    double gameHour = 8;
    int dayNum = 1;
    int farmDay = 1; // days since the farm began, never wrapping (join days count on it)
    int lastGreetedDay = 1;
    int seasonIdx = 0;
    double dayStartCrops = 0;
    std::vector<std::string> dayLog;
    std::optional<std::string> dayHeroName;
    double shadowTimer = 0;
    long clockMinuteKey = -1; // the minute clockText shows
};

struct WeatherState {
    bool raining = false;
    double rainTimer = 0;
    int rainHourMark = -1;
    bool drySpell = false;
    double drySpellTimer = 0;
    int drySpellDay = 0;
    bool drySpellWarned = false;
    int drySpellDayMark = -1;
    bool drySpellLowWater = false;
    // Rollovers since the pending dry spell was forecast: a forecast is due the day after it
    // was made, even when rain kept it waiting past that day.
    int drySpellForecastAge = 0;
};

// "6a", "8p", "12a" (midnight), "12p" (noon).
std::string hourLabel(int hour);

} // namespace bramble
