// The context cards of resource nodes, scenery trees and rocks, and roaming animals. Their
// buttons place or cancel a standing order through the selection, as the inspector acts on
// whatever is selected.
#include "game/world/nature_panels.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"
#include "game/world/picking.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Builds the cards shown for a node, a scenery tree or rock, and an animal. Each render function
// looks its thing up first and returns an empty document if the lookup fails. The node and scenery
// cards then ask settlers::designationFor whether an order stands, which sets both the status text
// and the button. The button callbacks act on the game's current selection and not on the id the
// card was built from, so a card is meant for the selected thing.
constexpr const char* ORDERED = "🪓 Ordered";
constexpr const char* CANCEL = "✖ Cancel order";
constexpr const char* CHOP = "🪓 Chop it down";
constexpr const char* MINE = "⛏️ Mine it";

// The same two kinds as isWoodKind in nodes.cpp, which decides what is felled whole; the two must
// agree.
bool lumberTree(std::string_view kind) {
    return kind == "tree" || kind == "hardwood";
}

void orderButton(PanelDocument& doc, bool ordered, bool chop) {
    if (ordered) {
        doc.button(
            CANCEL, [](Game& g) { settlers::undesignateSelected(g); }, true, {},
            PanelRow::Style::Cancel);
        return;
    }
    doc.button(chop ? CHOP : MINE,
               [chop](Game& g) { settlers::designateSelected(g, chop ? "chop" : "mine"); });
}

} // namespace

PanelDocument renderNodeCard(const Game& g, std::int64_t nodeId) {
    PanelDocument doc;
    const ResourceNode* n = nodeById(g, nodeId);
    if (n == nullptr) return doc;
    const NodeKindDef* def = findNodeKind(n->kind);
    // A kind missing from the node table is shown as stone.
    const std::string_view item = def ? def->item : std::string_view("stone");
    const ItemDescription it = describeItem(item);
    const bool quarry = n->kind == "quarry";
    const bool tree = lumberTree(n->kind);

    std::string name;
    if (quarry)
        name = "Stone Quarry";
    else if (tree)
        name = it.name + " Tree";
    else if (n->kind == "stone")
        name = it.name + " Rock";
    else
        name = it.name + " Deposit";
    doc.title = std::string(tree ? "🌳" : quarry ? "⛰️" : "🪨") + " " + name;

    doc.field("Yields", itemLabel(item));
    if (quarry) {
        doc.field("Remaining", "∞ — a permanent worksite");
    } else {
        // Guards the division for a node whose max is 0. An amount of 12.5 out of 30 reads 12 of
        // 30 and 42%.
        const double pct = n->max > 0 ? n->amount / n->max * 100 : 0;
        doc.field("Remaining", formatNumber(std::floor(n->amount)) + " / " +
                                   formatNumber(std::floor(n->max)) + " · " +
                                   formatNumber(roundHalfUp(pct)) + "%");
    }
    doc.field("Per trip",
              it.emoji + " " +
                  formatNumber(std::floor(std::min(CARRY_MAX, std::max(0.0, n->amount)))));

    const bool locked = !g.canHarvestNode(n->kind);
    const bool ordered = settlers::designationFor(g, {SelectionKind::Node, n->id}) != nullptr;
    std::string status;
    // The first match wins, so an empty node reads as depleted even when it is also locked or
    // ordered.
    if (n->amount <= 0)
        status = "Depleted";
    else if (locked)
        status = "🔒 Rank-locked";
    else if (ordered)
        status = ORDERED;
    else if (tree)
        status = "Standing";
    else if (quarry)
        status = "Endless rock face";
    else
        status = "Workable";
    doc.field("Status", status);
    if (quarry)
        doc.text(
            "⛏️ A quarry never mines out — place a Mining Camp beside it (and a path home) "
            "for stone forever.");
    // Matches the first two statuses: a depleted or locked node gets no button.
    if (n->amount > 0 && !locked) orderButton(doc, ordered, tree);
    return doc;
}

PanelDocument renderSceneryCard(const Game& g, bool tree, std::int64_t key) {
    PanelDocument doc;
    if (sceneryByKey(g, tree, key) == nullptr) return doc;
    const bool ordered = settlers::designationFor(
                             g, {tree ? SelectionKind::Tree : SelectionKind::Rock, key}) != nullptr;
    doc.title = tree ? "🌳 Tree" : "🪨 Rock";
    doc.field("Yields", itemLabel(tree ? "wood" : "stone"));
    doc.field("Status", ordered ? ORDERED : "Mature");
    // Scenery is given no amount here, so the estimate is fixed text; it equals the full amounts
    // of "tree" and "stone" in the node table.
    doc.field("Est. yield", tree ? "🪵 ~20" : "🪨 ~30");
    orderButton(doc, ordered, tree);
    return doc;
}

PanelDocument renderCritterCard(const Game& g, std::int64_t index) {
    PanelDocument doc;
    if (critterByIndex(g, index) == nullptr) return doc;
    doc.title = "🐾 Critter";
    doc.field("Type", "🌿 Wildlife");
    doc.field("Status", "Roaming");
    return doc;
}

} // namespace bramble
