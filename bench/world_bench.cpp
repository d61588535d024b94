// Block world hot paths: the level cache of a seed, generating every storage chunk, and
// meshing one render chunk and the whole world.
#include "game/world/terrain.hpp"
#include "game/world/voxel_world.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace bramble {
namespace {

// One fixed seed for all the benchmarks here, so their figures describe the same landscape from
// run to run.
constexpr std::uint32_t SEED = 12345;

// The level cache and the terrain take their phase from the same seed; mixing seeds would pair
// levels with a different landscape.
VoxelTerrain seededTerrain() {
    TerrainLevels levels;
    levels.fill(SEED, seedPhase(SEED));
    return voxelTerrainFor(seedPhase(SEED), levels);
}

// Asks for 32 × 32 = 1,024 chunks, -16 to 15 on both axes. The two mesh benchmarks call it before
// their loop, which keeps generation out of their timing.
void generateAll(VoxelWorld& w) {
    for (int cz = -16; cz < 16; ++cz)
        for (int cx = -16; cx < 16; ++cx) benchmark::DoNotOptimize(w.chunkBytes(cx, cz));
}

void BM_FillTerrainLevels(benchmark::State& state) {
    std::vector<std::int8_t> levels(TERRAIN_CELLS);
    const SeedPhase p = seedPhase(SEED);
    for (auto _ : state) {
        fillLevels(levels.data(), p);
        // Nothing reads the levels afterwards; the barrier makes the compiler treat the writes as
        // seen, so it cannot drop the fill.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillTerrainLevels)->Unit(benchmark::kMillisecond);

void BM_GenerateAllChunks(benchmark::State& state) {
    const VoxelTerrain terrain = seededTerrain();
    for (auto _ : state) {
        // A new world for each pass, since a reused one would already hold its chunks. Its
        // construction and destruction are timed too.
        VoxelWorld w(terrain);
        generateAll(w);
        state.counters["MB"] = double(w.memoryBytes()) / (1 << 20);
    }
}
BENCHMARK(BM_GenerateAllChunks)->Unit(benchmark::kMillisecond);

void BM_MeshRenderChunk(benchmark::State& state) {
    VoxelWorld w(seededTerrain());
    generateAll(w);
    for (auto _ : state) w.buildRenderChunk(8, 7);
    state.counters["vertices"] = double(w.renderMesh(8, 7).vertexCount());
}
BENCHMARK(BM_MeshRenderChunk)->Unit(benchmark::kMillisecond);

void BM_MeshWorld(benchmark::State& state) {
    VoxelWorld w(seededTerrain());
    generateAll(w);
    for (auto _ : state)
        for (int rz = 0; rz < VoxelWorld::RENDER_PER_SIDE; ++rz)
            for (int rx = 0; rx < VoxelWorld::RENDER_PER_SIDE; ++rx) w.buildRenderChunk(rx, rz);
    state.counters["MB"] = double(w.memoryBytes()) / (1 << 20);
}
BENCHMARK(BM_MeshWorld)->Unit(benchmark::kMillisecond);

// A new map from nothing to every chunk meshed, as streaming after a seed change does.
void BM_GenerateAndMeshWorld(benchmark::State& state) {
    const VoxelTerrain terrain = seededTerrain();
    for (auto _ : state) {
        VoxelWorld w(terrain);
        // The clock stands still at 0, so time measured through it never adds up, however long the
        // meshing really takes.
        w.clockMs = [] { return 0.0; };
        w.buildNear(0, 0);
        w.flushDirty(1e9);
    }
}
BENCHMARK(BM_GenerateAndMeshWorld)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bramble
