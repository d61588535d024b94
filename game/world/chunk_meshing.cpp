// Render chunk meshing: a 64 x 64-column chunk becomes packed vertex arrays with per-corner
// ambient occlusion, and dirty chunks are rebuilt within a frame budget, nearest first.
#include "game/world/block_hash.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bramble {

namespace {

constexpr int SNAP_SIDE = VoxelWorld::RENDER_CHUNK + 2;
constexpr int SNAP_H = VoxelWorld::COL_H;
constexpr int SNAP_ROW = SNAP_SIDE * SNAP_H; // one step in z

struct FaceDef {
    int n[3];
    int o[3];
    int e1[3];
    int e2[3];
    int tile; // 0 top, 1 bottom, 2 side
};

// In emission order: top, bottom, +x, -x, +z, -z.
constexpr FaceDef FACES[6] = {
    {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0},
    {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1},
    {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}, 2},
    {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {-1, 0, 0}, 2},
    {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 2},
};
constexpr int CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr double AO_SHADE[4] = {0.55, 0.72, 0.87, 1.0};

std::uint16_t packUnit(double v) {
    return static_cast<std::uint16_t>(std::clamp(std::floor(v * 65535 + 0.5), 0.0, 65535.0));
}
std::uint8_t packColor(double v) {
    return static_cast<std::uint8_t>(
        std::min(255.0, std::floor(v / ChunkMesh::MATERIAL_COLOR * 255 + 0.5)));
}

// Per block id: packed uv rectangles of the top, bottom and side tiles, and the fallback
// colour (magenta for an id without one).
struct BlockLook {
    std::uint16_t uMin[3], uMax[3], vMin[3], vMax[3];
    double rgb[3];
};

const std::array<BlockLook, 256>& blockLooks() {
    static const std::array<BlockLook, 256> table = [] {
        std::array<BlockLook, 256> t{};
        for (int id = 0; id < 256; ++id) {
            BlockLook& l = t[id];
            AtlasTile tiles[3] = {};
            l.rgb[0] = 1, l.rgb[1] = 0, l.rgb[2] = 1;
            if (isBlockId(id)) {
                const BlockDef& d = blockDefs()[id];
                tiles[0] = d.top, tiles[1] = d.bottom, tiles[2] = d.side;
                if (d.fallbackColor) {
                    const std::uint32_t c = *d.fallbackColor;
                    l.rgb[0] = ((c >> 16) & 0xFF) / 255.0;
                    l.rgb[1] = ((c >> 8) & 0xFF) / 255.0;
                    l.rgb[2] = (c & 0xFF) / 255.0;
                }
            }
            for (int k = 0; k < 3; ++k) {
                const UvRect r = atlasRect(tiles[k]);
                l.uMin[k] = packUnit(r.uMin), l.uMax[k] = packUnit(r.uMax);
                l.vMin[k] = packUnit(r.vMin), l.vMax[k] = packUnit(r.vMax);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

// ---- Dirty marking ------------------------------------------------------------------------

void VoxelWorld::markRenderDirty(int rx, int rz) {
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return;
    const int i = renderIndex(rx, rz);
    if (dirty_[i]) return;
    dirty_[i] = true;
    ++dirtyCount_;
    if (dirtyQueue_.capacity() == 0) dirtyQueue_.reserve(4 * RENDER_COUNT);
    dirtyQueue_.push_back(i);
}

void VoxelWorld::dirtyRenderAt(int x, int z) {
    if (!inExtent(x, z)) return;
    const int rx = renderCoord(x);
    const int rz = renderCoord(z);
    const int lx = (x + HALF_BLOCKS) % RENDER_CHUNK;
    const int lz = (z + HALF_BLOCKS) % RENDER_CHUNK;
    const int dx = lx == 0 ? -1 : lx == RENDER_CHUNK - 1 ? 1 : 0;
    const int dz = lz == 0 ? -1 : lz == RENDER_CHUNK - 1 ? 1 : 0;
    markRenderDirty(rx, rz);
    if (dx) markRenderDirty(rx + dx, rz);
    if (dz) markRenderDirty(rx, rz + dz);
    // A corner column also shades the corner of the diagonal chunk.
    if (dx && dz) markRenderDirty(rx + dx, rz + dz);
}

void VoxelWorld::markAllDirty() {
    for (int rz = 0; rz < RENDER_PER_SIDE; ++rz)
        for (int rx = 0; rx < RENDER_PER_SIDE; ++rx) markRenderDirty(rx, rz);
}

bool VoxelWorld::isDirty(int rx, int rz) const {
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return false;
    return dirty_[renderIndex(rx, rz)];
}

const ChunkMesh& VoxelWorld::renderMesh(int rx, int rz) const {
    rx = std::clamp(rx, 0, RENDER_PER_SIDE - 1);
    rz = std::clamp(rz, 0, RENDER_PER_SIDE - 1);
    return meshes_[renderIndex(rx, rz)];
}

void VoxelWorld::setAtlasReady(bool ready) {
    atlasReady_ = ready;
    markAllDirty();
}

// ---- Rebuilding ---------------------------------------------------------------------------

bool VoxelWorld::flushDirty(double budgetMs) {
    if (dirtyCount_ == 0) return false;
    const double start = clockMs();
    do {
        while (dirtyHead_ < dirtyQueue_.size() && !dirty_[dirtyQueue_[dirtyHead_]]) ++dirtyHead_;
        if (dirtyHead_ >= dirtyQueue_.size()) break;
        const int i = dirtyQueue_[dirtyHead_++];
        buildRenderChunk(i % RENDER_PER_SIDE, i / RENDER_PER_SIDE);
    } while (dirtyCount_ > 0 && clockMs() - start < budgetMs);
    if (dirtyCount_ == 0) {
        dirtyQueue_.clear();
        dirtyHead_ = 0;
    }
    return dirtyCount_ > 0;
}

void VoxelWorld::buildNear(double x, double z, double radius) {
    std::array<std::pair<double, int>, RENDER_COUNT> order;
    for (int i = 0; i < RENDER_COUNT; ++i) {
        const double cx = (i % RENDER_PER_SIDE) * RENDER_CHUNK - HALF_BLOCKS + RENDER_CHUNK / 2.0;
        const double cz = (i / RENDER_PER_SIDE) * RENDER_CHUNK - HALF_BLOCKS + RENDER_CHUNK / 2.0;
        order[i] = {std::hypot(cx - x, cz - z), i};
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, i] : order) {
        if (d <= radius)
            buildRenderChunk(i % RENDER_PER_SIDE, i / RENDER_PER_SIDE);
        else
            markRenderDirty(i % RENDER_PER_SIDE, i / RENDER_PER_SIDE);
    }
}

void VoxelWorld::snapshot(int rx, int rz) {
    snap_.resize(std::size_t(SNAP_SIDE) * SNAP_ROW);
    const int xMin = rx * RENDER_CHUNK - HALF_BLOCKS;
    const int zMin = rz * RENDER_CHUNK - HALF_BLOCKS;
    for (int sz = 0; sz < SNAP_SIDE; ++sz) {
        const int wz = zMin - 1 + sz;
        for (int sx = 0; sx < SNAP_SIDE; ++sx) {
            const int wx = xMin - 1 + sx;
            std::uint8_t* dst = &snap_[std::size_t(sz) * SNAP_ROW + std::size_t(sx) * SNAP_H];
            if (!inExtent(wx, wz)) {
                std::memset(dst, 0, SNAP_H);
                continue;
            }
            const std::uint8_t* c = chunkFor(chunkIndexOf(wx, wz));
            const int local =
                ((wz + HALF_BLOCKS) % CHUNK_SIZE) * CHUNK_SIZE + (wx + HALF_BLOCKS) % CHUNK_SIZE;
            for (int l = 0; l < SNAP_H; ++l) dst[l] = c[l * CHUNK_SIZE * CHUNK_SIZE + local];
        }
    }
}

void VoxelWorld::buildRenderChunk(int rx, int rz) {
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return;
    const int mi = renderIndex(rx, rz);
    if (dirty_[mi]) {
        dirty_[mi] = false;
        --dirtyCount_;
    }
    ChunkMesh& mesh = meshes_[mi];
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.colors.clear();
    mesh.uvs.clear();
    mesh.indices16.clear();
    mesh.indices32.clear();
    indexScratch_.clear();
    ++mesh.version;

    snapshot(rx, rz);
    const std::uint8_t* snap = snap_.data();
    const auto& looks = blockLooks();
    const int xMin = rx * RENDER_CHUNK - HALF_BLOCKS;
    const int zMin = rz * RENDER_CHUNK - HALF_BLOCKS;
    const bool atlas = atlasReady_;

    // Below the bottom layer counts as solid, above the top as air.
    auto solid = [snap](int sx, int l, int sz) {
        if (l < 0) return true;
        if (l >= SNAP_H) return false;
        return snap[sz * SNAP_ROW + sx * SNAP_H + l] != 0;
    };

    for (int sz = 1; sz <= RENDER_CHUNK; ++sz) {
        for (int sx = 1; sx <= RENDER_CHUNK; ++sx) {
            const std::uint8_t* col = snap + sz * SNAP_ROW + sx * SNAP_H;
            const int wx = xMin + sx - 1;
            const int wz = zMin + sz - 1;
            double jitter = -1; // computed on the column's first face
            for (int l = 0; l < SNAP_H; ++l) {
                const std::uint8_t b = col[l];
                if (b == 0) continue;
                const bool open[6] = {
                    l + 1 >= SNAP_H || col[l + 1] == 0,
                    l > 0 && col[l - 1] == 0,
                    col[l + SNAP_H] == 0,
                    col[l - SNAP_H] == 0,
                    col[l + SNAP_ROW] == 0,
                    col[l - SNAP_ROW] == 0,
                };
                if (!(open[0] || open[1] || open[2] || open[3] || open[4] || open[5])) continue;
                if (jitter < 0)
                    jitter =
                        0.955 + 0.075 * columnShade(wx, wz) + 0.02 * std::sin(0.085 * (wx + wz));
                const BlockLook& look = looks[b];
                for (int f = 0; f < 6; ++f) {
                    if (!open[f]) continue;
                    const FaceDef& fd = FACES[f];
                    const int fx = sx + fd.n[0], fy = l + fd.n[1], fz = sz + fd.n[2];
                    int ao[4];
                    for (int k = 0; k < 4; ++k) {
                        const int s1 = CORNERS[k][0] ? 1 : -1;
                        const int s2 = CORNERS[k][1] ? 1 : -1;
                        const bool side1 =
                            solid(fx + s1 * fd.e1[0], fy + s1 * fd.e1[1], fz + s1 * fd.e1[2]);
                        const bool side2 =
                            solid(fx + s2 * fd.e2[0], fy + s2 * fd.e2[1], fz + s2 * fd.e2[2]);
                        const bool corner = solid(fx + s1 * fd.e1[0] + s2 * fd.e2[0],
                                                  fy + s1 * fd.e1[1] + s2 * fd.e2[1],
                                                  fz + s1 * fd.e1[2] + s2 * fd.e2[2]);
                        ao[k] = side1 && side2 ? 0 : 3 - (int(side1) + int(side2) + int(corner));
                    }
                    const auto base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
                    const int t = fd.tile;
                    for (int k = 0; k < 4; ++k) {
                        const int a = CORNERS[k][0], bb = CORNERS[k][1];
                        mesh.positions.push_back(static_cast<std::uint8_t>(
                            sx - 1 + fd.o[0] + a * fd.e1[0] + bb * fd.e2[0]));
                        mesh.positions.push_back(
                            static_cast<std::uint8_t>(l + fd.o[1] + a * fd.e1[1] + bb * fd.e2[1]));
                        mesh.positions.push_back(static_cast<std::uint8_t>(
                            sz - 1 + fd.o[2] + a * fd.e1[2] + bb * fd.e2[2]));
                        mesh.normals.push_back(static_cast<std::int8_t>(fd.n[0] * 127));
                        mesh.normals.push_back(static_cast<std::int8_t>(fd.n[1] * 127));
                        mesh.normals.push_back(static_cast<std::int8_t>(fd.n[2] * 127));
                        const double grey = AO_SHADE[ao[k]] * jitter;
                        for (int c = 0; c < 3; ++c)
                            mesh.colors.push_back(packColor(atlas ? grey : grey * look.rgb[c]));
                        // Sides map the tile upright.
                        const int ua = t == 2 ? bb : a;
                        const int va = t == 2 ? a : bb;
                        mesh.uvs.push_back(ua ? look.uMax[t] : look.uMin[t]);
                        mesh.uvs.push_back(va ? look.vMin[t] : look.vMax[t]);
                    }
                    // Split along the diagonal with the lighter occlusion.
                    if (ao[0] + ao[2] > ao[1] + ao[3]) {
                        for (int k : {1, 2, 3, 1, 3, 0}) indexScratch_.push_back(base + k);
                    } else {
                        for (int k : {0, 1, 2, 0, 2, 3}) indexScratch_.push_back(base + k);
                    }
                }
            }
        }
    }

    const std::size_t vertices = mesh.positions.size() / 3;
    mesh.present = vertices > 0;
    if (vertices > 65535) {
        mesh.indices32.assign(indexScratch_.begin(), indexScratch_.end());
    } else {
        mesh.indices16.resize(indexScratch_.size());
        for (std::size_t i = 0; i < indexScratch_.size(); ++i)
            mesh.indices16[i] = static_cast<std::uint16_t>(indexScratch_[i]);
    }
}

} // namespace bramble
