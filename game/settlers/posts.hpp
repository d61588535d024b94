// Work posts: the Farming Hut, Lumber Camp, Mining Camp and Pump House that turn the land
// around them into tasks. The record stands beside its building (linked by the building's id);
// its tiers, staffing, and the player's actions from its inspector. Operations live in
// namespace `settlers`.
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

class Game;
struct Building;
struct Settler;

namespace settlers {

// The job of a post building kind ("post", "lumbercamp", "miningcamp", "pumphouse"), or empty.
std::string_view jobOfKind(std::string_view buildingKey);
// The title words of a post: "🪓 Lumber Camp", ..., "🧑‍🌾 {tier name}".
std::string postTitle(const WorkPost& p);

WorkPost& placeWorkerPost(Game& g, int buildingId, double x, double z, double baseY,
                          const std::vector<Cell>& cells, int cost, const PostOptions& o);
WorkPost* findPost(Game& g, int id);
const WorkPost* findPost(const Game& g, int id);
const WorkPost* postOfBuilding(const Game& g, int buildingId);
// The building turned or moved: the post stands where it now stands.
void followBuilding(Game& g, const Building& b);
// Demolition: the post's listed settlers leave the settlement, then the record goes.
void removePostOfBuilding(Game& g, int buildingId);

int farmStaff(const Game& g, const WorkPost& p);
// The nearest post with a free Farmhand slot (list order on ties); the first without a point.
WorkPost* postWithOpenSlot(Game& g, std::optional<std::array<double, 2>> at = std::nullopt);
void leaveHut(Game& g, Settler& s);
void makeFarmhandRole(Game& g, Settler& s);

// The inspector's actions; each answers whether it acted.
bool upgradePost(Game& g, int id);
bool togglePostPause(Game& g, int id);
bool togglePostRadius(Game& g, int id);
bool setPostPriority(Game& g, int id, int delta);
bool setPostCrop(Game& g, int id, std::string_view crop);

// The upgrade bounce and vein-marking timers.
void tickPosts(Game& g, double dt);
// A mining post's automatic dig orders on exposed ore in its radius (throttled per post).
void autoMarkCampVeins(Game& g, WorkPost& p);

} // namespace settlers
} // namespace bramble
