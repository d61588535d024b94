// Stable per-thing variation for the world's visuals: a well-mixed 32-bit hash of an id or a
// position, and its value in [0, 1) or [-1, 1), the same from frame to frame.
#pragma once

#include <cstdint>

namespace bramble::variation {

inline std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
inline float unit(std::uint32_t h) { // [0, 1)
    return static_cast<float>(h >> 8) / 16777216.0f;
}
inline float signedUnit(std::uint32_t h) { // [-1, 1)
    return unit(h) * 2.0f - 1.0f;
}

} // namespace bramble::variation
