// The settler loop: every settler's frame. A settler holding a site builds; an idle one looks
// for a site nearby. Work posts, tasks, hauling and needs take their turns here as they land.
#pragma once

namespace bramble {

class Game;

namespace settlers {

void updateWorkers(Game& g, double dt);

} // namespace settlers
} // namespace bramble
