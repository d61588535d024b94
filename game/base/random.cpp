// xoshiro256** for the game generator (seeded through splitmix64) and Mulberry32 for the
// seeded world draws.
#include "game/base/random.hpp"

namespace bramble {

namespace {
// Drives two separate generators, each advancing its own state on every draw, so the same seed and
// order of calls repeat the same numbers.
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    // `k` must stay within 1 to 63, since a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Rng::reseed(std::uint64_t seed) {
    // splitmix64 advances `seed` through its reference, so each word gets a different value.
    for (auto& s : s_) s = splitmix64(seed);
}

std::uint64_t Rng::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint32_t Mulberry32::nextU32() {
    state_ += 0x6D2B79F5u;
    std::uint32_t t = state_;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
}

double Mulberry32::next() {
    // The largest draw, 4294967295, still divides to just under 1.
    return static_cast<double>(nextU32()) / 4294967296.0;
}

} // namespace bramble
