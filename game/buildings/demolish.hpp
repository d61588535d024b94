// Demolish mode's click: the thing standing on a cell goes, with half its materials back, or,
// on an empty spot, the path block under the pointer.
#pragma once

#include "game/base/item_counts.hpp"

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

// The demolish click at a ground point (metres).
DemolishResult demolishAt(Game& g, double x, double z);
// A blueprint cancelled: what was delivered comes back in full. Returns the toast.
std::optional<std::string> cancelSite(Game& g, int siteId);

} // namespace buildings
} // namespace bramble
