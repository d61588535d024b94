// Houses and housing: placing a house record when a house finishes, beds assigned in house
// order, the door settlers walk home to, the upgrade one tier at a time (grown in place or
// moved to the nearest free spot), and demolition's rehousing. Namespace `buildings`.
#pragma once

#include "game/base/grid.hpp"
#include "game/buildings/housing_state.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bramble {

class Game;
struct Building;
struct Settler;

namespace buildings {

struct HouseOptions {
    int level = 1;
    std::optional<int> rot;
    bool silent = false;
};

House* placeHouse(Game& g, int buildingId, double x, double z, double baseY,
                  const std::vector<Cell>& cells, int cost, const HouseOptions& o);
House* findHouse(Game& g, int id);
const House* findHouse(const Game& g, int id);
const House* houseOfBuilding(const Game& g, int buildingId);

// Beds in every house, and settlers with a home.
int houseSlots(const Game& g);
int housedCount(const Game& g);
bool assignToHouse(Game& g, Settler& s, House& h);
bool assignHomelessToHouse(Game& g, Settler& s);
void rehouseSettlers(Game& g);
// The settler's home leaves it (the house record keeps no stale id).
void leaveHome(Game& g, Settler& s);
std::array<double, 2> houseDoor(const Game& g, const House& h);

struct HouseUpgrade {
    bool upgraded = false;
    std::string message;
    int level = 0;
    bool moved = false;
};
HouseUpgrade upgradeHouse(Game& g, int houseId);

// The upgrade's footprint steps: the bigger footprint over the old one, else the nearest free
// spot ring by ring; a cell is free when nothing stands on it, it is no path, it lies inside
// the buildable circle and above the water.
bool cellsFreeExcept(const Game& g, std::span<const Cell> cells, std::span<const Cell> own);
std::optional<std::vector<Cell>> growFootprint(const Game& g, const House& h, int level);
std::optional<std::vector<Cell>> relocateFootprint(const Game& g, const House& h, int fw, int fd);
void commitGrownFootprint(Game& g, House& h, std::vector<Cell> cells);

// The building turned: the house stands where it now stands.
void followHouse(Game& g, const Building& b);
// Demolition: sleepers wake at its centre, residents become homeless and are rehoused.
void removeHouseOfBuilding(Game& g, int buildingId);
// The upgrade bounce.
void tickHouses(Game& g, double dt);

} // namespace buildings
} // namespace bramble
