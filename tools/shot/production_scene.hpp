// Houses and production buildings for the screenshot tool: finished houses of a chosen tier,
// optionally with a resident asleep inside each, and finished production buildings with a
// worker at work (stocked for its recipe, smoke and moving parts going), optionally with a
// batch's steam just rising, powered gears or selected.
#pragma once

#include <string>
#include <vector>

namespace bramble {

class Game;

struct HouseSpot {
    double x = 0, z = 0;
    int level = 1;
};

struct ProducerSpot {
    std::string kind;
    double x = 0, z = 0;
};

struct ProductionScene {
    std::vector<HouseSpot> houses;
    std::vector<ProducerSpot> producers;
    bool sleepers = false; // a resident asleep inside every house
    bool steam = false;    // every producer just finished a batch
    bool powered = false;  // every producer powered by a windmill (gears turning)
    bool select = false;   // the first producer (else the first house) selected
    bool upgrade = false;  // every house mid-bounce, as just after an upgrade
    int queue = 0;         // batches of its first recipe queued at every producer (then 5 of
                           // its second, when it has one)
    bool repeat = false;   // the first queued batch kept making
};

// Lays the houses and producers through the game's own placement and construction. Prints what
// could not be placed.
void layProductionScene(Game& g, const ProductionScene& s);

} // namespace bramble
