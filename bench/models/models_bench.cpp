// One frame of 100 walking settlers (clip sampling, cross-fades and joint matrices) and the
// instance matrices of 10,000 placed copies (a forest's worth of scenery).
#include "game/presentation/models/model_library.hpp"
#include "host/assets/embedded_assets.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace bramble;

void BM_AnimateSettlers(benchmark::State& state) {
    ModelLibrary lib([](std::string_view p) { return embeddedAssets().get(p); });
    const std::vector<std::string> names = {"kc/kc_female_a", "kc/kc_male_b"};
    // Preloading happens before the timed loop, so reading and decoding the models is not
    // measured; a failed load stops the run instead of timing an incomplete crowd.
    if (!lib.preload(names, true).errors.empty()) throw std::runtime_error("settlers missing");
    const char* clips[] = {"walk", "idle", "carry", "work_axe"};
    std::vector<ModelInstance> crowd;
    for (int i = 0; i < 100; ++i) {
        // Even indices take the first model and odd ones the second. As the clip goes by i % 4,
        // the first only starts on walk or carry, the second on idle or work_axe.
        crowd.push_back(lib.inst(names[static_cast<std::size_t>(i % 2)]));
        lib.play(crowd.back(), clips[i % 4], 0.0f);
        // Staggers the clip times so the settlers don't share one pose: number 10 starts 0.13 s
        // in, number 99 about 1.29 s.
        lib.animate(crowd.back(), 0.013f * static_cast<float>(i));
        // A fifth of them are mid cross-fade, as in a busy settlement.
        if (i % 5 == 0)
            lib.play(crowd.back(), "walk" == std::string(clips[i % 4]) ? "run" : "walk");
    }
    for (auto _ : state) {
        for (ModelInstance& s : crowd) lib.animate(s, 1.0f / 60.0f);
        benchmark::DoNotOptimize(crowd.front().skin.data());
    }
}
BENCHMARK(BM_AnimateSettlers)->Unit(benchmark::kMicrosecond);

void BM_InstanceMatrices(benchmark::State& state) {
    std::vector<InstancePlacement> placements(10000);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        InstancePlacement& p = placements[i];
        // A grid 100 wide with 2 units between neighbours: copy 250 lands at x = 100, z = 4.
        p.x = static_cast<float>(i % 100) * 2.0f;
        p.z = static_cast<float>(i / 100) * 2.0f;
        if (i % 3) p.turn = static_cast<float>(i) * 0.7f;
        // Odd copies get a scale from 0.8 (i = 7) to 1.4 (i = 13). Multiples of 6 keep both the
        // default turn and scale, so the run mixes plain and transformed placements.
        if (i % 2) p.scale = 0.8f + static_cast<float>(i % 7) * 0.1f;
    }
    std::vector<glm::mat4> out;
    for (auto _ : state) {
        buildInstanceMatrices(placements, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InstanceMatrices)->Unit(benchmark::kMicrosecond);

} // namespace
