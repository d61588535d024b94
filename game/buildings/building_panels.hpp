// The inspector of a finished building: what it is, whether a path reaches its door, and the
// "🔄 Rotate" button.
#pragma once

#include "game/base/panel.hpp"

namespace bramble {

class Game;

// The side panel of the building with that id; an empty document when it is gone.
PanelDocument renderBuildingInspect(const Game& game, int id);

} // namespace bramble
