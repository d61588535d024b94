// Standing chop and mine orders: placing them from gather mode and the cards, finding the one on
// a selected thing, cancelling, validity, and the promotion of an ordered scenery tree or rock
// into a full node. Settlers will take them up through the task generator; until they exist
// the orders simply wait.
#include "game/core/game.hpp"
#include "game/world/picking.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Manages the list of standing orders. designateSelected turns the current selection into a target
// and hands it to addDesignation; designationFor finds the order on a selected thing and so keeps
// it from getting a second one this way. An order names either a node id or a scenery key, and
// promoteDecorToNode moves it from the second form to the first by swapping the scenery for a real
// node. desigValid tells whether the target can be worked now, and gcDesignations drops orders
// whose node is gone or empty.
constexpr const char* CHOP_CONFIRM = "🪓 Marked for chopping — a settler will get to it.";
constexpr const char* MINE_CONFIRM = "⛏️ Marked for mining.";

} // namespace

// Adds without looking for an order already on the target; designateSelected makes that check. The
// returned reference holds only until `designations` next grows or loses an element.
Designation& Game::addDesignation(std::string_view kind, const DesignationTarget& target) {
    Designation d;
    d.id = nextDesigId++;
    d.kind = std::string(kind);
    d.node = target.node;
    d.ambient = target.ambient;
    d.ambientKind = std::string(target.ambientKind);
    d.x = target.x;
    d.z = target.z;
    d.baseY = target.baseY;
    designations.push_back(std::move(d));
    if (!target.silent) {
        outbox.sound("click");
        if (kind == "chop")
            toast(CHOP_CONFIRM);
        else if (kind == "mine")
            toast(MINE_CONFIRM);
    }
    return designations.back();
}

const Designation* Game::designationFor(const Selection& s) const {
    for (const Designation& d : designations) {
        if (s.kind == "node" && d.node == s.id) return &d;
        // `node` must be 0 here, so an order that has been promoted no longer answers for scenery.
        // A selected "rock" matches the stored name "stone".
        if (d.node == 0 && d.ambient == s.id &&
            ((s.kind == "tree" && d.ambientKind == "tree") ||
             (s.kind == "rock" && d.ambientKind == "stone")))
            return &d;
    }
    return nullptr;
}

bool Game::designateSelected(std::string_view kind) {
    if (!selected || designationFor(*selected)) return false;
    const Selection s = *selected;
    if (s.kind == "node") {
        const ResourceNode* n = nodeById(*this, s.id);
        if (n == nullptr || n->amount <= 0 || !canHarvestNode(n->kind)) return false;
        DesignationTarget t;
        t.node = n->id;
        t.x = n->x;
        t.z = n->z;
        t.baseY = n->baseY;
        addDesignation(kind, t);
    } else if (s.kind == "tree" || s.kind == "rock") {
        const SceneryItem* item = sceneryByKey(*this, s.kind == "tree", s.id);
        if (item == nullptr) return false;
        DesignationTarget t;
        t.ambient = s.id;
        t.ambientKind = s.kind == "tree" ? "tree" : "stone";
        t.x = item->x;
        t.z = item->z;
        t.baseY = item->baseY;
        addDesignation(kind, t);
    } else {
        return false;
    }
    // Reached only on success; the refusals above return early and keep the selection.
    clearSelection();
    return true;
}

bool Game::undesignateSelected() {
    if (!selected) return false;
    const Designation* d = designationFor(*selected);
    if (d == nullptr) return false;
    // `d` points into the list that undesignate erases from, so it must not be read after this
    // call.
    undesignate(d->id);
    clearSelection();
    return true;
}

bool Game::undesignate(int id) {
    // The settler working it (once settlers exist) drops the task and its reservation here.
    const auto it = std::find_if(designations.begin(), designations.end(),
                                 [id](const Designation& d) { return d.id == id; });
    if (it == designations.end()) return false;
    designations.erase(it);
    return true;
}

bool Game::desigValid(const Designation& d) const {
    if (d.onNode()) {
        // A rank lock makes the order invalid, but gcDesignations leaves it in the list, so it
        // counts again once the rank allows the kind.
        const ResourceNode* n = nodeById(*this, d.node);
        return n != nullptr && n->amount > 0 && canHarvestNode(n->kind);
    }
    if (d.onScenery()) return sceneryByKey(*this, d.ambientKind == "tree", d.ambient) != nullptr;
    return false;
}

std::string Game::desigKey(const Designation& d) const {
    if (d.onNode()) return "node:" + std::to_string(d.node);
    // Same half-metre rounding as decorKey: x = 1.2, z = -3.4 gives "desig:2,-7". Promotion
    // changes an order's key to the "node:" form.
    return "desig:" + std::to_string(static_cast<long long>(std::floor(d.x * 2 + 0.5))) + "," +
           std::to_string(static_cast<long long>(std::floor(d.z * 2 + 0.5)));
}

bool Game::promoteDecorToNode(int desigId) {
    const auto it = std::find_if(designations.begin(), designations.end(),
                                 [desigId](const Designation& d) { return d.id == desigId; });
    if (it == designations.end() || !it->onScenery()) return false;
    const bool tree = it->ambientKind == "tree";
    std::vector<SceneryItem>& list = tree ? trees : rocks;
    const auto item = std::find_if(list.begin(), list.end(), [&](const SceneryItem& s) {
        return decorKey(s.x, s.z) == it->ambient;
    });
    if (item == list.end()) return false;
    // Read before the erase, which invalidates `item`. `it` stays good, because spawnNode adds to
    // world.nodes and not to `designations`. No amount is passed below, so the node starts full,
    // with 20 wood or 30 stone.
    const double x = item->x, z = item->z;
    list.erase(item);
    const ResourceNode& n = spawnNode(tree ? "tree" : "stone", x, z);
    it->node = n.id;
    it->ambient = 0;
    it->ambientKind.clear();
    it->x = n.x;
    it->z = n.z;
    it->baseY = n.baseY;
    return true;
}

void Game::gcDesignations() {
    // Orders on scenery that vanished are left alone: they are simply never taken.
    for (std::size_t i = designations.size(); i-- > 0;) {
        const Designation& d = designations[i];
        if (!d.onNode()) continue;
        const ResourceNode* n = nodeById(*this, d.node);
        if (n == nullptr || n->amount <= 0) designations.erase(designations.begin() + i);
    }
}

} // namespace bramble
