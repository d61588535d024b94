// Standing orders ("designations") the player (or a mining camp) places on one target: fell
// this tree, mine this rock or node, dig out this block, place a block here, survey the ground
// here. Gather mode, the cards and the terraform tools write them; a settler without a post of
// its own takes the nearest one before any post's work. The operations live in namespace
// `settlers`.
#pragma once

#include "game/settlers/designation.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bramble {

class Game;
struct Selection;
struct Settler;
struct Task;
struct TaskKey;

namespace settlers {

// The record an order on that target would have (no id): for checking before placing it.
Designation orderFor(std::string_view kind, const DesignationTarget& target);
Designation& addDesignation(Game& g, std::string_view kind, const DesignationTarget& target);
// A dig order on one block (terraform tools, mining camps): refused when the block already has
// an order or could not be dug now.
bool markDig(Game& g, const DesignationTarget& target);
// The order on a selected node, scenery tree or rock; nothing for other kinds.
const Designation* designationFor(const Game& g, const Selection& s);
// The card buttons: order the selected node, tree or rock ("chop" or "mine"), or cancel its
// order; both clear the selection when they act.
bool designateSelected(Game& g, std::string_view kind);
bool undesignateSelected(Game& g);
bool undesignate(Game& g, int id);
Designation* findDesignation(Game& g, int id);
// `holder`: the settler holding the order, whose carried block keeps a place order valid.
bool desigValid(const Game& g, const Designation& d, const Settler* holder = nullptr);
TaskKey desigKey(const Designation& d);
// The nearest valid order the settler may take, promoted and reserved, as its task.
bool pickDesignation(Game& g, Settler& s, Task& out);
// Where a settler stands to work a block: the neighbouring column nearest its height.
std::array<double, 2> blockStandPoint(const Game& g, int bx, int by, int bz);
// The pointer over a marker (screen picking is the view's; this keeps the hovered order).
void setHoveredMarker(Game& g, int desigId);
// A click on the hovered marker cancels its order ("✖ Order cancelled").
bool clickHoveredMarker(Game& g);
// The stock material a placeable block needs ("dirt", "sand", "gravel", "stone"), or empty.
std::string_view placeMaterial(int blockType);
// A settler taking an order on a scenery tree or rock turns it into a full node first.
bool promoteDecorToNode(Game& g, int desigId);
// Drops orders whose node is gone or worked out, dug blocks already air, place targets no
// longer open, and surveys over buildings.
void gcDesignations(Game& g);

} // namespace settlers
} // namespace bramble
