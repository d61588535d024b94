// The inspectors of buildings: a finished building (what it is, whether a path reaches its door,
// "🔄 Rotate"), a storage (contents, sale, preferences), a town hall and a construction site.
// A building whose kind has a row of its own (building_kinds.hpp) shows that row's inspector.
#pragma once

#include "game/base/panel.hpp"

#include <optional>
#include <string>

namespace bramble {

class Game;
struct Building;

namespace buildings {
// "Path access": "✓ Connected" when a path lies near the door, else "⚠ No nearby path".
std::string pathAccessText(const Game& game, const Building& b);
// "🔄 Rotate", turning the building a quarter.
void addRotateButton(PanelDocument& doc, int buildingId);
// A storage's inspector (contents, sale, preferences) and a town hall's; none when the building
// holds no such record.
std::optional<PanelDocument> renderStorageInspect(const Game& game, const Building& b);
std::optional<PanelDocument> renderTownHallInspect(const Game& game, const Building& b);
} // namespace buildings

// The side panel of the building with that id; an empty document when it is gone.
PanelDocument renderBuildingInspect(const Game& game, int id);
// The side panel of a construction site: phase, progress, builders, materials, priority, cancel.
PanelDocument renderSiteInspect(const Game& game, int id);

} // namespace bramble
