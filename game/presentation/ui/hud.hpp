// The interface shell drawn with Dear ImGui: one cozy style, the top bar (coins, clock and
// speed buttons, the pause badge), the action bar tabs, toasts, the loading line and the
// performance overlay. Reads the game; acts only through its named operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ImFont;

namespace bramble {

class Game;

struct FrameTimes {
    double simMs = 0;
    double meshMs = 0;
    double sceneMs = 0;
    double uiMs = 0;
    int drawCalls = 0;
    long triangles = 0;
};

class Hud {
  public:
    // Applies the style and loads the interface font from `fontBytes` (a TTF/WOFF/WOFF2 file);
    // with no bytes the built-in font is used. Call after ImGui::CreateContext.
    void setup(const std::vector<std::uint8_t>& fontBytes, float scale);
    void draw(Game& game, const FrameTimes& times);

    bool wantsClickSound() { return std::exchange(click_, false); }

  private:
    void topBar(Game& game);
    void speedPanel(Game& game);
    void actionBar();
    void toasts(const Game& game);
    void overlay(const Game& game, const FrameTimes& times);

    std::vector<std::uint8_t> fontCopy_;
    ImFont* bold_ = nullptr;
    int actionTab_ = 0;
    bool click_ = false;
};

} // namespace bramble
