// Resource nodes: the trees, rocks, ore outcrops, clay banks, berry bushes and quarries that
// settlers work; their kinds, the seeded cluster scatter of a new map, the morning respawns of
// worked-out mining nodes, and the seeded hashes the scatter, scenery and forest draw from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

enum class NodeJob { Lumber, Mining };

struct NodeKindDef {
    std::string_view kind;
    std::string_view item;
    double amount;     // when full
    double scale;      // of the model
    std::uint32_t gem; // ore crystal colour on the model, 0 for none
    double obstacle;   // radius in metres
    NodeJob job;
};

std::span<const NodeKindDef> nodeKinds();
const NodeKindDef* findNodeKind(std::string_view kind);
// The kinds one node of a biome ring is drawn from (duplicates weight the draw).
std::span<const std::string_view> ringNodeKinds(int ring);
bool isMiningKind(std::string_view kind);

// A node on the map. `amount` may only be fractional through saves.
struct ResourceNode {
    int id = 0;
    std::string kind;
    double x = 0;
    double z = 0;
    double baseY = 0;
    double amount = 0;
    double max = 0;
};

// A worked-out node that grows back. `day` is in the day-of-season numbering of `dayNum`;
// a value above 28 names day (value - 28) of the following season.
struct NodeRespawn {
    std::string kind;
    double x = 0;
    double z = 0;
    int day = 0;
};

// What working a node once gives: the carried load, and for a felled tree the rest of its
// wood as ground bundles of at most 4 units at the spots listed.
struct NodeYield {
    std::string item;
    double carried = 0;
    struct Bundle {
        double qty;
        double x;
        double z;
    };
    std::vector<Bundle> dropped;
    bool removed = false;
};

inline constexpr double NODE_R_OUTER = 256 * 2.0 * 0.92; // THALF x TILE x 0.92 = 471.04 m
inline constexpr std::uint32_t NODE_SCATTER_SEED = 1592594996u;
inline constexpr std::uint32_t FRONTIER_SCATTER_SEED = 1592652807u;
inline constexpr double FRONTIER_MIN_R = 265.0;
inline constexpr int PLAYER_WOOD_YIELD = 4;
inline constexpr int PLAYER_STONE_YIELD = 3;
inline constexpr double CARRY_MAX = 4;

// Seeded hashes of the map (unsigned 32-bit arithmetic, reproduced exactly).
std::uint32_t posHash(double a, double b);
std::uint32_t forestHash(std::uint32_t seed, std::int32_t x, std::int32_t z);

// Decoration key: round(2x), round(2z) on a half-metre grid, packed into one integer; the
// text "{a},{b}" is only for saves.
std::int64_t decorKey(double x, double z);
std::string decorKeyText(std::int64_t key);
std::optional<std::int64_t> parseDecorKey(std::string_view text);

} // namespace bramble
