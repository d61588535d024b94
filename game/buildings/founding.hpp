// The founding camp of a new farm (the wagon with its water barrel, two settlers, a purse and
// a few materials, some lying on the ground), the barrel as the first drinking water, and the
// reminders that lead the player to found the town and to mine stone.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace bramble {

class Game;
struct GroundItem;

namespace buildings {

inline constexpr double BARREL_CAPACITY = 20;
inline constexpr double FOUNDING_COINS = 40;

// Sets up the camp unless the farm already has a camp, a hall, a storage, a house or a post.
bool placeFoundingCamp(Game& g);
// Where thirsty settlers drink from the barrel, while it holds water and no well has any.
std::optional<std::array<double, 2>> foundingDrinkSource(const Game& g);
// One drink from the barrel; false when it is dry. Warns once it runs low with no well.
bool drinkFromBarrel(Game& g);
// The barrel gauge shows while it holds water and no well stands.
bool foundingGaugeVisible(const Game& g);
void maybeNudgeFounding(Game& g, double dt);
void maybeTeachStone(Game& g, double dt);
// The stone or quarry node with stone left nearest the first hall (or the origin), or 0.
int nearestStoneNode(const Game& g);

GroundItem& spawnGroundItem(Game& g, std::string_view item, double qty, double x, double z);
void removeGroundItem(Game& g, int id);

} // namespace buildings
} // namespace bramble
