// Needs, comfort, charm, sickness and the loss of a settler: hunger, thirst and energy drift
// every step by the difficulty's rate, happiness follows a target made of the needs, a roof,
// charm, honours and comfort; on the harder settings hunger and illness can kill. Also the
// warnings to the player and the card shown at dawn about the day that ended.
#pragma once

#include <string>
#include <string_view>

namespace bramble {

class Game;
struct Settler;

namespace settlers {

inline constexpr double HUNGER_DECAY = 0.16, THIRST_DECAY = 0.2, ENERGY_DECAY = 0.22;
inline constexpr double WORK_ENERGY_DECAY = 0.12;
inline constexpr double SLEEP_ENERGY = 7, SLEEP_OPEN_FACTOR = 0.4, SLEEP_NEED_FACTOR = 0.5;
inline constexpr double SLEEP_HAPPINESS = 4;
inline constexpr double HOMELESS_PENALTY = 22;
inline constexpr double HAPPINESS_PULL = 0.25;
inline constexpr double PARCHED_THIRST = 12, PARCHED_LOSS = 2.2;
inline constexpr double HUNGER_WARN = 12; // below it, with no meals, the hunger warning
inline constexpr double MONUMENT_BONUS = 6, MAX_HONOURS_BONUS = 5, MAX_CHARM_BONUS = 8;
inline constexpr double CHARM_PER_BONUS = 12;
inline constexpr double MAX_COMFORT = 20;
inline constexpr double COMFORT_SECS = 2, CHARM_SECS = 3;
inline constexpr double STARVE_WARN_SECS = 7, NEED_WARN_SECS = 8, SEED_WARN_SECS = 14;
inline constexpr double STARVE_UNWIND = 3;
// Sickness.
inline constexpr double SICK_ROLL_SECS = 6, SICK_WARN_SECS = 15;
inline constexpr int SICK_FREE_DAYS = 4; // no new illness before this day of a season
inline constexpr double RECOVER_AFTER = 45, FATAL_AFTER = 130;
inline constexpr double HEALER_REACH = 13, CONTAGION_REACH = 3;
inline constexpr double SICK_HAPPINESS_LOSS = 1.6;

void tickNeeds(Game& g, double dt);
void tickSickness(Game& g, double dt);

// The happiness a settler's needs, home and the settlement pull it towards.
double happinessTarget(const Game& g, const Settler& s);
// A settler's comfort from its traits and what it loves nearby, with the reason.
struct Comfort {
    double value = 0;
    std::string reason;
};
Comfort computeComfort(const Game& g, const Settler& s);
void tickParched(Game& g, Settler& s);
void tickNeedWarnings(Game& g, double dt);

// Charm: decor, paths and buildings inside the town hall's circle (charm.cpp).
struct CharmParts {
    double decor = 0, paths = 0, buildings = 0;
    int total() const;
};
CharmParts charmParts(Game& g);
int charmScore(Game& g);
// A path cell was laid (+1) or lifted (-1): the running count inside the circle follows.
void charmPathChanged(Game& g, int cx, int cz, int delta);

// Losing a settler for good, with the reason after its name.
void loseSettler(Game& g, int settlerId, std::string_view reason);
void fallIll(Game& g, Settler& s);
void cure(Game& g, Settler& s, bool byMedicine);

// The dawn card about the day that ended (day_summary.cpp); `harvested` crops that day.
void showDaySummary(Game& g, double harvested);

} // namespace settlers
} // namespace bramble
