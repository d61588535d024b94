// Houses: the tier table and the house record beside its finished building (linked by the
// building's id). A settler's home is a house id; the house lists its residents by id.
#pragma once

#include "game/base/grid.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace bramble {

struct HouseTier {
    std::string_view name;
    int slots;  // beds
    int fw, fd; // cells at rotation 0
};

inline constexpr std::array<HouseTier, 5> HOUSE_TIERS{{
    {"Tent", 1, 1, 1},
    {"Cottage", 2, 2, 4},
    {"Farmhouse", 3, 3, 4},
    {"Town House", 4, 4, 4},
    {"Manor", 6, 5, 5},
}};
inline constexpr int HOUSE_MAX_LEVEL = 5;
inline constexpr double HOUSE_BOUNCE_SECS = 1.3;

// A level out of range is taken as the nearest tier.
inline const HouseTier& houseTier(int level) {
    return HOUSE_TIERS[static_cast<std::size_t>(level < 1 ? 0 : level > 5 ? 4 : level - 1)];
}

struct House {
    int id = 0;
    int buildingId = 0;
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    std::vector<Cell> cells;
    int level = 1;
    std::vector<int> residents; // settler ids, at most the tier's beds
    int cost = 0;
    double upgradeAnim = 0; // seconds of the upgrade bounce left
};

struct HousingState {
    std::vector<House> houses; // building order
    int nextHouseId = 1;
};

} // namespace bramble
