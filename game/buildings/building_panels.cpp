// Building inspectors as documents.
#include "game/buildings/building_panels.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

namespace bramble {

PanelDocument renderBuildingInspect(const Game& game, int id) {
    const Building* b = buildings::buildingById(game, id);
    if (b == nullptr) return {};
    const BuildDef* def =
        buildDefByKey(b->key, b->level > 0 ? std::optional<int>(b->level) : std::nullopt);
    PanelDocument doc;
    doc.title = def ? std::string(def->emoji) + " " + std::string(def->name) : b->key;
    if (def != nullptr) doc.text(std::string(def->desc));
    const auto door = buildings::doorApproach(b->cells, b->doorRot);
    doc.field("Path", buildings::hasPathAccess(game, door[0], door[1]) ? "✓ Connected"
                                                                       : "⚠ No nearby path");
    doc.button("🔄 Rotate", [id](Game& g) { buildings::rotatePlaced(g, id); });
    return doc;
}

} // namespace bramble
