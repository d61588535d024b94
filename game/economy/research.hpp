// Research: points earned by workshop renown, spent on lasting upgrades whose grants other
// rules read through a product (multipliers) or a capped sum (reductions and bonuses).
#pragma once

#include "game/base/panel.hpp"

#include <string>
#include <string_view>

namespace bramble {

class Game;

namespace economy {

inline constexpr double RESEARCH_SUM_CAP = 0.9;

bool isResearched(const Game& g, std::string_view key);
bool canResearch(const Game& g, std::string_view key);
// Researches the entry when it can; the message (empty when refused).
std::string doResearch(Game& g, std::string_view key);
// The product of a grant over completed entries (1 when none has it).
double researchMult(const Game& g, std::string_view grant);
// The sum of a grant over completed entries, at most 0.9 (0 when none has it).
double researchSum(const Game& g, std::string_view grant);
void addRp(Game& g, double n);
// Recombines the grants after the completed entries changed (research, a load).
void refreshGrants(Game& g);
// Whether some entry can be researched now (the Book button's badge).
bool researchBadge(const Game& g);
// The Book button's label: "📖 Book 🔬" while closed with research to do, else "📖 Book".
std::string bookButtonLabel(const Game& g);
// Why an entry's card cannot be researched, empty when it can or is done.
std::string researchBlocker(const Game& g, std::string_view key);
// The Book's Research page.
PanelDocument researchPage(const Game& g);

} // namespace economy
} // namespace bramble
