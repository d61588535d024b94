// Block kinds of the ground: ids, fallback colours, atlas tiles and what digging yields.
// Ids are saved in the block edits of a farm, so they never change meaning.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bramble {

enum class Block : std::uint8_t {
    Air = 0,
    Grass = 1,
    Turf = 2,
    Snow = 3,
    Dirt = 4,
    Stone = 5,
    Sand = 6,
    Copper = 7,
    Iron = 8,
    Crystal = 9,
    Starmetal = 10,
    Bedrock = 11,
    Path = 12,
    Water = 13,
    Gravel = 14,
    BricksA = 15,
    BricksB = 16,
    ColoredRed = 17,
    ColoredBlue = 18,
    ColoredGreen = 19,
    ColoredYellow = 20,
    SandB = 21,
    SnowBlock = 22,
    Coal = 23,
};

inline constexpr int BLOCK_KINDS = 24;

// One atlas tile, by column and row (rows counted from the top of the image).
struct AtlasTile {
    int col = 0;
    int row = 0;
};

struct BlockDef {
    Block id;
    std::string_view name;
    std::optional<std::uint32_t> fallbackColor; // none for air
    AtlasTile top, side, bottom;
    std::string_view dugItem; // empty: digging yields nothing
};

// Every block kind, indexed by id.
const std::array<BlockDef, BLOCK_KINDS>& blockDefs();

inline bool isBlockId(int id) {
    return id >= 0 && id < BLOCK_KINDS;
}
inline std::uint8_t blockByte(Block b) {
    return static_cast<std::uint8_t>(b);
}

// The kind's name ("Grass"), or empty for an id outside the table.
std::string_view blockName(int id);
std::optional<Block> blockByName(std::string_view name);

// What digging a block gives (`BLOCK_DROPS`); empty when nothing.
std::string_view blockDrop(Block b);
// The block a stored material fills a hole with (`FILL_BLOCKS`): dirt, sand, gravel, stone.
std::optional<Block> fillBlockFor(std::string_view item);

bool isOreBlock(Block b);

// The atlas rectangle of a tile: only the inner 48 x 48 px of the 64 px tile is sampled, so
// mipmaps never bleed into the neighbours.
struct UvRect {
    double uMin, vMin, uMax, vMax;
};
UvRect atlasRect(AtlasTile t);

// Atlas image and layout.
inline constexpr std::string_view BLOCK_ATLAS_PATH = "/assets/models/blockbits/block_atlas.png";
inline constexpr int ATLAS_PX = 1024;
inline constexpr int ATLAS_TILE_PX = 64;
inline constexpr int ATLAS_MARGIN_PX = 8;
inline constexpr int ATLAS_INNER_PX = 48;

} // namespace bramble
