// The settler loop: every settler's step, after the task rebuild and before the needs, through
// the row of the duty it holds: children play and grow up, a settler holding a site builds,
// every other adult runs its activities. Crowded settlers are pushed apart at the end.
#pragma once

namespace bramble {

class Game;

namespace settlers {

void updateWorkers(Game& g, double dt);

} // namespace settlers
} // namespace bramble
