// The inspectors of the water network's buildings: a well, a water tower or rain barrel (with
// the tower's upgrade), a trough, a sprinkler or irrigation channel. Each reads its water record
// and ends with "🔄 Rotate", as every building inspector does.
#pragma once

#include "game/base/panel.hpp"

#include <optional>
#include <string>

namespace bramble {

class Game;
struct Building;
struct Reservoir;

namespace buildings {

// The panel of a building with a water record; none for any other building.
std::optional<PanelDocument> renderWaterInspect(const Game& game, const Building& b);

// A tower's "Status" row: evaporating, full, empty or storing; a barrel's rain words.
std::string reservoirStatusText(const Game& game, const Reservoir& r);

// Where a Pump House carries its water: "🛢️ nearest tower" while some tower has room,
// "Towers full" when every tower is full, "⚠ Build a Water Tower" with none (a rain barrel is
// no tower: carriers never pour into one).
std::string pumpDeliveryText(const Game& game);

} // namespace buildings
} // namespace bramble
