// The water network: placing wells, towers, barrels, troughs and auto-waterers; which store
// gives or takes water; tower upgrades; rain catch, evaporation, troughs draining and the
// auto-waterers; the teaching messages. The settlers who pump and carry are the settlers'
// (water_duty.cpp); this says what each of their steps does to the stores. Operations live in
// namespace `buildings`.
#pragma once

#include "game/buildings/water_state.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;
struct Building;

namespace buildings {

inline constexpr double WATER_PER_DRINK = 1;
inline constexpr double WATER_PER_PLOT = 4;
inline constexpr double WELL_STROKE = 9;      // per 3 s pump stroke, before the yield factor
inline constexpr double PUMP_TRIP = 6;        // per Pump House trip, before the yield factor
inline constexpr double WELL_HAUL_MIN = 18;   // a well holding less is not hauled from
inline constexpr double WELL_HAUL_LEAVE = 10; // what a haul leaves in the well
inline constexpr double WELL_HAUL_MAX = 20;   // the largest bucket
inline constexpr double TROUGH_RANGE = 7;     // animals this close drink from a trough

// The water network's records are created when their building finishes (or a save restores
// them). `silent` skips the toast.
Well& placeWell(Game& g, const Building& b, bool silent);
Reservoir& placeReservoir(Game& g, const Building& b, bool rainBarrel, bool silent);
Trough& placeTrough(Game& g, const Building& b, bool silent);
AutoWaterer& placeAutoWaterer(Game& g, const Building& b, std::string_view kind, bool silent);
// The building's kind has a water record: made for it (on completion).
void placeWaterRecord(Game& g, const Building& b, bool silent);
// Demolition: the building's water record goes, and its water with it. A well's own Pumper
// drops what it carries and stands unassigned at the village idle spot; settlers on temporary
// duty there just stop.
void removeWaterRecord(Game& g, int buildingId);
bool isWaterKind(std::string_view key);
// The building turned or moved: its water record stands where it now stands.
void followBuilding(Game& g, const Building& b);

Well* findWell(Game& g, int id);
const Well* findWell(const Game& g, int id);
Reservoir* findReservoir(Game& g, int id);
const Reservoir* reservoirOfBuilding(const Game& g, int buildingId);
const Well* wellOfBuilding(const Game& g, int buildingId);
const Trough* troughOfBuilding(const Game& g, int buildingId);
const AutoWaterer* autoWatererOfBuilding(const Game& g, int buildingId);

// A new tower's capacity: 250 from the Hamlet rank on, 120 before (fixed when built).
double reservoirCap(const Game& g);
double totalReservoirWater(const Game& g);
double totalReservoirCapacity(const Game& g);
// The nearest tower with room (never a rain barrel), or nullptr.
Reservoir* nearestReservoirWithSpace(Game& g, double x, double z);
// Up to n from the towers holding water, nearest to (x, z) first; what was taken.
double drawReservoirWater(Game& g, double x, double z, double n);
// Up to n from the towers holding water, the fullest first; what was taken and from which.
struct WaterDraw {
    double taken = 0;
    std::vector<int> from; // tower ids in the order drawn
};
WaterDraw drawReservoirWaterAny(Game& g, double n);
// The nearest well holding water; any nearest well while the towers hold water (a tap).
Well* nearestWellWithWater(Game& g, double x, double z);
// Some water tower (not a rain barrel) holds less than that fraction of its capacity.
bool needsWellWater(const Game& g, double fraction);
Well* nearestWell(Game& g, double x, double z);
// Troughs below half: the nearest to (x, z), or nullptr.
Trough* nearestTroughBelowHalf(Game& g, double x, double z);
bool anyTroughBelowHalf(const Game& g);
int animalsNearTrough(const Game& g, const Trough& t);
bool animalWatered(const Game& g, double x, double z);

// max(1, round(base x yield)): a winter well stroke adds 5, a dry spell's 2.
double pumpAmount(const Game& g, double base, bool powered = false);

// The tower panel's upgrade: the next tier's materials for its capacity.
struct UpgradeOutcome {
    bool upgraded = false;
    std::string message;
};
UpgradeOutcome upgradeReservoir(Game& g, int id);
// A tier's upgrade price as the game words it: "8🪨 6🟫".
std::string tierMats(const ReservoirTier& t);

// Once a frame while the farm runs: rain catch, evaporation, troughs, auto-waterers and the
// draining-tower lesson.
void tickWells(Game& g, double dt);
void maybeTeachWaterLoop(Game& g);

} // namespace buildings
} // namespace bramble
