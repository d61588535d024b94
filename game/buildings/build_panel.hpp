// The Build panel as a panel document: the category cards, then inside a category a "Back"
// card and one card per catalog row. The chosen category lives on the game, so it survives the
// panel being closed and reopened.
#pragma once

#include "game/base/panel.hpp"

#include <string>

namespace bramble {

class Game;

// The Build panel for the current category (`Game::buildPanelCategory`).
PanelDocument renderBuildPanel(const Game& game);
// The rank named on a locked card: the ladder's name, or "Rank {n}" past the end of the ladder.
std::string unlockRankText(int rank);

} // namespace bramble
