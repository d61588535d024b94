// Ore veins: planned once per 16 x 16-column region from the seed, stamped into columns,
// and the surface hints over shallow ones.
//
// A strand can wander up to 43 columns from its region, so a chunk is generated only after
// every region within three regions of it is planned; and when veins of two regions claim
// the same block, the region first in (rx, rz) order wins. Together these make the ore of
// a chunk independent of the order in which chunks are visited.
#include "game/base/format.hpp"
#include "game/world/block_hash.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {
// Longest strand: round(24 * 1.7) = 41 blocks, a step per block, plus a side stamp and
// the last layer change: 43 columns, under three regions.
constexpr int VEIN_REACH_REGIONS = 3;
constexpr int REGION_MIN = -VoxelWorld::HALF_BLOCKS / VoxelWorld::VEIN_REGION - VEIN_REACH_REGIONS;
constexpr int REGION_SPAN =
    2 * (VoxelWorld::HALF_BLOCKS / VoxelWorld::VEIN_REGION + VEIN_REACH_REGIONS);
} // namespace

const std::array<OreVeinDef, 5>& oreVeins() {
    static const std::array<OreVeinDef, 5> table = {{
        {Block::Coal, -7, 6, true, 8, 20, 0.8, 0.15, 0.4, 0},
        {Block::Copper, -6, 2, true, 8, 20, 0.5, 0.45, 0.6, 0},
        {Block::Iron, -10, -4, true, 8, 24, 0.45, 0.5, 0.7, 0},
        {Block::Crystal, -9, -5, false, 4, 10, 0.15, 0.5, 0.8, 100},
        {Block::Starmetal, -12, -9, false, 3, 6, 0.1, 0.45, 0.8, 160},
    }};
    return table;
}

void VoxelWorld::ensureVeinsFor(int chunkX, int chunkZ) {
    constexpr int perChunk = CHUNK_SIZE / VEIN_REGION;
    for (int rx = chunkX * perChunk - VEIN_REACH_REGIONS;
         rx < (chunkX + 1) * perChunk + VEIN_REACH_REGIONS; ++rx)
        for (int rz = chunkZ * perChunk - VEIN_REACH_REGIONS;
             rz < (chunkZ + 1) * perChunk + VEIN_REACH_REGIONS; ++rz)
            ensureVeinRegion(rx, rz);
}

std::size_t VoxelWorld::plannedRegionCount() const {
    return static_cast<std::size_t>(std::count(regionPlanned_.begin(), regionPlanned_.end(), 1));
}

void VoxelWorld::ensureVeinRegion(int rx, int rz) {
    if (rx < REGION_MIN || rz < REGION_MIN || rx >= REGION_MIN + REGION_SPAN ||
        rz >= REGION_MIN + REGION_SPAN)
        return; // too far out for any vein to reach the world
    if (regionPlanned_.empty()) regionPlanned_.assign(std::size_t(REGION_SPAN) * REGION_SPAN, 0);
    std::uint8_t& planned =
        regionPlanned_[std::size_t(rx - REGION_MIN) * REGION_SPAN + std::size_t(rz - REGION_MIN)];
    if (planned) return;
    planned = 1;

    const double d = std::hypot((rx + 0.5) * VEIN_REGION, (rz + 0.5) * VEIN_REGION);
    const double r = std::clamp(d / 220, 0.0, 1.0);
    const auto& kinds = oreVeins();
    for (int k = 0; k < static_cast<int>(kinds.size()); ++k) {
        const OreVeinDef& def = kinds[k];
        if (d < def.minDist) continue;
        // The kind's private sequence: draw j is hash(31 rx + j, 101 k + 8 j, 17 rz + j + 1).
        int j = 0;
        const std::function<double()> draw = [&] {
            const double v = hash(31 * rx + j, 101 * k + 8 * j, 17 * rz + j + 1);
            ++j;
            return v;
        };
        const double h = std::min(0.97, def.chance + def.distGain * r);
        const double s = 1 + def.sizeGain * r;
        int count = draw() <= h ? 1 : 0;
        if (r > 0.5 && draw() < (r - 0.5) * 1.4) ++count;
        for (int v = 0; v < count; ++v) genOneVein(def, rx, rz, s, draw);
    }
}

void VoxelWorld::genOneVein(const OreVeinDef& def, int rx, int rz, double s,
                            const std::function<double()>& draw) {
    const int n =
        static_cast<int>(roundHalfUp((def.min + std::floor(draw() * (def.max - def.min + 1))) * s));
    const int x0 = VEIN_REGION * rx + static_cast<int>(std::floor(draw() * 16));
    const int z0 = VEIN_REGION * rz + static_cast<int>(std::floor(draw() * 16));
    int y = static_cast<int>(
        roundHalfUp((def.lo + def.hi) / 2.0 + (draw() - 0.5) * (def.hi - def.lo) * 0.6));

    if (!def.walk) {
        stampVein(x0, y, z0, def, rx, rz);
        for (int i = 1; i < n; ++i) {
            const int dx = static_cast<int>(std::floor(draw() * 3)) - 1;
            const int dy = static_cast<int>(std::floor(draw() * 3)) - 1;
            const int dz = static_cast<int>(std::floor(draw() * 3)) - 1;
            stampVein(x0 + dx, y + dy, z0 + dz, def, rx, rz);
        }
        return;
    }

    double theta = draw() * 2 * std::numbers::pi;
    double px = x0 + 0.5;
    double pz = z0 + 0.5;
    int prevX = static_cast<int>(std::floor(px));
    int prevZ = static_cast<int>(std::floor(pz));
    int placed = 0;
    while (placed < n) {
        const int cx = static_cast<int>(std::floor(px));
        const int cz = static_cast<int>(std::floor(pz));
        // A diagonal step gets a corner block so the strand stays edge-connected.
        if (cx != prevX && cz != prevZ) stampVein(cx, y, prevZ, def, rx, rz);
        stampVein(cx, y, cz, def, rx, rz);
        ++placed;
        if (placed < n && draw() > 0.55) {
            const double v = draw();
            if (v < 0.33)
                stampVein(cx + 1, y, cz, def, rx, rz);
            else if (v < 0.66)
                stampVein(cx, y, cz + 1, def, rx, rz);
            else
                stampVein(cx, std::max(def.lo, y - 1), cz, def, rx, rz);
            ++placed;
        }
        prevX = cx;
        prevZ = cz;
        px += std::cos(theta);
        pz += std::sin(theta);
        theta += (draw() - 0.5) * 1.1;
        if (draw() > 0.72) {
            const int ny = std::clamp(y + (draw() > 0.5 ? 1 : -1), def.lo, def.hi);
            if (ny != y) {
                stampVein(static_cast<int>(std::floor(px)), ny, static_cast<int>(std::floor(pz)),
                          def, rx, rz);
                y = ny;
            }
        }
    }
}

void VoxelWorld::stampVein(int x, int y, int z, const OreVeinDef& def, int rx, int rz) {
    if (y > def.hi) return;
    // Stamps off the world never show and never block one inside it: drop them.
    if (!inExtent(x, z)) return;
    y = std::min(y, levelOfColumn(x, z) - 5); // ore lies at least 4 blocks under the top
    if (y < std::max(def.lo, MIN_Y + 1)) return;
    if (oreHead_.empty())
        oreHead_.assign(std::size_t(COLUMNS_PER_SIDE) * COLUMNS_PER_SIDE, NO_STAMP);
    std::uint32_t& head = oreHead_[columnIndex(x, z)];
    // Regions numbered in (rx, rz) order: the lower number wins a shared block, and within
    // one region the first stamp does.
    const auto region =
        static_cast<std::uint16_t>((rx - REGION_MIN) * REGION_SPAN + (rz - REGION_MIN));
    for (std::uint32_t s = head; s != NO_STAMP; s = oreStamps_[s].next) {
        OreStamp& st = oreStamps_[s];
        if (st.y != y) continue;
        if (region < st.region) {
            st.block = blockByte(def.block);
            st.region = region;
        }
        return;
    }
    if (oreStamps_.capacity() == 0) oreStamps_.reserve(1u << 16);
    oreStamps_.push_back({static_cast<std::int8_t>(y), blockByte(def.block), region, head});
    head = static_cast<std::uint32_t>(oreStamps_.size() - 1);
}

std::optional<Block> VoxelWorld::veinAt(int x, int y, int z) const {
    if (oreHead_.empty() || !inExtent(x, z)) return std::nullopt;
    for (std::uint32_t s = oreHead_[columnIndex(x, z)]; s != NO_STAMP; s = oreStamps_[s].next)
        if (oreStamps_[s].y == y) return static_cast<Block>(oreStamps_[s].block);
    return std::nullopt;
}

std::vector<VeinHint> VoxelWorld::shallowVeinIndicators(int depth) {
    std::vector<VeinHint> out;
    if (oreHead_.empty()) return out;
    // Each ore column's highest entry, in column order (x, then z), so the hints of a world
    // never depend on the order its regions were planned in.
    struct Candidate {
        int x, z, layer;
        Block ore;
    };
    std::vector<Candidate> candidates;
    for (int x = -HALF_BLOCKS; x < HALF_BLOCKS; ++x) {
        for (int z = -HALF_BLOCKS; z < HALF_BLOCKS; ++z) {
            std::uint32_t s = oreHead_[columnIndex(x, z)];
            if (s == NO_STAMP) continue;
            const OreStamp* best = nullptr;
            for (; s != NO_STAMP; s = oreStamps_[s].next)
                if (!best || oreStamps_[s].y > best->y) best = &oreStamps_[s];
            if (hash(x, best->y + 777, z) <= 0.72) continue;
            candidates.push_back({x, z, best->y, static_cast<Block>(best->block)});
        }
    }
    for (const Candidate& c : candidates) {
        // A column nobody touched yet has its generated top; reading it must not generate
        // (and plan) ever more of the world.
        const int ci = chunkIndexOf(c.x, c.z);
        int top;
        if (chunks_[ci] || chunkEdits_[ci] > 0) {
            top = colTopY(c.x, c.z);
        } else {
            const int level = levelOfColumn(c.x, c.z);
            top = level > MIN_Y ? std::min(level, MAX_Y) : MIN_Y;
        }
        if (top - c.layer > depth) continue;
        out.push_back({c.x + 0.5, c.z + 0.5, c.ore, c.layer});
    }
    return out;
}

} // namespace bramble
