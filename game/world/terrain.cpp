// Terrain functions of the seed, the level cache and the height queries of `Game`.
#include "game/world/terrain.hpp"

#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace bramble {

SeedPhase seedPhase(std::uint32_t seed) {
    return {static_cast<double>(seed % 628u) / 100.0,
            static_cast<double>((seed / 628u) % 628u) / 100.0};
}

std::uint32_t wrapSeed(double seed) {
    if (!std::isfinite(seed)) return 0;
    const double m = std::fmod(std::floor(seed), 4294967296.0);
    return static_cast<std::uint32_t>(m < 0 ? m + 4294967296.0 : m);
}

double rawNoise(double x, double z, const SeedPhase& p) {
    return 2.1 * std::sin(0.035 * x + p.sx) * std::cos(0.04 * z + p.sz) +
           1.3 * std::sin(0.08 * x + 0.05 * z + 1.7 * p.sx) +
           0.9 * std::cos(0.06 * x - 0.11 * z + 2.3 * p.sz);
}

double riverCz(double x, const SeedPhase& p) {
    return -34 + 7 * std::sin(0.05 * x + p.sz);
}

int biomeAt(double x, double z, const SeedPhase& p) {
    const double d = std::sqrt(x * x + z * z);
    // The noise term moves s by at most 7 * 4.3; where that cannot cross a ring border the
    // ring is known without it (the answer is the same, only cheaper).
    constexpr double reach = 7 * 4.4;
    if (d - reach > 415) return rawNoise(0.011 * x, 0.011 * z, p) > 0.12 ? 2 : 3;
    double lo = 0;
    for (int i = 0; i < static_cast<int>(RING_R.size()); ++i) {
        if (d - reach >= lo && d + reach < RING_R[i] && d + reach <= 415) return i;
        lo = RING_R[i];
    }
    const double s = d + 7 * rawNoise(0.45 * x, 0.45 * z, p);
    if (s > 415) return rawNoise(0.011 * x, 0.011 * z, p) > 0.12 ? 2 : 3;
    for (int i = 0; i < static_cast<int>(RING_R.size()); ++i)
        if (s < RING_R[i]) return i;
    return 3;
}

double smoothstep(double v, double a, double b) {
    if (v <= a) return 0;
    if (v >= b) return 1;
    const double u = (v - a) / (b - a);
    return u * u * (3 - 2 * u);
}

namespace {
// The level of cell (cx, cz) once its noise is known.
int levelFromNoise(int cx, int cz, double noise, const SeedPhase& p) {
    const double x = TILE * cx;
    const double z = TILE * cz;
    const double r = std::sqrt(x * x + z * z);
    const double flat = smoothstep(r, CORE_FLAT_R, 72);
    const double far = smoothstep(r, 96, 300);
    const double amplitude = 1.35 + 4.1 * far;
    const double lift = 9 * far * far;
    double h = roundHalfUp(noise * flat * amplitude + lift * flat);
    // The river bed is carved only through the inner ring.
    if (r < RING_R[0] && std::abs(z - riverCz(x, p)) < 5) h = std::min(h, double(WATER_LEVEL));
    return static_cast<int>(std::clamp(h, double(MIN_LEVEL), double(MAX_LEVEL)));
}
} // namespace

int levelAt(int cx, int cz, const SeedPhase& p) {
    return levelFromNoise(cx, cz, rawNoise(TILE * cx, TILE * cz, p), p);
}

void fillLevels(std::int8_t* out, const SeedPhase& p) {
    // The noise's first term is a product of a function of x and one of z: compute each once
    // per column and row. Every other operation is rawNoise's own, in its order, so the levels
    // are bit for bit those of levelAt.
    std::array<double, TERRAIN_SIDE> sinX, cosZ;
    for (int i = 0; i < TERRAIN_SIDE; ++i) {
        const double v = TILE * (i - THALF);
        sinX[i] = 2.1 * std::sin(0.035 * v + p.sx);
        cosZ[i] = std::cos(0.04 * v + p.sz);
    }
    for (int cz = -THALF; cz <= THALF; ++cz) {
        const double z = TILE * cz;
        const double cz0 = cosZ[cz + THALF];
        for (int cx = -THALF; cx <= THALF; ++cx) {
            const double x = TILE * cx;
            const double noise = sinX[cx + THALF] * cz0 +
                                 1.3 * std::sin(0.08 * x + 0.05 * z + 1.7 * p.sx) +
                                 0.9 * std::cos(0.06 * x - 0.11 * z + 2.3 * p.sz);
            *out++ = static_cast<std::int8_t>(levelFromNoise(cx, cz, noise, p));
        }
    }
}

void TerrainLevels::fill(std::uint32_t seed, const SeedPhase& p) {
    auto cells = std::make_shared<std::vector<std::int8_t>>(TERRAIN_CELLS);
    fillLevels(cells->data(), p);
    cells_ = std::move(cells);
    seed_ = seed;
}

bool LevelOverrides::set(int cx, int cz, int level) {
    if (!inTerrain(cx, cz)) return false;
    if (cells_.empty()) cells_.assign(TERRAIN_CELLS, NONE);
    std::int8_t& v = cells_[terrainIndex(cx, cz)];
    if (v == NONE) ++count_;
    v = static_cast<std::int8_t>(std::clamp(level, -127, 127));
    revision_ = nextCellRevision();
    return true;
}

void LevelOverrides::erase(int cx, int cz) {
    if (count_ == 0 || !inTerrain(cx, cz)) return;
    std::int8_t& v = cells_[terrainIndex(cx, cz)];
    if (v == NONE) return;
    v = NONE;
    --count_;
    revision_ = nextCellRevision();
}

void LevelOverrides::clear() {
    cells_.clear();
    count_ = 0;
    revision_ = nextCellRevision();
}

std::vector<std::pair<Cell, int>> LevelOverrides::entries() const {
    std::vector<std::pair<Cell, int>> out;
    if (count_ == 0) return out;
    out.reserve(count_);
    // The grid is mostly empty: eight empty cells are skipped at a time, and the scan stops at
    // the last override.
    constexpr std::uint64_t EMPTY8 = 0x8080808080808080ull;
    static_assert(static_cast<std::uint8_t>(NONE) == 0x80);
    const std::size_t n = cells_.size();
    for (std::size_t i = 0; i < n && out.size() < count_;) {
        std::uint64_t eight = 0;
        if (i + 8 <= n && (std::memcpy(&eight, &cells_[i], 8), eight == EMPTY8)) {
            i += 8;
            continue;
        }
        if (const std::int8_t v = cells_[i]; v != NONE) {
            const int cx = static_cast<int>(i % TERRAIN_SIDE) - THALF;
            const int cz = static_cast<int>(i / TERRAIN_SIDE) - THALF;
            out.push_back({{cx, cz}, v});
        }
        ++i;
    }
    return out;
}

// ---- Game ---------------------------------------------------------------------------------

VoxelTerrain voxelTerrainFor(const SeedPhase& phase, const TerrainLevels& levels) {
    VoxelTerrain t;
    // The block world reads the cached levels (falling back to the formula off the map) and
    // keeps its own handle on the buffer, so it never points back into a moved `Game`.
    t.tileLevel = [phase, cells = levels.shared()](int cx, int cz) {
        if (cells && inTerrain(cx, cz)) return int((*cells)[terrainIndex(cx, cz)]);
        return levelAt(cx, cz, phase);
    };
    t.biome = [phase](double x, double z) { return biomeAt(x, z, phase); };
    t.noise = [phase](double x, double z) { return rawNoise(x, z, phase); };
    t.tile = static_cast<int>(TILE);
    t.halfTiles = THALF;
    t.snowLevel = SNOW_LEVEL;
    return t;
}

SeedPhase Game::seedPhase() const {
    return {world.seedSX, world.seedSZ};
}
double Game::rawNoise(double x, double z) const {
    return bramble::rawNoise(x, z, seedPhase());
}
double Game::riverCz(double x) const {
    return bramble::riverCz(x, seedPhase());
}
int Game::biomeAt(double x, double z) const {
    return bramble::biomeAt(x, z, seedPhase());
}
int Game::levelAt(int cx, int cz) const {
    return bramble::levelAt(cx, cz, seedPhase());
}

int Game::generatedLevel(int cx, int cz) const {
    if (world.terrainLevels.filled() && inTerrain(cx, cz)) return world.terrainLevels.at(cx, cz);
    return levelAt(cx, cz);
}

int Game::cellLevel(int cx, int cz) const {
    if (auto o = world.terraLevelOverride.get(cx, cz)) return *o;
    return generatedLevel(cx, cz);
}

double Game::heightAt(double x, double z) const {
    return cellLevel(worldToCell(x), worldToCell(z)) * TSTEP;
}

bool Game::isWaterTile(int cx, int cz) const {
    return !world.terraLevelOverride.contains(cx, cz) && cellLevel(cx, cz) <= WATER_LEVEL;
}

void Game::fillTerrainLevels() {
    if (world.terrainLevels.filled() && world.terrainLevels.seed() == world.worldSeed) return;
    world.terrainLevels.fill(world.worldSeed, seedPhase());
}

void Game::setWorldSeed(std::uint32_t seed) {
    // The cache remembers the seed it was filled for, so a seed written straight into
    // `world.worldSeed` still regenerates here.
    if (world.terrainLevels.filled() && world.terrainLevels.seed() == seed &&
        world.worldSeed == seed)
        return;
    world.worldSeed = seed;
    const SeedPhase p = bramble::seedPhase(seed);
    world.seedSX = p.sx;
    world.seedSZ = p.sz;
    world.terrainLevels.clear();
    fillTerrainLevels();

    world.voxel.setTerrain(voxelTerrainFor(p, world.terrainLevels));
    world.voxel.regenAll();
    world.voxel.buildNear(0, 0);
    rebuildOreHints();
    world.streamingWorld = true;

    world.terraLevelOverride.clear();
    buildRiver();
    // Scenery, world.grass tufts and the world.forest re-seat themselves on the new heights once
    // they exist.
}

void Game::buildTerrain() {
    const SeedPhase p = bramble::seedPhase(world.worldSeed);
    world.seedSX = p.sx;
    world.seedSZ = p.sz;
    fillTerrainLevels();
    world.voxel.setTerrain(voxelTerrainFor(p, world.terrainLevels));
    world.voxel.regenAll();
    world.voxel.buildNear(0, 0);
    world.streamingWorld = true;
    rebuildOreHints();
    buildRiver();
}

void Game::rebuildOreHints() {
    world.oreHints = world.voxel.shallowVeinIndicators(5);
}

} // namespace bramble
