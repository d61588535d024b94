// Nature cards as panel documents: a resource node, a scenery tree or rock, a roaming animal.
#pragma once

#include "game/base/panel.hpp"

#include <cstdint>

namespace bramble {

class Game;

// Each is an empty document when its thing is gone.
PanelDocument renderNodeCard(const Game& game, std::int64_t nodeId);
PanelDocument renderSceneryCard(const Game& game, bool tree, std::int64_t decorKey);
PanelDocument renderCritterCard(const Game& game, std::int64_t index);

} // namespace bramble
