// The front end around a farm, as state and rules: the launcher's news cards and tab, leaving
// and returning to the launcher, the new-farm dialog's entries, the pause menu's reset
// question, the Farmer's Log, and the player's switches (music, effects, name tags, overlay)
// with the ones that are remembered between runs. The screens draw this; the flows that need
// the save slots (Play, the dialog's start, the pause menu's save buttons) live in
// game/core/front_end.
#pragma once

#include "game/base/settings_store.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class Game;
struct PanelDocument;

// ---- Launcher news ------------------------------------------------------------------------

struct NewsCard {
    std::string_view ver;  // "v0.1.26", or "New" for a feature card
    std::string_view date; // "Latest", "Earlier" or "Now"
    std::string_view title;
    std::string_view body;
};

inline constexpr std::size_t LAUNCHER_NEWS_COUNT = 29;
// Newest first: the release notes from the running version back to the first, then two cards
// about what the game is.
extern const std::array<NewsCard, LAUNCHER_NEWS_COUNT> LAUNCHER_NEWS;
// How many cards the Game tab shows under the hero picture.
inline constexpr std::size_t LAUNCHER_HOME_NEWS = 3;

enum class LauncherTab { Game, News };

// "game" or "news"; anything else is no tab.
std::optional<LauncherTab> launcherTabOf(std::string_view key);

// ---- Front-end state ----------------------------------------------------------------------

// The new-farm dialog while it is up: what the player has typed and chosen so far.
struct NewFarmDialog {
    bool open = false;
    std::string playerEntry;
    std::string farmEntry;
    std::string difficulty = "normal";
    int openings = 0; // bumped each time it opens: the view puts the caret in the name field
};

// Which button asked to reset the farm: the pause menu's "Reset this farm to a fresh Day 1…"
// link or the settings' "Reset Farm" (which also deletes the older single save).
enum class ResetAsk { ThisFarm, Settings };

// The question each reset asks before it goes ahead.
std::string_view resetQuestionText(ResetAsk ask);

struct FrontEndState {
    LauncherTab launcherTab = LauncherTab::Game;
    NewFarmDialog newFarm;
    bool resetConfirmOpen = false; // the pause menu asks before a farm is reset
    ResetAsk resetAsk = ResetAsk::ThisFarm;
};

// ---- Player switches ----------------------------------------------------------------------

inline constexpr std::string_view MUSIC_SWITCH_KEY = "bramblecroft.music";
inline constexpr std::string_view SFX_SWITCH_KEY = "bramblecroft.sfx";
inline constexpr std::string_view SHOW_NAMES_SWITCH_KEY = "bramblecroft.showNames";
inline constexpr std::string_view SHOW_FPS_SWITCH_KEY = "bramblecroft.showFps";

// The volume slider runs 0..100 and its middle is the default master volume.
inline constexpr double VOLUME_SLIDER_DEFAULT = 50;
inline constexpr double VOLUME_AT_FULL_SLIDER = 0.44;
inline constexpr double DEFAULT_MASTER_VOLUME = 0.22;

// What the sound and the view should be doing; the presentation follows these every frame.
// The overlay and bloom switches are the game's `showFps` and `effectsOn`.
struct PlayerSwitches {
    bool music = true;
    bool sfx = true;
    bool ambience = true;
    double volumeSlider = VOLUME_SLIDER_DEFAULT;
    bool showNames = false;

    double masterVolume() const { return volumeSlider / 100.0 * VOLUME_AT_FULL_SLIDER; }
};

// The pause menu's switches. Music, effects, name tags and the overlay are stored as "1"/"0"
// when they change and applied at start-up; volume, ambience and bloom start at their
// defaults every run. A store that cannot be read or written is ignored: the switch still
// works for this run.
class PlayerSettings {
  public:
    PlayerSettings(Game& game, SettingsStore* store) : game_(game), store_(store) {}

    // Start-up: the stored switches, the rest at their defaults.
    void applyStored();

    void setMusic(bool on);
    void setSfx(bool on);
    void setShowNames(bool on);
    void setShowFps(bool on);
    void setAmbience(bool on);
    // 0..100 (clamped); the master volume is slider / 100 × 0.44.
    void setVolumeSlider(double slider);
    // Bloom on or off; either way the frame-rate guard stops changing it behind the
    // player's back.
    void setEffects(bool on);

  private:
    void store(std::string_view key, bool on);

    Game& game_;
    SettingsStore* store_;
};

// ---- Launcher and log ---------------------------------------------------------------------

void setLauncherTab(Game& g, LauncherTab tab);
// Puts the launcher up over the farm: every in-game bar, mode and panel goes away with it.
// Sends "launcher_opened".
void showLauncher(Game& g);
// Takes the launcher down and sends "game_entered" with the farm's day and rank name.
void enterGameFromLauncher(Game& g);
// Opens the new-farm dialog with empty fields and Normal chosen; nothing when it is open.
void beginOnboarding(Game& g);

// "📖 Farmer's Log": crops harvested and the rank.
PanelDocument renderFarmLog(const Game& g);

} // namespace bramble
