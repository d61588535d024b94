// Window, input and the frame loop.
#include "host/app/app.hpp"
#include "game/core/game.hpp"

#include "game/base/format.hpp"
#include "game/base/settings_store.hpp"
#include "game/core/front_end.hpp"
#include "game/persistence/save_slots.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/presentation/audio/audio_output_sdl.hpp"
#include "game/presentation/audio/sound_control.hpp"
#include "game/presentation/render/gl.hpp"
#include "game/presentation/render/scene_renderer.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/world/blocks.hpp"
#include "game/world/raycast.hpp"
#include "host/analytics/analytics_client.hpp"
#include "host/assets/embedded_assets.hpp"
#include "host/store/sqlite_store.hpp"
#include "host/update/installer.hpp"
#include "host/update/launcher_update.hpp"
#include "host/update/update_service.hpp"
#include "host/update/update_settings.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bramble {

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The interface's fonts and emoji atlas, out of the asset table.
InterfaceFontFiles interfaceFontFiles() {
    const AssetTable& assets = embeddedAssets();
    auto bytes = [&](const char* path) {
        auto data = assets.get(path);
        if (!data) std::fprintf(stderr, "bramblecroft: %s\n", assets.lastError().c_str());
        return data.value_or(std::vector<std::uint8_t>{});
    };
    InterfaceFontFiles files;
    files.regular = bytes("/assets/fonts/nunito-400.woff2");
    files.bold = bytes("/assets/fonts/nunito-800.woff2");
    files.symbols = bytes("/assets/fonts/symbols.ttf");
    files.emojiPng = bytes("/assets/ui/emoji_atlas.png");
    const auto index = bytes("/assets/ui/emoji_atlas.json");
    files.emojiIndex.assign(index.begin(), index.end());
    return files;
}

bool offscreenAskedFor() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

} // namespace

App::App(AppOptions options) : options_(options) {
    game_ = options_.rngSeed ? std::make_unique<Game>(*options_.rngSeed) : std::make_unique<Game>();
}

App::~App() {
    analytics_.reset();
    hud_.releaseGpu(); // before the models its thumbnails show and the GL context go
    world_.reset();
    renderer_.reset();
    sound_.reset();
    audio_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool App::start() {
    if (options_.offscreen && !offscreenAskedFor()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("Bramblecroft needs a display to open its window (") + SDL_GetError() +
                 "). Set SDL_VIDEODRIVER=offscreen to render without one.";
        return false;
    }
    // SDL may fall back to its offscreen driver on its own; a player with no display should
    // hear about it instead of a game running invisibly.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 && !offscreenAskedFor() &&
        !options_.offscreen) {
        error_ = "Bramblecroft needs a display to open its window, and none was found.";
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Bramblecroft", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error_ = std::string("Bramblecroft could not open its window: ") + SDL_GetError();
        return false;
    }
    setWindowIcon();
    // Players can't shrink the window below what the interface needs; screenshots may ask for
    // any size.
    if (!options_.offscreen) SDL_SetWindowMinimumSize(window_, MIN_WIDTH, MIN_HEIGHT);
    gl_ = SDL_GL_CreateContext(window_);
    if (gl_ == nullptr) {
        error_ = std::string("Bramblecroft needs OpenGL 3.3: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(options_.vsync && !options_.offscreen ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imgui_ = true;
    hud_.setup(interfaceFontFiles(), 1.0f,
               [](std::string_view path) { return embeddedAssets().get(path); });

    renderer_ = std::make_unique<SceneRenderer>();
    try {
        renderer_->init();
    } catch (const std::exception& e) {
        error_ = std::string("Bramblecroft could not set up its renderer: ") + e.what();
        return false;
    }
    updateSize();
    // The world's models: a model that fails to load is left out and said once; the world
    // draws without it.
    world_ = std::make_unique<WorldView>(
        [](std::string_view path) { return embeddedAssets().get(path); });
    for (const std::string& e : world_->preload())
        std::fprintf(stderr, "bramblecroft: %s\n", e.c_str());
    try {
        world_->initGpu();
        renderer_->setModelDrawer(world_->drawer());
        hud_.useModelThumbnails(world_->library(), world_->renderer());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bramblecroft: the world's models cannot be drawn: %s\n", e.what());
        world_.reset();
    }

    // Saves and settings live in the player's data folder; without a usable one the game runs
    // on in memory and says so once. Screenshot and tool runs never touch the player's saves.
    OpenedStore opened;
    if (options_.offscreen || options_.worldSeed)
        opened.store = std::make_unique<MemoryKeyValueStore>();
    else
        opened = openGameStore();
    settings_ = std::move(opened.store);
    backups_ = std::move(opened.backups);
    saves_ = std::make_unique<SaveSlots>(*game_, *settings_);
    saves_->useBackupStore(backups_.get());
    if (options_.audio) {
        audio_ = std::make_unique<audio::AudioOutputSdl>();
        sound_ = std::make_unique<audio::SoundControl>(*audio_);
    }
    // Sends nothing unless the build names a service and the player opted in.
    analytics_ = std::make_unique<AnalyticsClient>(AnalyticsConfig::built(APP_VERSION), *settings_);

    if (AnalyticsConfig::built(APP_VERSION).configured())
        hud_.screens().setAnalyticsOptIn(analytics_->optedIn());

    // The game starts on the launcher with a fresh map standing behind it; Play picks the
    // farm. A chosen map (screenshots, tools) is a fresh farm on it, entered at once.
    Game& g = *game_;
    front_ = std::make_unique<FrontEnd>(g, *saves_, settings_.get());
    hud_.screens().bind(front_.get());
    bool returning = false;
    if (options_.worldSeed) {
        startFarm(g, FarmStart{options_.worldSeed}); // a fresh farm on that map
        g.farmActive = true;
        g.launcherShowing = false;
    } else {
        returning = saves_->latestSlot().has_value();
        front_->startUp();
        if (!options_.offscreen) {
            updates_ = std::make_unique<UpdateService>(builtUpdateConfig(APP_VERSION));
            installer_ = std::make_unique<SystemInstaller>(runningProgramPath());
            launcherUpdate_ = std::make_unique<LauncherUpdate>(*updates_, *installer_, [this] {
                return saves_->saveFarm() != SaveResult::Failed;
            });
        }
    }
    if (!opened.problem.empty()) g.alert(opened.problem, "warn");
    // The animals whose models loaded roam the map.
    if (world_) {
        const std::vector<std::string_view> kinds = world_->critterKinds();
        g.placeCritters(kinds);
    }
    if (options_.hour) g.setHour(*options_.hour);
    g.clock.lastGreetedDay = g.clock.dayNum;
    g.applySeason();
    loadBlockAtlas();
    analytics_->start();
    g.outbox.analytics("app_open", {{"returning", returning}});
    if (g.launcherShowing)
        front_->showLauncher();
    else if (sound_)
        sound_->startAmbient();
    return true;
}

void App::setWindowIcon() {
    const auto png = embeddedAssets().get("/branding/icon_app.png");
    if (!png) return;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba =
        stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4);
    if (rgba == nullptr) return;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(rgba);
}

std::optional<GroundHit> App::groundUnderPointer(int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return std::nullopt;
    glm::dvec3 origin, dir;
    camera_.ray(2.0 * x / w - 1.0, 1.0 - 2.0 * y / h, origin, dir);
    return raycastGround(game_->world.voxel, {origin.x, origin.y, origin.z}, {dir.x, dir.y, dir.z});
}

void App::loadBlockAtlas() {
    // Without the atlas the world keeps its per-block colours; nothing to tell the player.
    const auto png = embeddedAssets().get(BLOCK_ATLAS_PATH);
    if (!png) return;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba =
        stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4);
    if (rgba == nullptr) return;
    renderer_->setBlockAtlas(rgba, w, h);
    stbi_image_free(rgba);
    game_->world.voxel.setAtlasReady(true);
}

void App::updateSize() {
    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    // The pixel ratio is capped so very dense screens do not pay for pixels nobody sees.
    const double ratio = winW > 0 ? static_cast<double>(drawW) / winW : 1.0;
    const double used = std::min(ratio, MAX_PIXEL_RATIO);
    pixelW_ = std::max(1, static_cast<int>(winW * used));
    pixelH_ = std::max(1, static_cast<int>(winH * used));
    renderer_->resize(pixelW_, pixelH_);
    camera_.setAspect(static_cast<double>(winW) / std::max(1, winH));
}

void App::raise() {
    if (window_ == nullptr) return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void App::playOutbox() {
    Game& g = *game_;
    g.outbox.drainInto(events_);
    if (g.outbox.takeShadowRedraws() > 0) renderer_->requestShadow();
    analytics_->captureOutbox(events_);
    if (sound_) {
        const glm::dvec3 focus = camera_.target();
        sound_->playOutbox(events_, focus.x, focus.z);
        sound_->follow(g.lighting.daylight, g.weather.raining);
    }
}

void App::frameOnce(double realSeconds) {
    Game& g = *game_;
    const double t0 = nowMs();
    g.frame(realSeconds);
    // Autosave by real time: coalesced requests, the 30-second period (also while paused).
    autosave_.tick(realSeconds, g, *saves_);
    const double t1 = nowMs();
    times_.simMs = t1 - t0;
    times_.meshMs = g.lastFlushMs;
    times_.simMs -= times_.meshMs;

    // The camera keys rest while the launcher or the pause menu covers the farm.
    if (!g.launcherShowing && !g.escMenuOpen) camera_.updateCameraMove(g.lastRealStep, keys_);
    camera_.updateControls();
    playOutbox();
    drawFrame();
}

void App::drawFrame() {
    Game& g = *game_;
    const double t0 = nowMs();
    renderer_->syncTerrain(g.world.voxel);
    renderer_->syncRiver(g.world.riverMesh);
    if (world_) {
        const int dressed = world_->dressedSeason();
        world_->sync(g);
        // Trees in a new dress (bare ones) cast other shadows.
        if (world_->dressedSeason() != dressed) renderer_->requestShadow();
    }
    // Bursts and rainbows come from this frame's events (drained by playOutbox).
    effects_.sync(g, {glm::vec3(camera_.position()), glm::vec3(camera_.target())}, events_);
    renderer_->setParticles(&effects_.frame());
    renderer_->render(g, camera_, g.effectsOn);
    glFinish();
    const double t1 = nowMs();
    times_.sceneMs = t1 - t0;
    times_.drawCalls = renderer_->stats().drawCalls;
    times_.triangles = renderer_->stats().triangles;

    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    glViewport(0, 0, pixelW_, pixelH_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    hud_.draw(g, times_, camera_.projection() * camera_.view());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (hud_.wantsClickSound() && sound_) sound_->play(audio::Effect::Click);
    followScreens();
    g.frameMeter.drawCalls = times_.drawCalls;
    times_.uiMs = nowMs() - t1;
}

void App::followScreens() {
    Game& g = *game_;
    Screens& screens = hud_.screens();
    if (launcherUpdate_) {
        // Each time the launcher comes up, ask whether a newer release exists.
        if (g.launcherShowing && !launcherWasShowing_) launcherUpdate_->launcherShown();
        launcherUpdate_->pump();
        const PlayButton b = launcherUpdate_->button();
        if (b.text != screens.playButton().text || b.enabled != screens.playButton().enabled)
            screens.setPlayButton({b.text, b.enabled});
    }
    const ScreenRequests asked = screens.takeRequests();
    if (asked.playClicked) {
        const UpdateFlow::ClickResult r =
            launcherUpdate_ ? launcherUpdate_->click() : UpdateFlow::ClickResult::Play;
        if (r == UpdateFlow::ClickResult::Play) front_->launcherAction("play");
    }
    if (asked.analyticsOptIn) analytics_->setOptIn(*asked.analyticsOptIn);
    // Leaving the launcher starts the ambience.
    if (launcherWasShowing_ && !g.launcherShowing && sound_) sound_->startAmbient();
    launcherWasShowing_ = g.launcherShowing;
    if (sound_) {
        const PlayerSwitches& s = g.switches;
        if (sound_->isMusicEnabled() != s.music) sound_->setMusicEnabled(s.music);
        if (sound_->isSfxEnabled() != s.sfx) sound_->setSfxEnabled(s.sfx);
        if (sound_->isAmbientEnabled() != s.ambience) sound_->setAmbientEnabled(s.ambience);
        if (sound_->masterVolume() != s.masterVolume()) sound_->setMasterVolume(s.masterVolume());
    }
}

void App::finishWorld() {
    Game& g = *game_;
    while (g.world.voxel.dirtyCount() > 0) g.world.voxel.flushDirty(1e9);
    renderer_->requestShadow();
}

bool App::writeScreenshot(const std::string& path) {
    const int w = pixelW_, h = pixelH_;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows come bottom-up; PNG wants them top-down, and fully opaque.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(h - 1 - y) * row], row);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
}

int App::run() {
    quit_ = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit_) {
        handleEvents();
        if (focusRequests_ && focusRequests_()) raise();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double real = static_cast<double>(now - last) / freq;
        last = now;
        frameOnce(real);
        SDL_GL_SwapWindow(window_);
    }
    // The window is closing: one last save of the farm.
    autosave_.beforeQuit(*game_, *saves_);
    return 0;
}

} // namespace bramble
