// Launcher, new-farm dialog and pause-menu flows.
#include "game/core/front_end.hpp"

#include "game/core/game.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/base/format.hpp"
#include "game/persistence/onboarding.hpp"
#include "game/persistence/start_farm.hpp"

#include <algorithm>

namespace bramble {

// Moves the player between launcher, new-farm dialog, pause menu and running farm by setting flags
// on the shared Game, and leaves reading and writing slots to SaveSlots. startUp() leaves a map
// standing with no active farm; play() then enters the latest saved slot or begins a new farm in
// slot 1, and startFarming() completes a new farm while its dialog is open. Resets go through
// resetAsk, which remembers which button asked until confirmReset() acts on it.
FrontEnd::FrontEnd(Game& game, SaveSlots& slots, SettingsStore* settings)
    : game_(game), slots_(slots), settings_(game, settings) {}

void FrontEnd::startUp() {
    Game& g = game_;
    settings_.applyStored();
    startFarm(g, FarmStart{std::nullopt, false}); // the farm behind the launcher has no camp
    g.farmActive = false;
    g.launcherShowing = true;
}

bool FrontEnd::launcherAction(std::string_view action) {
    if (action == "play") {
        play();
        return true;
    }
    if (const auto tab = launcherTabOf(action)) {
        setLauncherTab(*tab);
        return true;
    }
    return false;
}

PlayOutcome FrontEnd::play() {
    PlayOutcome out;
    if (const auto latest = slots_.latestSlot()) {
        out.slot = *latest;
        out.entered = slots_.enterSlot(*latest);
    } else {
        out.slot = 1;
        out.newFarm = true;
        slots_.newGameInSlot(1);
    }
    return out;
}

void FrontEnd::chooseDifficulty(std::string_view key) {
    if (isDifficultyKey(key)) game_.frontEnd.newFarm.difficulty = std::string(key);
}

bool FrontEnd::startFarming() {
    Game& g = game_;
    NewFarmDialog& d = g.frontEnd.newFarm;
    if (!d.open) return false;
    g.playerName = newFarmPlayerName(d.playerEntry);
    g.farmName = newFarmFarmName(d.farmEntry);
    g.difficulty = isDifficultyKey(d.difficulty) ? d.difficulty : "normal";
    g.outbox.analytics("game_started", {{"difficulty", g.difficulty}});
    d.open = false;
    // The founding camp is already standing: the new farm behind the dialog was founded with
    // it (SaveSlots::startNewFarm), so the names are all the dialog adds.
    slots_.saveFarm();
    g.toast("👋 Welcome, " + g.playerName + "! Let’s found " + g.farmName + ".");
    // LATER(tutorial): the narrated tutorial hears this and starts unless it is done.
    g.events.push(SimEventKind::FarmFounded);
    return true;
}

void FrontEnd::resume() {
    game_.outbox.sound("click");
    game_.closeEscMenu();
}

bool FrontEnd::chooseGameSpeed(double speed) {
    // The comparison is exact: 1.5 passes, while 1.25 or NaN is refused before timeScale changes.
    if (std::find(GAME_SPEEDS.begin(), GAME_SPEEDS.end(), speed) == GAME_SPEEDS.end()) return false;
    game_.timeScale = speed;
    game_.toast("⏩ Game speed " + formatNumber(speed) + "×");
    return true;
}

void FrontEnd::setPaused(bool on) {
    game_.paused = on;
    // The menu pauses while it is open; the player's choice is what it leaves behind.
    if (game_.escMenuOpen) game_.escMenuWasPaused = on;
}

SaveResult FrontEnd::saveGame() {
    return slots_.saveFarm("💾 Game saved.");
}

void FrontEnd::loadOrSwitchFarm() {
    game_.closeEscMenu();
    showLauncher();
}

SaveResult FrontEnd::saveAndExit() {
    const SaveResult r = slots_.saveFarm();
    if (r == SaveResult::Failed) game_.alert("Could not save (storage unavailable).", "error");
    game_.closeEscMenu();
    showLauncher();
    return r;
}

void FrontEnd::askReset() {
    game_.frontEnd.resetAsk = ResetAsk::ThisFarm;
    game_.frontEnd.resetConfirmOpen = true;
}

void FrontEnd::cancelReset() {
    // resetAsk can stay as it was, because both ways of opening the question set it again.
    game_.frontEnd.resetConfirmOpen = false;
}

void FrontEnd::confirmReset() {
    FrontEndState& fe = game_.frontEnd;
    fe.resetConfirmOpen = false;
    // resetAsk is read before the next line puts it back; in the other order the legacy save would
    // never be deleted.
    if (fe.resetAsk == ResetAsk::Settings) slots_.deleteLegacySave();
    fe.resetAsk = ResetAsk::ThisFarm;
    game_.closeEscMenu();
    slots_.resetFarm();
}

SaveResult FrontEnd::saveFromSettings() {
    return slots_.saveFarm("💾 Farm Saved.");
}

ReloadResult FrontEnd::loadFromSettings() {
    const ReloadResult r = slots_.reloadFarm();
    if (r == ReloadResult::Loaded || r == ReloadResult::LoadedBackup) {
        // The loaded farm has its names: no dialog left waiting behind the menu.
        game_.frontEnd.newFarm.open = false;
        game_.closeEscMenu();
    }
    return r;
}

void FrontEnd::resetFromSettings() {
    // Set before the branch, because without a saved farm confirmReset() runs at once and still
    // needs Settings here to delete the legacy save.
    game_.frontEnd.resetAsk = ResetAsk::Settings;
    if (slots_.hasSavedFarm()) {
        game_.frontEnd.resetConfirmOpen = true;
        return;
    }
    confirmReset();
}

} // namespace bramble
