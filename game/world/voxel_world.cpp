// Block storage of the world: chunk generation on first touch, column generation, reads,
// writes and the edit record.
#include "game/world/voxel_world.hpp"

#include "game/world/block_hash.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace bramble {

namespace {
// The steady clock never runs backwards, so the difference of two readings is never negative. A
// single reading means nothing by itself.
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// floor(a / b) for a positive divisor.
int floorDiv(int a, int b) {
    // Plain division rounds toward zero, which would merge cells around the origin: -3 / 2 is -1,
    // while this gives -((3 + 1) / 2) = -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

// The text form that saves use, such as "3,-2,7"; parseBlockKey reads it back.
std::string blockKey(int x, int y, int z) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
}

// Accepts exactly three comma-separated whole numbers, each with an optional minus sign. Spaces, a
// plus sign, an empty part or trailing characters give nullopt. Whether the position lies in the
// world is left to the caller.
std::optional<std::array<int, 3>> parseBlockKey(std::string_view key) {
    std::array<int, 3> out{};
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        bool negative = false;
        if (pos < key.size() && key[pos] == '-') {
            negative = true;
            ++pos;
        }
        long long v = 0;
        const std::size_t start = pos;
        while (pos < key.size() && key[pos] >= '0' && key[pos] <= '9') {
            v = v * 10 + (key[pos] - '0');
            // Checked after every digit, so v cannot overflow however long the text is, and the
            // result fits an int with either sign.
            if (v > 1'000'000'000) return std::nullopt;
            ++pos;
        }
        if (pos == start) return std::nullopt;
        out[part] = static_cast<int>(negative ? -v : v);
        if (part < 2) {
            if (pos >= key.size() || key[pos] != ',') return std::nullopt;
            ++pos;
        }
    }
    if (pos != key.size()) return std::nullopt;
    return out;
}

// Meshes are numbered row by row in z, and each origin is the block coordinate of the mesh's low
// corner, shifted so that the world is centred on 0.
VoxelWorld::VoxelWorld(VoxelTerrain terrain) : clockMs(steadyMs) {
    for (int i = 0; i < RENDER_COUNT; ++i) {
        meshes_[i].rx = i % RENDER_PER_SIDE;
        meshes_[i].rz = i / RENDER_PER_SIDE;
        meshes_[i].originX = meshes_[i].rx * RENDER_CHUNK - HALF_BLOCKS;
        meshes_[i].originZ = meshes_[i].rz * RENDER_CHUNK - HALF_BLOCKS;
    }
    setTerrain(std::move(terrain));
}

VoxelWorld::VoxelWorld(VoxelWorld&&) noexcept = default;
VoxelWorld& VoxelWorld::operator=(VoxelWorld&&) noexcept = default;
VoxelWorld::~VoxelWorld() = default;

// Replaces the generator functions and the hash seed only. Chunks already built keep their old
// blocks, so a change of terrain must be followed by regenAll, as Game does.
void VoxelWorld::setTerrain(VoxelTerrain terrain) {
    terrain_ = std::move(terrain);
    // seedInt = floor((noise(12.9898, 78.233) + 8) * 10^7), wrapped to 32 bits.
    const double n = terrain_.noise ? terrain_.noise(12.9898, 78.233) : 0.0;
    // fmod keeps the sign of its input, so a negative value is lifted by 2^32 before the casts. A
    // noise of -9 would give -10000000, then 4284967296, and end as -10000000 in seedInt_. Without
    // noise n is 0 and the seed is 80000000.
    const double v = std::floor((n + 8) * 1e7);
    const double wrapped = std::fmod(v, 4294967296.0);
    seedInt_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(
        static_cast<std::int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped)));
}

double VoxelWorld::hash(int x, int y, int z) const {
    return blockHash(x, y, z, seedInt_);
}

// Only for columns inside the extent: the shift by HALF_BLOCKS makes both coordinates
// non-negative, so plain division and remainder work here and in the callers.
int VoxelWorld::chunkIndexOf(int x, int z) {
    const int cx = (x + HALF_BLOCKS) / CHUNK_SIZE;
    const int cz = (z + HALF_BLOCKS) / CHUNK_SIZE;
    return cz * CHUNKS_PER_SIDE + cx;
}

// Packs a position into one number, with y varying fastest, then z, then x. editList and
// reapplyEdits unpack it by hand, so a change of this layout must be made in all three places.
std::uint32_t VoxelWorld::editKey(int x, int y, int z) {
    return (std::uint32_t(x + HALF_BLOCKS) * COLUMNS_PER_SIDE + std::uint32_t(z + HALF_BLOCKS)) *
               COL_H +
           std::uint32_t(y - MIN_Y);
}

int VoxelWorld::levelOfColumn(int x, int z) const {
    // A build cell is two blocks wide and centred on its coordinate, so cell c owns columns 2c - 1
    // and 2c. Columns -1 and 0 both give cell 0, columns 1 and 2 give cell 1.
    return terrain_.tileLevel(floorDiv(x + 1, 2), floorDiv(z + 1, 2));
}

// Builds a chunk on first use: generated blocks first, then the edits over them. The chunk keeps
// ownership, and the pointer dies when the chunk is dropped, for example by unset or applyEdits.
std::uint8_t* VoxelWorld::chunkFor(int ci) {
    if (auto& c = chunks_[ci]) return c.get();
    // The buffer starts uninitialised, which works because generateChunk writes every cell, air
    // included.
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(CHUNK_BYTES);
    generateChunk(ci, data.get());
    reapplyEdits(ci, data.get());
    chunks_[ci] = std::move(data);
    return chunks_[ci].get();
}

// Not const, since a read may generate the chunk. Outside the world the answer is 0, the same as
// an empty block.
std::uint8_t VoxelWorld::get(int x, int y, int z) {
    if (!inExtent(x, z) || !inLayers(y)) return 0;
    const std::uint8_t* c = chunkFor(chunkIndexOf(x, z));
    const int lx = (x + HALF_BLOCKS) % CHUNK_SIZE;
    const int lz = (z + HALF_BLOCKS) % CHUNK_SIZE;
    // Chunk bytes run by layer, then z, then x. Every direct access to a chunk depends on this
    // order.
    return c[((y - MIN_Y) * CHUNK_SIZE + lz) * CHUNK_SIZE + lx];
}

// Writes the block into the live chunk and records it as an edit, so it survives when the chunk is
// dropped and rebuilt. The edit is kept even if it equals the generated block. Invalid positions
// and ids are ignored.
void VoxelWorld::set(int x, int y, int z, int id) {
    if (!inExtent(x, z) || !inLayers(y) || !isBlockId(id)) return;
    const int ci = chunkIndexOf(x, z);
    std::uint8_t* c = chunkFor(ci);
    const int lx = (x + HALF_BLOCKS) % CHUNK_SIZE;
    const int lz = (z + HALF_BLOCKS) % CHUNK_SIZE;
    c[((y - MIN_Y) * CHUNK_SIZE + lz) * CHUNK_SIZE + lx] = static_cast<std::uint8_t>(id);
    // Writing the same block again finds the existing slot: the id changes, but its place in the
    // save order stays that of the first write.
    auto [it, inserted] = edits_.try_emplace(editKey(x, y, z), EditSlot{editOrder_, 0});
    if (inserted) {
        ++editOrder_;
        ++chunkEdits_[ci];
    }
    it->second.id = static_cast<std::uint8_t>(id);
    dirtyRenderAt(x, z);
}

void VoxelWorld::unset(int x, int y, int z) {
    if (!inExtent(x, z) || !inLayers(y)) return;
    auto it = edits_.find(editKey(x, y, z));
    if (it == edits_.end()) return;
    edits_.erase(it);
    const int ci = chunkIndexOf(x, z);
    --chunkEdits_[ci];
    // The generated block under the edit is not stored anywhere, so the whole chunk is dropped and
    // rebuilt from the terrain and the remaining edits on next use.
    dropChunk(ci);
    dirtyRenderAt(x, z);
}

bool VoxelWorld::hasEdit(int x, int y, int z) const {
    return inExtent(x, z) && inLayers(y) && edits_.count(editKey(x, y, z)) > 0;
}

// Returns the y just above the highest solid block: a top block at y = 4 gives 5, the first free
// layer, where layFoundation starts to fill. Hollows further down do not matter. An empty or
// outside column gives MIN_Y.
int VoxelWorld::colTopY(int x, int z) {
    if (!inExtent(x, z)) return MIN_Y;
    const std::uint8_t* c = chunkFor(chunkIndexOf(x, z));
    const int lx = (x + HALF_BLOCKS) % CHUNK_SIZE;
    const int lz = (z + HALF_BLOCKS) % CHUNK_SIZE;
    for (int l = COL_H - 1; l >= 0; --l)
        if (c[(l * CHUNK_SIZE + lz) * CHUNK_SIZE + lx] != 0) return l + MIN_Y + 1;
    return MIN_Y;
}

int VoxelWorld::topY(double x, double z) {
    // Casting NaN or a huge double to int is undefined, so such input is answered before the
    // casts.
    if (!std::isfinite(x) || !std::isfinite(z) || std::abs(x) > 1e6 || std::abs(z) > 1e6)
        return MIN_Y;
    return colTopY(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(z)));
}

// Takes chunk coordinates centred on the origin, from -half to half - 1, unlike the 0-based index
// used inside.
const std::uint8_t* VoxelWorld::chunkBytes(int chunkX, int chunkZ) {
    constexpr int half = CHUNKS_PER_SIDE / 2;
    if (chunkX < -half || chunkZ < -half || chunkX >= half || chunkZ >= half) return nullptr;
    return chunkFor((chunkZ + half) * CHUNKS_PER_SIDE + chunkX + half);
}

void VoxelWorld::dropChunk(int ci) {
    chunks_[ci].reset();
}

std::vector<BlockEdit> VoxelWorld::editList() const {
    std::vector<std::pair<std::uint64_t, BlockEdit>> ordered;
    ordered.reserve(edits_.size());
    for (const auto& [key, slot] : edits_) {
        const int y = int(key % COL_H) + MIN_Y;
        const std::uint32_t col = key / COL_H;
        const int z = int(col % COLUMNS_PER_SIDE) - HALF_BLOCKS;
        const int x = int(col / COLUMNS_PER_SIDE) - HALF_BLOCKS;
        ordered.push_back({slot.order, {x, y, z, slot.id}});
    }
    // Each inserted edit takes a fresh order number, so there are no ties and the result is the
    // order of first writing.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BlockEdit> out;
    out.reserve(ordered.size());
    for (auto& [order, e] : ordered) out.push_back(e);
    return out;
}

// Replaces all edits. Bad entries are skipped; for a repeated position the last id wins but the
// first place in the order stays. No chunk is built here: chunkFor applies the new edits when a
// chunk is next needed.
void VoxelWorld::applyEdits(const std::vector<BlockEdit>& list) {
    // Drop the chunks that hold the old and the new edits so both regenerate correctly.
    for (const BlockEdit& e : editList()) {
        dropChunk(chunkIndexOf(e.x, e.z));
        dirtyRenderAt(e.x, e.z);
    }
    edits_.clear();
    chunkEdits_.fill(0);
    editOrder_ = 0;
    for (const BlockEdit& e : list) {
        if (!inExtent(e.x, e.z) || !inLayers(e.y) || !isBlockId(e.id)) continue;
        const int ci = chunkIndexOf(e.x, e.z);
        auto [it, inserted] = edits_.try_emplace(editKey(e.x, e.y, e.z), EditSlot{editOrder_, 0});
        if (inserted) {
            ++editOrder_;
            ++chunkEdits_[ci];
        }
        it->second.id = static_cast<std::uint8_t>(e.id);
        dropChunk(ci);
        dirtyRenderAt(e.x, e.z);
    }
}

// Writes into the raw buffer rather than through set, because the chunk is not stored yet and set
// would start generating it again.
void VoxelWorld::reapplyEdits(int ci, std::uint8_t* data) {
    // The per-chunk count spares untouched chunks a walk over the edits of the whole world.
    if (chunkEdits_[ci] == 0) return;
    for (const auto& [key, slot] : edits_) {
        const int l = int(key % COL_H);
        const std::uint32_t col = key / COL_H;
        const int z = int(col % COLUMNS_PER_SIDE) - HALF_BLOCKS;
        const int x = int(col / COLUMNS_PER_SIDE) - HALF_BLOCKS;
        if (chunkIndexOf(x, z) != ci) continue;
        const int lx = (x + HALF_BLOCKS) % CHUNK_SIZE;
        const int lz = (z + HALF_BLOCKS) % CHUNK_SIZE;
        data[(l * CHUNK_SIZE + lz) * CHUNK_SIZE + lx] = slot.id;
    }
}

void VoxelWorld::generateChunk(int ci, std::uint8_t* out) {
    const int cx = ci % CHUNKS_PER_SIDE;
    const int cz = ci / CHUNKS_PER_SIDE;
    // Passes centred chunk coordinates, as chunkBytes takes them, not the 0-based cx and cz.
    ensureVeinsFor(cx - CHUNKS_PER_SIDE / 2, cz - CHUNKS_PER_SIDE / 2);
    const int x0 = cx * CHUNK_SIZE - HALF_BLOCKS;
    const int z0 = cz * CHUNK_SIZE - HALF_BLOCKS;
    constexpr int area = CHUNK_SIZE * CHUNK_SIZE;
    std::array<ColumnPlan, area> plans;
    for (int lz = 0; lz < CHUNK_SIZE; ++lz)
        for (int lx = 0; lx < CHUNK_SIZE; ++lx)
            plans[lz * CHUNK_SIZE + lx] = genColumn(x0 + lx, z0 + lz);

    // Layer by layer, so the writes run along the chunk's memory.
    for (int l = 0; l < COL_H; ++l) {
        const int y = MIN_Y + l;
        std::uint8_t* row = out + l * area;
        for (int c = 0; c < area; ++c) {
            const ColumnPlan& p = plans[c];
            // With level 5 and subsoilDepth 3, y = 5 gives -1 (air), y = 4 gives 0 (surface), y =
            // 3 to 1 are subsoil and y = 0 is stone.
            const int u = p.level - 1 - y; // depth below the top block
            Block b;
            if (u < 0) {
                b = Block::Air;
            } else if (y == MIN_Y) {
                b = Block::Bedrock;
            } else if (u == 0) {
                b = p.surface;
            } else if (u <= p.subsoilDepth) {
                b = p.subsoil;
                // The choice hangs on position and seed alone, so a rebuilt chunk gets its gravel
                // in the same places.
                if (p.gravel && hash(x0 + c % CHUNK_SIZE, y, z0 + c / CHUNK_SIZE) > 0.93)
                    b = Block::Gravel;
            } else {
                b = Block::Stone;
            }
            row[c] = blockByte(b);
        }
    }

    // Ore replaces stone at depth 3 or more.
    if (oreHead_.empty()) return;
    for (int c = 0; c < area; ++c) {
        const int x = x0 + c % CHUNK_SIZE, z = z0 + c / CHUNK_SIZE;
        const int level = plans[c].level;
        // Each column has a chain of stamps linked by index. Once a stamp has turned a stone cell
        // into ore, later ones no longer find stone there.
        for (std::uint32_t s = oreHead_[columnIndex(x, z)]; s != NO_STAMP; s = oreStamps_[s].next) {
            const OreStamp& st = oreStamps_[s];
            const int y = st.y;
            if (y <= MIN_Y || y >= MAX_Y || level - 1 - y < 3) continue;
            std::uint8_t& cell = out[(y - MIN_Y) * area + c];
            // The stone test also protects subsoil: under grass the dirt reaches depth 3, so ore
            // starts at depth 4, while under snow or sand it can start at 3.
            if (cell == blockByte(Block::Stone)) cell = st.block;
        }
    }
}

VoxelWorld::ColumnPlan VoxelWorld::genColumn(int x, int z) const {
    ColumnPlan p{};
    p.level = levelOfColumn(x, z);
    // A column with no ground at all: generateChunk then finds every layer above the level and
    // fills it with air, without bedrock.
    if (p.level <= MIN_Y) {
        p.surface = Block::Air;
        return p;
    }
    const bool snowy = p.level >= terrain_.snowLevel;
    // The biome only matters for the surface kind and the subsoil gravel.
    const int biome = snowy ? 0 : terrain_.biome(x + 0.5, z + 0.5);
    // The order decides: height puts snow first, then sand at level -1 and below, and only the
    // levels between look at the biome.
    p.surface = snowy           ? Block::Snow
                : p.level <= -1 ? Block::Sand
                : biome >= 2    ? Block::Turf
                                : Block::Grass;
    p.subsoilDepth = snowy ? 0 : p.surface == Block::Sand ? 2 : 3;
    p.subsoil = p.surface == Block::Sand ? Block::Sand : Block::Dirt;
    p.gravel = !snowy && biome <= 1;
    return p;
}

// Starts the world over, player edits included; resyncAll is the call that keeps them. Nothing is
// queued for meshing here, so the caller follows with buildNear.
void VoxelWorld::regenAll() {
    for (auto& c : chunks_) c.reset();
    edits_.clear();
    chunkEdits_.fill(0);
    editOrder_ = 0;
    regionPlanned_.clear();
    // oreHead_ holds indices into oreStamps_, so the two must be emptied together.
    oreHead_.clear();
    oreHead_.shrink_to_fit();
    oreStamps_.clear();
    // seedInt follows the (new) noise.
    setTerrain(std::move(terrain_));
    for (ChunkMesh& m : meshes_) {
        m.present = false;
        m.positions.clear();
        m.normals.clear();
        m.colors.clear();
        m.uvs.clear();
        m.indices16.clear();
        m.indices32.clear();
        // Counts up instead of restarting, so a comparison with an older version shows the change.
        ++m.version;
    }
    dirty_.fill(false);
    dirtyQueue_.clear();
    dirtyHead_ = 0;
    dirtyCount_ = 0;
}

// Rebuilds blocks lazily from the terrain and the edits, both of which stay, along with the
// planned ore.
void VoxelWorld::resyncAll() {
    for (auto& c : chunks_) c.reset();
    markAllDirty();
}

// Corners are inclusive and may come in either order. Any chunk the rectangle touches is dropped
// whole; its edits return when it is rebuilt.
void VoxelWorld::resyncRect(int x0, int x1, int z0, int z1) {
    if (x0 > x1) std::swap(x0, x1);
    if (z0 > z1) std::swap(z0, z1);
    x0 = std::max(x0, -HALF_BLOCKS);
    z0 = std::max(z0, -HALF_BLOCKS);
    x1 = std::min(x1, HALF_BLOCKS - 1);
    z1 = std::min(z1, HALF_BLOCKS - 1);
    // A rectangle wholly outside the world turns inside out when clamped, and ends here.
    if (x0 > x1 || z0 > z1) return;
    for (int cz = (z0 + HALF_BLOCKS) / CHUNK_SIZE; cz <= (z1 + HALF_BLOCKS) / CHUNK_SIZE; ++cz)
        for (int cx = (x0 + HALF_BLOCKS) / CHUNK_SIZE; cx <= (x1 + HALF_BLOCKS) / CHUNK_SIZE; ++cx)
            dropChunk(cz * CHUNKS_PER_SIDE + cx);
    // Neighbours across the rectangle's border shade against it too.
    for (int rz = renderCoord(std::max(z0 - 1, -HALF_BLOCKS));
         rz <= renderCoord(std::min(z1 + 1, HALF_BLOCKS - 1)); ++rz)
        for (int rx = renderCoord(std::max(x0 - 1, -HALF_BLOCKS));
             rx <= renderCoord(std::min(x1 + 1, HALF_BLOCKS - 1)); ++rx)
            markRenderDirty(rx, rz);
}

int VoxelWorld::generatedChunkCount() const {
    int n = 0;
    for (const auto& c : chunks_) n += c != nullptr;
    return n;
}

// Counts vector capacity rather than size, since reserved space is held too. The edit map is not
// part of the sum.
std::size_t VoxelWorld::memoryBytes() const {
    std::size_t bytes = std::size_t(generatedChunkCount()) * CHUNK_BYTES;
    bytes += oreHead_.capacity() * sizeof(std::uint32_t) + oreStamps_.capacity() * sizeof(OreStamp);
    bytes += regionPlanned_.capacity() + snap_.capacity();
    for (const ChunkMesh& m : meshes_) bytes += m.byteSize();
    return bytes;
}

} // namespace bramble
