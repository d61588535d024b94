// Render chunk meshing: a 64 x 64-column chunk becomes packed vertex arrays with per-corner
// ambient occlusion, and dirty chunks are rebuilt within a frame budget, nearest first.
#include "game/world/block_hash.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bramble {

namespace {

// The snapshot holds the chunk plus a border one column wide on each side, so chunk column 0 sits
// at snapshot index 1. Layers of a column are adjacent, a step in x is SNAP_H, and neighbour tests
// become plain offsets.
constexpr int SNAP_SIDE = VoxelWorld::RENDER_CHUNK + 2;
constexpr int SNAP_H = VoxelWorld::COL_H;
constexpr int SNAP_ROW = SNAP_SIDE * SNAP_H; // one step in z

// A face is its normal n, a starting corner o within the block and two edges e1 and e2. In each
// row e1 cross e2 equals n, which keeps the winding facing outward. For the sides e1 points up,
// and the uv mapping relies on that.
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
// Multipliers for e1 and e2, in order around the quad. The index orders below depend on this
// sequence.
constexpr int CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Indexed by the occlusion level, from 0 for the most enclosed corner to 3 for an open one.
constexpr double AO_SHADE[4] = {0.55, 0.72, 0.87, 1.0};

std::uint16_t packUnit(double v) {
    return static_cast<std::uint16_t>(std::clamp(std::floor(v * 65535 + 0.5), 0.0, 65535.0));
}
// Brightness is divided by 1.06 so that values slightly above 1 still fit a byte: 1.0 packs to
// 241, and the material scales it back up.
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

// There is an entry for each possible byte, so the mesher can index with any snapshot value
// without a range check.
const std::array<BlockLook, 256>& blockLooks() {
    static const std::array<BlockLook, 256> table = [] {
        std::array<BlockLook, 256> t{};
        for (int id = 0; id < 256; ++id) {
            BlockLook& l = t[id];
            AtlasTile tiles[3] = {};
            l.rgb[0] = 1, l.rgb[1] = 0, l.rgb[2] = 1;
            if (isBlockId(id)) {
                const BlockDef& d = blockDefs()[id];
                // The order here is top, bottom, side to match FaceDef::tile, which differs from
                // the order in BlockDef.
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
    // Positions off the map are ignored, so dirtyRenderAt can name neighbours without checking the
    // edge.
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return;
    const int i = renderIndex(rx, rz);
    // The flag decides whether a chunk needs work, and the queue only gives the order. A direct
    // rebuild clears the flag and leaves its queue entry behind, which flushDirty skips.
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
    // A column on a chunk's edge is also in the neighbour's snapshot border, where it hides faces
    // and shades corners. So local x 0 also dirties the chunk at rx - 1, and local x 63 the one at
    // rx + 1.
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

void VoxelWorld::releaseRenderMesh(int rx, int rz) {
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return;
    meshes_[renderIndex(rx, rz)].release();
}

std::size_t VoxelWorld::meshBytes() const {
    std::size_t n = 0;
    // Capacity is counted rather than size, so memory a vector still holds after shrinking is
    // included.
    for (const ChunkMesh& m : meshes_)
        n += m.positions.capacity() + m.normals.capacity() + m.colors.capacity() +
             m.uvs.capacity() * 2 + m.indices16.capacity() * 2 + m.indices32.capacity() * 4;
    return n;
}

const ChunkMesh& VoxelWorld::renderMesh(int rx, int rz) const {
    // Coordinates off the map give the nearest edge chunk, so the returned reference is valid for
    // any input.
    rx = std::clamp(rx, 0, RENDER_PER_SIDE - 1);
    rz = std::clamp(rz, 0, RENDER_PER_SIDE - 1);
    return meshes_[renderIndex(rx, rz)];
}

void VoxelWorld::setAtlasReady(bool ready) {
    // Vertex colours are baked differently with and without the atlas, so a change here makes each
    // existing mesh out of date.
    atlasReady_ = ready;
    markAllDirty();
}

// ---- Rebuilding ---------------------------------------------------------------------------

bool VoxelWorld::flushDirty(double budgetMs) {
    if (dirtyCount_ == 0) return false;
    const double start = clockMs();
    // The clock is read after a build, so a call with work waiting builds at least one chunk even
    // on a zero budget, and one slow chunk can run past it. Entries whose flag is already clear
    // are skipped first.
    do {
        while (dirtyHead_ < dirtyQueue_.size() && !dirty_[dirtyQueue_[dirtyHead_]]) ++dirtyHead_;
        if (dirtyHead_ >= dirtyQueue_.size()) break;
        const int i = dirtyQueue_[dirtyHead_++];
        buildRenderChunk(i % RENDER_PER_SIDE, i / RENDER_PER_SIDE);
    } while (dirtyCount_ > 0 && clockMs() - start < budgetMs);
    // With no flags left, anything still queued is stale, so the queue can be emptied and its head
    // reset.
    if (dirtyCount_ == 0) {
        dirtyQueue_.clear();
        dirtyHead_ = 0;
    }
    return dirtyCount_ > 0;
}

// Chunks within the radius are built right here, with no time budget. The rest are queued from
// near to far, which gives flushDirty its order; a chunk that was already dirty keeps its earlier
// place.
void VoxelWorld::buildNear(double x, double z, double radius) {
    std::array<std::pair<double, int>, RENDER_COUNT> order;
    for (int i = 0; i < RENDER_COUNT; ++i) {
        const double cx = (i % RENDER_PER_SIDE) * RENDER_CHUNK - HALF_BLOCKS + RENDER_CHUNK / 2.0;
        const double cz = (i / RENDER_PER_SIDE) * RENDER_CHUNK - HALF_BLOCKS + RENDER_CHUNK / 2.0;
        order[i] = {std::hypot(cx - x, cz - z), i};
    }
    // A stable sort keeps equally distant chunks in index order, so the build order is repeatable.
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
            // Columns beyond the map read as air, so blocks on its outer edge get side faces.
            if (!inExtent(wx, wz)) {
                std::memset(dst, 0, SNAP_H);
                continue;
            }
            const std::uint8_t* c = chunkFor(chunkIndexOf(wx, wz));
            const int local =
                ((wz + HALF_BLOCKS) % CHUNK_SIZE) * CHUNK_SIZE + (wx + HALF_BLOCKS) % CHUNK_SIZE;
            // World chunks store whole layers one after another, while the snapshot wants each
            // column in one piece, so the layers are gathered with a stride of CHUNK_SIZE squared.
            for (int l = 0; l < SNAP_H; ++l) dst[l] = c[l * CHUNK_SIZE * CHUNK_SIZE + local];
        }
    }
}

void VoxelWorld::buildRenderChunk(int rx, int rz) {
    if (rx < 0 || rz < 0 || rx >= RENDER_PER_SIDE || rz >= RENDER_PER_SIDE) return;
    const int mi = renderIndex(rx, rz);
    // buildNear may rebuild a chunk that isn't dirty, so the count goes down only if the flag was
    // set. This keeps dirtyCount_ equal to the number of set flags.
    if (dirty_[mi]) {
        dirty_[mi] = false;
        --dirtyCount_;
    }
    ChunkMesh& mesh = meshes_[mi];
    ++mesh.version;

    snapshot(rx, rz);
    const std::uint8_t* snap = snap_.data();

    // Pass 1: the open faces, as (snap offset << 3 | face). Sizing the arrays once afterwards
    // keeps the rebuild free of reallocation.
    indexScratch_.clear();
    // Only the inner 64 x 64 columns give faces. The border is there to be looked at, and it keeps
    // the neighbour offsets inside the snapshot.
    for (int sz = 1; sz <= RENDER_CHUNK; ++sz) {
        for (int sx = 1; sx <= RENDER_CHUNK; ++sx) {
            const int base = sz * SNAP_ROW + sx * SNAP_H;
            const std::uint8_t* col = snap + base;
            for (int l = 0; l < SNAP_H; ++l) {
                if (col[l] == 0) continue;
                // Below the bottom layer counts as solid, above the top as air.
                const bool open[6] = {
                    l + 1 >= SNAP_H || col[l + 1] == 0,
                    l > 0 && col[l - 1] == 0,
                    col[l + SNAP_H] == 0,
                    col[l - SNAP_H] == 0,
                    col[l + SNAP_ROW] == 0,
                    col[l - SNAP_ROW] == 0,
                };
                // Six faces fit in the low 3 bits: offset 1000 with face 2 is stored as 8002, and
                // the second pass gets back 8002 & 7 = 2 and 8002 >> 3 = 1000.
                for (int f = 0; f < 6; ++f)
                    if (open[f]) indexScratch_.push_back(std::uint32_t(base + l) << 3 | f);
            }
        }
    }

    const std::size_t faces = indexScratch_.size();
    const std::size_t vertices = faces * 4;
    mesh.present = faces > 0;
    mesh.released = false;
    mesh.positions.resize(vertices * 3);
    mesh.normals.resize(vertices * 3);
    mesh.colors.resize(vertices * 3);
    mesh.uvs.resize(vertices * 2);
    // Each face has 4 vertices, so 16383 faces (65532 vertices) still use 16-bit indices and 16384
    // switch to 32-bit. The unused index array is emptied, because indexCount adds both.
    const bool wide = vertices > 65535;
    mesh.indices16.resize(wide ? 0 : faces * 6);
    mesh.indices32.resize(wide ? faces * 6 : 0);
    // Returning only after the resizes matters: a chunk that has lost its last face must also lose
    // its old arrays.
    if (faces == 0) return;

    // Per-column brightness jitter.
    const int xMin = rx * RENDER_CHUNK - HALF_BLOCKS;
    const int zMin = rz * RENDER_CHUNK - HALF_BLOCKS;
    std::array<double, RENDER_CHUNK * RENDER_CHUNK> jitter;
    for (int lz = 0; lz < RENDER_CHUNK; ++lz)
        for (int lx = 0; lx < RENDER_CHUNK; ++lx) {
            const int wx = xMin + lx, wz = zMin + lz;
            // World coordinates are used so the pattern runs on across chunk borders. The result
            // stays between 0.935 and 1.05, below the 1.06 that packColor can hold.
            jitter[lz * RENDER_CHUNK + lx] =
                (0.955 + 0.075 * columnShade(wx, wz) + 0.02 * std::sin(0.085 * (wx + wz)));
        }

    const auto& looks = blockLooks();
    const bool atlas = atlasReady_;
    // Uses the same rules as the first pass: solid below the bottom layer, air above the top. The
    // one-column border covers the furthest sideways step taken here.
    auto solid = [snap](int sx, int l, int sz) {
        if (l < 0) return true;
        if (l >= SNAP_H) return false;
        return snap[sz * SNAP_ROW + sx * SNAP_H + l] != 0;
    };
    std::uint8_t* pos = mesh.positions.data();
    std::int8_t* nrm = mesh.normals.data();
    std::uint8_t* rgb = mesh.colors.data();
    std::uint16_t* uv = mesh.uvs.data();
    std::uint16_t* idx16 = mesh.indices16.data();
    std::uint32_t* idx32 = mesh.indices32.data();

    for (std::size_t q = 0; q < faces; ++q) {
        const std::uint32_t rec = indexScratch_[q];
        const int f = int(rec & 7);
        const int off = int(rec >> 3);
        // Undoes offset = sz * SNAP_ROW + sx * SNAP_H + l, the layout written by snapshot.
        const int sz = off / SNAP_ROW;
        const int sx = (off % SNAP_ROW) / SNAP_H;
        const int l = off % SNAP_H;
        const FaceDef& fd = FACES[f];
        const BlockLook& look = looks[snap[off]];
        const double j = jitter[(sz - 1) * RENDER_CHUNK + (sx - 1)];
        // This is the open cell in front of the face. Occlusion is sampled around it, in the plane
        // of the face.
        const int fx = sx + fd.n[0], fy = l + fd.n[1], fz = sz + fd.n[2];
        int ao[4];
        for (int k = 0; k < 4; ++k) {
            const int s1 = CORNERS[k][0] ? 1 : -1;
            const int s2 = CORNERS[k][1] ? 1 : -1;
            const int ax = s1 * fd.e1[0], ay = s1 * fd.e1[1], az = s1 * fd.e1[2];
            const int bx = s2 * fd.e2[0], by = s2 * fd.e2[1], bz = s2 * fd.e2[2];
            const bool side1 = solid(fx + ax, fy + ay, fz + az);
            const bool side2 = solid(fx + bx, fy + by, fz + bz);
            const bool corner = solid(fx + ax + bx, fy + ay + by, fz + az + bz);
            // Two solid sides give 0 whatever the diagonal holds, since they already close off the
            // corner. One solid side alone gives 3 - 1 = 2, a shade of 0.87.
            ao[k] = side1 && side2 ? 0 : 3 - (int(side1) + int(side2) + int(corner));
        }
        const int t = fd.tile;
        for (int k = 0; k < 4; ++k) {
            // Positions are local to the chunk, so the snapshot border is taken off again with sx
            // - 1 and sz - 1. The top face of a block in layer 4 lies at y 5.
            const int a = CORNERS[k][0], b = CORNERS[k][1];
            *pos++ = static_cast<std::uint8_t>(sx - 1 + fd.o[0] + a * fd.e1[0] + b * fd.e2[0]);
            *pos++ = static_cast<std::uint8_t>(l + fd.o[1] + a * fd.e1[1] + b * fd.e2[1]);
            *pos++ = static_cast<std::uint8_t>(sz - 1 + fd.o[2] + a * fd.e1[2] + b * fd.e2[2]);
            *nrm++ = static_cast<std::int8_t>(fd.n[0] * 127);
            *nrm++ = static_cast<std::int8_t>(fd.n[1] * 127);
            *nrm++ = static_cast<std::int8_t>(fd.n[2] * 127);
            // With the atlas the texture brings the colour, so only grey shading is stored.
            // Without it the block's fallback colour is multiplied in.
            const double grey = AO_SHADE[ao[k]] * j;
            for (int c = 0; c < 3; ++c) *rgb++ = packColor(atlas ? grey : grey * look.rgb[c]);
            // Sides map the tile upright.
            const int ua = t == 2 ? b : a;
            // On a side, a runs upward along e1 and so drives v. The upper end takes vMin because
            // atlas rows count from the top of the image.
            const int va = t == 2 ? a : b;
            *uv++ = ua ? look.uMax[t] : look.uMin[t];
            *uv++ = va ? look.vMin[t] : look.vMax[t];
        }
        // Split along the diagonal with the lighter occlusion.
        static constexpr std::uint32_t NORMAL[6] = {0, 1, 2, 0, 2, 3};
        // NORMAL joins corners 0 and 2, FLIPPED joins 1 and 3. Both go round the quad the same
        // way, so the choice doesn't turn the face over, and equal sums keep NORMAL.
        static constexpr std::uint32_t FLIPPED[6] = {1, 2, 3, 1, 3, 0};
        const std::uint32_t* order = ao[0] + ao[2] > ao[1] + ao[3] ? FLIPPED : NORMAL;
        const auto first = static_cast<std::uint32_t>(q * 4);
        if (wide) {
            for (int i = 0; i < 6; ++i) *idx32++ = first + order[i];
        } else {
            // The cast loses nothing, since this branch has at most 65535 vertices.
            for (int i = 0; i < 6; ++i) *idx16++ = static_cast<std::uint16_t>(first + order[i]);
        }
    }
}

} // namespace bramble
