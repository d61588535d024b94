// Random numbers. `Rng` is the game's one generator for unseeded randomness (rain, respawn
// delays, rewards, names): seeded from the real world in play and fixed in tests. Mulberry32
// is the small seeded generator world generation uses for per-spot draws, reproduced exactly.
#pragma once

#include <cstdint>

namespace bramble {

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { reseed(seed); }

    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    // Uniform in [0, 1), 53 bits of precision.
    double random() { return static_cast<double>(nextU64() >> 11) * 0x1.0p-53; }

  private:
    std::uint64_t s_[4];
};

// Mulberry32 with 32-bit wrapping arithmetic; `next()` returns a number in [0, 1).
class Mulberry32 {
  public:
    explicit Mulberry32(std::uint32_t seed) : state_(seed) {}
    double next();
    std::uint32_t nextU32();

  private:
    std::uint32_t state_;
};

} // namespace bramble
