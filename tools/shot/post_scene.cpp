// Posts and orders laid through the game's own operations, for the pictures.
#include "tools/shot/post_scene.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bramble {

namespace {

// Seconds of the bounce left near its first, tallest stretch.
constexpr double BOUNCE_PEAK_LEFT = 1.15;

} // namespace

// Each candidate cell gets a real placement attempt, working outward from (cx, cz) in square rings
// up to four cells away, 81 cells at most. The first construction site that results has its needs
// delivered and is finished on the spot.
int placeFinished(Game& g, const BuildDef& def, int cx, int cz) {
    for (int ring = 0; ring <= 4; ++ring)
        for (int dz = -ring; dz <= ring; ++dz)
            for (int dx = -ring; dx <= ring; ++dx) {
                // Keeps only the border of the ring, since the inner cells were tried in earlier
                // rings. At ring 2, (1, 2) passes, while (1, 1) is skipped because ring 1 already
                // tried it.
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const auto r = buildings::commitBuildAt(g, def, cx + dx, cz + dz, 0);
                if (!r.placed || r.kind != OwnerKind::Site) continue;
                Site* site = buildings::findSite(g, r.id);
                if (site == nullptr) return 0;
                for (const auto& [m, n] : site->need) buildings::deliverToSite(g, *site, m, n);
                return buildings::finishConstruction(g, r.id);
            }
    return 0;
}

namespace {

// Orders of `kind` on the three nodes of its job nearest (x, z); the nearest order's id.
int placeOrders(Game& g, const std::string& kind, double x, double z) {
    // Every kind other than "chop" means mining here; layPostScene lets only "chop" and "mine"
    // through.
    const NodeJob job = kind == "chop" ? NodeJob::Lumber : NodeJob::Mining;
    std::vector<const ResourceNode*> nodes = g.nodesInRadius(job, x, z, 60);
    std::sort(nodes.begin(), nodes.end(), [&](const ResourceNode* a, const ResourceNode* b) {
        return std::hypot(a->x - x, a->z - z) < std::hypot(b->x - x, b->z - z);
    });
    // The nodes are sorted by now, so the first order made is the nearest one. With no node in
    // range the loop never runs and 0 tells the caller so.
    int first = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, nodes.size()); ++i) {
        DesignationTarget t;
        t.node = nodes[i]->id;
        t.x = nodes[i]->x;
        t.z = nodes[i]->z;
        t.baseY = nodes[i]->baseY;
        t.silent = true;
        const Designation& d = settlers::addDesignation(g, kind, t);
        if (first == 0) first = d.id;
    }
    return first;
}

} // namespace

std::optional<std::array<double, 3>> layPostScene(Game& g, const PostScene& s, double x, double z) {
    std::optional<std::array<double, 3>> pointAt;
    if (s.post) {
        x = (*s.post)[0];
        z = (*s.post)[1];
        // Sets the stock to exactly 500, even if it held more, before anything is placed or
        // upgraded.
        for (const char* m : {"wood", "stone", "planks"}) g.economy.inventory.set(m, 500);
        const BuildDef* def = buildDefByKey(s.kind);
        // An unknown kind and a spot with no room both give 0, and end in the same message below.
        const int id = def ? placeFinished(g, *def, worldToCell(x), worldToCell(z)) : 0;
        const WorkPost* post = id != 0 ? settlers::postOfBuilding(g, id) : nullptr;
        if (post == nullptr) {
            std::fprintf(stderr, "post: no %s placed near %g,%g\n", s.kind.c_str(), x, z);
        } else {
            WorkPost& p = *settlers::findPost(g, post->id);
            p.showRadius = true;
            while (p.level < std::clamp(s.level, 1, POST_MAX_LEVEL)) settlers::upgradePost(g, p.id);
            // Written after the upgrades, so this value is the one that stands.
            p.upgradeAnim = s.bounce ? BOUNCE_PEAK_LEFT : 0;
            p.paused = s.paused;
            settlers::FarmhandOptions o;
            o.silent = true;
            for (int i = 0; i < 2; ++i) settlers::addFarmhand(g, p.id, o);
            // Covers the whole roster, not just the two farmhands added here.
            for (Settler& w : g.settlers.workers) w.spawnAnim = 0;
            // The building may stand some cells away from the spot asked for, so the orders below
            // are measured from where the post really is.
            x = p.x;
            z = p.z;
            if (s.select) g.setSelected(Selection{SelectionKind::Building, id});
        }
    }
    if (s.order == "chop" || s.order == "mine") {
        const int first = placeOrders(g, s.order, x, z);
        if (first == 0)
            std::fprintf(stderr, "order: no node to %s near %g,%g\n", s.order.c_str(), x, z);
        // A zero id skips the lookup, which leaves pointAt empty.
        if (const Designation* d = first ? settlers::findDesignation(g, first) : nullptr;
            d && s.hoverOrder)
            pointAt = std::array<double, 3>{d->x, d->baseY + 2.6, d->z};
    }
    // Comes last, so that no message raised by the steps above shows in the picture.
    g.toastShowing.reset();
    g.toastQueue.clear();
    return pointAt;
}

} // namespace bramble
