// The flows between the launcher, the new-farm dialog, the pause menu and a farm: what Play
// does, what starting a new farm does, and the pause menu's save, load, exit and reset. The
// screens call these and nothing else, and so do the tests.
#pragma once

#include "game/core/launcher.hpp"
#include "game/persistence/save_slots.hpp"

#include <array>
#include <string_view>

namespace bramble {

struct PlayOutcome {
    int slot = 1;
    bool newFarm = false; // no farm was saved anywhere: a new one in slot 1
    EnterOutcome entered; // how the slot was entered (when a saved farm was played)
};

class FrontEnd {
  public:
    FrontEnd(Game& game, SaveSlots& slots, SettingsStore* settings);

    Game& game() { return game_; }
    PlayerSettings& settings() { return settings_; }

    // Start-up: the stored switches, and a fresh map standing behind the launcher with no
    // farm entered yet (so nothing is saved until the player picks one).
    void startUp();

    // ---- Launcher -------------------------------------------------------------------------
    void showLauncher() { bramble::showLauncher(game_); }
    void setLauncherTab(LauncherTab tab) { bramble::setLauncherTab(game_, tab); }
    // "play", or a tab ("game", "news"). False for anything else.
    bool launcherAction(std::string_view action);
    // Enters the slot saved most recently; with no saved farm at all, a new farm in slot 1
    // and its dialog, with no question asked.
    PlayOutcome play();

    // ---- New-farm dialog --------------------------------------------------------------------
    void chooseDifficulty(std::string_view key);
    // The dialog's "🌱 Start Farming" (or Enter in the farm name): names, difficulty, the
    // camp, a save, the welcome. False when the dialog is not open.
    bool startFarming();

    // ---- Pause menu -----------------------------------------------------------------------
    void resume();
    // The settings' game speeds, slowest first.
    static constexpr std::array<double, 5> GAME_SPEEDS = {0.5, 1, 1.5, 2, 3};
    // One of GAME_SPEEDS becomes the time scale at once, with the toast "⏩ Game speed 1.5×";
    // the pause is left as it is. False (and nothing changes) for any other speed.
    bool chooseGameSpeed(double speed);
    // The "Pause" tick box: the game stops or runs at once, and stays so when the menu closes.
    void setPaused(bool on);
    // "💾 Game saved." once the write is committed; the failure message otherwise.
    SaveResult saveGame();
    // Back to the launcher without saving.
    void loadOrSwitchFarm();
    // Saves, closes the menu and shows the launcher (also when the save failed: the farm
    // stays in memory and the player is told).
    SaveResult saveAndExit();
    // "Reset this farm to a fresh Day 1…": always asks first.
    void askReset();
    void cancelReset();
    // Closes the menu and starts this slot over on a new map; the dialog opens. After the
    // settings' Reset Farm, the older single save is deleted too.
    void confirmReset();

    // ---- Settings buttons ---------------------------------------------------------------------
    // "💾 Save": "💾 Farm Saved." once the write is committed; the failure message otherwise.
    SaveResult saveFromSettings();
    // "📂 Load": the current slot's save replaces the running farm and the menu closes; with
    // nothing saved, or a save that will not apply, the farm and the menu stay as they were.
    ReloadResult loadFromSettings();
    // "Reset Farm": asks first when this slot holds a save; without one, resets at once.
    void resetFromSettings();

  private:
    Game& game_;
    SaveSlots& slots_;
    PlayerSettings settings_;
};

} // namespace bramble
