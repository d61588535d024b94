// The Workers panel (the 👷 tab's): a card for each kind of work saying how it gets staffed
// (most of it by itself: every settler works the whole camp), under a heading with the head
// count and the beds. The cards' actions are the operations below.
#pragma once

#include "game/base/panel.hpp"

#include <string_view>

namespace bramble {

class Game;

namespace settlers {

PanelDocument renderWorkersPanel(const Game& g);

// The Cook card's assignment: the first Farmhand in roster order, else the first Settler,
// becomes a Cook at the first production building with a free slot. False, with a toast, when
// there is neither, or with the building's warning when no building has a slot.
bool assignCook(Game& g);
// A "🔨 build" card: opens the Build panel on the building's category, leaving every mode, and
// says what to place there to staff the card.
void askToBuild(Game& g, std::string_view buildingKey, std::string_view cardName);

} // namespace settlers
} // namespace bramble
