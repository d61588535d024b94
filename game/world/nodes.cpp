// Resource nodes: the kind table, the seeded cluster scatter, spawning, working, removal and
// the morning respawns, plus the position hashes world generation draws from.
#include "game/world/nodes.hpp"

#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// Creates, works, removes and brings back the world's resource nodes. scatterNodeClusters places
// them through spawnNode, workNode takes loads and calls removeNode when one is used up, and
// removeNode marks the spot in world.removedDecor and queues mining kinds in world.nodeRespawns.
// tickNodeRespawns later empties that queue and clears the mark. The rows here give each kind its
// item, full amount and job, which the other steps look up through findNodeKind.
constexpr NodeKindDef NODE_KINDS[] = {
    {"tree", "wood", 20, 1.6, 0, 1, NodeJob::Lumber},
    {"stone", "stone", 30, 0.45, 0, 1.2, NodeJob::Mining},
    {"iron", "iron_ore", 24, 0.45, 0x9A7A5A, 1.2, NodeJob::Mining},
    {"copper", "copper_ore", 24, 0.45, 0xC07038, 1.2, NodeJob::Mining},
    {"coal", "coal", 28, 0.5, 0x2A2A2A, 1.1, NodeJob::Mining},
    {"hardwood", "hardwood", 24, 1.75, 0, 1.1, NodeJob::Lumber},
    {"quarry", "stone", 44, 0.85, 0, 1.5, NodeJob::Mining},
    {"clay", "clay", 26, 0.5, 0xB5763A, 1.1, NodeJob::Mining},
    {"crystal", "crystal", 14, 0.5, 0x6FD6FF, 1.2, NodeJob::Mining},
    {"starmetal", "starmetal", 12, 0.5, 0xE8C24A, 1.3, NodeJob::Mining},
    {"berrybush", "berries", 18, 1, 0, 0.6, NodeJob::Lumber},
};

// Kinds are drawn evenly from a ring's list, so a repeated name is a weight: ring 0 gives a tree
// three times in four.
constexpr std::string_view RING0[] = {"tree", "tree", "tree", "stone"};
constexpr std::string_view RING1[] = {"hardwood", "hardwood", "quarry", "stone", "iron", "coal"};
constexpr std::string_view RING2[] = {"iron", "copper", "coal", "clay"};
constexpr std::string_view RING3[] = {"crystal", "starmetal"};

// Indexed by ring 0 to 3, like the spreads below. Up to 2 more are added at random, so a ring 0
// cluster tries 11 to 13 members.
constexpr int CLUSTER_MEMBERS[] = {11, 8, 5, 3};
constexpr double CLUSTER_SPREAD[] = {7.5, 7.5, 5.5, 5.5};
constexpr double GOLDEN_ANGLE = 2.39996;
constexpr double NODE_MIN_R = 24;
constexpr double NODE_GROUND_MARGIN = 0.5; // above RIVER_Y
constexpr double DROP_GROUND_MARGIN = 0.4;
constexpr int RESPAWN_POSTPONE_DAYS = 2;

bool isWoodKind(std::string_view kind) {
    return kind == "tree" || kind == "hardwood";
}

// JavaScript's Math.round: halves toward +infinity.
std::int64_t jsRound(double v) {
    // -2.5 gives -2 here, where std::round would give -3. Hashes and decor keys depend on this
    // rounding.
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

} // namespace

std::span<const NodeKindDef> nodeKinds() {
    return NODE_KINDS;
}

const NodeKindDef* findNodeKind(std::string_view kind) {
    for (const NodeKindDef& d : NODE_KINDS)
        if (d.kind == kind) return &d;
    return nullptr;
}

std::span<const std::string_view> ringNodeKinds(int ring) {
    switch (ring) {
    case 0:
        return RING0;
    case 1:
        return RING1;
    case 2:
        return RING2;
    // Any ring outside 0 to 2 lands here, negative ones too, so callers clamp first.
    default:
        return RING3;
    }
}

bool isMiningKind(std::string_view kind) {
    const NodeKindDef* d = findNodeKind(kind);
    return d != nullptr && d->job == NodeJob::Mining;
}

std::uint32_t posHash(double a, double b) {
    // Positions are rounded to sixteenths, so 1.0 and 1.03 hash alike. The unsigned casts make
    // negative positions and the large products wrap in a defined way.
    const std::uint64_t ta = static_cast<std::uint64_t>(jsRound(a * 16)) * 374761393ull;
    const std::uint64_t tb = static_cast<std::uint64_t>(jsRound(b * 16)) * 668265263ull;
    std::uint32_t t = static_cast<std::uint32_t>(ta + tb);
    t ^= t >> 13;
    return t * 1274126177u;
}

std::uint32_t forestHash(std::uint32_t seed, std::int32_t x, std::int32_t z) {
    std::uint32_t s = seed ^ 0x9E3779B9u;
    s = (s ^ static_cast<std::uint32_t>(x)) * 0x85EBCA6Bu;
    s ^= s >> 13;
    s = (s ^ static_cast<std::uint32_t>(z)) * 0xC2B2AE35u;
    s ^= s >> 16;
    return s;
}

std::int64_t decorKey(double x, double z) {
    // Rounds to a half-unit grid and packs x into the high 32 bits, z into the low. The unsigned
    // cast keeps a negative z from spreading its sign over x. For example, (1.2, -0.5) becomes 2
    // and -1, written "2,-1" by decorKeyText. Points that round to the same pair share a key.
    const auto a = static_cast<std::int32_t>(jsRound(2 * x));
    const auto b = static_cast<std::int32_t>(jsRound(2 * z));
    return (static_cast<std::int64_t>(a) << 32) | static_cast<std::uint32_t>(b);
}

std::string decorKeyText(std::int64_t key) {
    const auto a = static_cast<std::int32_t>(key >> 32);
    const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xFFFFFFFF));
    return std::to_string(a) + "," + std::to_string(b);
}

std::optional<std::int64_t> parseDecorKey(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::int32_t a = 0, b = 0;
    const auto ra = std::from_chars(text.data(), text.data() + comma, a);
    const auto rb = std::from_chars(text.data() + comma + 1, text.data() + text.size(), b);
    // Both numbers must use up their whole part, so "3, 4" and "3,4x" are refused, as is a number
    // too large for 32 bits.
    if (ra.ec != std::errc{} || ra.ptr != text.data() + comma) return std::nullopt;
    if (rb.ec != std::errc{} || rb.ptr != text.data() + text.size()) return std::nullopt;
    return (static_cast<std::int64_t>(a) << 32) | static_cast<std::uint32_t>(b);
}

// ---- Game operations -------------------------------------------------------------------

ResourceNode& Game::spawnNode(std::string_view kind, double x, double z,
                              std::optional<double> amount) {
    const NodeKindDef* def = findNodeKind(kind);
    // An unknown kind is still stored, with max and amount 0, so workNode gets nothing from it.
    const double full = def ? def->amount : 0;
    ResourceNode n;
    n.id = world.nextNodeId++;
    n.kind = std::string(kind);
    n.x = x;
    n.z = z;
    n.baseY = heightAt(x, z);
    n.max = full;
    // Amounts from outside (saves, tools) stay within 0..full; a non-number counts as full.
    const double a = amount.value_or(full);
    n.amount = std::isfinite(a) ? std::clamp(a, 0.0, full) : full;
    world.nodes.push_back(std::move(n));
    return world.nodes.back();
}

ResourceNode* Game::findNode(int id) {
    for (ResourceNode& n : world.nodes)
        if (n.id == id) return &n;
    return nullptr;
}

bool Game::removeNode(int id) {
    auto it = std::find_if(world.nodes.begin(), world.nodes.end(),
                           [id](const ResourceNode& n) { return n.id == id; });
    if (it == world.nodes.end()) return false;
    // Taken out before the erase, because the position and kind are still needed below.
    const ResourceNode n = std::move(*it);
    world.nodes.erase(it);
    // Keeps scatterNodeClusters from putting a node back on this spot.
    world.removedDecor.insert(decorKey(n.x, n.z));
    // LATER(landmarks): a landmark tending this node is marked worked and revealed.
    outbox.burst("chips", n.x, n.z);
    if (isMiningKind(n.kind)) {
        const int ring = biomeAt(n.x, n.z);
        // Days until the return, shorter further out and at least 2: ring 0 waits 7 to 9 days,
        // ring 2 waits 3 to 5, and ring 3 waits 2 or 3, since its lowest draw of 1 is raised.
        const int k =
            std::max(2, 8 - 2 * ring + static_cast<int>(std::floor(rng.random() * 3)) - 1);
        world.nodeRespawns.push_back({n.kind, n.x, n.z, clock.dayNum + k});
    }
    return true;
}

bool Game::nodeOverlaps(double x, double z, double d) const {
    const double d2 = d * d;
    for (const ResourceNode& n : world.nodes) {
        const double dx = n.x - x, dz = n.z - z;
        if (dx * dx + dz * dz < d2) return true;
    }
    return false;
}

void Game::scatterNodeClusters(Mulberry32& random, double minRadius) {
    const double R = NODE_R_OUTER;
    // Scales 34 clusters by the area ratio of 256 to 135, which gives 122.
    const int clusters = static_cast<int>(jsRound(34 * (256.0 / 135) * (256.0 / 135)));
    const double minY = RIVER_Y + NODE_GROUND_MARGIN;
    for (int i = 0; i < clusters; ++i) {
        // The centres form a spiral: the distance grows evenly from 26 to just under R - 4 while
        // each step turns by the golden angle, so neighbours in the count lie far apart.
        const double a = 26 + (static_cast<double>(i) / clusters) * (R - 30);
        const double ang = i * GOLDEN_ANGLE;
        const double cx = std::cos(ang) * a, cz = std::sin(ang) * a;
        // Skips before any draw is made. The layout depends on the order of draws, so moving a
        // draw across one of these tests changes every later node.
        if (a < minRadius || heightAt(cx, cz) < minY) continue;
        const int ring = std::clamp(biomeAt(cx, cz), 0, 3);
        const std::span<const std::string_view> kinds = ringNodeKinds(ring);
        const int members = CLUSTER_MEMBERS[ring] + static_cast<int>(std::floor(random.next() * 3));
        const double spread = CLUSTER_SPREAD[ring];
        for (int m = 0; m < members; ++m) {
            if (ring == 3 && random.next() > 0.55) continue;
            const double ma = random.next() * 2 * std::numbers::pi;
            // The square root spreads members evenly over the disc instead of crowding them at its
            // centre; 1.4 keeps the middle open.
            const double md = 1.4 + std::sqrt(random.next()) * spread;
            const std::string_view kind =
                kinds[static_cast<std::size_t>(std::floor(random.next() * kinds.size()))];
            const double x = cx + std::cos(ma) * md, z = cz + std::sin(ma) * md;
            const double r = std::hypot(x, z);
            if (r < NODE_MIN_R || r > R) continue;
            if (heightAt(x, z) < minY) continue;
            if (world.removedDecor.contains(decorKey(x, z))) continue;
            // Also sees the nodes placed earlier in this pass. Wood kinds need more room.
            if (nodeOverlaps(x, z, isWoodKind(kind) ? 1.8 : 1.4)) continue;
            spawnNode(kind, x, z);
        }
    }
}

void Game::buildResourceNodes() {
    Mulberry32 random(NODE_SCATTER_SEED);
    scatterNodeClusters(random, 0);
}

void Game::backfillFrontierNodes() {
    Mulberry32 random(FRONTIER_SCATTER_SEED);
    // The minimum radius applies to cluster centres, so single members can still fall a little
    // inside it. The flag is set below but not tested here.
    scatterNodeClusters(random, FRONTIER_MIN_R);
    world.frontierSeeded = true;
}

bool Game::canHarvestNode(std::string_view kind) const {
    if (kind == "crystal" || kind == "starmetal") return economy.rankIdx >= 2;
    return true;
}

std::vector<const ResourceNode*> Game::nodesInRadius(NodeJob job, double x, double z,
                                                     double radius) const {
    std::vector<const ResourceNode*> out;
    const double r2 = radius * radius;
    for (const ResourceNode& n : world.nodes) {
        const NodeKindDef* d = findNodeKind(n.kind);
        // Spent and rank-locked nodes are left out. The returned pointers point into world.nodes,
        // so use them before nodes are added or removed.
        if (d == nullptr || d->job != job || n.amount <= 0 || !canHarvestNode(n.kind)) continue;
        const double dx = n.x - x, dz = n.z - z;
        if (dx * dx + dz * dz <= r2) out.push_back(&n);
    }
    return out;
}

NodeYield Game::workNode(int id) {
    NodeYield y;
    ResourceNode* n = findNode(id);
    if (n == nullptr || n->amount <= 0) return y;
    const NodeKindDef* d = findNodeKind(n->kind);
    y.item = d ? std::string(d->item) : "wood";
    if (isWoodKind(n->kind)) {
        // The whole tree comes down at once: one load carried, the rest left in bundles.
        double left = static_cast<double>(jsRound(n->amount));
        // The amount is rounded first, so a tree with 0.3 left yields nothing and still falls. If
        // CARRY_MAX were 8, a tree of 20 would give 8 carried and bundles of 8 and 4.
        y.carried = std::min(CARRY_MAX, left);
        left -= y.carried;
        const double nx = n->x, nz = n->z;
        while (left > 0) {
            const double q = std::min(CARRY_MAX, left);
            left -= q;
            // Starts at the trunk, which is where the bundle stays if all six tries hit ground
            // that is too low.
            double bx = nx, bz = nz;
            for (int tries = 0; tries < 6; ++tries) {
                const double a = rng.random() * 2 * std::numbers::pi;
                const double r = 0.9 + rng.random() * 1.1;
                const double px = nx + std::cos(a) * r, pz = nz + std::sin(a) * r;
                if (heightAt(px, pz) >= RIVER_Y + DROP_GROUND_MARGIN) {
                    bx = px;
                    bz = pz;
                    break;
                }
            }
            y.dropped.push_back({q, bx, bz});
        }
        removeNode(id);
        y.removed = true;
        return y;
    }
    const double q = std::min(CARRY_MAX, n->amount);
    if (n->kind != "quarry") n->amount -= q; // a quarry never runs out
    y.carried = q;
    // `n` must not be used after this call, since removeNode erases the node it points to.
    if (n->amount <= 0) {
        removeNode(id);
        y.removed = true;
    }
    return y;
}

void Game::tickNodeRespawns() {
    // Newest first, so removing the current entry leaves the ones still to visit in place.
    for (std::size_t i = world.nodeRespawns.size(); i-- > 0;) {
        NodeRespawn& r = world.nodeRespawns[i];
        if (r.day > clock.dayNum) continue;
        const int cx = worldToCell(r.x), cz = worldToCell(r.z);
        // Something was built or a path laid on the cell, so the entry stays queued and is tried
        // again two days later.
        if (world.occupiedCells.contains(cx, cz) || world.pathCells.contains(cx, cz)) {
            r.day = clock.dayNum + RESPAWN_POSTPONE_DAYS;
            continue;
        }
        // Moved out first because `r` refers into the list and the erase ends it.
        const NodeRespawn due = std::move(r);
        world.nodeRespawns.erase(world.nodeRespawns.begin() + static_cast<std::ptrdiff_t>(i));
        world.removedDecor.erase(decorKey(due.x, due.z));
        spawnNode(due.kind, due.x, due.z);
        outbox.burst("respawn", due.x, due.z);
    }
}

void Game::shiftNodeRespawnsForNewSeason() {
    // Days above 28 named the next season's days; the season just turned, so they are now
    // plain days of this one.
    for (NodeRespawn& r : world.nodeRespawns) r.day -= SEASON_DAYS;
}

} // namespace bramble
