// Inspector dispatch: each kind of selection to the subsystem that describes it. Kinds whose
// subsystem has not landed yet get an empty document.
#include "game/core/inspect.hpp"

#include "game/core/game.hpp"
#include "game/farming/farm_panels.hpp"
#include "game/world/nature_panels.hpp"

namespace bramble {

bool inspectUsesCard(std::string_view kind) {
    return kind == "node" || kind == "tree" || kind == "rock" || kind == "plot" || kind == "animal";
}

PanelDocument renderInspect(const Game& game) {
    if (!game.selected) return {};
    const Selection& s = *game.selected;
    if (s.kind == "plot") {
        const Cell c = unpackCell(s.id);
        return renderPlotInspect(game, c.cx, c.cz);
    }
    if (s.kind == "node") return renderNodeCard(game, s.id);
    if (s.kind == "tree" || s.kind == "rock")
        return renderSceneryCard(game, s.kind == "tree", s.id);
    if (s.kind == "animal") return renderCritterCard(game, s.id);
    return {};
}

} // namespace bramble
