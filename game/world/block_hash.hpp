// The block world's position hashes. Saves hold only the seed and the edits, so these must
// give the same bits on every machine: all sums wrap at 32 bits, and the mixing multiply is
// taken as a double product (rounded like any double) before wrapping, exactly as the map
// was always generated.
#pragma once

#include <cstdint>

namespace bramble {

// (i xor (i >>> 13)) as a signed 32-bit value, times 1274126177 in double precision, wrapped.
inline std::uint32_t mixWrapped(std::uint32_t i) {
    const auto a = static_cast<std::int32_t>(i ^ (i >> 13));
    // |a| * 1274126177 < 2^62: the rounded product is a whole number an int64 holds exactly.
    const double product = static_cast<double>(a) * 1274126177.0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(product));
}

// Uniform in [0, 1) for a block position and the world's `seedInt`.
inline double blockHash(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t seedInt) {
    std::uint32_t i =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
        static_cast<std::uint32_t>(z) * 1103515245u + static_cast<std::uint32_t>(seedInt);
    i = mixWrapped(i);
    i ^= i >> 16;
    return static_cast<double>(i) / 4294967296.0;
}

// The unseeded column hash behind the per-column brightness jitter: bits 16-23 over 255.
inline double columnShade(std::int32_t x, std::int32_t z) {
    const std::uint32_t i =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u;
    return static_cast<double>((mixWrapped(i) >> 16) & 0xFFu) / 255.0;
}

} // namespace bramble
