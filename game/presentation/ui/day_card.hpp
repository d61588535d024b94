// The dawn card: the day that ended, shown at the top centre of the screen for a few seconds.
// What it says comes from the settlers' day summary; here it is laid out once per card (the
// hero's face and lines, the news) and faded in and out.
#pragma once

#include "game/base/panel.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class Game;
struct DaySummary;

// How the card shows over time: it fades in, stays, and fades out once it has shown for
// DAY_CARD_SECS.
inline constexpr double DAY_CARD_FADE_IN = 0.5;
inline constexpr double DAY_CARD_SECS = 6.0;
inline constexpr double DAY_CARD_FADE_OUT = 1.0;

// The card's opacity `age` seconds after it appeared: 0 before and once it has faded out.
float dayCardAlpha(double age);

// A line's **bold** stretches as the panel drawer's emphasis (*bold*); an unpaired "**" stays.
std::string boldAsEmphasis(std::string_view line);

// The card laid out for drawing, rebuilt only when a new summary arrives.
struct DayCardLayout {
    int day = 0;
    std::string title;            // also tells one summary from the next
    std::optional<PanelRow> face; // the hero's portrait, when the hero still lives here
    PanelDocument hero;           // "**Name** had quite a day." and the trait line
    PanelDocument lines;          // the day's counts and news
    std::string footer;
};

DayCardLayout layoutDayCard(const Game& game, const DaySummary& summary);

} // namespace bramble
