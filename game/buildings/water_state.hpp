// The water network's records: wells, water towers and rain barrels, troughs, sprinklers and
// irrigation channels, each beside its finished building (linked by the building's id), and
// the network's timers. Water is never kept in storages: the towers are the settlement's stock.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace bramble {

struct Well {
    int id = 0;
    int buildingId = 0;
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    double water = 0;
    double capacity = 50;
    std::vector<int> workers; // its own Pumper (restored from a save), at most one
};

// A Water Tower, or a Rain Barrel (a small tower the rain fills, never hauled to).
struct Reservoir {
    int id = 0;
    int buildingId = 0;
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    double water = 0;
    double capacity = 120;
    int tier = 1; // 1 to 3; barrels stay at 1
    bool rainBarrel = false;
    double scaleW = 1, scaleH = 1; // the model grows with the tier
};

struct Trough {
    int id = 0;
    int buildingId = 0;
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    double water = 0;
    double capacity = 20;
    double drainTimer = 8;
};

// A sprinkler or an irrigation channel: waters the driest dry plot in range from the towers.
struct AutoWaterer {
    int id = 0;
    int buildingId = 0;
    std::string_view kind; // "sprinkler" or "channel"
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    double range = 4;
    double timer = 3;
    double sprayT = 0; // seconds the spray still shows
};

struct ReservoirTier {
    std::string_view name;
    double cap; // 0 for the first tier: its capacity is fixed when built
    std::array<std::pair<std::string_view, int>, 2> mats;
    int rank; // rank index needed
};

inline constexpr std::array<ReservoirTier, 3> RESERVOIR_TIERS{{
    {"Water Tower", 0, {{{"", 0}, {"", 0}}}, 0},
    {"Big Tank", 320, {{{"stone", 8}, {"planks", 6}}}, 1},
    {"Grand Cistern", 800, {{{"stone", 16}, {"iron_ingot", 4}}}, 3},
}};
inline constexpr double RAIN_BARREL_CAP = 40;
inline constexpr double WELL_CAP = 50;
inline constexpr double TROUGH_CAP = 20;

struct WaterState {
    std::vector<Well> wells;
    std::vector<Reservoir> reservoirs;
    std::vector<Trough> troughs;
    std::vector<AutoWaterer> autoWaterers;
    int nextWellId = 1, nextReservoirId = 1, nextTroughId = 1, nextAutoWaterId = 1;
    double rainCatchT = 0, evapT = 0;
    bool evapTaught = false;
    int waterTeachShown = 0;
};

} // namespace bramble
