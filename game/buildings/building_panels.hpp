// The inspectors of buildings: a finished building (what it is, whether a path reaches its door,
// "🔄 Rotate"), a storage (contents, sale, preferences) and a construction site. A building
// with a work post in it shows the post's inspector instead, a water building, a production
// building and a house their own (water_panels.hpp, production_panels.hpp, house_panels.hpp).
#pragma once

#include "game/base/panel.hpp"

#include <string>

namespace bramble {

class Game;
struct Building;

namespace buildings {
// "Path access": "✓ Connected" when a path lies near the door, else "⚠ No nearby path".
std::string pathAccessText(const Game& game, const Building& b);
} // namespace buildings

// The side panel of the building with that id; an empty document when it is gone.
PanelDocument renderBuildingInspect(const Game& game, int id);
// The side panel of a construction site: phase, progress, builders, materials, priority, cancel.
PanelDocument renderSiteInspect(const Game& game, int id);

} // namespace bramble
