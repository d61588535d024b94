// Colours as the game writes them (0xRRGGBB, sRGB) turned into the linear light the renderers
// work in.
#pragma once

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

namespace bramble {

inline glm::vec3 linearOf(std::uint32_t hex) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0)};
}

} // namespace bramble
