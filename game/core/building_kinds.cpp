// The building-kind table: the rows of every subsystem that owns a kind of building, joined
// here where both are in reach. A new kind adds its row to this list.
#include "game/buildings/building_kinds.hpp"

#include "game/settlers/post_kind.hpp"

#include <array>

namespace bramble {

std::span<const BuildingKind> buildingKinds() {
    static const std::array ROWS{
        settlers::postKind(),   buildings::waterKind(),   buildings::producerKind(),
        buildings::houseKind(), buildings::storageKind(), buildings::townHallKind(),
    };
    return ROWS;
}

} // namespace bramble
