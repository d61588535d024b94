// The block world: 1 m blocks in lazily generated storage chunks, ore veins planned per
// region from the seed, the player's block edits (all a save keeps of the ground), and the
// render chunk meshes rebuilt within a per-frame budget.
#pragma once

#include "game/world/blocks.hpp"
#include "game/world/chunk_mesh.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramble {

// What the block world asks of the terrain.
struct VoxelTerrain {
    std::function<int(int cx, int cz)> tileLevel;    // surface level of a build cell
    std::function<int(double x, double z)> biome;    // ring 0..3 at a world point
    std::function<double(double x, double z)> noise; // the seeded terrain noise
    int tile = 2;
    int halfTiles = 256;
    int snowLevel = 7;
};

// One ore kind of the vein table.
struct OreVeinDef {
    Block block;
    int lo, hi;
    bool walk;
    int min, max;
    double chance, distGain, sizeGain;
    double minDist;
};
const std::array<OreVeinDef, 5>& oreVeins();

// An ore hint on the surface over a shallow vein.
struct VeinHint {
    double x = 0, z = 0; // centre of the column
    Block ore = Block::Air;
    int layer = 0; // the vein's highest layer in that column
    friend bool operator==(const VeinHint&, const VeinHint&) = default;
};

struct BlockEdit {
    int x = 0, y = 0, z = 0;
    int id = 0;
    friend bool operator==(const BlockEdit&, const BlockEdit&) = default;
};

// "{x},{y},{z}" <-> block position; parsing refuses anything but three whole numbers.
std::string blockKey(int x, int y, int z);
std::optional<std::array<int, 3>> parseBlockKey(std::string_view key);

class VoxelWorld {
  public:
    static constexpr int HALF_BLOCKS = 512;
    static constexpr int MIN_Y = -12;
    static constexpr int MAX_Y = 18; // exclusive
    static constexpr int COL_H = MAX_Y - MIN_Y;
    static constexpr int CHUNK_SIZE = 32;
    static constexpr int RENDER_CHUNK = 64;
    static constexpr int VEIN_REGION = 16;
    static constexpr int CHUNKS_PER_SIDE = 2 * HALF_BLOCKS / CHUNK_SIZE;   // 32
    static constexpr int CHUNK_COUNT = CHUNKS_PER_SIDE * CHUNKS_PER_SIDE;  // 1024
    static constexpr int RENDER_PER_SIDE = 2 * HALF_BLOCKS / RENDER_CHUNK; // 16
    static constexpr int RENDER_COUNT = RENDER_PER_SIDE * RENDER_PER_SIDE; // 256
    static constexpr int CHUNK_BYTES = CHUNK_SIZE * CHUNK_SIZE * COL_H;    // 30720
    static constexpr int COLUMNS_PER_SIDE = 2 * HALF_BLOCKS;
    static constexpr double BUILD_NEAR_RADIUS = 170;

    explicit VoxelWorld(VoxelTerrain terrain);
    VoxelWorld(VoxelWorld&&) noexcept;
    VoxelWorld& operator=(VoxelWorld&&) noexcept;
    VoxelWorld(const VoxelWorld&) = delete;
    VoxelWorld& operator=(const VoxelWorld&) = delete;
    ~VoxelWorld();

    // New terrain functions (a new seed); call `regenAll` after.
    void setTerrain(VoxelTerrain terrain);
    const VoxelTerrain& terrain() const { return terrain_; }

    static bool inExtent(int x, int z) {
        return x >= -HALF_BLOCKS && x < HALF_BLOCKS && z >= -HALF_BLOCKS && z < HALF_BLOCKS;
    }
    static bool inLayers(int y) { return y >= MIN_Y && y < MAX_Y; }

    // ---- Blocks ---------------------------------------------------------------------------
    std::uint8_t get(int x, int y, int z);
    Block block(int x, int y, int z) { return static_cast<Block>(get(x, y, z)); }
    // Writes the block and records the edit; ignored outside the world, its layers, or for
    // an id that is no block.
    void set(int x, int y, int z, int id);
    void set(int x, int y, int z, Block b) { set(x, y, z, static_cast<int>(b)); }
    void unset(int x, int y, int z);
    int colTopY(int x, int z);
    int topY(double x, double z);
    double hash(int x, int y, int z) const;
    std::int32_t seedInt() const { return seedInt_; }

    // ---- Edits ----------------------------------------------------------------------------
    std::size_t editCount() const { return edits_.size(); }
    std::vector<BlockEdit> editList() const; // insertion order
    bool hasEdit(int x, int y, int z) const;
    // [["{x},{y},{z}", id], ...] in insertion order.
    nlohmann::ordered_json serializeEdits() const;
    // Replaces every edit by the list (from a save: malformed or out-of-world entries are
    // skipped).
    void applyEdits(const nlohmann::ordered_json& list);
    void applyEdits(const std::vector<BlockEdit>& list);

    // ---- Whole-world upkeep -----------------------------------------------------------------
    void regenAll();
    void resyncAll();
    void resyncRect(int x0, int x1, int z0, int z1);
    // The 30,720 block bytes of storage chunk (floor(x / 32), floor(z / 32)), generated on
    // first touch; null off the world.
    const std::uint8_t* chunkBytes(int chunkX, int chunkZ);
    // Storage chunks generated so far and the bytes they hold.
    int generatedChunkCount() const;
    std::size_t memoryBytes() const;

    // ---- Ore --------------------------------------------------------------------------------
    // Plans every vein region that can reach the storage chunk, and the chunk's own.
    void ensureVeinsFor(int chunkX, int chunkZ);
    // The ore stamped at a layer of a column (only for planned regions), if any.
    std::optional<Block> veinAt(int x, int y, int z) const;
    std::vector<VeinHint> shallowVeinIndicators(int depth = 5);
    std::size_t plannedRegionCount() const;
    std::size_t oreStampCount() const { return oreStamps_.size(); }

    // ---- Meshes -------------------------------------------------------------------------------
    void dirtyRenderAt(int x, int z);
    void markRenderDirty(int rx, int rz);
    void markAllDirty();
    bool isDirty(int rx, int rz) const;
    std::size_t dirtyCount() const { return dirtyCount_; }
    void buildRenderChunk(int rx, int rz);
    void buildNear(double x, double z, double radius = BUILD_NEAR_RADIUS);
    // Rebuilds dirty chunks, nearest-marked first, until `budgetMs` has passed on `clockMs`
    // (always at least one). True when some remain dirty.
    bool flushDirty(double budgetMs = 5);
    const ChunkMesh& renderMesh(int rx, int rz) const;
    // The renderer uploaded this chunk's mesh: its CPU copy goes.
    void releaseRenderMesh(int rx, int rz);
    // Bytes held by the CPU copies of every render chunk's mesh.
    std::size_t meshBytes() const;
    // Installs or removes the block atlas: vertex colours differ, so every chunk rebuilds.
    void setAtlasReady(bool ready);
    bool atlasReady() const { return atlasReady_; }
    // Slice view: hide everything above y (the renderer clips); none switches it off.
    void setClipY(std::optional<double> y) { clipY_ = y; }
    std::optional<double> clipY() const { return clipY_; }

    // Milliseconds of a steady clock; tests put their own clock here to drive the budget.
    std::function<double()> clockMs;

    static int renderIndex(int rx, int rz) { return rz * RENDER_PER_SIDE + rx; }
    static int renderCoord(int x) { return (x + HALF_BLOCKS) / RENDER_CHUNK; }

  private:
    struct OreStamp {
        std::int8_t y;
        std::uint8_t block;
        std::uint16_t region; // the planning region, numbered in (rx, rz) order
        std::uint32_t next;   // next stamp of the same column, or NO_STAMP
    };
    static constexpr std::uint32_t NO_STAMP = 0xFFFFFFFFu;
    struct EditSlot {
        std::uint64_t order;
        std::uint8_t id;
    };

    static int chunkIndexOf(int x, int z);
    static std::uint32_t editKey(int x, int y, int z);
    static std::size_t columnIndex(int x, int z) {
        return std::size_t(x + HALF_BLOCKS) * COLUMNS_PER_SIDE + std::size_t(z + HALF_BLOCKS);
    }

    std::uint8_t* chunkFor(int chunkIndex);
    void generateChunk(int chunkIndex, std::uint8_t* out);
    // What a column is made of: its level, surface and subsoil.
    struct ColumnPlan {
        int level;
        Block surface;
        Block subsoil;
        int subsoilDepth; // layers of subsoil under the surface
        bool gravel;      // inner rings: subsoil may turn to gravel
    };
    ColumnPlan genColumn(int x, int z) const;
    void dropChunk(int chunkIndex);
    void reapplyEdits(int chunkIndex, std::uint8_t* data);

    void ensureVeinRegion(int rx, int rz);
    void genOneVein(const OreVeinDef& def, int rx, int rz, double sizeFactor,
                    const std::function<double()>& draw);
    void stampVein(int x, int y, int z, const OreVeinDef& def, int rx, int rz);
    int levelOfColumn(int x, int z) const;

    void snapshot(int rx, int rz);

    VoxelTerrain terrain_;
    std::int32_t seedInt_ = 0;

    std::array<std::unique_ptr<std::uint8_t[]>, CHUNK_COUNT> chunks_;
    std::unordered_map<std::uint32_t, EditSlot> edits_;
    std::uint64_t editOrder_ = 0;
    std::array<int, CHUNK_COUNT> chunkEdits_{};

    std::vector<std::uint8_t> regionPlanned_;
    std::vector<std::uint32_t> oreHead_; // per column, first stamp; sized on first vein
    std::vector<OreStamp> oreStamps_;

    std::array<ChunkMesh, RENDER_COUNT> meshes_;
    std::array<bool, RENDER_COUNT> dirty_{};
    std::vector<int> dirtyQueue_; // marking order; entries already built are skipped
    std::size_t dirtyHead_ = 0;
    std::size_t dirtyCount_ = 0;
    std::vector<std::uint8_t> snap_; // one render chunk plus a one-column border
    std::vector<std::uint32_t> indexScratch_;
    bool atlasReady_ = false;
    std::optional<double> clipY_;
};

} // namespace bramble
