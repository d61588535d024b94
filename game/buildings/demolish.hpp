// Demolish mode's click: the thing standing on a cell goes, with half its materials back, or,
// on an empty spot, the path block under the pointer.
#pragma once

#include "game/base/grid.hpp"
#include "game/base/interaction.hpp"
#include "game/base/item_counts.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace bramble {

class Game;

namespace buildings {

struct DemolishResult {
    bool removed = false;
    std::string kind;                   // "decor", "site", "plot", "path", or empty
    ItemCounts refund;                  // what came back to the loose stock
    std::optional<std::string> message; // the toast raised
};

// What a demolish click at a ground point would take: the one answer both the hover box and
// the click use. Town halls are named but never taken by the click.
struct DemolishTarget {
    enum class Kind : std::uint8_t { None, Site, Building, TownHall, Decor, Plot, PathBlock };
    Kind kind = Kind::None;
    int id = 0;         // site, building or decor id
    Cell cell;          // the pointer's cell
    int bx = 0, bz = 0; // the block column under the pointer
};
DemolishTarget demolishTargetAt(const Game& g, double x, double z);

// The demolish click at a ground point (metres).
DemolishResult demolishAt(Game& g, double x, double z);
// A finished building removed when named directly, town halls included (the click never
// removes a hall): its own records go with it and half its materials come back; a removed
// hall says whether a district or the whole settlement went. Nothing for an unknown id.
DemolishResult demolishBuilding(Game& g, int buildingId);
// The red box demolish mode shows over what a click at that point would remove: 5 % larger than
// the thing and at least 0.6 m on each side; nothing over empty ground or a town hall.
std::optional<ObjectBox> demolishHoverBox(const Game& g, double x, double z);

} // namespace buildings
} // namespace bramble
