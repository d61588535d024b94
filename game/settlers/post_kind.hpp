// The work post's row of the building-kind table (building_kinds.hpp): the settlers own posts,
// so the buildings code never needs their headers to finish, turn, inspect or remove one.
#pragma once

namespace bramble {

struct BuildingKind;

namespace settlers {
const BuildingKind& postKind();
} // namespace settlers

} // namespace bramble
