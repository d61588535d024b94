// The seeded forest layout, its 64 m square index, felling and pointer picking.
#include "game/world/forest.hpp"

#include "game/world/ray_shapes.hpp"

#include "game/base/random.hpp"
#include "game/world/nodes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bramble {

namespace {

// Jitter moves a spot at most 1.8 m along each axis, so neighbours on this grid stay about 0.4 m
// or more apart and a removal radius of a millimetre can single out one tree.
constexpr double SPACING = 4;
constexpr double JITTER = 3.6;
constexpr double CLEAR_CENTRE_R = 24;
constexpr double MIN_GROUND = -0.85;
constexpr double SINK = 0.15;
// Chance of a tree per candidate spot, indexed by ring; the 0 keeps ring 0 bare.
constexpr std::array<double, 4> DENSITY = {0, 0.55, 0.26, 0.14};

// The thresholds are cumulative over one draw p in 0..1: ring 1 gives 50% oak, 30% birch and 20%
// pine.
TreeSpecies speciesFor(int ring, double p) {
    switch (ring) {
    case 0:
    case 1:
        if (p < (ring == 0 ? 0.6 : 0.5)) return TreeSpecies::Oak;
        return p < 0.8 ? TreeSpecies::Birch : TreeSpecies::Pine;
    case 2:
        if (p < 0.5) return TreeSpecies::Pine;
        return p < 0.8 ? TreeSpecies::Oak : TreeSpecies::Birch;
    default:
        return p < 0.9 ? TreeSpecies::Pine : TreeSpecies::Oak;
    }
}

int squareFloor(double v) {
    // Floor, not a bare cast, keeps points just west or north of the grid out of square 0: -513
    // gives -1, where truncation would give 0. The result is not clamped.
    return static_cast<int>(std::floor((v - Forest::ORIGIN) / Forest::SQUARE));
}

} // namespace

// Shape widens the crown but leaves the height alone. An oak of size 1.5 and shape 1 gets radius
// 1.95 and height 5.4. Indexing, felling and picking all rely on this one radius.
TreeBounds forestTreeBounds(const ForestTree& t) {
    switch (t.species) {
    case TreeSpecies::Oak:
        return {1.3 * t.size * t.shape, 3.6 * t.size};
    case TreeSpecies::Birch:
        return {0.95 * t.size * t.shape, 4.0 * t.size};
    case TreeSpecies::Pine:
        return {1.1 * t.size * t.shape, 4.8 * t.size};
    }
    return {1, 4};
}

int Forest::squareIndexOf(double v) {
    const int s = squareFloor(v);
    return (s >= 0 && s < SQUARES) ? s : -1;
}

// The cached layout survives, so the next generate can reuse it. Square versions restart at 0,
// which is why the generation has to change too.
void Forest::clear() {
    ++generation_;
    trees_.clear();
    squareStart_.assign(SQUARES * SQUARES + 1, 0);
    squareTrees_.clear();
    squareVersion_.assign(SQUARES * SQUARES, 0);
    alive_ = 0;
}

std::shared_ptr<const Forest::Layout> Forest::layOut(const ForestOptions& opts) {
    auto layout = std::make_shared<Layout>();
    layout->seed = opts.seed;
    layout->thalf = opts.thalf;
    const int n = opts.thalf / 2 - 1; // grid indices -127..127 for the 256-cell half map
    layout->spots.reserve(static_cast<std::size_t>(2 * n + 1) * (2 * n + 1) / 2);
    for (int gx = -n; gx <= n; ++gx) {
        for (int gz = -n; gz <= n; ++gz) {
            // Each spot seeds its own generator, so a rejected spot never shifts its neighbours.
            // The order of draws is part of the layout: x, z, density, species, size, shape,
            // rotation. Inserting or swapping one changes the forest of every seed.
            Mulberry32 r(forestHash(opts.seed, gx, gz));
            const double x = SPACING * gx + (r.next() - 0.5) * JITTER;
            const double z = SPACING * gz + (r.next() - 0.5) * JITTER;
            if (x * x + z * z < CLEAR_CENTRE_R * CLEAR_CENTRE_R) continue;
            const int ring = std::clamp(opts.biomeAt(x, z), 0, 3);
            if (r.next() >= DENSITY[ring]) continue;
            Spot s;
            // The unrounded position is kept beside the float one because generate asks for the
            // ground at exactly this point.
            s.x = x;
            s.z = z;
            ForestTree& t = s.tree;
            t.x = static_cast<float>(x);
            t.z = static_cast<float>(z);
            t.species = speciesFor(ring, r.next());
            t.size = static_cast<float>(1.1 + r.next() * 0.5);
            t.shape = static_cast<float>(0.85 + r.next() * 0.3);
            t.rot = static_cast<float>(r.next() * 2 * std::numbers::pi);
            t.ring = static_cast<std::uint8_t>(ring);
            t.snowCap = ring == 3 && t.species == TreeSpecies::Pine;
            layout->spots.push_back(s);
        }
    }
    layout->spots.shrink_to_fit();
    return layout;
}

void Forest::generate(const ForestOptions& opts) {
    clear();
    // Only seed and half size are compared, so a biomeAt that answers differently under the same
    // pair would still get the old spots.
    if (!layout_ || layout_->seed != opts.seed || layout_->thalf != opts.thalf)
        layout_ = layOut(opts);
    trees_.reserve(layout_->spots.size());
    for (const Spot& s : layout_->spots) {
        const std::optional<double> ground = opts.groundAt(s.x, s.z);
        if (!ground || *ground < MIN_GROUND) continue;
        // Copied because the layout is shared and read-only. Its trees are all alive, so
        // generating again brings felled ones back.
        ForestTree t = s.tree;
        t.y = static_cast<float>(*ground - SINK);
        trees_.push_back(t);
    }
    alive_ = trees_.size();
    index();
}

void Forest::index() {
    // Counting sort into squares: each tree goes to every square its crown circle touches.
    std::vector<std::uint32_t> count(SQUARES * SQUARES, 0);
    // Both passes use this helper, so the counts match the slots filled later. It covers the
    // crown's bounding box: a tree at x = 63 with radius 2 spans 61 to 65 and lands in columns 8
    // and 9.
    auto forEachSquare = [](const ForestTree& t, auto&& fn) {
        const double r = forestTreeBounds(t).radius;
        const int x0 = std::max(0, squareFloor(t.x - r)),
                  x1 = std::min(SQUARES - 1, squareFloor(t.x + r));
        const int z0 = std::max(0, squareFloor(t.z - r)),
                  z1 = std::min(SQUARES - 1, squareFloor(t.z + r));
        for (int sz = z0; sz <= z1; ++sz)
            for (int sx = x0; sx <= x1; ++sx) fn(sz * SQUARES + sx);
    };
    for (const ForestTree& t : trees_) forEachSquare(t, [&](int s) { ++count[s]; });
    squareStart_.assign(SQUARES * SQUARES + 1, 0);
    // Running sum of the counts: 2, 0, 3 become offsets 0, 2, 2, 5, so an empty square has equal
    // start and end.
    for (int s = 0; s < SQUARES * SQUARES; ++s) squareStart_[s + 1] = squareStart_[s] + count[s];
    squareTrees_.assign(squareStart_.back(), 0);
    // Write cursors, one per square, starting at its offset. Trees are visited in ascending order,
    // so each list is sorted by tree index.
    std::vector<std::uint32_t> fill(squareStart_.begin(), squareStart_.end() - 1);
    for (std::uint32_t i = 0; i < trees_.size(); ++i)
        forEachSquare(trees_[i], [&](int s) { squareTrees_[fill[s]++] = i; });
}

std::span<const std::uint32_t> Forest::square(int sx, int sz) const {
    if (sx < 0 || sz < 0 || sx >= SQUARES || sz >= SQUARES || squareStart_.empty()) return {};
    const int s = sz * SQUARES + sx;
    // The span points into the index itself, so it must not be kept across a clear or generate.
    // Felling leaves it valid.
    return {squareTrees_.data() + squareStart_[s], squareStart_[s + 1] - squareStart_[s]};
}

std::uint32_t Forest::squareVersion(int sx, int sz) const {
    if (sx < 0 || sz < 0 || sx >= SQUARES || sz >= SQUARES || squareVersion_.empty()) return 0;
    return squareVersion_[sz * SQUARES + sx];
}

std::optional<std::uint32_t> Forest::removeTreeAt(double x, double z, double within) {
    std::optional<std::uint32_t> best;
    double bestD2 = within * within;
    // The range may run off the grid, since square() returns an empty list there. A tree listed in
    // several squares is met again, which changes nothing.
    const int x0 = squareFloor(x - within), x1 = squareFloor(x + within);
    const int z0 = squareFloor(z - within), z1 = squareFloor(z + within);
    for (int sz = z0; sz <= z1; ++sz)
        for (int sx = x0; sx <= x1; ++sx)
            for (std::uint32_t i : square(sx, sz)) {
                const ForestTree& t = trees_[i];
                if (!t.alive) continue;
                const double dx = t.x - x, dz = t.z - z, d2 = dx * dx + dz * dz;
                // A tree exactly at the limit still counts: with 1.5 m, a squared distance of 2.25
                // passes.
                if (d2 > bestD2) continue;
                // Nearest wins; on a tie the earlier tree of the layout.
                if (!best || d2 < bestD2 || i < *best) {
                    bestD2 = d2;
                    best = i;
                }
            }
    if (!best) return std::nullopt;
    ForestTree& t = trees_[*best];
    // The entry stays in the tree list and the square lists so that indices held elsewhere keep
    // their meaning; searches must therefore test alive.
    t.alive = false;
    --alive_;
    const double r = forestTreeBounds(t).radius;
    // Must cover the same squares as index(), or a square that lists this tree would keep its old
    // version.
    for (int sz = std::max(0, squareFloor(t.z - r));
         sz <= std::min(SQUARES - 1, squareFloor(t.z + r)); ++sz)
        for (int sx = std::max(0, squareFloor(t.x - r));
             sx <= std::min(SQUARES - 1, squareFloor(t.x + r)); ++sx)
            ++squareVersion_[sz * SQUARES + sx];
    return best;
}

std::optional<double> rayHitsTree(const ForestTree& t, std::array<double, 3> o,
                                  std::array<double, 3> d) {
    const TreeBounds b = forestTreeBounds(t);
    return rayHitsUprightCylinder(t.x, t.z, t.y, b.radius, b.height, o, d);
}

std::optional<std::uint32_t> Forest::pickTree(std::array<double, 3> o, std::array<double, 3> d,
                                              double maxDist) const {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The negated test also rejects a NaN length.
    if (!(len > 0) || trees_.empty() || !std::isfinite(len)) return std::nullopt;
    // With unit length, hit distances, border crossings and maxDist are all in metres.
    for (double& v : d) v /= len;
    // Walk the squares the ray's ground track crosses, in order (a 2D grid traversal); the
    // first square holding a hit closer than the next square's entry ends the search.
    double gx = (o[0] - ORIGIN) / SQUARE, gz = (o[2] - ORIGIN) / SQUARE;
    // The start may lie outside the grid; the walk then passes through empty squares until it
    // enters.
    int sx = static_cast<int>(std::floor(gx)), sz = static_cast<int>(std::floor(gz));
    const int stepX = d[0] > 0 ? 1 : -1, stepZ = d[2] > 0 ? 1 : -1;
    const double inf = std::numeric_limits<double>::infinity();
    // Ray length needed to cross one square along x: a component of 0.5 takes 128 m. A near-zero
    // component never crosses.
    const double dtX = std::abs(d[0]) > 1e-12 ? SQUARE / std::abs(d[0]) : inf;
    const double dtZ = std::abs(d[2]) > 1e-12 ? SQUARE / std::abs(d[2]) : inf;
    // Distance to the first border: from gx = 8.25 heading east at 0.5, 0.75 of a square remains,
    // so 96 m.
    double tX = std::abs(d[0]) > 1e-12
                    ? ((d[0] > 0 ? (sx + 1 - gx) : (gx - sx)) * SQUARE) / std::abs(d[0])
                    : inf;
    double tZ = std::abs(d[2]) > 1e-12
                    ? ((d[2] > 0 ? (sz + 1 - gz) : (gz - sz)) * SQUARE) / std::abs(d[2])
                    : inf;
    std::optional<std::uint32_t> best;
    double bestT = maxDist;
    double tEnter = 0;
    // A hit does not end the walk at once, because a crown listed here may be struck beyond the
    // border, behind a nearer tree of the next square.
    while (tEnter <= bestT) {
        for (std::uint32_t i : square(sx, sz)) {
            const ForestTree& t = trees_[i];
            if (!t.alive) continue;
            const auto hit = rayHitsTree(t, o, d);
            if (hit && (*hit < bestT || (*hit == bestT && best && i < *best))) {
                bestT = *hit;
                best = i;
            }
        }
        // Next square; stop once the ray leaves the grid for good.
        if (tX < tZ) {
            tEnter = tX;
            tX += dtX;
            sx += stepX;
        } else {
            tEnter = tZ;
            tZ += dtZ;
            sz += stepZ;
        }
        // A vertical ray crosses no border, so only its own square is tested.
        if (tEnter == inf) break;
        // Being outside is not enough to stop: at column -3 heading east the ray can still enter,
        // while heading west it cannot.
        const bool leaving = (sx < 0 && stepX < 0) || (sx >= SQUARES && stepX > 0) ||
                             (sz < 0 && stepZ < 0) || (sz >= SQUARES && stepZ > 0);
        if (leaving) break;
    }
    return best;
}

} // namespace bramble
