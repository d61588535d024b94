// The settler loop: every settler's frame. Children play and grow up; a settler holding a site
// builds; an idle one looks for a site nearby, or steps out of a building it stands in. Work
// posts, tasks, hauling and needs take their turns here as they land. Crowded settlers are
// pushed apart at the end.
#pragma once

namespace bramble {

class Game;

namespace settlers {

void updateWorkers(Game& g, double dt);

} // namespace settlers
} // namespace bramble
