// The settler loop: every settler's step. Children play and grow up; a settler holding a site
// builds; every other adult runs its state machine (behaviour.cpp). Crowded settlers are pushed
// apart at the end.
#include "game/settlers/worker_loop.hpp"

#include "game/base/catalog/settlers.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/work_actions.hpp"

#include <algorithm>

namespace bramble::settlers {

void updateWorkers(Game& g, double dt) {
    tickUnreachable(g, dt);
    // Children may grow up during the pass; nobody joins or leaves it.
    for (Settler& s : g.settlers.workers) {
        s.spawnAnim = std::max(0.0, s.spawnAnim - dt);
        s.walking = false;
        if (s.child) {
            s.growth01 = std::min(1.0, s.growth01 + dt / CHILD_MATURE_SECS);
            s.restScale = scaleForGrowth(s.growth01);
            if (s.growth01 >= 1) {
                matureChild(g, s);
                continue;
            }
            updateChild(g, s, dt);
            continue;
        }
        if (s.emoteT > 0) s.emoteT = std::max(0.0, s.emoteT - dt);
        if (s.buildSite != 0)
            buildings::updateBuilder(g, s, dt);
        else
            stepAdult(g, s, dt, walkSpeed(g, s));
        tickWorkAction(g, s, dt);
    }
    buildings::tickProducerEffects(g, dt);
    tickSeparation(g, dt);
}

} // namespace bramble::settlers
