// The work post's row of the building-kind table: a Farming Hut, Lumber Camp, Mining Camp or
// Pump House finished, turned, inspected and removed.
#include "game/settlers/post_kind.hpp"

#include "game/buildings/building_kinds.hpp"
#include "game/core/game.hpp"
#include "game/settlers/post_panels.hpp"
#include "game/settlers/posts.hpp"

#include <algorithm>

namespace bramble::settlers {

const BuildingKind& postKind() {
    static const BuildingKind row{
        "post",
        [](std::string_view key) { return !jobOfKind(key).empty(); },
        [](Game& g, const Building& b) {
            PostOptions o;
            o.level = std::max(1, b.level);
            o.job = b.job;
            o.rot = b.rot;
            placeWorkerPost(g, b.id, b.x, b.z, b.baseY, b.cells, b.cost, o);
        },
        [](Game& g, int id) {
            removePostOfBuilding(g, id); // its settlers stay, unassigned
            return ItemCounts{};
        },
        followBuilding,
        [](const Game& g, const Building& b) -> std::optional<PanelDocument> {
            if (postOfBuilding(g, b.id) == nullptr) return std::nullopt;
            return renderPostInspect(g, b.id);
        },
        nullptr,
    };
    return row;
}

} // namespace bramble::settlers
