#include "game/settlers/needs.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/core/game.hpp"

#include <algorithm>

namespace bramble::settlers {

void tickNeeds(Game& g, double dt) {
    const double m = g.diff().needDecayMult;
    for (Settler& s : g.settlers.workers) {
        if (s.child) continue; // children are looked after by their play
        if (s.state == "sleeping") {
            const double rest = s.home != 0 ? 1 : SLEEP_OPEN_FACTOR;
            s.energy = std::min(100.0, s.energy + SLEEP_ENERGY * rest * dt);
            s.hunger = std::max(0.0, s.hunger - HUNGER_DECAY * SLEEP_NEED_FACTOR * m * dt);
            s.thirst = std::max(0.0, s.thirst - THIRST_DECAY * SLEEP_NEED_FACTOR * m * dt);
            continue;
        }
        const bool working = s.state == "working" || s.state == "cooking";
        s.hunger = std::max(0.0, s.hunger - HUNGER_DECAY * m * dt);
        s.thirst = std::max(0.0, s.thirst - THIRST_DECAY * m * dt);
        s.energy =
            std::max(0.0, s.energy - (ENERGY_DECAY + (working ? WORK_ENERGY_DECAY : 0)) * dt);
    }
}

} // namespace bramble::settlers
