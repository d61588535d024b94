// The game's window and its frame loop: SDL2 window with an OpenGL 3.3 core context, input,
// the game's frame, the scene, the interface and the sound, once per display refresh. The
// screenshot tool drives the same object offscreen.
#pragma once

#include "game/base/grid.hpp"
#include "game/base/outbox.hpp"
#include "game/persistence/save_scheduler.hpp"
#include "game/presentation/render/camera_rig.hpp"
#include "game/presentation/scene/effects_view.hpp"
#include "game/presentation/ui/hud.hpp"
#include "game/world/raycast.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace bramble {

class Game;
class SceneRenderer;
class WorldView;
class KeyValueStore;
class SaveSlots;
class AnalyticsClient;
class FrontEnd;
class UpdateService;
class Installer;
class LauncherUpdate;
namespace audio {
class AudioOutputSdl;
class SoundControl;
} // namespace audio

struct AppOptions {
    int width = 1280; // logical pixels
    int height = 800;
    bool offscreen = false; // asked for on purpose (screenshots, tests): no display needed
    bool vsync = true;
    bool audio = true;
    std::optional<std::uint32_t> worldSeed;
    std::optional<double> hour;
    std::optional<std::uint64_t> rngSeed;
};

class App {
  public:
    static constexpr int MIN_WIDTH = 1024;
    static constexpr int MIN_HEIGHT = 640;
    static constexpr double MAX_PIXEL_RATIO = 1.5;

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window and builds the world. Returns false (with `error()`) when there is no
    // display to open a window on, or the GL context cannot be made.
    bool start();
    const std::string& error() const { return error_; }

    // Runs until the window closes. Returns the exit code.
    int run();
    // One frame after `realSeconds` of real time.
    void frameOnce(double realSeconds);
    // Builds every dirty chunk mesh now (screenshots want the whole view).
    void finishWorld();
    // Reads the last rendered frame into a PNG file.
    bool writeScreenshot(const std::string& path);
    // Asks the running window to come to the front (a second start was refused).
    void raise();
    // The ground point under a window position (logical pixels): the terrain surface the
    // player sees, found by a ray through the block world.
    std::optional<GroundHit> groundUnderPointer(int x, int y);
    // Where the last left click on the world landed (the interaction modes read it).
    const std::optional<GroundHit>& lastGroundClick() const { return lastGroundClick_; }
    // Polled once per frame: true when another start asked this window to come forward.
    void setFocusRequests(std::function<bool()> poll) { focusRequests_ = std::move(poll); }

    Game& game() { return *game_; }
    CameraRig& camera() { return camera_; }
    SceneRenderer& renderer() { return *renderer_; }
    // The world's models (forest, crops, animals, highlights); null when it could not start.
    WorldView* worldView() { return world_.get(); }
    const EffectsView& effects() const { return effects_; }
    Hud& hud() { return hud_; }
    const FrameTimes& times() const { return times_; }
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }

  private:
    void handleEvents();
    void handleKey(int sym, bool down, bool textFocus);
    // The pointer ray through a window position (logical pixels), in world metres.
    bool pointerRay(int x, int y, std::array<double, 3>& origin, std::array<double, 3>& dir) const;
    void worldPress(int button, int x, int y);
    void worldMove(int x, int y);
    void worldRelease(int button);
    void updateSize();
    void drawFrame();
    void playOutbox();
    void loadBlockAtlas();
    void setWindowIcon();
    // After the interface is drawn: the Play button's update state, what the screens asked
    // for, and the sound following the player's switches.
    void followScreens();

    AppOptions options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    bool quit_ = false;
    int pixelW_ = 1280, pixelH_ = 800;
    std::unique_ptr<Game> game_;
    std::unique_ptr<KeyValueStore> settings_; // saves and settings
    std::unique_ptr<KeyValueStore> backups_;  // the saves' backups, in a file of their own
    std::unique_ptr<SaveSlots> saves_;
    std::unique_ptr<FrontEnd> front_; // launcher, pause menu and new-farm flows
    SaveScheduler autosave_;
    std::unique_ptr<AnalyticsClient> analytics_;
    // The Play button's update check (windowed runs only; none for screenshots and tools).
    std::unique_ptr<UpdateService> updates_;
    std::unique_ptr<Installer> installer_;
    std::unique_ptr<LauncherUpdate> launcherUpdate_;
    bool launcherWasShowing_ = false;
    std::function<bool()> focusRequests_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<WorldView> world_;
    EffectsView effects_;
    std::unique_ptr<audio::AudioOutputSdl> audio_;
    std::unique_ptr<audio::SoundControl> sound_;
    CameraRig camera_;
    CameraKeys keys_;
    Hud hud_;
    FrameTimes times_;
    bool middleDrag_ = false, rightDrag_ = false;
    std::vector<OutboxEvent> events_; // reused every frame
    std::optional<GroundHit> lastGroundClick_;
    std::optional<GroundHit> lastGroundHover_; // build mode: the ghost's ground point
    // Pointer state of the interaction modes.
    bool plantDragging_ = false;
    std::optional<Cell> lastPlantCell_;
    std::optional<std::array<int, 2>> lastPathColumn_; // while a path drag is held
    double lastHoverPickMs_ = -1e9;
    bool hoverHand_ = false;
};

} // namespace bramble
