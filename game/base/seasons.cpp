// Season tables and the foliage tint.
#include "game/base/seasons.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Holds the season tables and turns a base leaf colour into its seasonal one. Season numbers are
// wrapped into 0 to 3 and index both tables, so their rows must keep the same order, Spring to
// Winter. tintFoliage picks a tree's look and leaves the blending to tintFoliageVariant. A tree's
// autumn colour and bareness come from its index alone, so they hold from call to call.
constexpr SeasonDef SEASONS[] = {
    {"Spring",
     "🌷 Spring has arrived — frequent showers keep your crops watered.",
     0x6CAE42,
     {38, 0xFFD3E2, 0.7, 0.95, 0.5, 0.9, 0.5, {1, 1, 1}},
     0.12,
     0.08,
     1.0},
    {"Summer",
     "☀️ Summer is here — long sunny days, but dry spells loom. Keep your Water Tower full!",
     0xA9CB4A,
     {18, 0xFFF2BF, 0.18, 1.25, 0, 0.5, 0.26, {1, 1, 1}},
     0.07,
     0.16,
     1.0},
    {"Fall",
     "🍂 Fall has arrived — golden leaves + steady rains water the fields.",
     0xC9913C,
     {40, 0xE08A3A, 1.5, 1, 1.8, 0.92, 0.72, {1, 1, 1}},
     0.12,
     0.08,
     1.0},
    {"Winter",
     "❄️ Winter settles in — snow blankets the roofs, and no dry spells threaten your water.",
     0xBCD9E4,
     {58, 0xFFFFFF, 1.1, 0.35, 0, 0.95, 0.46, {1, 1, 1}},
     0.07,
     0.0,
     0.5},
};

const CanopyDef SEASON_CANOPY[] = {
    {{1.04, 1.12, 0.9}, 0x9FD14E, 0.25, 0, 0},
    {{1, 1, 1}, std::nullopt, 0, 0, 0},
    {{1, 0.5, 0.26}, 0xC85A1C, 0.8, 0, 0},
    {{0.9, 0.96, 1.04}, 0xDFEAF2, 0.5, 0.4, 0.5},
};

double frac(double v) {
    return v - std::floor(v);
}

double channel(std::uint32_t c, int shift) {
    return ((c >> shift) & 0xFF) / 255.0;
}

} // namespace

std::span<const SeasonDef> seasons() {
    return SEASONS;
}

const SeasonDef& seasonOf(int idx) {
    // A C++ remainder keeps the sign of the dividend: -1 % 4 is -1, and adding 4 before the second
    // remainder gives 3, Winter.
    return SEASONS[((idx % 4) + 4) % 4];
}

std::span<const CanopyDef> seasonCanopy() {
    return SEASON_CANOPY;
}

ParticleLook rainParticles() {
    return {58, 0x9BC4E8, 5, 0.2, 0, 0.8, 0.5, {0.35, 1, 0.35}};
}

ParticleLook snowParticles() {
    return {60, 0xF2F8FF, 2, 0.55, 0.6, 0.92, 0.6, {1, 1, 1}};
}

namespace {
int wrapSeason(int season) {
    return ((season % 4) + 4) % 4;
}
// Which autumn colour tree `treeIndex` turns.
int fallLeafIndex(int treeIndex) {
    // Scaling the sine up makes its fraction scatter neighbouring indices. Tree 0 gets 0, the
    // first colour.
    const double pick = frac(std::fabs(std::sin(78.233 * treeIndex) * 43758.5453));
    return std::min(4, static_cast<int>(pick * 5));
}
} // namespace

std::uint32_t tintFoliage(std::uint32_t base, int season, int treeIndex) {
    const int s = wrapSeason(season);
    // Only Fall's tint depends on the variant, so the other seasons can pass 0, even for a bare
    // tree.
    return tintFoliageVariant(base, s, s == 2 ? fallLeafIndex(treeIndex) : 0);
}

int foliageVariants(int season) {
    const int s = wrapSeason(season);
    return s == 2 ? static_cast<int>(FALL_LEAF_COLORS.size()) : s == 3 ? 2 : 1;
}

int foliageVariant(int season, int treeIndex) {
    const int s = wrapSeason(season);
    if (s == 2) return fallLeafIndex(treeIndex);
    // Only Winter's row has a bareFrac above 0, so Spring and Summer come out as 0.
    return isLeafless(s, treeIndex) ? BARE_VARIANT : 0;
}

std::uint32_t tintFoliageVariant(std::uint32_t base, int season, int variant) {
    const int s = wrapSeason(season);
    const CanopyDef& cd = SEASON_CANOPY[s];
    std::optional<std::uint32_t> target = cd.target;
    // Fall takes its target from the leaf colours instead of its table row, and an out-of-range
    // variant is clamped to the nearest one.
    if (s == 2)
        target = FALL_LEAF_COLORS[static_cast<std::size_t>(
            std::clamp(variant, 0, static_cast<int>(FALL_LEAF_COLORS.size()) - 1))];
    std::array<double, 3> rgb = {channel(base, 16), channel(base, 8), channel(base, 0)};
    for (int i = 0; i < 3; ++i) {
        rgb[i] = std::min(1.0, rgb[i] * cd.mul[i]);
        if (target) {
            const double t = channel(*target, 16 - 8 * i);
            // Moves the channel by `absorb` of the distance to the target: from 0.5 towards 0.9 at
            // 0.25 gives 0.6.
            rgb[i] += (t - rgb[i]) * cd.absorb;
        }
    }
    if (cd.frost > 0) {
        // Frost pulls towards white, blue the most: at 0.5, red and green close a fifth of their
        // gap and blue a quarter.
        rgb[0] += (1 - rgb[0]) * cd.frost * 0.4;
        rgb[1] += (1 - rgb[1]) * cd.frost * 0.4;
        rgb[2] += (1 - rgb[2]) * cd.frost * 0.5;
    }
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const auto v =
            static_cast<std::uint32_t>(std::clamp(std::lround(rgb[i] * 255.0), 0L, 255L));
        out |= v << (16 - 8 * i);
    }
    return out;
}

bool isLeafless(int season, int treeIndex) {
    const CanopyDef& cd = SEASON_CANOPY[((season % 4) + 4) % 4];
    // The factor differs from fallLeafIndex's, so bareness does not follow the colour pick. The
    // strict comparison means a bareFrac of 0 leaves no tree bare.
    return frac(std::fabs(std::sin(12.9898 * treeIndex) * 43758.5453)) < cd.bareFrac;
}

bool isFoliageColor(std::uint32_t color) {
    const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    // Catches tans that pass the 0.8 test: with r 200, g 165, b 100, green exceeds 160, but red
    // exceeds 195.
    const bool reddishBrown = r > g + 30 && b < g;
    return g >= b && g >= 0.8 * r && g > 60 && !reddishBrown;
}

} // namespace bramble
