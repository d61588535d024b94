// Reputation, renown and ranks: workshop output earns the town renown within daily caps; the
// settlement climbs from Outpost to Capital when its reputation and its latched needs allow;
// milestones and first-time notices celebrate the way. Namespace `economy`.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace bramble {

class Game;

namespace economy {

inline constexpr double RENOWN_UNITS = 15;
inline constexpr double RENOWN_PER_BATCH = 2;
inline constexpr double RENOWN_DAILY_CAP = 12;
inline constexpr double RENOWN_RP_DAILY_CAP = 2;
inline constexpr double RENOWN_TOAST_SECS = 24;
inline constexpr double GOAL_TICK_SECS = 0.8;
inline constexpr int HARVEST_MILESTONES[] = {1, 10, 25, 50, 100, 250, 500};

// Workshop output turned into reputation (and now and then a research point).
void renownStep(Game& g);
// Every 0.8 game seconds while a town hall stands: renown, then the rank check.
void tickGoals(Game& g, double dt);

// The smaller of the beds and the rank's cap.
int popCap(const Game& g);
bool rankNeedMet(const Game& g, int rankIdx);
void latchRankReq(Game& g);
// Promotes as far as reputation and latched needs allow, with the announcements.
void checkRankUp(Game& g);

// The top bar's rank display and its tooltip.
struct RankDisplay {
    std::string name;    // "🏅 Hamlet"
    std::string rep;     // "⭐ 80/170" or "⭐ 1500 · MAX"
    double progress = 0; // 0 to 1
};
RankDisplay rankDisplay(const Game& g);
// What the next rank asks, each with whether it is satisfied now (not the latched state);
// empty at the top rank.
struct RankNeed {
    std::string text; // "⭐ 80/170 reputation", "👥 5/6 settlers", ...
    bool met = false;
};
std::vector<RankNeed> rankNeeds(const Game& g);
std::vector<std::string> rankNeedTooltip(const Game& g);

// After each harvest: the count's message when it is a milestone.
void checkMilestone(Game& g, double count, std::span<const int> list, std::string_view label);

} // namespace economy
} // namespace bramble
