// The settler loop: every settler's step, through the row of the duty it holds (duties.cpp):
// children play and grow up, a settler holding a site builds, every other adult runs its
// activities (behaviour.cpp). Crowded settlers are pushed apart at the end.
#include "game/settlers/worker_loop.hpp"

#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/duties.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/tasks.hpp"

#include <algorithm>

namespace bramble::settlers {

void updateWorkers(Game& g, double dt) {
    tickUnreachable(g, dt);
    // Children may grow up during the pass; nobody joins or leaves it.
    for (Settler& s : g.settlers.workers) {
        s.spawnAnim = std::max(0.0, s.spawnAnim - dt);
        s.walking = false;
        dutyRow(s.duty).step(g, s, dt);
    }
    buildings::tickProducerEffects(g, dt);
    tickSeparation(g, dt);
}

} // namespace bramble::settlers
