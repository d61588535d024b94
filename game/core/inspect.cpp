// Inspector dispatch: each kind of selection to the subsystem that describes it. Kinds whose
// subsystem has not landed yet get an empty document.
#include "game/core/inspect.hpp"

#include "game/buildings/building_panels.hpp"
#include "game/core/game.hpp"
#include "game/farming/farm_panels.hpp"
#include "game/settlers/settler_panels.hpp"
#include "game/world/nature_panels.hpp"

namespace bramble {

// Chooses the frame for a selection and, separately, builds the document that goes in it. The two
// functions share no table, so a new kind needs a place in both. A Forest, for example, gets the
// side panel here but an empty document from renderInspect.
bool inspectUsesCard(SelectionKind kind) {
    switch (kind) {
    case SelectionKind::Node:
    case SelectionKind::Tree:
    case SelectionKind::Rock:
    case SelectionKind::Plot:
    case SelectionKind::Animal:
        return true;
    case SelectionKind::Forest:
    case SelectionKind::Building:
    case SelectionKind::Site:
    case SelectionKind::Settler:
        return false;
    }
    // Reached only by a value outside the enumerators above; leaving out a default label lets
    // compilers warn about an unhandled kind.
    return false;
}

PanelDocument renderInspect(const Game& game) {
    if (!game.selected) return {};
    const Selection& s = *game.selected;
    if (s.kind == SelectionKind::Plot) {
        // A plot's id packs both cell coordinates into one integer, so it is split before the
        // lookup.
        const Cell c = unpackCell(s.id);
        return renderPlotInspect(game, c.cx, c.cz);
    }
    if (s.kind == SelectionKind::Node) return renderNodeCard(game, s.id);
    if (s.kind == SelectionKind::Tree || s.kind == SelectionKind::Rock)
        return renderSceneryCard(game, s.kind == SelectionKind::Tree, s.id);
    if (s.kind == SelectionKind::Animal) return renderCritterCard(game, s.id);
    if (s.kind == SelectionKind::Building)
        return renderBuildingInspect(game, static_cast<int>(s.id));
    if (s.kind == SelectionKind::Site) return renderSiteInspect(game, static_cast<int>(s.id));
    if (s.kind == SelectionKind::Settler)
        return settlers::renderSettlerCard(game, static_cast<int>(s.id));
    // LATER(landmarks): a landmark's panel.
    // LATER(shells): a block-built building's panel.
    return {};
}

} // namespace bramble
