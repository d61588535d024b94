// Path laying and removal, bridges over water, and the cells paths make.
#include "game/buildings/paths.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/cell_mask.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/needs.hpp"
#include "game/world/blocks.hpp"
#include "game/world/terrain.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bramble::buildings {

namespace {

// The first row doubles as the fallback of pathVariantOr, so it must stay the free dirt path. Each
// row needs its own block kind, because removePathBlock finds the material to give back from the
// block alone.
constexpr PathVariant PATH_VARIANTS[] = {
    {"dirtpath", static_cast<int>(Block::Path), "", 0, false, "🟫 Dirt Path (free)"},
    {"path_gravel", static_cast<int>(Block::Gravel), "gravel", 1, false,
     "⚪ Gravel Path (1 gravel/block)"},
    {"path_sand", static_cast<int>(Block::SandB), "sand", 1, false,
     "🟡 Sand Path (1 sand/block)"},
    {"path_stone", static_cast<int>(Block::Stone), "stone", 1, false,
     "🪨 Stone Path (1 stone/block)"},
    {"path_bricks", static_cast<int>(Block::BricksA), "stone", 2, false,
     "🧱 Brick Path (2 stone/block)"},
    {"bridge", static_cast<int>(Block::BricksB), "planks", 2, true,
     "🌉 Bridge (2 planks/block) — draw from the shore across water"},
};

constexpr int SIDE = VoxelWorld::COLUMNS_PER_SIDE;

bool bridgeWater(const Game& g, int cx, int cz);

// Row by row, with both coordinates shifted by HALF_BLOCKS so that negative columns get an index
// from 0 up. There is no range check here; callers test the extent first.
std::size_t columnIndex(int bx, int bz) {
    return static_cast<std::size_t>(bz + VoxelWorld::HALF_BLOCKS) * SIDE +
           static_cast<std::size_t>(bx + VoxelWorld::HALF_BLOCKS);
}

// The path block's height in its column: the topmost block of its kind that was laid as an
// edit (a bridge deck sits below the column's top when something stands on it).
std::optional<int> pathBlockY(Game& g, int bx, int bz, int block) {
    // The block kind alone is not enough, since generated ground can hold the same kind, such as
    // stone; only an edited block can be the path.
    for (int y = g.world.voxel.colTopY(bx, bz) - 1; y >= VoxelWorld::MIN_Y; --y)
        if (g.world.voxel.get(bx, y, bz) == block && g.world.voxel.hasEdit(bx, y, bz)) return y;
    return std::nullopt;
}

// Clears both records of a path block, the per-column table and the ordered list. The table must
// already exist, which holds once pathBlockAt has returned something other than 0.
void forgetColumn(Game& g, int bx, int bz) {
    g.buildings.pathColumn[columnIndex(bx, bz)] = 0;
    auto& list = g.buildings.pathBlocks;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const PathBlock& p) { return p.bx == bx && p.bz == bz; }),
               list.end());
}

// Water a bridge may span: open water, or a river cell whose first deck block already stands
// (the deck gives the cell a level, but its other columns still lie over the river).
bool bridgeWater(const Game& g, int cx, int cz) {
    if (g.isWaterTile(cx, cz)) return true;
    if (g.generatedLevel(cx, cz) > WATER_LEVEL) return false;
    // A cell covers two block columns along each axis: cell 3 holds columns 5 and 6. One deck
    // block in any of the four is enough.
    for (const int bx : {2 * cx - 1, 2 * cx})
        for (const int bz : {2 * cz - 1, 2 * cz})
            if (pathBlockAt(g, bx, bz) == static_cast<int>(Block::BricksB)) return true;
    return false;
}

} // namespace

std::span<const PathVariant> pathVariants() {
    return PATH_VARIANTS;
}

const PathVariant& pathVariantOr(std::string_view key) {
    for (const PathVariant& v : PATH_VARIANTS)
        if (v.key == key) return v;
    return PATH_VARIANTS[0];
}

const PathVariant* pathVariantOfBlock(int block) {
    for (const PathVariant& v : PATH_VARIANTS)
        if (v.block == block) return &v;
    return nullptr;
}

int pathBlockAt(const Game& g, int bx, int bz) {
    // The table is created with the first recorded block, so an empty one simply means that no
    // path has been laid.
    if (g.buildings.pathColumn.empty() || !VoxelWorld::inExtent(bx, bz)) return 0;
    return g.buildings.pathColumn[columnIndex(bx, bz)];
}

std::optional<int> bridgeDeckLevel(const Game& g, int bx, int bz) {
    std::optional<int> deck;
    // Along each axis one neighbour lies in the column's own cell, so a deck block laid there
    // earlier can carry the next one. This is how a bridge grows out from the shore.
    for (const auto [dx, dz] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int cx = blockToCell(bx + dx), cz = blockToCell(bz + dz);
        if (g.isWaterTile(cx, cz)) continue;
        const int level = g.cellLevel(cx, cz);
        if (level > WATER_LEVEL) deck = std::max(deck.value_or(level), level);
    }
    return deck;
}

bool canPathBlock(const Game& g, const PathVariant& v, int bx, int bz) {
    if (pathBlockAt(g, bx, bz) != 0) return false;
    const int cx = blockToCell(bx), cz = blockToCell(bz);
    if (g.world.occupiedCells.contains(cx, cz)) return false;
    // Both edges are refused, the column at -HALF_BLOCKS as well as the one at HALF_BLOCKS.
    if (!g.worldReady || std::abs(bx) >= VoxelWorld::HALF_BLOCKS ||
        std::abs(bz) >= VoxelWorld::HALF_BLOCKS)
        return false;
    // Water alone is not enough: a bridge block also needs a shore or deck beside it to take its
    // level from.
    if (v.bridge) return bridgeWater(g, cx, cz) && bridgeDeckLevel(g, bx, bz).has_value();
    // The height is taken at the cell's centre, so all four columns of a cell get the same answer.
    return g.heightAt(cellToWorld(cx), cellToWorld(cz)) >= DRY_GROUND_Y;
}

bool layPathBlock(Game& g, int bx, int bz, int block, bool silent, std::optional<int> deck) {
    if (!VoxelWorld::inExtent(bx, bz) || pathBlockAt(g, bx, bz) != 0) return false;
    if (deck) {
        // Levels name the top of a column, so the block itself goes one lower and its upper face
        // ends at the deck level.
        g.world.voxel.set(bx, *deck - 1, bz, block);
        g.applyTerraformAt(bx, bz);
    } else {
        // Swaps the kind of the topmost block, which leaves the column as high as it was.
        g.world.voxel.set(bx, g.world.voxel.colTopY(bx, bz) - 1, bz, block);
    }
    recordPathBlock(g, bx, bz, block);
    // A cell that has just become a path cell turns and joins the doors around it (settlers'
    // routes change with it once settlers walk).
    const Cell cell{blockToCell(bx), blockToCell(bz)};
    // The cell's count is 1 only after its first block, so the doors are handled once and not
    // again for the other three columns. It has to be read after recordPathBlock has added the
    // block.
    if (g.world.pathCells.count(cell.cx, cell.cz) == 1) onNewPathCell(g, cell.cx, cell.cz);
    if (!silent) g.outbox.burst("dust", bx + 0.5, bz + 0.5);
    return true;
}

void recordPathBlock(Game& g, int bx, int bz, int block) {
    // A column already recorded is left alone; counting it twice would keep the cell a path cell
    // after its last block was taken up.
    if (!VoxelWorld::inExtent(bx, bz) || pathBlockAt(g, bx, bz) != 0) return;
    if (g.buildings.pathColumn.empty())
        g.buildings.pathColumn.assign(static_cast<std::size_t>(SIDE) * SIDE, 0);
    g.buildings.pathColumn[columnIndex(bx, bz)] = static_cast<std::uint8_t>(block);
    g.buildings.pathBlocks.push_back({bx, bz, block});
    const Cell cell{blockToCell(bx), blockToCell(bz)};
    g.clearGrassCells({&cell, 1});
    // The mask counts blocks, not cells: a fully paved cell stands at 4 and stops being a path
    // cell when the fourth is removed.
    g.world.pathCells.insert(cell.cx, cell.cz);
    if (g.world.pathCells.count(cell.cx, cell.cz) == 1)
        settlers::charmPathChanged(g, cell.cx, cell.cz, 1);
}

bool removePathBlock(Game& g, int bx, int bz) {
    const int block = pathBlockAt(g, bx, bz);
    if (block == 0) return false;
    // The generated ground comes back (a bridge deck leaves open water again): the path was
    // an edit on top of it.
    if (const auto y = pathBlockY(g, bx, bz, block)) g.world.voxel.unset(bx, *y, bz);
    g.applyTerraformAt(bx, bz);
    forgetColumn(g, bx, bz);
    // The full price comes back: 2 stone for a brick block, nothing for dirt.
    if (const PathVariant* v = pathVariantOfBlock(block); v && v->perBlock > 0)
        g.economy.inventory.add(v->material, v->perBlock);
    const Cell cell{blockToCell(bx), blockToCell(bz)};
    g.world.pathCells.erase(cell.cx, cell.cz);
    // Charm was added once for the cell's first block, so it is taken off only when the last one
    // goes.
    if (!g.world.pathCells.contains(cell.cx, cell.cz))
        settlers::charmPathChanged(g, cell.cx, cell.cz, -1);
    return true;
}

// The place is tested before the stock, so a player short of gravel who points at a blocked column
// hears about the place. For a bridge every failed place test is reported as NotOverWater.
PathRefusal checkPathBlock(const Game& g, const PathVariant& v, int bx, int bz) {
    if (!canPathBlock(g, v, bx, bz))
        return v.bridge ? PathRefusal::NotOverWater : PathRefusal::Blocked;
    if (v.perBlock > 0 && economy::stockOf(g, v.material) < v.perBlock)
        return PathRefusal::NeedMaterial;
    return PathRefusal::None;
}

std::string pathRefusalText(const PathVariant& v, PathRefusal why) {
    switch (why) {
    case PathRefusal::None:
        return {};
    case PathRefusal::Blocked:
        return "🚫 Can’t place a path there.";
    case PathRefusal::NotOverWater:
        return "🚫 Bridges span WATER — start at the shore and draw across the river.";
    case PathRefusal::NeedMaterial: {
        const ItemDescription d = describeItem(v.material);
        return "🚫 Need " + std::to_string(v.perBlock) + " " + d.emoji + d.name +
               " per block — dig some up first.";
    }
    }
    return {};
}

// Check, pay, then lay: the check has already made sure that the column is free and the stock is
// enough, so nothing is paid for a block that cannot go down.
PathStep commitPath(Game& g, const PathVariant& v, int bx, int bz, bool dragging) {
    PathStep step;
    if (const PathRefusal why = checkPathBlock(g, v, bx, bz); why != PathRefusal::None) {
        // A drag passes silently over columns it cannot use; a shortage is always said.
        if (dragging && why != PathRefusal::NeedMaterial) return step;
        step.message = pathRefusalText(v, why);
        g.alert(*step.message, "warn");
        return step;
    }
    if (v.perBlock > 0) economy::takeStock(g, v.material, v.perBlock);
    std::optional<int> deck;
    // checkPathBlock has already found a level for a bridge, so this has a value; a block laid
    // without one would replace the riverbed.
    if (v.bridge) deck = bridgeDeckLevel(g, bx, bz);
    step.laid = layPathBlock(g, bx, bz, v.block, false, deck);
    if (!dragging) g.outbox.narrator("path");
    g.autosave("path");
    return step;
}

int dragPath(Game& g, const PathVariant& v, std::array<int, 2> from, std::array<int, 2> to,
             std::optional<std::string>* last) {
    // Bresenham's line from `from` (already laid) to `to`: every column the pointer crossed.
    int x = from[0], z = from[1];
    const int dx = std::abs(to[0] - x), dz = -std::abs(to[1] - z);
    const int sx = x < to[0] ? 1 : -1, sz = z < to[1] ? 1 : -1;
    // The error term decides which axis steps next, and both may step at once. From (0,0) to (3,1)
    // it starts at 3 - 1 = 2 and visits (1,0), (2,1) and (3,1). When both ends are equal the loop
    // does not run and 0 is returned.
    int err = dx + dz, laid = 0;
    while (x != to[0] || z != to[1]) {
        const int e2 = 2 * err;
        if (e2 >= dz) {
            err += dz;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            z += sz;
        }
        const PathStep step = commitPath(g, v, x, z, true);
        laid += step.laid ? 1 : 0;
        // Later warnings overwrite earlier ones; a drag without any leaves the caller's value
        // untouched.
        if (step.message && last != nullptr) *last = step.message;
    }
    return laid;
}

std::vector<Cell> pathCellsInOrder(const Game& g) {
    std::vector<Cell> out;
    CellMask seen; // a cell is listed at its first block; a set keeps a big town linear
    for (const PathBlock& p : g.buildings.pathBlocks) {
        const Cell c{blockToCell(p.bx), blockToCell(p.bz)};
        if (seen.contains(c.cx, c.cz)) continue;
        seen.insert(c.cx, c.cz);
        out.push_back(c);
    }
    return out;
}

// Columns that already carry a path keep their kind, because layPathBlock refuses them; only the
// gaps are filled with dirt.
void addPathCell(Game& g, int cx, int cz, bool silent) {
    for (const int bx : {2 * cx - 1, 2 * cx})
        for (const int bz : {2 * cz - 1, 2 * cz})
            layPathBlock(g, bx, bz, static_cast<int>(Block::Path), silent);
}

bool canPath(const Game& g, int cx, int cz) {
    return !g.world.occupiedCells.contains(cx, cz) &&
           g.heightAt(cellToWorld(cx), cellToWorld(cz)) >= DRY_GROUND_Y;
}

} // namespace bramble::buildings
