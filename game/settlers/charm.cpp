// Settlement charm: decorations, path cells and buildings inside the first town hall's circle.
// The path cells are counted as they are laid and lifted (a town has thousands); the rest is a
// few hundred records, counted when the charm is read.
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace bramble::settlers {

namespace {

// Path cells stop adding at 36 (36 * 0.5 = 18) and buildings at 12 (12 * 2 = 24). Decorations have
// no cap.
constexpr double DECOR_SCORE = 3, PATH_SCORE = 0.5, MAX_PATHS = 18;
constexpr double BUILDING_SCORE = 2, MAX_BUILDINGS = 24;
constexpr std::string_view CHARM_DECOR[] = {"decor_flowerbed", "decor_bench",    "decor_lamp",
                                            "decor_bush",      "decor_fountain", "decor_picket"};

struct Circle {
    double x = 0, z = 0, r = 0;
    bool inside(double px, double pz) const { return std::hypot(px - x, pz - z) <= r; }
};

// Only the first town hall in the list counts. Empty when there is none or when its building
// record can't be found, which the caller must treat as "no charm".
std::optional<Circle> hallCircle(const Game& g) {
    if (g.buildings.townHalls.empty()) return std::nullopt;
    const Building* b = buildings::buildingById(g, g.buildings.townHalls.front().buildingId);
    if (b == nullptr) return std::nullopt;
    return Circle{b->x, b->z, buildings::townHallRadius(g)};
}

template <class List>
int countInside(const List& list, const Circle& c) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](const auto& r) { return c.inside(r.x, r.z); }));
}

} // namespace

// Rounds the sum once, not each part: 3 + 0.5 + 2 = 5.5 gives 6.
int CharmParts::total() const {
    return static_cast<int>(std::lround(decor + paths + buildings));
}

// Takes a mutable game because a read also refreshes the remembered circle and path count, and
// leaves the three parts in the needs state.
CharmParts charmParts(Game& g) {
    NeedsState& n = g.settlers.needs;
    const auto c = hallCircle(g);
    if (!c) {
        // A negative radius marks the path count as stale: charmPathChanged then ignores changes,
        // and the cells are counted anew once a circle exists again.
        n.charmRadius = -1;
        return {};
    }
    // Exact comparison of doubles works here because the remembered values are plain copies of the
    // ones compared.
    if (c->x != n.charmX || c->z != n.charmZ || c->r != n.charmRadius) {
        // A new or grown circle: the path cells inside it are counted afresh.
        n.charmX = c->x;
        n.charmZ = c->z;
        n.charmRadius = c->r;
        n.charmPathCells = 0;
        for (const Cell& cell : buildings::pathCellsInOrder(g))
            if (c->inside(cellToWorld(cell.cx), cellToWorld(cell.cz))) ++n.charmPathCells;
    }
    CharmParts parts;
    for (const DecorItem& d : g.buildings.decor)
        if (std::find(std::begin(CHARM_DECOR), std::end(CHARM_DECOR), d.key) !=
                std::end(CHARM_DECOR) &&
            c->inside(d.x, d.z))
            parts.decor += DECOR_SCORE;
    parts.paths = std::min(MAX_PATHS, PATH_SCORE * n.charmPathCells);
    int standing = countInside(g.housing.houses, *c) + countInside(g.settlers.posts, *c) +
                   countInside(g.production.producers, *c) + countInside(g.water.wells, *c);
    // Rain barrels share the reservoir list but earn no building points.
    for (const Reservoir& r : g.water.reservoirs)
        if (!r.rainBarrel && c->inside(r.x, r.z)) ++standing;
    // A storage is placed by its building, so one whose building is gone is skipped.
    for (const Storage& s : g.storage.storages)
        if (const Building* b = buildings::buildingById(g, s.buildingId);
            b && c->inside(b->x, b->z))
            ++standing;
    parts.buildings = std::min(MAX_BUILDINGS, BUILDING_SCORE * standing);
    n.charmDecor = parts.decor;
    n.charmPaths = parts.paths;
    n.charmBuildings = parts.buildings;
    return parts;
}

int charmScore(Game& g) {
    return charmParts(g).total();
}

// Keeps the count in step between full recounts. The test must match Circle::inside, border
// included, or a cell could be added by one and missed by the other.
void charmPathChanged(Game& g, int cx, int cz, int delta) {
    NeedsState& n = g.settlers.needs;
    if (n.charmRadius < 0) return; // counted afresh at the next read
    // Clamped so that lifting cells can't drive the count, and with it the path score, below zero.
    if (std::hypot(cellToWorld(cx) - n.charmX, cellToWorld(cz) - n.charmZ) <= n.charmRadius)
        n.charmPathCells = std::max(0, n.charmPathCells + delta);
}

} // namespace bramble::settlers
