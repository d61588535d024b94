// Standing orders: placing them from gather mode, the cards and the terraform tools, finding
// the one on a selected thing, cancelling (also from its marker), validity, clean-up, turning
// the nearest one into a settler's task, and the promotion of an ordered scenery tree or rock
// into a full node.
#include "game/settlers/designations.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/world/blocks.hpp"
#include "game/world/picking.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::settlers {

namespace {

// Keeps the list of standing orders and turns them into settlers' tasks. markDig and
// designateSelected check a target and add it through addDesignation; pickDesignation later takes
// the nearest valid order nobody else holds, reserves its key and fills in a Task. desigKey links
// an order to its reservation, so a change of target, as in promoteDecorToNode, has to come before
// the reserving. Cancelling and clean-up go through undesignate, which frees the settler at work
// on the order before erasing it. The list grows and shrinks, so an order is carried across such
// changes by id, not by pointer.
constexpr const char* CHOP_CONFIRM = "🪓 Marked for chopping — a settler will get to it.";
constexpr const char* MINE_CONFIRM = "⛏️ Marked for mining.";
constexpr const char* DIG_CONFIRM =
    "⛏️ Marked to dig — a settler will haul the block to storage.";
constexpr const char* PLACE_CONFIRM =
    "🧱 Marked to build — a settler will fetch the block and place it.";
constexpr const char* SURVEY_CONFIRM =
    "🔎 Survey marked — a settler will prospect what ore lies below.";

// The block world makes chunks on first reading; a read is logically const.
Block blockAt(const Game& g, int x, int y, int z) {
    return const_cast<VoxelWorld&>(g.world.voxel).block(x, y, z);
}

bool isAir(const Game& g, int x, int y, int z) {
    return blockAt(g, x, y, z) == Block::Air;
}

// One of the six faces must touch air. Water does not count, so a block enclosed by water and
// solid blocks cannot be dug.
bool exposed(const Game& g, int x, int y, int z) {
    return isAir(g, x + 1, y, z) || isAir(g, x - 1, y, z) || isAir(g, x, y + 1, z) ||
           isAir(g, x, y - 1, z) || isAir(g, x, y, z + 1) || isAir(g, x, y, z - 1);
}

bool solid(const Game& g, int x, int y, int z) {
    const Block b = blockAt(g, x, y, z);
    return b != Block::Air && b != Block::Water;
}

// A face neighbour is solid; the one below counts only above the deepest layers.
bool supported(const Game& g, int x, int y, int z) {
    // At y = -11 the block below still counts as support; at y = -12 it no longer does, and a side
    // or the top has to hold.
    return solid(g, x + 1, y, z) || solid(g, x - 1, y, z) || solid(g, x, y + 1, z) ||
           solid(g, x, y, z + 1) || solid(g, x, y, z - 1) || (y > -12 && solid(g, x, y - 1, z));
}

bool blockCellFree(const Game& g, const Designation& d) {
    // Only the column matters: an occupied cell rules out block orders at every height in it.
    return !g.world.occupiedCells.contains(blockToCell(d.bx), blockToCell(d.bz));
}

bool isBlockKind(std::string_view kind) {
    return kind == "dig" || kind == "place" || kind == "survey";
}

} // namespace

// An empty result means the kind cannot be placed, and desigValid, startTask and onToFetch rely on
// that. The views point at literals and stay valid.
std::string_view placeMaterial(int blockType) {
    switch (static_cast<Block>(blockType)) {
    case Block::Dirt:
        return "dirt";
    case Block::Sand:
        return "sand";
    case Block::Gravel:
        return "gravel";
    case Block::Stone:
        return "stone";
    default:
        return {};
    }
}

// Builds the order without an id or a place in the list, so that markDig can test it with
// desigValid before anything is stored.
Designation orderFor(std::string_view kind, const DesignationTarget& target) {
    Designation d;
    d.kind = std::string(kind);
    d.node = target.node;
    d.ambient = target.ambient;
    d.ambientKind = std::string(target.ambientKind);
    d.x = target.x;
    d.z = target.z;
    d.baseY = target.baseY;
    d.hasBlock = target.hasBlock;
    d.bx = target.bx;
    d.by = target.by;
    d.bz = target.bz;
    d.blockType = target.blockType;
    d.autoPost = target.autoPost;
    return d;
}

// Checks neither validity nor duplicates; that is up to the caller. The returned reference holds
// only until the list next changes.
Designation& addDesignation(Game& g, std::string_view kind, const DesignationTarget& target) {
    Designation d = orderFor(kind, target);
    d.id = g.settlers.nextDesigId++;
    g.settlers.designations.push_back(std::move(d));
    if (!target.silent) {
        g.outbox.sound("click");
        // Reads the parameter rather than d.kind, because `d` has been moved from by now.
        if (kind == "chop")
            g.toast(CHOP_CONFIRM);
        else if (kind == "mine")
            g.toast(MINE_CONFIRM);
        else if (kind == "dig")
            g.toast(DIG_CONFIRM);
        else if (kind == "place")
            g.toast(PLACE_CONFIRM);
        else if (kind == "survey")
            g.toast(SURVEY_CONFIRM);
    }
    return g.settlers.designations.back();
}

bool markDig(Game& g, const DesignationTarget& target) {
    // Any block order on the same block refuses the dig, including one to place or survey.
    for (const Designation& d : g.settlers.designations)
        if (d.hasBlock && d.bx == target.bx && d.by == target.by && d.bz == target.bz) return false;
    if (!desigValid(g, orderFor("dig", target))) return false;
    addDesignation(g, "dig", target);
    return true;
}

const Designation* designationFor(const Game& g, const Selection& s) {
    for (const Designation& d : g.settlers.designations) {
        if (s.kind == SelectionKind::Node && d.node == s.id) return &d;
        // Trees and rocks are keyed alike, so the kind has to match as well as the key. The test
        // for node 0 leaves out promoted orders, whose ambient key is cleared.
        if (d.node == 0 && d.ambient == s.id &&
            ((s.kind == SelectionKind::Tree && d.ambientKind == "tree") ||
             (s.kind == SelectionKind::Rock && d.ambientKind == "stone")))
            return &d;
    }
    return nullptr;
}

bool designateSelected(Game& g, std::string_view kind) {
    // One order per thing: a selection that already has one is refused, and the selection is
    // cleared only on success.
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

Designation* findDesignation(Game& g, int id) {
    for (Designation& d : g.settlers.designations)
        if (d.id == id) return &d;
    return nullptr;
}

bool undesignate(Game& g, int id) {
    const auto it = std::find_if(g.settlers.designations.begin(), g.settlers.designations.end(),
                                 [id](const Designation& d) { return d.id == id; });
    if (it == g.settlers.designations.end()) return false;
    // Computed while the order still exists, since the reservation is stored under this key and
    // not under the order's id.
    const TaskKey key = desigKey(*it);
    if (const int holder = reservedBy(g, key); holder != 0)
        if (Settler* s = findSettler(g, holder)) {
            // The holder stops only if its present task comes from this order. The check after it
            // releases a reservation it may hold without such a task.
            if (s->hasTask && s->task.desig == id) abandonTask(g, *s);
            if (s->reservedCell == key) releaseReservation(g, *s);
        }
    // Also clears an entry whose holder is no longer in the roster.
    g.settlers.reserved.erase(key);
    if (g.settlers.hoveredMarker == id) g.settlers.hoveredMarker = 0;
    // The settler above may have dropped the order's list entry already (it never does today,
    // but erase by id rather than by a possibly moved iterator).
    std::erase_if(g.settlers.designations, [id](const Designation& d) { return d.id == id; });
    return true;
}

bool desigValid(const Game& g, const Designation& d, const Settler* holder) {
    if (d.kind == "survey")
        return !g.world.occupiedCells.contains(worldToCell(d.x), worldToCell(d.z)) &&
               (!d.hasBlock || blockCellFree(g, d));
    if (d.kind == "dig" || d.kind == "place") {
        // Until the block world is ready no dig or place order is valid, so none is handed out on
        // blocks that cannot be judged yet.
        if (!d.hasBlock || !g.worldReady || !blockCellFree(g, d)) return false;
        if (d.kind == "dig") return !isAir(g, d.bx, d.by, d.bz) && exposed(g, d.bx, d.by, d.bz);
        const std::string_view mat = placeMaterial(d.blockType);
        if (mat.empty() || !isAir(g, d.bx, d.by, d.bz) || !supported(g, d.bx, d.by, d.bz))
            return false;
        // The carrier counts because fetching the last unit leaves the stock at 0; without this
        // exception the order would turn invalid in the hands of the settler bringing the block.
        return economy::stockOf(g, mat) >= 1 || (holder != nullptr && holder->carrying == mat);
    }
    if (d.onNode()) {
        const ResourceNode* n = nodeById(g, d.node);
        return n != nullptr && n->amount > 0 && g.canHarvestNode(n->kind);
    }
    if (d.onScenery()) return sceneryByKey(g, d.ambientKind == "tree", d.ambient) != nullptr;
    return false;
}

TaskKey desigKey(const Designation& d) {
    if (isBlockKind(d.kind) && d.hasBlock) return TaskKey::block(d.bx, d.by, d.bz);
    if (d.onNode()) return TaskKey::node(d.node);
    // Rounded to half metres: x = 3.3 gives floor(7.1) = 7 and x = -1.2 gives floor(-1.9) = -2.
    // With floor, negative coordinates round the same way as positive ones.
    return TaskKey::scenery(static_cast<int>(std::floor(d.x * 2 + 0.5)),
                            static_cast<int>(std::floor(d.z * 2 + 0.5)));
}

std::array<double, 2> blockStandPoint(const Game& g, int bx, int by, int bz) {
    static constexpr int DIRS[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const int cellX = blockToCell(bx), cellZ = blockToCell(bz);
    double best = std::numeric_limits<double>::infinity();
    // The neighbour on the -z side, kept as the answer if the loop below skips all four.
    std::array<double, 2> at{bx + 0.5, bz - 0.5};
    for (const auto& d : DIRS) {
        const double px = bx + d[0] + 0.5, pz = bz + d[1] + 0.5;
        // Neighbours in the block's own cell are skipped, so the settler stands outside the cell
        // being changed.
        if (worldToCell(px) == cellX && worldToCell(pz) == cellZ) continue;
        // Prefers ground level with the block: for by = 4, ground at 4 beats ground at 5 or 7. On
        // a tie the earlier direction stays.
        const double gap = std::abs(g.heightAt(px, pz) - by);
        if (gap < best) {
            best = gap;
            at = {px, pz};
        }
    }
    return at;
}

bool pickDesignation(Game& g, Settler& s, Task& out) {
    Designation* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (Designation& d : g.settlers.designations) {
        const TaskKey key = desigKey(d);
        const int holder = reservedBy(g, key);
        // A reservation of the settler's own does not count against it, so it can take its order
        // up again.
        if (holder != 0 && holder != s.id) continue;
        if (isUnreachable(g, key) || !desigValid(g, d, &s)) continue;
        const double dist = std::hypot(d.x - s.x, d.z - s.z);
        if (dist < bestD) {
            bestD = dist;
            best = &d;
        }
    }
    if (best == nullptr) return false;
    const int id = best->id;
    // Scenery becomes a node only when somebody takes the order. This changes the order's position
    // and key, so it is looked up again and reserved only afterwards. If the tree or rock is gone,
    // this pick ends without trying another order.
    if (best->onScenery() && !promoteDecorToNode(g, id)) return false;
    Designation& d = *findDesignation(g, id);
    reserveCell(g, s, desigKey(d));
    out = Task{};
    out.id = g.settlers.nextTaskId++;
    out.x = d.x;
    out.z = d.z;
    out.reservedBy = s.id;
    out.desig = d.id;
    if (isBlockKind(d.kind)) {
        out.type = d.kind == "survey" ? TaskType::Survey : TaskType::Terraform;
        out.priority = d.kind == "survey" ? 5 : 6;
        // Cells are 2 m wide and centred on even coordinates: x from 3 up to just under 5 gives
        // cell 2.
        out.cx = static_cast<int>(std::floor(d.x / 2 + 0.5));
        out.cz = static_cast<int>(std::floor(d.z / 2 + 0.5));
        out.hasBlock = d.hasBlock;
        out.block = {d.bx, d.by, d.bz};
        out.blockType = d.blockType;
    } else {
        out.type = TaskType::Gather;
        out.priority = 6;
        out.node = d.node;
    }
    return true;
}

void setHoveredMarker(Game& g, int desigId) {
    // An id that is not in the list is stored as 0, so a marker whose order is gone cannot be
    // clicked.
    g.settlers.hoveredMarker = findDesignation(g, desigId) != nullptr ? desigId : 0;
}

bool clickHoveredMarker(Game& g) {
    const int id = g.settlers.hoveredMarker;
    // undesignate also resets the hovered marker, so a second click on the same spot cancels
    // nothing more.
    if (id == 0 || !undesignate(g, id)) return false;
    g.outbox.sound("click");
    g.toast("✖ Order cancelled");
    return true;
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
    // Copied first, because erasing the item ends the iterator. The decoration leaves its list
    // before the node appears, so the two never stand there together.
    const double x = item->x, z = item->z;
    list.erase(item);
    const ResourceNode& n = g.spawnNode(tree ? "tree" : "stone", x, z);
    // From here the order names a node: clearing the key and kind makes onScenery false, so it is
    // not promoted twice. The position comes from the node, which keeps the marker on it wherever
    // spawnNode put it.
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
        bool drop = false;
        if (d.kind == "dig" && d.hasBlock) {
            // Dropped once the block is gone. One that is merely buried or built over stays in the
            // list and can become valid again.
            drop = g.worldReady && isAir(g, d.bx, d.by, d.bz);
        } else if (d.kind == "place" && d.hasBlock) {
            // A shortage of material is no reason to drop the order; it waits until there is
            // stock.
            drop = g.worldReady && (!isAir(g, d.bx, d.by, d.bz) || !supported(g, d.bx, d.by, d.bz));
        } else if (d.kind == "survey") {
            drop = !desigValid(g, d);
        } else if (d.onNode()) {
            const ResourceNode* n = nodeById(g, d.node);
            // Only a missing or used-up node ends the order. One that may not be harvested at
            // present keeps it.
            drop = n == nullptr || n->amount <= 0;
        }
        if (drop) undesignate(g, d.id);
    }
}

} // namespace bramble::settlers
