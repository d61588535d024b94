// The settlers' state on `Game`: the work hours and the player's standing orders. The settler
// records, posts and tasks join here as they land.
#pragma once

#include "game/settlers/designations.hpp"

#include <vector>

namespace bramble {

struct SettlerState {
    int workStart = 6;
    int workEnd = 20;
    std::vector<Designation> designations; // creation order
    int nextDesigId = 1;
};

} // namespace bramble
