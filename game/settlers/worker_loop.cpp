// The settler loop.
#include "game/settlers/worker_loop.hpp"

#include "game/buildings/construction.hpp"
#include "game/core/game.hpp"

namespace bramble::settlers {

void updateWorkers(Game& g, double dt) {
    for (Settler& s : g.settlers.workers) {
        if (s.buildSite != 0)
            buildings::updateBuilder(g, s, dt);
        else if (s.state == "idle")
            buildings::assignToNearbyBuild(g, s);
    }
}

} // namespace bramble::settlers
