// A standing order the player (or a mining camp) places on one target, as a record; the
// operations on orders are in designations.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bramble {

// One order. A chop or mine order names either a resource node (`node` > 0) or a scenery tree
// or rock not yet turned into a node (`ambient`, its decoration key, with `ambientKind`
// "tree" or "stone").
struct Designation {
    int id = 0;
    std::string kind; // "chop", "mine", "dig", "place" or "survey"
    int node = 0;     // resource node id, 0 for none
    std::int64_t ambient = 0;
    std::string ambientKind; // "tree", "stone" or empty when the order names a node
    double x = 0, z = 0;     // marker position and work target
    double baseY = 0;        // ground height under the marker
    // Block orders ("dig", "place", "survey"): the block (1 m voxel) and, to place, its kind.
    bool hasBlock = false;
    int bx = 0, by = 0, bz = 0;
    int blockType = 0;
    int autoPost = 0; // the mining post that marked it (0: the player)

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
    bool hasBlock = false;
    int bx = 0, by = 0, bz = 0;
    int blockType = 0;
    int autoPost = 0;
    bool silent = false;
};

} // namespace bramble
