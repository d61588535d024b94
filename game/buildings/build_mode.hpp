// The modes of the Build panel: placing a catalog row (with its rotation), the path tool, the
// staircase tool and demolish mode. Entering one leaves every other mode.
#pragma once

#include "game/base/grid.hpp"

#include <optional>
#include <string_view>

namespace bramble {

class Game;
struct BuildDef;

namespace buildings {

// The row being placed, nullptr outside build mode.
const BuildDef* placingDef(const Game& g);
void enterBuildMode(Game& g, const BuildDef& def);
void exitBuildMode(Game& g);
// R while placing: the next quarter turn.
void rotateBuild(Game& g);
// The ghost for the pointer's cell (none off the ground or outside build mode).
void updateBuildGhost(Game& g, std::optional<Cell> cell);

// The path tool with a variant (the dirt path for an unknown key).
void enterPathMode(Game& g, std::string_view key);
void exitPathMode(Game& g);
// The Stairs card: the staircase tool on or off.
void toggleStairsTool(Game& g);

void enterDemolishMode(Game& g);
void exitDemolishMode(Game& g);
void toggleDemolish(Game& g);

} // namespace buildings
} // namespace bramble
