// One-time notices: the first building, the first meal, the first sale... each shown once per
// farm (the keys are saved with it), and the harvest count's milestones. Both are decided by
// one listener of the simulation's events, so the operations only say what happened.
#pragma once

#include "game/base/sim_events.hpp"

#include <span>
#include <string_view>

namespace bramble {

class Game;

namespace economy {

// Shows the message with the sparkle chime the first time the key is raised; false after.
bool celebrateFirst(Game& g, std::string_view key, std::string_view message);

// The listener: a harvest whose count is a milestone shows it; the first finished building,
// food recipe made, sellable goods stored and storage sale each raise their notice.
void hearMilestones(Game& g, std::span<const SimEvent> events);

} // namespace economy
} // namespace bramble
