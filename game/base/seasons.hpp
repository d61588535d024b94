// The four seasons: names, arrival messages, grass colour, fair-weather particles, weather
// chances, well yield and the foliage tint of the scenery trees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bramble {

// Falling particles around the settlement centre (petals, motes, leaves, snow, rain).
struct ParticleLook {
    int count = 0; // shown out of the pool of WEATHER_POOL
    std::uint32_t color = 0xFFFFFF;
    double fall = 0; // metres per second
    double sway = 0;
    double spin = 0;
    double opacity = 1;
    double size = 0.5;
    std::array<double, 3> stretch = {1, 1, 1};
    bool operator==(const ParticleLook&) const = default;
};

inline constexpr int WEATHER_POOL = 60;

struct SeasonDef {
    std::string_view name;
    std::string_view message;
    std::uint32_t grass;
    ParticleLook fair;
    double rainChancePerHour;
    double drySpellChancePerDay;
    double pumpYield;
};

struct CanopyDef {
    std::array<double, 3> mul;
    std::optional<std::uint32_t> target;
    double absorb;
    double bareFrac;
    double frost;
};

std::span<const SeasonDef> seasons();
const SeasonDef& seasonOf(int idx); // idx wrapped into 0..3
std::span<const CanopyDef> seasonCanopy();

inline constexpr std::array<std::uint32_t, 5> FALL_LEAF_COLORS = {0xA3301A, 0xBE471A, 0xD0661F,
                                                                  0xCF8A24, 0xB05420};

// Rain and snowfall particle looks.
ParticleLook rainParticles();
ParticleLook snowParticles();

// Foliage tint of scenery tree `treeIndex` in `season` for a base colour (0xRRGGBB).
std::uint32_t tintFoliage(std::uint32_t base, int season, int treeIndex);
// Whether scenery tree `treeIndex` stands leafless in `season`.
bool isLeafless(int season, int treeIndex);
// Whether a material colour counts as foliage (greenish, not reddish-brown).
bool isFoliageColor(std::uint32_t color);
// The foliage looks trees take in a season, so a renderer can prepare each once: Fall has one
// per autumn colour, Winter a frosted one and a bare one (`BARE_VARIANT`), Spring and Summer
// one. `foliageVariant` is the look of tree `treeIndex`; `tintFoliageVariant` tints a colour
// for a look, as `tintFoliage` does for a tree of that look.
inline constexpr int BARE_VARIANT = 1;
int foliageVariants(int season);
int foliageVariant(int season, int treeIndex);
std::uint32_t tintFoliageVariant(std::uint32_t base, int season, int variant);

} // namespace bramble
