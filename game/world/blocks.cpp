// The block table and the dig and fill lookups built on it.
#include "game/world/blocks.hpp"

namespace bramble {

// Rows must stand in the order of the enum's values, since blockName, blockDrop and the mesher
// index the table by id without comparing the id field. A new kind needs its row at that index and
// a larger BLOCK_KINDS.
const std::array<BlockDef, BLOCK_KINDS>& blockDefs() {
    using B = Block;
    // Built on the first call and kept for the whole run, so references and the names returned
    // from it stay valid. The three tiles of a row are top, side and bottom.
    static const std::array<BlockDef, BLOCK_KINDS> table = {{
        {B::Air, "Air", std::nullopt, {}, {}, {}, ""},
        {B::Grass, "Grass", 0x5AA860, {0, 0}, {1, 0}, {2, 0}, "dirt"},
        {B::Turf, "Turf", 0x8F9C5F, {3, 0}, {4, 0}, {5, 0}, "dirt"},
        {B::Snow, "Snow", 0xDFEAF2, {6, 0}, {7, 0}, {8, 0}, "dirt"},
        {B::Dirt, "Dirt", 0x8A6A45, {9, 0}, {10, 0}, {11, 0}, "dirt"},
        {B::Stone, "Stone", 0x9A8D77, {12, 0}, {13, 0}, {14, 0}, "stone"},
        {B::Sand, "Sand", 0xE6D5A0, {2, 1}, {3, 1}, {4, 1}, "sand"},
        {B::Copper, "Copper", 0xBB7744, {14, 1}, {15, 1}, {0, 2}, "copper_ore"},
        {B::Iron, "Iron", 0xC0B8B0, {1, 2}, {2, 2}, {3, 2}, "iron_ore"},
        {B::Crystal, "Crystal", 0xD8B84A, {4, 2}, {5, 2}, {6, 2}, "crystal"},
        {B::Starmetal, "Starmetal", 0x9AA4B0, {7, 2}, {8, 2}, {9, 2}, "starmetal"},
        {B::Bedrock, "Bedrock", 0x4A443C, {15, 0}, {0, 1}, {1, 1}, ""},
        {B::Path, "Path", 0xC9B287, {2, 4}, {3, 4}, {11, 0}, "gravel"},
        {B::Water, "Water", 0x5AA0D8, {13, 2}, {14, 2}, {15, 2}, ""},
        {B::Gravel, "Gravel", 0x9AA0A8, {8, 1}, {9, 1}, {10, 1}, "gravel"},
        {B::BricksA, "BricksA", 0x9A9AA2, {0, 3}, {1, 3}, {2, 3}, ""},
        {B::BricksB, "BricksB", 0xA06A50, {3, 3}, {4, 3}, {5, 3}, ""},
        {B::ColoredRed, "ColoredRed", 0xD05548, {6, 3}, {7, 3}, {8, 3}, ""},
        {B::ColoredBlue, "ColoredBlue", 0x4880C8, {9, 3}, {10, 3}, {11, 3}, ""},
        {B::ColoredGreen, "ColoredGreen", 0x3D9C63, {12, 3}, {13, 3}, {14, 3}, ""},
        {B::ColoredYellow, "ColoredYellow", 0xE0B04A, {15, 3}, {0, 4}, {1, 4}, ""},
        {B::SandB, "SandB", 0xE8D8B0, {5, 1}, {6, 1}, {7, 1}, "sand"},
        {B::SnowBlock, "SnowBlock", 0xFFFFFF, {10, 2}, {11, 2}, {12, 2}, ""},
        {B::Coal, "Coal", 0x3C3C42, {4, 4}, {5, 4}, {14, 0}, "coal"},
    }};
    return table;
}

std::string_view blockName(int id) {
    return isBlockId(id) ? blockDefs()[id].name : "";
}

std::optional<Block> blockByName(std::string_view name) {
    // The match is exact and case-sensitive, and "Air" is found like any other name.
    for (const BlockDef& d : blockDefs())
        if (d.name == name) return d.id;
    return std::nullopt;
}

std::string_view blockDrop(Block b) {
    const int id = static_cast<int>(b);
    // A block cast from a raw byte can lie outside the table, so the id is checked before
    // indexing.
    return isBlockId(id) ? blockDefs()[id].dugItem : "";
}

// This is not the reverse of blockDrop: Grass, Turf and Snow all yield "dirt", which fills as
// plain Dirt. Ores and coal can't fill a hole.
std::optional<Block> fillBlockFor(std::string_view item) {
    if (item == "dirt") return Block::Dirt;
    if (item == "sand") return Block::Sand;
    if (item == "gravel") return Block::Gravel;
    if (item == "stone") return Block::Stone;
    return std::nullopt;
}

bool isOreBlock(Block b) {
    return b == Block::Copper || b == Block::Iron || b == Block::Crystal || b == Block::Starmetal ||
           b == Block::Coal;
}

UvRect atlasRect(AtlasTile t) {
    constexpr double px = 1.0 / ATLAS_PX;
    // Tile {1, 0} starts at pixel 64 + 8 = 72, so u runs from 72/1024 to 120/1024. The v values
    // grow downward, as rows do.
    const double u0 = t.col * ATLAS_TILE_PX * px + ATLAS_MARGIN_PX * px;
    const double v0 = t.row * ATLAS_TILE_PX * px + ATLAS_MARGIN_PX * px;
    return {u0, v0, u0 + ATLAS_INNER_PX * px, v0 + ATLAS_INNER_PX * px};
}

} // namespace bramble
