// The settlers' panel documents: the settler card (the inspector of a selected settler) and
// the workforce board with the roster.
#pragma once

#include "game/base/panel.hpp"

namespace bramble {

class Game;

namespace settlers {

PanelDocument renderSettlerCard(const Game& g, int id);
PanelDocument renderWorkforceBoard(const Game& g);
// A need bar's colour: red below 25, amber below 55, green otherwise.
std::uint32_t needColor(double v);

} // namespace settlers
} // namespace bramble
