// A work post as a record (its tiers, its fields, what a restored post brings); the operations
// on posts are in posts.hpp.
#pragma once

#include "game/base/grid.hpp"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct PostTier {
    std::string_view name;
    int maxWorkers;
    double radius; // metres from the post's centre
};

// Shared by all four jobs; every tier stands on one cell.
inline constexpr std::array<PostTier, 3> POST_TIERS{{
    {"Farming Hut", 2, 10},
    {"Farm Crew Hut", 3, 11},
    {"Farm Team Hut", 4, 12.5},
}};
inline constexpr int POST_MAX_LEVEL = 3;
inline constexpr double POST_BOUNCE_SECS = 1.3;
inline constexpr double VEIN_MARK_SECS = 4;
inline constexpr int VEIN_MARK_MAX = 6;

constexpr int postUpgradeCost(int level) {
    return 8 + 6 * level;
}
inline const PostTier& postTier(int level) {
    return POST_TIERS[static_cast<std::size_t>(level < 1 ? 0 : level > 3 ? 2 : level - 1)];
}

struct WorkPost {
    int id = 0;
    int buildingId = 0; // the finished building it stands in
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    std::vector<Cell> cells;
    int level = 1;
    double radius = 10;
    std::string job = "farm"; // "farm", "lumber", "mining" or "water"
    std::string cropKey = "wheat";
    std::vector<int> workers; // settler ids listed on the post, in slot order
    int priority = 2;         // 1 Low, 2 Normal, 3 High
    bool paused = false;
    bool showRadius = false;
    int cost = 0; // kept and saved; never charged or refunded
    bool powered = false;
    std::string poweredBy;
    double upgradeAnim = 0; // seconds of the upgrade bounce left
    double veinMarkT = 0;   // real seconds until the next vein marking (mining posts)
};

// What a saved or restored post brings along; unset fields take the defaults.
struct PostOptions {
    int level = 1;
    std::string job = "farm";
    std::optional<int> rot;
    std::optional<std::string> cropKey;
    int priority = 2;
    bool paused = false;
    bool showRadius = false;
};

} // namespace bramble
