// The screens around a farm, drawn with Dear ImGui in the interface's cozy style: the
// full-screen launcher (side bar, Game and News tabs, hero picture, news cards, the Play
// button), the pause menu with its settings and the Farmer's Log, the reset question, and the
// new-farm dialog. Every button calls a FrontEnd operation; what lies outside the game (the
// update behind the Play button, the analytics consent) goes back to the window as requests.
#pragma once

#include "game/base/panel.hpp"
#include "game/presentation/ui/emoji_text.hpp"
#include "game/presentation/ui/interface_fonts.hpp"
#include "game/presentation/ui/panel_drawer.hpp"

#include <imgui.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class Game;
class FrontEnd;

// The Play button as the update check wants it: "▶ Play", "⬇ Update to v{version}" or a
// disabled "Updating…".
struct PlayButtonView {
    std::string text = "▶ Play";
    bool enabled = true;
};

// What the player asked of the window this frame.
struct ScreenRequests {
    bool playClicked = false;           // the window asks the update flow what Play means
    std::optional<bool> analyticsOptIn; // the consent switch was moved
};

// The product's web site and community chat invitation: fixed https addresses from the build
// settings (BRAMBLE_WEBSITE_URL, BRAMBLE_COMMUNITY_URL), empty when the build has none.
std::string_view websiteUrl();
std::string_view communityUrl();
// "Linux · yours to keep" (or the platform this build runs on).
std::string_view platformLine();

class Screens {
  public:
    Screens(EmojiText& emoji, InterfaceFonts fonts, PanelDrawer& panels, ItemIcons::Loader assets);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // Nothing is drawn until the window hands over the front end.
    void bind(FrontEnd* frontEnd) { front_ = frontEnd; }
    void setPlayButton(PlayButtonView view) { play_ = std::move(view); }
    const PlayButtonView& playButton() const { return play_; }
    // Shows the consent switch in the pause menu with its current state; none hides it.
    void setAnalyticsOptIn(std::optional<bool> on) { optIn_ = on; }

    // The launcher while it is up, else the pause menu and the new-farm dialog when open.
    void draw(Game& game);
    ScreenRequests takeRequests() { return std::exchange(requests_, {}); }

  private:
    struct Picture {
        unsigned texture = 0;
        int width = 0, height = 0;
        bool tried = false;
    };

    void launcher(Game& game);
    void sideBar(Game& game, float height);
    void launcherTop(Game& game);
    void homeTab(Game& game, float width, float height);
    void newsTab(float width);
    void newsCard(std::size_t i, float width, bool headed);
    void bottomBar(Game& game, float width);
    void pauseMenu(Game& game);
    void settingsFarmButtons(Game& game);
    void resetQuestion(Game& game);
    void newFarmDialog(Game& game);
    bool wideButton(std::string_view label, std::uint32_t colour, float height = 0);
    void sectionTitle(std::string_view text);
    void click(Game& game);
    const Picture& picture(const char* path, Picture& slot);
    // Keeps an ImGui modal in step with the game's flag; true when its body is to be drawn
    // (the caller then ends it).
    static bool modal(const char* id, bool wanted, bool& shown, float width, ImVec2 padding);

    const char* t(std::string_view text) { return emoji_(text); }

    EmojiText& emoji_;
    InterfaceFonts fonts_;
    PanelDrawer& panels_;
    ItemIcons::Loader assets_;
    FrontEnd* front_ = nullptr;
    PlayButtonView play_;
    std::optional<bool> optIn_;
    ScreenRequests requests_;

    Picture hero_, wordmark_;
    // Texts made once: they never change while the program runs.
    std::string versionSide_, versionBottom_;

    // Which modals are up (the log is filled when the menu opens).
    bool menuShown_ = false, resetShown_ = false, dialogShown_ = false;
    PanelDocument farmLog_;

    // The dialog's text fields (at most 4 bytes per character) and the opening they belong to.
    std::array<char, 18 * 4 + 1> playerBuf_{};
    std::array<char, 22 * 4 + 1> farmBuf_{};
    int dialogOpening_ = -1;
};

} // namespace bramble
