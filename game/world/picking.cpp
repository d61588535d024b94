// Picking and object boxes. The shapes only need to be close to what is drawn: a click within
// the silhouette selects, and the ring and card sit around the object. Heights follow the
// models: node and scenery trees are about 3 m tall before their scale, rock outcrops 1.6 m,
// the quarry face 2.4 m, scenery rocks 0.55 m (small) and 0.95 m (large).
#include "game/world/picking.hpp"

#include "game/world/ray_shapes.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

#include <cmath>
#include <limits>

namespace bramble {

namespace {

constexpr double PLOT_HALF = 0.96;      // the soil slab is 0.96 of a 2 m cell
constexpr double PLOT_TOP = 0.25;       // slab top above the ground
constexpr double PLOT_BOTTOM = 0.05;    // and its foot below, so a flat ray still meets it
constexpr double BUILDING_PICK_H = 3.2; // a storey and a roof above a building's base

double petHeight(std::string_view kind) {
    for (const PetSpec& p : PET_SPECS)
        if (p.kind == kind) return p.height;
    return 0.4;
}

// Keeps the nearest hit; list order decides ties because only a strictly nearer hit wins.
struct Nearest {
    std::optional<Selection> sel;
    double t = std::numeric_limits<double>::infinity();
    void offer(std::optional<double> hit, SelectionKind kind, std::int64_t id) {
        if (hit && *hit < t) {
            t = *hit;
            sel = Selection{kind, id};
        }
    }
};

} // namespace

PickCylinder nodeShape(const ResourceNode& n) {
    const NodeKindDef* def = findNodeKind(n.kind);
    const double scale = def ? def->scale : 1.0;
    double height = 1.6 * scale;
    if (n.kind == "tree" || n.kind == "hardwood")
        height = 3.0 * scale;
    else if (n.kind == "berrybush")
        height = 1.2 * scale;
    else if (n.kind == "quarry")
        height = 2.4 * scale;
    else if (n.max > 0) // worked outcrops shrink with what is left
        height *= 0.65 + 0.35 * std::clamp(n.amount / n.max, 0.0, 1.0);
    return {n.x, n.z, n.baseY, def ? def->obstacle : 1.0, height};
}

PickCylinder sceneryTreeShape(const SceneryItem& t) {
    return {t.x, t.z, t.baseY, 0.75 * t.scale, 3.0 * t.scale};
}

PickCylinder sceneryRockShape(const SceneryItem& r) {
    return {r.x, r.z, r.baseY, (r.large ? 0.65 : 0.45) * r.scale,
            (r.large ? 0.95 : 0.55) * r.scale};
}

PickCylinder critterShape(const Critter& c) {
    const double h = petHeight(c.kind);
    return {c.x, c.z, c.y, std::max(0.2, 0.8 * h), h};
}

// A settler's pick shape: a little wider than the figure, as tall as it is drawn (the model
// stands 1.45 m before its scale).
PickCylinder settlerShape(const Settler& s) {
    const double h = 1.45 * s.restScale;
    return {s.x, s.z, s.y, std::max(0.35, 0.45 * h), h};
}

ObjectBox plotSlab(const Plot& p) {
    return {p.x - PLOT_HALF, p.baseY - PLOT_BOTTOM, p.z - PLOT_HALF,
            p.x + PLOT_HALF, p.baseY + PLOT_TOP,    p.z + PLOT_HALF};
}

ObjectBox boxOf(const PickCylinder& c) {
    return {c.x - c.radius, c.y0, c.z - c.radius, c.x + c.radius, c.y0 + c.height, c.z + c.radius};
}

std::optional<double> rayHitsCylinder(const PickCylinder& c, const Point3& o, const Point3& d) {
    return rayHitsUprightCylinder(c.x, c.z, c.y0, c.radius, c.height, o, d);
}

std::optional<double> rayHitsBox(const ObjectBox& b, const Point3& o, const Point3& d) {
    double lo = 0, hi = std::numeric_limits<double>::infinity();
    const double mins[3] = {b.minX, b.minY, b.minZ}, maxs[3] = {b.maxX, b.maxY, b.maxZ};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-18) {
            if (o[i] < mins[i] || o[i] > maxs[i]) return std::nullopt;
            continue;
        }
        double t0 = (mins[i] - o[i]) / d[i], t1 = (maxs[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return std::nullopt;
    }
    return lo;
}

// A building's or site's box: its cells, from its base up to about a storey and a roof.
ObjectBox buildingBox(const Placed& b) {
    return buildings::footprintBox(b, BUILDING_PICK_H);
}

std::optional<Selection> pickAt(const Game& g, Point3 o, Point3 d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    for (double& v : d) v /= len;
    Nearest best;
    for (const Plot& p : g.farm.plots)
        best.offer(rayHitsBox(plotSlab(p), o, d), SelectionKind::Plot, packCell(p.cx, p.cz));
    for (const ResourceNode& n : g.world.nodes)
        best.offer(rayHitsCylinder(nodeShape(n), o, d), SelectionKind::Node, n.id);
    for (const SceneryItem& t : g.world.trees)
        best.offer(rayHitsCylinder(sceneryTreeShape(t), o, d), SelectionKind::Tree,
                   decorKey(t.x, t.z));
    for (const SceneryItem& r : g.world.rocks)
        best.offer(rayHitsCylinder(sceneryRockShape(r), o, d), SelectionKind::Rock,
                   decorKey(r.x, r.z));
    for (const Building& b : g.buildings.finished)
        if (!b.cells.empty())
            best.offer(rayHitsBox(buildingBox(b), o, d), SelectionKind::Building, b.id);
    for (const Site& s : g.buildings.sites)
        if (!s.cells.empty())
            best.offer(rayHitsBox(buildingBox(s), o, d), SelectionKind::Site, s.id);
    for (std::size_t i = 0; i < g.world.critters.size(); ++i)
        best.offer(rayHitsCylinder(critterShape(g.world.critters[i]), o, d), SelectionKind::Animal,
                   static_cast<std::int64_t>(i));
    for (const Settler& s : g.settlers.workers)
        if (!s.hidden)
            best.offer(rayHitsCylinder(settlerShape(s), o, d), SelectionKind::Settler, s.id);
    return best.sel;
}

const ResourceNode* nodeById(const Game& g, std::int64_t id) {
    for (const ResourceNode& n : g.world.nodes)
        if (n.id == id) return &n;
    return nullptr;
}

const SceneryItem* sceneryByKey(const Game& g, bool tree, std::int64_t key) {
    for (const SceneryItem& s : tree ? g.world.trees : g.world.rocks)
        if (decorKey(s.x, s.z) == key) return &s;
    return nullptr;
}

const Plot* plotByKey(const Game& g, std::int64_t key) {
    const Cell c = unpackCell(key);
    if (!g.farm.plotCells.contains(c.cx, c.cz)) return nullptr;
    for (const Plot& p : g.farm.plots)
        if (p.cx == c.cx && p.cz == c.cz) return &p;
    return nullptr;
}

const Critter* critterByIndex(const Game& g, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(g.world.critters.size())) return nullptr;
    return &g.world.critters[static_cast<std::size_t>(index)];
}

const Building* buildingWithId(const Game& g, std::int64_t id) {
    for (const Building& b : g.buildings.finished)
        if (b.id == id) return &b;
    return nullptr;
}

std::optional<ObjectBox> Game::objectBounds(const Selection& s) const {
    if (s.kind == SelectionKind::Plot) {
        const Plot* p = plotByKey(*this, s.id);
        if (p == nullptr) return std::nullopt;
        ObjectBox b = plotSlab(*p);
        // A growing crop or sapling stands on the slab; the card goes above it.
        if (p->planted()) b.maxY += (isTree(p->cropType) ? 3.0 : 0.9) * std::max(0.3, p->growth);
        return b;
    }
    if (s.kind == SelectionKind::Node) {
        const ResourceNode* n = nodeById(*this, s.id);
        if (n == nullptr) return std::nullopt;
        return boxOf(nodeShape(*n));
    }
    if (s.kind == SelectionKind::Tree || s.kind == SelectionKind::Rock) {
        const bool tree = s.kind == SelectionKind::Tree;
        const SceneryItem* item = sceneryByKey(*this, tree, s.id);
        if (item == nullptr) return std::nullopt;
        return boxOf(tree ? sceneryTreeShape(*item) : sceneryRockShape(*item));
    }
    if (s.kind == SelectionKind::Forest) {
        if (s.id < 0 || s.id >= static_cast<std::int64_t>(world.forest.size())) return std::nullopt;
        const ForestTree& t = world.forest.trees()[static_cast<std::size_t>(s.id)];
        if (!t.alive) return std::nullopt;
        const TreeBounds tb = forestTreeBounds(t);
        return boxOf({t.x, t.z, t.y, tb.radius, tb.height});
    }
    if (s.kind == SelectionKind::Animal) {
        const Critter* c = critterByIndex(*this, s.id);
        if (c == nullptr) return std::nullopt;
        return boxOf(critterShape(*c));
    }
    if (s.kind == SelectionKind::Building) {
        const Building* b = buildingWithId(*this, s.id);
        if (b == nullptr || b->cells.empty()) return std::nullopt;
        return buildingBox(*b);
    }
    if (s.kind == SelectionKind::Site) {
        const Site* site = buildings::siteById(*this, static_cast<int>(s.id));
        if (site == nullptr || site->cells.empty()) return std::nullopt;
        return buildingBox(*site);
    }
    if (s.kind == SelectionKind::Settler) {
        for (const Settler& w : settlers.workers)
            if (w.id == s.id) return boxOf(settlerShape(w));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace bramble
