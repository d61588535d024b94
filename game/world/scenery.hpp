// Scenery: the 120 decorative trees and rocks near the centre (a fixed pattern lifted to each
// map's heights) and the grass tufts. They hold no amount; gathering turns them into goods or
// nodes.
#pragma once

#include <cstdint>

namespace bramble {

struct SceneryItem {
    int index = 0; // position in the pattern, 0..119
    double x = 0;
    double z = 0;
    double baseY = 0;
    double scale = 1;
    double rot = 0;
    bool hardwood = false; // trees: the dark hardwood look
    bool large = false;    // rocks
    int model = 0;         // rocks: 0..5, three large then three small models
};

struct GrassTuft {
    double x = 0;
    double z = 0;
    int cx = 0;
    int cz = 0;
    bool hidden = false;
};

inline constexpr int SCENERY_COUNT = 120;
inline constexpr int GRASS_TUFTS = 1240;

} // namespace bramble
