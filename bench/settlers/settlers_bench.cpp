// A hundred settlers of twelve characters, a third walking, some at work, some carrying, a
// tenth changing what they do every half second (cross-fades):
//  - BM_SyncSettlers: the world view's sync without a GL context (clips, joints, the crowd's
//    packed matrices, carried goods), against the same farm with nobody on the roster;
//  - BM_DrawSettlers: sync, upload and the main pass in an offscreen GL context (Mesa's
//    llvmpipe here, so the numbers compare the two paths, not real play speed): the crowd
//    drawn instanced, and the same settlers submitted one by one with their joints as
//    uniforms. Skipped where no GL context can be made.
#include "game/base/lighting.hpp"
#include "game/core/game.hpp"
#include "game/presentation/render/gl.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace bramble;

const char* const CHARACTERS[] = {"kc/kc_female_a", "kc/kc_female_b", "kc/kc_female_c",
                                  "kc/kc_female_d", "kc/kc_female_e", "kc/kc_female_f",
                                  "kc/kc_male_a",   "kc/kc_male_b",   "kc/kc_male_c",
                                  "kc/kc_male_d",   "kc/kc_male_e",   "kc/kc_male_f"};
const char* const ACTIONS[] = {"hammer", "chop", "mine", "dig"};

struct Village {
    Game game{1};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
    int frame = 0;

    Village(int settlers, bool land) {
        game.freshStart(0);
        if (land) game.newFarmLand();
        game.settlers.workers.clear();
        if (!view.preload().empty()) throw std::runtime_error("models missing");
        for (int i = 0; i < settlers; ++i) {
            Settler s;
            s.id = i + 1;
            s.name = "Settler";
            s.charKey = CHARACTERS[i % 12];
            s.x = (i % 10) * 1.6 - 8;
            s.z = (i / 10) * 1.6 - 8;
            s.y = game.heightAt(s.x, s.z);
            s.facing = i * 0.61;
            s.walking = i % 3 == 0;
            if (i % 4 == 1) s.action = ACTIONS[i % 4];
            if (i % 5 == 0) s.carrying = i % 2 ? "wood" : "wheat";
            s.spawnAnim = 0;
            game.settlers.workers.push_back(s);
        }
    }
    // One frame of game time: walkers step along their heading, and every half second a
    // tenth of the settlers start or stop walking.
    void step() {
        game.lastGameStep = 1.0 / 60.0;
        game.timeAcc += game.lastGameStep;
        ++frame;
        for (std::size_t i = 0; i < game.settlers.workers.size(); ++i) {
            Settler& s = game.settlers.workers[i];
            if (frame % 30 == 0 && (i + static_cast<std::size_t>(frame / 30)) % 10 == 0)
                s.walking = !s.walking;
            if (s.walking) {
                s.x += std::sin(s.facing) * 0.02;
                s.z += std::cos(s.facing) * 0.02;
            }
        }
    }
};

void BM_SyncSettlers(benchmark::State& state) {
    Village v(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 3; ++i) {
        v.step();
        v.view.sync(v.game);
    }
    for (auto _ : state) {
        v.step();
        v.view.sync(v.game);
        benchmark::DoNotOptimize(v.view.stats().settlerInstances);
    }
    state.counters["settlers"] = static_cast<double>(v.view.stats().settlerInstances);
    state.counters["groups"] = static_cast<double>(v.view.stats().settlerBatches);
}
BENCHMARK(BM_SyncSettlers)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// One offscreen GL 3.3 context for the program, made on first use.
struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    static constexpr int W = 1280, H = 720;

    OffscreenGl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window != nullptr) gl = SDL_GL_CreateContext(window);
        if (gl != nullptr) SDL_GL_MakeCurrent(window, gl);
    }
    bool ok() const { return gl != nullptr; }
};

OffscreenGl& offscreen() {
    static OffscreenGl context;
    return context;
}

// range(0): 1 draws the crowd instanced, 0 submits every settler on its own.
void BM_DrawSettlers(benchmark::State& state) {
    if (!offscreen().ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const bool instanced = state.range(0) == 1;
    // No land: the pass draws the settlers and their goods, not the forest.
    Village v(100, false);
    v.view.initGpu();
    const Lighting light = computeLighting(12, false);
    ModelMainPass pass;
    pass.lighting = &light;
    pass.camPos = glm::vec3(0, 22, 26);
    pass.viewProj =
        glm::perspective(glm::radians(45.0f), static_cast<float>(OffscreenGl::W) / OffscreenGl::H,
                         0.6f, 360.0f) *
        glm::lookAt(pass.camPos, glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    glViewport(0, 0, OffscreenGl::W, OffscreenGl::H);
    glEnable(GL_DEPTH_TEST);
    const SkinnedCrowd nobody;
    ModelDrawStats drawn;
    const auto frame = [&] {
        v.step();
        v.view.sync(v.game);
        if (!instanced) {
            v.view.renderer().setCrowd(nobody);
            for (const Settler& s : v.game.settlers.workers)
                if (const ModelInstance* inst = v.view.settlerInstance(s.id))
                    v.view.renderer().submit(*inst);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawn = v.view.renderer().drawMain(pass);
        glFinish();
    };
    // The driver compiles its shader variants on the first draws: not part of a frame.
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    state.counters["drawCalls"] = drawn.drawCalls;
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error");
}
BENCHMARK(BM_DrawSettlers)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("instanced")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
