// Static constants of the game object: grid, terrain extent, radii and scales that every
// subsystem shares. Tables that belong to one subsystem live with that subsystem.
#pragma once

#include <array>
#include <string_view>

namespace bramble {

inline constexpr double TILE = 2.0;         // build grid cell, metres
inline constexpr double TSTEP = 1.0;        // one terrain level, metres
inline constexpr int THALF = 256;           // terrain cells -256..256 on each axis
inline constexpr double BUILD_R = 150.0;    // building and planting radius, metres
inline constexpr double RIVER_Y = -1.5;     // river water surface height
inline constexpr double CORE_FLAT_R = 40.0; // flat settlement core radius
inline constexpr std::array<double, 4> RING_R = {110.0, 160.0, 235.0, 10000.0};
inline constexpr int SNOW_LEVEL = 7;
inline constexpr double MARKET_FLOOR = 0.4;
inline constexpr double HOME_GATHER_R = 42.0;
inline constexpr int GATHER_PATH_CELLS = 5;
inline constexpr double WAIST_Y = 0.86;
inline constexpr double SETTLER_SCALE = 0.586;
inline constexpr double KID_MIN_SCALE = 0.5;
inline constexpr double CHILD_MATURE_SECS = 540.0;
inline constexpr std::string_view APP_VERSION = "0.1.26";

// Neighbour order of the path finder: straight moves first, then diagonals.
inline constexpr std::array<std::array<int, 2>, 8> NAV_DIRS = {{
    {1, 0},
    {-1, 0},
    {0, 1},
    {0, -1},
    {1, 1},
    {1, -1},
    {-1, 1},
    {-1, -1},
}};

// Block kinds that count as ore (names as the block world knows them).
inline constexpr std::array<std::string_view, 5> ORE_BLOCKS = {"Copper", "Iron", "Crystal",
                                                               "Starmetal", "Coal"};

// Game time: one in-game hour is 60 game seconds.
inline constexpr double DAY_SECS = 1440.0;
inline constexpr int SEASON_DAYS = 28;
inline constexpr int SEASON_COUNT = 4;

// The real step of one frame is capped so no tick ever sees more than 0.05 s x speed.
inline constexpr double MAX_REAL_STEP = 0.05;

// Toasts: at most this many wait; each shows for this many game seconds.
inline constexpr std::size_t TOAST_QUEUE_MAX = 6;
inline constexpr double TOAST_SECS = 2.1;
inline constexpr int TOAST_DUCK_MS = 2100;

} // namespace bramble
