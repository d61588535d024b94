// Interaction modes, Escape, the pause menu's pause bookkeeping and the selection. The window
// maps keys and clicks onto these; what a click does inside a mode lives with that mode
// (planting in farming, gathering in the world).
#include "game/base/catalog/items.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

namespace bramble {

namespace {
// Switches between interaction modes, the Book, the pause menu and the current selection, all held
// as plain state on Game. Entering planting or gathering first calls leaveModes and then sets its
// own field, which keeps two modes from being active together. Escape peels off one layer per
// press: a mode, then the Book, then the pause menu. buildGridVisible is derived from the modes,
// so code that ends one has to work it out again.
constexpr const char* GATHER_TOAST =
    "🪓 Gather — inside the ring you chop it YOURSELF instantly; beyond it (near a path) a "
    "settler is sent. Right-click/Esc to exit.";
} // namespace

// Clears every field that anyMode tests, plus the ghost, hover and grid that go with them.
// sliceView is not a mode and keeps its value.
void Game::leaveModes() {
    mode.buildType.clear();
    mode.buildLevel = 0;
    mode.buildRot = 0;
    buildings.ghost.reset();
    buildings.demolishHover.reset();
    mode.pathVariant.clear();
    mode.plantCrop.clear();
    mode.demolishMode = false;
    mode.gatherMode = false;
    mode.terraTool.clear();
    buildGridVisible = false;
}

void Game::enterPlantMode(std::string_view key) {
    if (key.empty()) return;
    // Choosing the crop already being planted switches planting off, so one button can toggle it.
    if (mode.plantCrop == key) {
        exitPlantMode();
        return;
    }
    std::string message;
    if (key == "plot") {
        message =
            "🟫 Placing tilled plots (🪙5 each) — the nearest Farming Hut picks the crop. "
            "Click ground (drag for a row), right-click to stop";
    } else {
        const CropDef* c = findCrop(key);
        // An unknown key returns before leaveModes, so the mode in progress survives.
        if (c == nullptr) return;
        message = std::string(c->emoji) + " Placing " + std::string(c->name) +
                  " plots (🪙5 each) — a worker plants & " + (c->tree ? "fells" : "harvests") +
                  " them. Click ground (drag for a row), right-click to stop";
    }
    // Must come before the assignment below, since it empties plantCrop and hides the grid.
    leaveModes();
    mode.plantCrop = key;
    buildGridVisible = true;
    toast(message);
}

void Game::exitPlantMode() {
    if (mode.plantCrop.empty()) return;
    mode.plantCrop.clear();
    // Placement and demolishing use the grid too, so it is hidden only when neither is active.
    buildGridVisible = !mode.buildType.empty() || mode.demolishMode;
}

void Game::toggleGather() {
    if (mode.gatherMode)
        exitGatherMode();
    else
        enterGatherMode();
}

void Game::enterGatherMode() {
    leaveModes();
    mode.gatherMode = true;
    toast(GATHER_TOAST);
}

void Game::exitGatherMode() {
    mode.gatherMode = false;
}

EscapeResult Game::pressEscape() {
    if (launcherShowing) return EscapeResult::Ignored;
    if (mode.anyMode()) {
        // First active of: placement, the path tool, planting, demolishing, gathering,
        // terraforming.
        if (!mode.buildType.empty()) {
            mode.buildType.clear();
            mode.buildLevel = 0;
            mode.buildRot = 0;
            buildings.ghost.reset();
        } else if (!mode.pathVariant.empty()) {
            mode.pathVariant.clear();
        } else if (!mode.plantCrop.empty())
            exitPlantMode();
        else if (mode.demolishMode)
            mode.demolishMode = false;
        else if (mode.gatherMode)
            exitGatherMode();
        else
            mode.terraTool.clear();
        // Worked out after the branch above has cleared its mode; gathering and terraforming do
        // not count towards the grid.
        buildGridVisible = !mode.buildType.empty() || !mode.plantCrop.empty() || mode.demolishMode;
        return EscapeResult::LeftMode;
    }
    if (bookOpen) {
        bookOpen = false;
        return EscapeResult::ClosedBook;
    }
    // Read before the toggle flips it, because the result tells which way the menu went.
    const bool wasOpen = escMenuOpen;
    toggleEscMenu();
    return wasOpen ? EscapeResult::ClosedMenu : EscapeResult::OpenedMenu;
}

void Game::openEscMenu() {
    if (escMenuOpen || launcherShowing) return;
    // Remembers a pause the player had already set. The early return above matters here: a second
    // open would record the menu's own pause as the player's.
    escMenuWasPaused = paused;
    paused = true;
    escMenuOpen = true;
}

void Game::closeEscMenu() {
    if (!escMenuOpen) return;
    escMenuOpen = false;
    // If the game was running when the menu opened, it runs again; if it was already paused, it
    // stays paused.
    if (!escMenuWasPaused) paused = false;
}

void Game::toggleEscMenu() {
    if (escMenuOpen)
        closeEscMenu();
    else
        openEscMenu();
}

void Game::setSelected(Selection s) {
    selected = std::move(s);
    // Rises on every call, even when the same thing is selected again.
    ++selectionPulses;
    outbox.sound("click");
    // Reads selected, not s, which has been moved from. The id may no longer match a settler, so
    // the pointer is checked before use.
    if (selected->kind == SelectionKind::Settler)
        if (const Settler* w = settlers::findSettler(*this, static_cast<int>(selected->id))) {
            // A selected adult says a line now and then, in its own voice.
            const std::string line = settlers::settlerLine(*this, *w);
            if (!line.empty())
                toast(std::string(w->gender == 'm' ? "🧑‍🌾 " : "👩‍🌾 ") + w->name +
                      ": “" + line + "”");
        }
}

void Game::clearSelection() {
    selected.reset();
}

} // namespace bramble
