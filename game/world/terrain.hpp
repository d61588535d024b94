// The seeded terrain: noise, the river's course, biome rings and the level of every build
// cell. These are pure functions of the seed phase, so a farm's map is regenerated from its
// seed alone; the flat level cache and the per-cell overrides live here too.
#pragma once

#include "game/base/constants.hpp"
#include "game/base/grid.hpp"
#include "game/world/voxel_world.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace bramble {

inline constexpr int WATER_LEVEL = -2; // levels at or below are water
inline constexpr int MIN_LEVEL = -2;
inline constexpr int MAX_LEVEL = 16;

// The noise phase of a seed: sx = (seed mod 628) / 100, sz = (floor(seed / 628) mod 628) / 100.
struct SeedPhase {
    double sx = 0;
    double sz = 0;
};
SeedPhase seedPhase(std::uint32_t seed);

// A seed as the player or a tool gives it: any whole number, taken modulo 2^32.
std::uint32_t wrapSeed(double seed);

double rawNoise(double x, double z, const SeedPhase& p);
double riverCz(double x, const SeedPhase& p);
int biomeAt(double x, double z, const SeedPhase& p);
int levelAt(int cx, int cz, const SeedPhase& p);

// 0 for v <= a, 1 for v >= b, the cubic ease in between.
double smoothstep(double v, double a, double b);

// Generated levels of every cell of the map, one byte each. The buffer is shared and never
// written after filling, so the block world can hold it without pointing back into `Game`.
class TerrainLevels {
  public:
    bool filled() const { return cells_ != nullptr; }
    std::uint32_t seed() const { return seed_; }
    // Only for a filled cache and a cell inside the map.
    int at(int cx, int cz) const { return (*cells_)[terrainIndex(cx, cz)]; }
    std::size_t size() const { return cells_ ? cells_->size() : 0; }
    void fill(std::uint32_t seed, const SeedPhase& p);
    void clear() { cells_.reset(); }
    std::shared_ptr<const std::vector<std::int8_t>> shared() const { return cells_; }

  private:
    std::shared_ptr<const std::vector<std::int8_t>> cells_;
    std::uint32_t seed_ = 0;
};

// Fills `out` (TERRAIN_CELLS bytes, row by row in z) with the levels of the seed phase.
void fillLevels(std::int8_t* out, const SeedPhase& p);

// Levels that digging, filling and foundations gave a cell, where they differ from the
// generated one. Only cells of the map can carry one.
class LevelOverrides {
  public:
    std::optional<int> get(int cx, int cz) const {
        if (count_ == 0 || !inTerrain(cx, cz)) return std::nullopt;
        const std::int8_t v = cells_[terrainIndex(cx, cz)];
        return v == NONE ? std::nullopt : std::optional<int>(v);
    }
    bool contains(int cx, int cz) const { return get(cx, cz).has_value(); }
    // False (and nothing stored) outside the map.
    bool set(int cx, int cz, int level);
    void erase(int cx, int cz);
    void clear();
    std::size_t size() const { return count_; }
    // Moves with every change (caches of derived data compare it).
    std::uint64_t revision() const { return revision_; }
    // Every override, row by row in z.
    std::vector<std::pair<Cell, int>> entries() const;

  private:
    static constexpr std::int8_t NONE = INT8_MIN;
    std::vector<std::int8_t> cells_;
    std::size_t count_ = 0;
    std::uint64_t revision_ = 0;
};

// The terrain functions the block world generates from: cached levels (the formula off the
// map or before the cache is filled), biome rings and noise of one seed phase.
VoxelTerrain voxelTerrainFor(const SeedPhase& phase, const TerrainLevels& levels);

} // namespace bramble
