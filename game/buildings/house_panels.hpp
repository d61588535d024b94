// The inspector of a house: its tier, beds, path access, who lives there and what each is
// doing, the upgrade to the next tier and "🔄 Rotate".
#pragma once

#include "game/base/panel.hpp"

#include <optional>

namespace bramble {

class Game;
struct Building;

namespace buildings {

// The panel of a building with a house record; none for any other building.
std::optional<PanelDocument> renderHouseInspect(const Game& game, const Building& b);

} // namespace buildings
} // namespace bramble
