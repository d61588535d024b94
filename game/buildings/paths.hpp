// Paths: single terrain blocks whose top block becomes a path block. A build cell holding at
// least one is a path cell (faster walking, no building on it, doors turn to it). Bridges are
// path blocks over water at the level of the nearest shore.
#pragma once

#include "game/base/grid.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;

namespace buildings {

struct PathVariant {
    std::string_view key; // the catalog row's key
    int block;            // the block kind laid
    std::string_view material;
    int perBlock;
    bool bridge;
    std::string_view label;
};

std::span<const PathVariant> pathVariants();
// The variant of a key; the dirt path for a key not in the table.
const PathVariant& pathVariantOr(std::string_view key);
// The variant whose block kind this is; nullptr for a block that is no path.
const PathVariant* pathVariantOfBlock(int block);

// The path block kind laid at a column, 0 when none.
int pathBlockAt(const Game& g, int bx, int bz);
// Deck level for a bridge block: the highest dry neighbour's level; none when no neighbour is
// dry land (or an earlier deck).
std::optional<int> bridgeDeckLevel(const Game& g, int bx, int bz);
bool canPathBlock(const Game& g, const PathVariant& v, int bx, int bz);

// Why a path block cannot be laid at a column, in the order the click tests it.
enum class PathRefusal : std::uint8_t {
    None,
    Blocked,      // a block there already, something standing, off the map or in the water
    NotOverWater, // a bridge block away from the water
    NeedMaterial, // the variant's material per block is not in stock
};
// The pure check the click, a drag and the simulator's canPath ask alike.
PathRefusal checkPathBlock(const Game& g, const PathVariant& v, int bx, int bz);
// The refusal as the click says it, empty for none.
std::string pathRefusalText(const PathVariant& v, PathRefusal why);
// Lays one block (no checks of cost); false when the column already has one.
bool layPathBlock(Game& g, int bx, int bz, int block, bool silent,
                  std::optional<int> deck = std::nullopt);
// Records a path block already standing in the block world (laying, and loading a save whose
// block edits brought it back): the column, its cell's count, grass cleared.
void recordPathBlock(Game& g, int bx, int bz, int block);
// Takes a path block up: the ground as it was generated comes back, the material returns to
// the loose stock. False where no path block lies.
bool removePathBlock(Game& g, int bx, int bz);

struct PathStep {
    bool laid = false;
    std::optional<std::string> message; // the warning raised, if any
};
// The path tool's click (or one column of a drag) at a block column.
PathStep commitPath(Game& g, const PathVariant& v, int bx, int bz, bool dragging);
// A drag from one pointer sample to the next: every column on the straight line after `from`
// up to `to`, so a fast pointer leaves no gaps. Returns the blocks laid; `last` gets the last
// warning.
int dragPath(Game& g, const PathVariant& v, std::array<int, 2> from, std::array<int, 2> to,
             std::optional<std::string>* last = nullptr);

// Every path cell once, in the order its first block was laid (saves and tools).
std::vector<Cell> pathCellsInOrder(const Game& g);

// A dirt path on all four columns of a cell (door connections, older saves).
void addPathCell(Game& g, int cx, int cz, bool silent);
// The cell is free of buildings and plots and its ground is dry.
bool canPath(const Game& g, int cx, int cz);

} // namespace buildings
} // namespace bramble
