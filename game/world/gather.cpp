// The player's gather mode: what the pointer is over (green when it can be gathered, red when
// not), and the click. Scenery inside the home ring is felled or mined on the spot for a few
// units; beyond it, and for any forest tree, a settler is ordered out, which needs a path (or
// terraformed ground) nearby so the settler can get there.
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"
#include "game/world/picking.hpp"
#include "game/world/raycast.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble {

namespace {

constexpr double SCENERY_CLICK_R = 1.5; // gatherAtPoint: scenery this close to the point
constexpr double TREE_PLOT_REACH = 1.0; // a click this close (x and z) to a tree plot
constexpr double FLOAT_LIFT = 2.2;      // floating texts start this high above the ground

constexpr const char* PATH_FLOAT = "🚫 Too far from a path";
// clang-format off
constexpr const char* PATH_TOAST = "🚫 Too far from a path — extend a 🛤 Path toward it "
                                   "(Build → Paths; 🌉 Bridge crosses water, 🪜 Stairs climb cliffs).";
// clang-format on
constexpr const char* CHOP_ORDERED =
    "🪓 Ordered: a settler will fell it — the logs get hauled home.";
constexpr const char* HARDWOOD_ORDERED =
    "🪓 Ordered: a settler will fell it — highland timber yields 🌳 Hardwood.";
constexpr const char* MINE_ORDERED = "⛏️ Ordered: a settler will mine it.";
constexpr const char* ALREADY_ORDERED = "Already ordered — a settler is on the way.";
constexpr const char* NOTHING_HERE = "Hover a 🌳 tree or 🪨 rock to gather it";

// A ray's direction of unit length, or nothing for a degenerate one.
std::optional<Point3> unitDir(Point3 d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    for (double& v : d) v /= len;
    return d;
}

// The nearest scenery tree or rock under the ray, else the forest tree it meets first.
std::optional<Selection> gatherTargetUnder(const Game& g, const Point3& o, const Point3& d) {
    std::optional<Selection> best;
    double bestT = std::numeric_limits<double>::infinity();
    for (const SceneryItem& t : g.world.trees)
        if (const auto hit = rayHitsCylinder(sceneryTreeShape(t), o, d); hit && *hit < bestT) {
            bestT = *hit;
            best = Selection{SelectionKind::Tree, decorKey(t.x, t.z)};
        }
    for (const SceneryItem& r : g.world.rocks)
        if (const auto hit = rayHitsCylinder(sceneryRockShape(r), o, d); hit && *hit < bestT) {
            bestT = *hit;
            best = Selection{SelectionKind::Rock, decorKey(r.x, r.z)};
        }
    if (best) return best;
    if (const auto idx = g.world.forest.pickTree(o, d))
        return Selection{SelectionKind::Forest, *idx};
    return std::nullopt;
}

// The nearest living forest tree within `within` metres of a ground point.
std::optional<std::uint32_t> forestTreeNear(const Forest& f, double x, double z, double within) {
    const int sx = Forest::squareIndexOf(x), sz = Forest::squareIndexOf(z);
    if (sx < 0 || sz < 0) return std::nullopt;
    std::optional<std::uint32_t> best;
    double bestD2 = within * within;
    // A tree near a square's border is listed in every square its crown reaches, so the
    // point's own square holds every tree close enough to matter.
    for (std::uint32_t i : f.square(sx, sz)) {
        const ForestTree& t = f.trees()[i];
        if (!t.alive) continue;
        const double dx = t.x - x, dz = t.z - z, d2 = dx * dx + dz * dz;
        if (d2 < bestD2 || (d2 == bestD2 && best && i < *best)) {
            bestD2 = d2;
            best = i;
        }
    }
    return best;
}

} // namespace

std::array<double, 2> Game::gatherHome() const {
    // Later districts' halls do not move it: home is where the settlement was founded.
    if (!buildings.townHalls.empty())
        if (const Building* b =
                buildings::buildingById(*this, buildings.townHalls.front().buildingId))
            return {b->x, b->z};
    return {0.0, 0.0};
}

bool Game::nearPathCell(int cx, int cz, int n) const {
    for (int dz = -n; dz <= n; ++dz)
        for (int dx = -n; dx <= n; ++dx)
            if (world.pathCells.contains(cx + dx, cz + dz) ||
                world.terraLevelOverride.contains(cx + dx, cz + dz))
                return true;
    return false;
}

namespace {

// Whether a target can be gathered now: scenery inside the home ring always, anything else
// only near a path.
bool gatherable(const Game& g, const Selection& s) {
    if (s.kind == SelectionKind::Forest) {
        if (s.id < 0 || s.id >= static_cast<std::int64_t>(g.world.forest.size())) return false;
        const ForestTree& t = g.world.forest.trees()[static_cast<std::size_t>(s.id)];
        return g.nearPathCell(worldToCell(t.x), worldToCell(t.z));
    }
    const SceneryItem* item = sceneryByKey(g, s.kind == SelectionKind::Tree, s.id);
    if (item == nullptr) return false;
    const auto home = g.gatherHome();
    if (std::hypot(item->x - home[0], item->z - home[1]) <= HOME_GATHER_R) return true;
    return g.nearPathCell(worldToCell(item->x), worldToCell(item->z));
}

} // namespace

void Game::updateGatherHover(std::array<double, 3> origin, std::array<double, 3> dir) {
    const auto d = unitDir(dir);
    const auto target =
        (mode.gatherMode && d) ? gatherTargetUnder(*this, origin, *d) : std::nullopt;
    if (!target) {
        gatherHover.reset();
        return;
    }
    gatherHover = GatherHover{*target, gatherable(*this, *target)};
}

namespace {

// Felling or mining by hand, or the order beyond the ring; shared by the pointer and the point.
bool gatherScenery(Game& g, bool tree, std::int64_t key) {
    std::vector<SceneryItem>& list = tree ? g.world.trees : g.world.rocks;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [key](const SceneryItem& s) { return decorKey(s.x, s.z) == key; });
    if (it == list.end()) return false;
    const SceneryItem item = *it;
    const auto home = g.gatherHome();
    const double fy = item.baseY + FLOAT_LIFT;
    if (std::hypot(item.x - home[0], item.z - home[1]) <= HOME_GATHER_R) {
        list.erase(it);
        g.world.removedDecor.insert(key);
        const Selection self{tree ? SelectionKind::Tree : SelectionKind::Rock, key};
        if (const Designation* d = settlers::designationFor(g, self))
            settlers::undesignate(g, d->id);
        if (g.selected == self) g.clearSelection();
        const int n = tree ? PLAYER_WOOD_YIELD : PLAYER_STONE_YIELD;
        const std::string count = std::to_string(n);
        if (tree) {
            g.economy.inventory.add("wood", n);
            g.floatText(item.x, fy, item.z, "+" + count + "🪵");
            g.toast("🪵 Chopped a tree (+" + count + " Wood)");
        } else {
            g.economy.inventory.add("stone", n);
            g.floatText(item.x, fy, item.z, "+" + count + "🪨");
            g.toast("🪨 Mined a rock (+" + count + " Stone)");
        }
        g.outbox.burst("chips", item.x, item.z);
        g.autosave("gather");
        g.outbox.narrator("gather");
        return true;
    }
    if (!g.nearPathCell(worldToCell(item.x), worldToCell(item.z))) {
        g.floatText(item.x, fy, item.z, PATH_FLOAT);
        g.toast(PATH_TOAST);
        return false;
    }
    if (settlers::designationFor(g, {tree ? SelectionKind::Tree : SelectionKind::Rock, key})) {
        g.toast(ALREADY_ORDERED);
        return false;
    }
    DesignationTarget t;
    t.ambient = key;
    t.ambientKind = tree ? "tree" : "stone";
    t.x = item.x;
    t.z = item.z;
    t.baseY = item.baseY;
    t.silent = true;
    settlers::addDesignation(g, tree ? "chop" : "mine", t);
    g.toast(tree ? CHOP_ORDERED : MINE_ORDERED);
    g.outbox.narrator("gather");
    return true;
}

// A forest tree becomes a full node with a chop order on it; highland trees are hardwood.
bool gatherForest(Game& g, std::uint32_t index) {
    if (index >= g.world.forest.size()) return false;
    const ForestTree t = g.world.forest.trees()[index];
    if (!t.alive) return false;
    if (!g.nearPathCell(worldToCell(t.x), worldToCell(t.z))) {
        g.floatText(t.x, t.y + FLOAT_LIFT, t.z, PATH_FLOAT);
        g.toast(PATH_TOAST);
        return false;
    }
    // Only this tree: nothing else stands at its exact spot.
    if (!g.world.forest.removeTreeAt(t.x, t.z, 1e-3)) return false;
    const bool hardwood = g.biomeAt(t.x, t.z) >= 2;
    const ResourceNode& n = g.spawnNode(hardwood ? "hardwood" : "tree", t.x, t.z);
    DesignationTarget target;
    target.node = n.id;
    target.x = n.x;
    target.z = n.z;
    target.baseY = n.baseY;
    target.silent = true;
    settlers::addDesignation(g, "chop", target);
    g.toast(hardwood ? HARDWOOD_ORDERED : CHOP_ORDERED);
    g.outbox.narrator("gather");
    return true;
}

// Nothing gatherable was hit: a tree plot under the point is felled when mature.
bool gatherTreePlot(Game& g, double x, double z) {
    for (Plot& p : g.farm.plots) {
        if (std::abs(p.x - x) > TREE_PLOT_REACH || std::abs(p.z - z) > TREE_PLOT_REACH) continue;
        if (!isTree(p.cropType)) continue;
        if (p.ready) {
            if (!g.manualHarvest(p.cx, p.cz)) return false;
            g.outbox.narrator("gather");
            return true;
        }
        const CropDef* c = findCrop(p.cropType);
        g.toast("🌱 " + (c ? std::string(c->name) : std::string("This tree")) +
                " is still growing — it's felled for 🪵 wood once mature.");
        return false;
    }
    g.toast(NOTHING_HERE);
    return false;
}

bool gatherTarget(Game& g, const Selection& s) {
    if (s.kind == SelectionKind::Forest) return gatherForest(g, static_cast<std::uint32_t>(s.id));
    return gatherScenery(g, s.kind == SelectionKind::Tree, s.id);
}

} // namespace

bool Game::gatherAt(std::array<double, 3> origin, std::array<double, 3> dir) {
    const auto d = unitDir(dir);
    if (!d) return false;
    if (const auto target = gatherTargetUnder(*this, origin, *d))
        return gatherTarget(*this, *target);
    // The ground point: the block face the ray meets, else the plane at height 0.
    double x = 0, z = 0;
    if (const auto hit = raycastGround(world.voxel, origin, *d)) {
        x = hit->point[0];
        z = hit->point[2];
    } else if ((*d)[1] < -1e-9) {
        const double s = -origin[1] / (*d)[1];
        x = origin[0] + s * (*d)[0];
        z = origin[2] + s * (*d)[2];
    } else {
        toast(NOTHING_HERE);
        return false;
    }
    return gatherTreePlot(*this, x, z);
}

bool Game::gatherAtPoint(double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    std::optional<Selection> best;
    double bestD2 = SCENERY_CLICK_R * SCENERY_CLICK_R;
    auto consider = [&](const std::vector<SceneryItem>& list, SelectionKind kind) {
        for (const SceneryItem& s : list) {
            const double dx = s.x - x, dz = s.z - z, d2 = dx * dx + dz * dz;
            if (d2 < bestD2) {
                bestD2 = d2;
                best = Selection{kind, decorKey(s.x, s.z)};
            }
        }
    };
    consider(world.trees, SelectionKind::Tree);
    consider(world.rocks, SelectionKind::Rock);
    if (best) return gatherTarget(*this, *best);
    if (const auto idx = forestTreeNear(world.forest, x, z, SCENERY_CLICK_R))
        return gatherForest(*this, *idx);
    return gatherTreePlot(*this, x, z);
}

} // namespace bramble
