// The block edits as a save holds them: [["{x},{y},{z}", id], ...] in the order first written.
// A save is outside data, so every entry is checked before it can touch the world.
#include "game/world/voxel_world.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace bramble {

nlohmann::ordered_json VoxelWorld::serializeEdits() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const BlockEdit& e : editList()) out.push_back({blockKey(e.x, e.y, e.z), e.id});
    return out;
}

void VoxelWorld::applyEdits(const nlohmann::ordered_json& list) {
    std::vector<BlockEdit> edits;
    if (list.is_array()) {
        edits.reserve(list.size());
        for (const auto& entry : list) {
            if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string() ||
                !entry[1].is_number())
                continue;
            const auto pos = parseBlockKey(entry[0].get_ref<const std::string&>());
            const double id = entry[1].get<double>();
            if (!pos || !std::isfinite(id) || id != std::floor(id) || id < 0 || id >= BLOCK_KINDS)
                continue;
            const auto [x, y, z] = *pos;
            if (!inExtent(x, z) || !inLayers(y)) continue;
            edits.push_back({x, y, z, static_cast<int>(id)});
        }
    }
    applyEdits(edits);
}

} // namespace bramble
