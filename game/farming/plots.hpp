// Plots and crops: the plot record, the farming constants, care grades and soil states.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// One tilled cell. `cropType` and `assigned` are empty for none.
struct Plot {
    int cx = 0;
    int cz = 0;
    double x = 0;
    double z = 0;
    double baseY = 0;
    std::string cropType;
    std::string assigned;
    int stage = -1; // -1 empty, else the index of the growth stage shown
    double growth = 0;
    bool ready = false;
    double moisture = 100;
    double fertility = 100;
    // Game seconds of growth observed since sowing, and of those the seconds at or above
    // DRY_MOISTURE. Part of the farm: a crop ripe at load keeps the grade it earned.
    double careAll = 0;
    double careGood = 0;
    bool thirsty = false; // the thirst icon shows

    bool planted() const { return !cropType.empty(); }
};

// A crop starts from nothing: no growth, full water, no care observed yet. Sowing and
// harvesting both leave the plot in this state (with and without a crop).
inline void resetCropProgress(Plot& p) {
    p.growth = 0;
    p.ready = false;
    p.moisture = 100;
    p.thirsty = false;
    p.careAll = 0;
    p.careGood = 0;
}

inline constexpr double PLOT_COIN_COST = 5;
inline constexpr double SEED_PACK_SIZE = 5;
inline constexpr double SEED_PACK_COST = 10;
inline constexpr double HARVEST_BASE_YIELD = 3;
inline constexpr double SEEDS_PER_HARVEST = 1;
inline constexpr double MOISTURE_DRAIN_PER_SEC = 3;
inline constexpr double RAIN_MOISTURE_GAIN = 12;
inline constexpr double DRY_MOISTURE = 30;
inline constexpr double PARCHED_MOISTURE = 10;
inline constexpr double FERTILITY_MAX = 140;
inline constexpr double REST_FERTILITY_CAP = 120;
inline constexpr double REST_FERTILITY_GAIN = 10;
inline constexpr double RIPE_CHIME_GAP = 1.2;

struct CareGrade {
    std::string_view name;
    std::string_view emoji;
    int bonus;
};
// The grade for a share of well-watered growth time.
const CareGrade& careGradeFor(double share);

struct SoilState {
    std::string_view label;
    std::uint32_t colour;
};
const SoilState& soilStateFor(double fertility);

struct HarvestOutcome {
    std::string goods; // the crop key, or "wood" for a tree
    double yield = 0;
    std::optional<CareGrade> grade; // food crops only
};

// A plot's saved state as read from outside: every number may be absent or not a number.
struct PlotState {
    int cx = 0;
    int cz = 0;
    std::string cropType;
    std::string assigned;
    std::optional<double> stage;
    std::optional<double> growth;
    bool ready = false;
    std::optional<double> moisture;
    std::optional<double> fertility;
    std::optional<double> careAll;
    std::optional<double> careGood;
};

} // namespace bramble
