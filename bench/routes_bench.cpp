// Route search and crowd hot paths: a route across the map on open ground and along a road
// network, a search for an unreachable goal (the whole expansion cap), each with the heap the
// game uses and the plain list scan it replaced, measured side by side; the remembered answer
// for an unreachable goal; and pushing a crowd of a hundred settlers apart.
#include "game/core/game.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"
#include "tests/settlers/linear_path.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace bramble;

// Roads every tenth row and column, as a town's street grid.
NavGrid roadGrid() {
    NavGrid g = test::openGrid();
    for (int i = -THALF; i <= THALF; ++i)
        for (int k = -THALF; k <= THALF; k += 10) {
            g.set(i, k, 0, true, true);
            g.set(k, i, 0, true, true);
        }
    return g;
}

// A goal fenced in by a ring of rock.
NavGrid fencedGrid() {
    NavGrid g = test::openGrid();
    for (int d = -6; d <= 6; ++d) {
        g.set(100 + d, -6, 0, false, false);
        g.set(100 + d, 6, 0, false, false);
        g.set(94, d, 0, false, false);
        g.set(106, d, 0, false, false);
    }
    return g;
}

enum class Map { Open, Roads, Fenced };

const NavGrid& grid(Map m) {
    static const NavGrid open = test::openGrid();
    static const NavGrid roads = roadGrid();
    static const NavGrid fenced = fencedGrid();
    return m == Map::Open ? open : m == Map::Roads ? roads : fenced;
}

// About 200 cells apart; the fenced goal sits in its ring.
constexpr double X0 = -200, Z0 = -10, X1 = 200, Z1 = 4;

void BM_FindPathHeap(benchmark::State& state) {
    const NavGrid& g = grid(static_cast<Map>(state.range(0)));
    PathScratch scratch;
    int expansions = 0;
    for (auto _ : state) {
        const Route r = findPath(g, X0, Z0, X1, Z1, scratch);
        expansions = r.expansions;
        benchmark::DoNotOptimize(r.points.data());
    }
    state.counters["expansions"] = expansions;
}
BENCHMARK(BM_FindPathHeap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FindPathList(benchmark::State& state) {
    const NavGrid& g = grid(static_cast<Map>(state.range(0)));
    int expansions = 0;
    for (auto _ : state) {
        const Route r = test::linearFindPath(g, X0, Z0, X1, Z1);
        expansions = r.expansions;
        benchmark::DoNotOptimize(r.points.data());
    }
    state.counters["expansions"] = expansions;
}
BENCHMARK(BM_FindPathList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

std::unique_ptr<Game> village() {
    auto g = std::make_unique<Game>(42);
    g->freshStart(20240611);
    g->newFarmLand();
    g->worldReady = true;
    g->farmActive = true;
    for (int cz = -20; cz <= 20; ++cz)
        for (int cx = -20; cx <= 20; ++cx) g->world.terraLevelOverride.set(cx, cz, 0);
    return g;
}

// Refilling the walking grid after the world changed (a path cell laid, a site placed).
void BM_NavGridRefill(benchmark::State& state) {
    auto g = village();
    int flip = 0;
    for (auto _ : state) {
        if (flip++ % 2 == 0)
            g->world.pathCells.insert(3, 3);
        else
            g->world.pathCells.erase(3, 3);
        benchmark::DoNotOptimize(&settlers::navGrid(*g));
    }
}
BENCHMARK(BM_NavGridRefill)->Unit(benchmark::kMillisecond);

// A settler asking again for a goal it cannot reach: answered from memory.
void BM_UnreachableGoalAskedAgain(benchmark::State& state) {
    auto g = village();
    for (int d = -3; d <= 3; ++d)
        for (int e : {-3, 3}) {
            g->world.terraLevelOverride.set(10 + d, e, 8);
            g->world.terraLevelOverride.set(10 + e, d, 8);
        }
    settlers::findRoute(*g, -30, 0, 20, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(settlers::findRoute(*g, -30, 0, 20, 0).expansions);
}
BENCHMARK(BM_UnreachableGoalAskedAgain)->Unit(benchmark::kMicrosecond);

// A hundred settlers crowded into a square six metres across.
void BM_TickSeparation(benchmark::State& state) {
    auto g = village();
    g->settlers.workers.reserve(100);
    for (int i = 0; i < 100; ++i) {
        settlers::FarmhandOptions o;
        o.posX = (i % 10) * 0.6;
        o.posZ = (i / 10) * 0.6;
        o.silent = true;
        settlers::addFarmhand(*g, 0, o);
    }
    for (auto _ : state) settlers::tickSeparation(*g, settlers::SEPARATION_PERIOD);
}
BENCHMARK(BM_TickSeparation)->Unit(benchmark::kMicrosecond);

} // namespace
