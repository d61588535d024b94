// Standing orders ("designations") the player places on one target: fell this tree, mine this
// rock or node. Gather mode and the node, tree and rock cards write them; settlers will take
// them up as tasks once the settler behaviour lands (nothing carries them out yet). The record
// keeps room for the block orders (dig, place, survey) of the terraform tools. The operations
// live in namespace `settlers`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bramble {

// One order. A chop or mine order names either a resource node (`node` > 0) or a scenery tree
// or rock not yet turned into a node (`ambient`, its decoration key, with `ambientKind`
// "tree" or "stone").
struct Designation {
    int id = 0;
    std::string kind; // "chop" or "mine" (later also "dig", "place", "survey")
    int node = 0;     // resource node id, 0 for none
    std::int64_t ambient = 0;
    std::string ambientKind; // "tree", "stone" or empty when the order names a node
    double x = 0, z = 0;     // marker position and work target
    double baseY = 0;        // ground height under the marker

    bool onNode() const { return node > 0; }
    bool onScenery() const { return node == 0 && !ambientKind.empty(); }
};

// What a new order is placed on; `silent` skips the click and the confirmation toast (gather
// mode says its own words).
struct DesignationTarget {
    int node = 0;
    std::int64_t ambient = 0;
    std::string_view ambientKind;
    double x = 0, z = 0, baseY = 0;
    bool silent = false;
};

class Game;
struct Selection;

namespace settlers {

Designation& addDesignation(Game& g, std::string_view kind, const DesignationTarget& target);
// The order on a selected node, scenery tree or rock; nothing for other kinds.
const Designation* designationFor(const Game& g, const Selection& s);
// The card buttons: order the selected node, tree or rock ("chop" or "mine"), or cancel its
// order; both clear the selection when they act.
bool designateSelected(Game& g, std::string_view kind);
bool undesignateSelected(Game& g);
bool undesignate(Game& g, int id);
bool desigValid(const Game& g, const Designation& d);
std::string desigKey(const Designation& d);
// A settler taking an order on a scenery tree or rock turns it into a full node first.
bool promoteDecorToNode(Game& g, int desigId);
// Drops orders whose node is gone or worked out.
void gcDesignations(Game& g);

} // namespace settlers
} // namespace bramble
