// Standing chop and mine orders: placing them from gather mode and the cards, finding the one on
// a selected thing, cancelling, validity, and the promotion of an ordered scenery tree or rock
// into a full node. Settlers will take them up through the task generator; until they exist
// the orders simply wait.
#include "game/core/game.hpp"
#include "game/world/picking.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::settlers {

namespace {

constexpr const char* CHOP_CONFIRM = "🪓 Marked for chopping — a settler will get to it.";
constexpr const char* MINE_CONFIRM = "⛏️ Marked for mining.";

} // namespace

Designation& addDesignation(Game& g, std::string_view kind, const DesignationTarget& target) {
    Designation d;
    d.id = g.settlers.nextDesigId++;
    d.kind = std::string(kind);
    d.node = target.node;
    d.ambient = target.ambient;
    d.ambientKind = std::string(target.ambientKind);
    d.x = target.x;
    d.z = target.z;
    d.baseY = target.baseY;
    g.settlers.designations.push_back(std::move(d));
    if (!target.silent) {
        g.outbox.sound("click");
        if (kind == "chop")
            g.toast(CHOP_CONFIRM);
        else if (kind == "mine")
            g.toast(MINE_CONFIRM);
    }
    return g.settlers.designations.back();
}

const Designation* designationFor(const Game& g, const Selection& s) {
    for (const Designation& d : g.settlers.designations) {
        if (s.kind == SelectionKind::Node && d.node == s.id) return &d;
        if (d.node == 0 && d.ambient == s.id &&
            ((s.kind == SelectionKind::Tree && d.ambientKind == "tree") ||
             (s.kind == SelectionKind::Rock && d.ambientKind == "stone")))
            return &d;
    }
    return nullptr;
}

bool designateSelected(Game& g, std::string_view kind) {
    if (!g.selected || designationFor(g, *g.selected)) return false;
    const Selection s = *g.selected;
    if (s.kind == SelectionKind::Node) {
        const ResourceNode* n = nodeById(g, s.id);
        if (n == nullptr || n->amount <= 0 || !g.canHarvestNode(n->kind)) return false;
        DesignationTarget t;
        t.node = n->id;
        t.x = n->x;
        t.z = n->z;
        t.baseY = n->baseY;
        addDesignation(g, kind, t);
    } else if (s.kind == SelectionKind::Tree || s.kind == SelectionKind::Rock) {
        const SceneryItem* item = sceneryByKey(g, s.kind == SelectionKind::Tree, s.id);
        if (item == nullptr) return false;
        DesignationTarget t;
        t.ambient = s.id;
        t.ambientKind = s.kind == SelectionKind::Tree ? "tree" : "stone";
        t.x = item->x;
        t.z = item->z;
        t.baseY = item->baseY;
        addDesignation(g, kind, t);
    } else {
        return false;
    }
    g.clearSelection();
    return true;
}

bool undesignateSelected(Game& g) {
    if (!g.selected) return false;
    const Designation* d = designationFor(g, *g.selected);
    if (d == nullptr) return false;
    undesignate(g, d->id);
    g.clearSelection();
    return true;
}

bool undesignate(Game& g, int id) {
    // The settler working it (once settlers exist) drops the task and its reservation here.
    const auto it = std::find_if(g.settlers.designations.begin(), g.settlers.designations.end(),
                                 [id](const Designation& d) { return d.id == id; });
    if (it == g.settlers.designations.end()) return false;
    g.settlers.designations.erase(it);
    return true;
}

bool desigValid(const Game& g, const Designation& d) {
    if (d.onNode()) {
        const ResourceNode* n = nodeById(g, d.node);
        return n != nullptr && n->amount > 0 && g.canHarvestNode(n->kind);
    }
    if (d.onScenery()) return sceneryByKey(g, d.ambientKind == "tree", d.ambient) != nullptr;
    return false;
}

std::string desigKey(const Designation& d) {
    if (d.onNode()) return "node:" + std::to_string(d.node);
    return "desig:" + std::to_string(static_cast<long long>(std::floor(d.x * 2 + 0.5))) + "," +
           std::to_string(static_cast<long long>(std::floor(d.z * 2 + 0.5)));
}

bool promoteDecorToNode(Game& g, int desigId) {
    const auto it = std::find_if(g.settlers.designations.begin(), g.settlers.designations.end(),
                                 [desigId](const Designation& d) { return d.id == desigId; });
    if (it == g.settlers.designations.end() || !it->onScenery()) return false;
    const bool tree = it->ambientKind == "tree";
    std::vector<SceneryItem>& list = tree ? g.world.trees : g.world.rocks;
    const auto item = std::find_if(list.begin(), list.end(), [&](const SceneryItem& s) {
        return decorKey(s.x, s.z) == it->ambient;
    });
    if (item == list.end()) return false;
    const double x = item->x, z = item->z;
    list.erase(item);
    const ResourceNode& n = g.spawnNode(tree ? "tree" : "stone", x, z);
    it->node = n.id;
    it->ambient = 0;
    it->ambientKind.clear();
    it->x = n.x;
    it->z = n.z;
    it->baseY = n.baseY;
    return true;
}

void gcDesignations(Game& g) {
    // Orders on scenery that vanished are left alone: they are simply never taken.
    for (std::size_t i = g.settlers.designations.size(); i-- > 0;) {
        const Designation& d = g.settlers.designations[i];
        if (!d.onNode()) continue;
        const ResourceNode* n = nodeById(g, d.node);
        if (n == nullptr || n->amount <= 0)
            g.settlers.designations.erase(g.settlers.designations.begin() + i);
    }
}

} // namespace bramble::settlers
