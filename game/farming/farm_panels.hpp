// Farming panels as documents: the Plant panel (categories, seed cards, supplies) and the plot
// inspector card.
#pragma once

#include "game/base/panel.hpp"

#include <string>

namespace bramble {

class Game;

// The Plant panel's current page (`Game::plantPanelPage`).
PanelDocument renderPlantPanel(const Game& game);
// The card of the plot at (cx, cz); an empty document when it is gone.
PanelDocument renderPlotInspect(const Game& game, int cx, int cz);
// "45s" below 90 seconds, else whole minutes ("2m").
std::string growTimeText(double growSecs);

} // namespace bramble
