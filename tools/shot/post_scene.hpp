// Work posts and standing orders for the screenshot tool: a finished post at a chosen spot
// (its radius shown, optionally selected, paused, upgraded or mid-bounce) and chop or mine
// orders on the nodes nearest to it, one of them optionally under the pointer.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace bramble {

class Game;
struct BuildDef;

// Places a finished building of `def` on the free cell nearest (cx, cz) within a few cells,
// through the game's own placement and construction; its id, or 0.
int placeFinished(Game& g, const BuildDef& def, int cx, int cz);

struct PostScene {
    std::optional<std::array<double, 2>> post; // where the post stands (metres)
    std::string kind = "post";                 // post, lumbercamp, miningcamp or pumphouse
    int level = 1;
    bool paused = false;
    bool select = false; // select the post's building (its inspector shows)
    bool bounce = false; // freeze the upgrade bounce near its height
    std::string order;   // "chop" or "mine": orders on the three nodes nearest the spot
    bool hoverOrder = false;
};

// Lays the scene around (x, z) (the post's spot when given). Returns the world point of the
// sign the pointer should rest on, when one was asked for and an order was placed. Prints
// what could not be done.
std::optional<std::array<double, 3>> layPostScene(Game& g, const PostScene& s, double x, double z);

} // namespace bramble
