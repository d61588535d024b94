// Work posts: the Farming Hut, Lumber Camp, Mining Camp and Pump House that turn the land
// around them into tasks. The record stands beside its building (linked by the building's id);
// its tiers, staffing, and the player's actions from its inspector. Operations live in
// namespace `settlers`.
#pragma once

#include "game/settlers/work_post.hpp"

#include "game/base/grid.hpp"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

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
