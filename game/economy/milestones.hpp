// One-time notices: the first building, the first meal, the first sale... each shown once per
// farm (the keys are saved with it).
#pragma once

#include <string_view>

namespace bramble {

class Game;

namespace economy {

// Shows the message with the sparkle chime the first time the key is raised; false after.
bool celebrateFirst(Game& g, std::string_view key, std::string_view message);

} // namespace economy
} // namespace bramble
