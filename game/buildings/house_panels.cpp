// The house's inspector as a document.
#include "game/buildings/house_panels.hpp"

#include "game/buildings/building_panels.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <string>

namespace bramble::buildings {

namespace {

void residentRows(const Game& g, const House& h, PanelDocument& doc) {
    bool heading = false;
    // The heading waits for the first resident actually found, so an empty house, or one whose ids
    // match no settler, shows neither separator nor title.
    for (const int id : h.residents) {
        const Settler* s = settlers::findSettler(g, id);
        if (s == nullptr) continue;
        if (!heading) {
            doc.separator();
            doc.text("Residents");
            heading = true;
        }
        const auto face = settlers::portraitOf(*s);
        doc.portrait(face.skin, face.hair, face.ring, face.smile, 1.6f);
        // The button keeps the id, not the pointer, because the click comes later and the
        // settler's record may have moved or gone by then.
        const int sid = s->id;
        doc.button(
               s->name + " · " + settlers::activityLabel(g, *s),
               [sid](Game& game) {
                   game.setSelected(Selection{SelectionKind::Settler, sid});
               },
               true, {}, PanelRow::Style::Secondary)
            .narrow(0, true);
    }
}

} // namespace

std::optional<PanelDocument> renderHouseInspect(const Game& game, const Building& b) {
    const House* h = houseOfBuilding(game, b.id);
    if (h == nullptr) return std::nullopt;
    // The clamp keeps the tier lookup and the shown level in range: a record at level 0 is shown
    // as level 1.
    const int level = std::clamp(h->level, 1, HOUSE_MAX_LEVEL);
    const HouseTier& tier = houseTier(level);
    PanelDocument doc;
    doc.title = "🏠 " + std::string(tier.name);
    doc.field("Level", std::to_string(level) + " / " + std::to_string(HOUSE_MAX_LEVEL));
    doc.field("Beds", std::to_string(h->residents.size()) + " / " + std::to_string(tier.slots));
    doc.field("Path access", pathAccessText(game, b));
    residentRows(game, *h, doc);
    doc.separator();
    // The two actions take different ids: the upgrade wants the house record's, the rotation the
    // building's. Both are plain ints, so the compiler would not catch a swap.
    const int houseId = h->id, buildingId = b.id;
    if (level >= HOUSE_MAX_LEVEL)
        doc.button("⭐ Max Size", nullptr, false);
    else
        doc.button("⬆ Upgrade", [houseId](Game& g) { upgradeHouse(g, houseId); });
    doc.button(
        "🔄 Rotate", [buildingId](Game& g) { rotatePlaced(g, buildingId); }, true, {},
        PanelRow::Style::Secondary);
    return doc;
}

} // namespace bramble::buildings
