// The river's water surface: a strip along its course, rippled in place every frame.
#pragma once

#include <cstdint>
#include <vector>

namespace bramble {

struct RiverSurface {
    static constexpr int STATIONS = 59; // x = -116, -112, ..., 116
    static constexpr double FIRST_X = -116;
    static constexpr double STATION_STEP = 4;
    static constexpr double HALF_WIDTH = 6; // wider than the bed so it overlaps the banks
    static constexpr double OPACITY = 0.92;
    static constexpr double ROUGHNESS = 0.22;
    static constexpr std::uint32_t PLAIN_COLOR = 0x3F86C4;    // without the water texture
    static constexpr std::uint32_t TEXTURED_COLOR = 0xBFE1F2; // over the water texture

    std::vector<float> positions; // x, y, z per vertex; two vertices per station
    std::vector<float> uvs;       // u, v per vertex
    std::vector<std::uint16_t> indices;
    std::uint32_t version = 0; // bumped whenever the vertices change

    bool empty() const { return positions.empty(); }
};

} // namespace bramble
