// The inspector for whatever is selected: one dispatcher over the subsystems' panel builders,
// and which frame shows it (a small card beside the object, or the side panel).
#pragma once

#include "game/base/interaction.hpp"
#include "game/base/panel.hpp"

namespace bramble {

class Game;

// The document for `game.selected`; empty when nothing (or nothing still existing) is selected.
PanelDocument renderInspect(const Game& game);

// Nodes, scenery trees and rocks, plots and animals get the context card; everything else the
// side panel.
bool inspectUsesCard(SelectionKind kind);

} // namespace bramble
