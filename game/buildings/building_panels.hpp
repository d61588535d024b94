// The inspectors of buildings: a finished building (what it is, whether a path reaches its door,
// "🔄 Rotate"), a storage (contents, sale, preferences) and a construction site.
#pragma once

#include "game/base/panel.hpp"

namespace bramble {

class Game;

// The side panel of the building with that id; an empty document when it is gone.
PanelDocument renderBuildingInspect(const Game& game, int id);
// The side panel of a construction site: phase, progress, builders, materials, priority, cancel.
PanelDocument renderSiteInspect(const Game& game, int id);

} // namespace bramble
