// Keyboard and mouse: keys through the text-focus rule to the camera and the game's
// operations, clicks and drags on the world to the active interaction mode.
#include "game/core/game.hpp"
#include "host/app/app.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/format.hpp"
#include "game/buildings/build_mode.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/presentation/audio/sound_control.hpp"
#include "game/settlers/designations.hpp"
#include "game/world/picking.hpp"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>
#include <cmath>

namespace bramble {

namespace {

// Hover picking for the pointer's hand runs at most this often.
constexpr double HOVER_PICK_MS = 110;

// Uses the monotonic clock, so a change to the system time cannot stall or rush the hover
// throttle. Only differences between two readings mean anything.
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Takes the horizontal parts of the hit (x and z) and drops the height. An empty hit gives an
// empty cell, so callers can pass a ground lookup straight in and test once.
std::optional<Cell> cellOf(const std::optional<GroundHit>& hit) {
    if (!hit) return std::nullopt;
    return Cell{worldToCell(hit->point[0]), worldToCell(hit->point[2])};
}

// The 1 m block column under a ground point.
std::optional<std::array<int, 2>> columnOf(const std::optional<GroundHit>& hit) {
    if (!hit) return std::nullopt;
    // floor, not a bare cast, because a cast rounds toward zero: x = -0.3 belongs to column -1,
    // but a cast alone would give 0 and merge the columns either side of the origin.
    return std::array<int, 2>{static_cast<int>(std::floor(hit->point[0])),
                              static_cast<int>(std::floor(hit->point[2]))};
}

} // namespace

// Works in two passes: the first records held camera keys on press and release alike, the second
// runs one-shot actions on press only.
void App::handleKey(int sym, bool down, bool textFocus) {
    // Keys typed into a text field act on nothing and never count as held for the camera.
    if (textFocus) {
        // Clears every held key, not just this one: a key pressed before the field took focus has
        // its release swallowed here, and the camera would otherwise keep moving.
        keys_ = {};
        return;
    }
    switch (sym) {
    case SDLK_w:
    case SDLK_UP:
        keys_.forward = down;
        break;
    case SDLK_s:
    case SDLK_DOWN:
        keys_.back = down;
        break;
    case SDLK_a:
    case SDLK_LEFT:
        keys_.left = down;
        break;
    case SDLK_d:
    case SDLK_RIGHT:
        keys_.right = down;
        break;
    case SDLK_q:
        keys_.turnLeft = down;
        break;
    case SDLK_e:
        keys_.turnRight = down;
        break;
    default:
        break;
    }
    if (!down) return;
    Game& g = *game_;
    switch (sym) {
    case SDLK_SPACE:
        if (!g.speedKeysActive()) break;
        // The speed travels as text. When paused, the current timeScale is formatted and passed
        // back to resume; otherwise the word "pause" is sent.
        g.setGameSpeed(g.paused ? formatNumber(g.timeScale) : "pause");
        if (sound_) sound_->play(audio::Effect::Click);
        break;
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
        if (!g.speedKeysActive()) break;
        // SDL's digit key codes are consecutive, so the subtraction yields the digit itself:
        // SDLK_3 - SDLK_0 is 3, sent as "3".
        g.setGameSpeed(std::to_string(sym - SDLK_0));
        if (sound_) sound_->play(audio::Effect::Click);
        break;
    case SDLK_r:
        if (g.mode.buildType.empty()) break;
        buildings::rotateBuild(g);
        // A key press brings no pointer movement, so the ghost is rebuilt from the ground point
        // worldMove last stored. Without this it would keep the old rotation until the mouse
        // moved.
        buildings::updateBuildGhost(g, cellOf(lastGroundHover_));
        break;
    case SDLK_ESCAPE:
        // The drag state and ghosts are dropped only when Escape really left a mode; its other
        // outcomes leave them untouched.
        if (g.pressEscape() == EscapeResult::LeftMode) {
            plantDragging_ = false;
            lastPathColumn_.reset();
            g.plantGhost.reset();
            g.gatherHover.reset();
        }
        break;
    default:
        break;
    }
}

// Returns false, leaving both outputs as they were, when the window reports no area; the division
// below depends on that check.
bool App::pointerRay(int x, int y, std::array<double, 3>& origin,
                     std::array<double, 3>& dir) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    glm::dvec3 o, d;
    // Maps the pointer to -1..1 on both axes, flipping y because window rows count downward. In a
    // 1280x800 window, (960, 200) becomes (0.5, 0.5). The 2.0 keeps the division out of integer
    // arithmetic.
    camera_.ray(2.0 * x / w - 1.0, 1.0 - 2.0 * y / h, o, d);
    origin = {o.x, o.y, o.z};
    dir = {d.x, d.y, d.z};
    return true;
}

// Handles one press by the first rule that matches, in order: right button, order sign, warning
// sign, active mode, then selection. Each mode's branch returns even when it found no ground, so a
// click in a mode never falls through to selecting something.
void App::worldPress(int button, int x, int y) {
    Game& g = *game_;
    if (g.launcherShowing || g.escMenuOpen) return;
    const InteractionState& m = g.mode;
    if (button == SDL_BUTTON_RIGHT) {
        // A right press leaves the mode (the drag that may follow still pans the camera).
        if (!m.plantCrop.empty()) {
            g.exitPlantMode();
            g.plantGhost.reset();
            plantDragging_ = false;
        } else if (m.gatherMode) {
            g.exitGatherMode();
            g.gatherHover.reset();
        } else if (!m.buildType.empty()) {
            buildings::exitBuildMode(g);
        } else if (!m.pathVariant.empty()) {
            buildings::exitPathMode(g);
            lastPathColumn_.reset();
        } else if (m.demolishMode) {
            buildings::exitDemolishMode(g);
        } else if (!m.anyMode()) {
            g.clearSelection();
        }
        return;
    }
    if (button != SDL_BUTTON_LEFT) return;
    // An order's sign under the pointer (its cancel sign showing) cancels the order, and the
    // click goes no further.
    if (g.settlers.hoveredMarker != 0 && !m.anyMode()) {
        settlers::clickHoveredMarker(g);
        return;
    }
    // A warning sign under the pointer explains itself instead of letting the click through.
    if (const auto& sign = hud_.hoveredWarning()) {
        g.alert(*sign, "warn");
        return;
    }
    std::array<double, 3> origin{}, dir{};
    if (!pointerRay(x, y, origin, dir)) return;
    if (!m.plantCrop.empty()) {
        // handleEvents stored this point for the same left press just before calling here, so it
        // is current.
        const auto cell = cellOf(lastGroundClick_);
        if (!cell) return;
        g.placePlot(cell->cx, cell->cz, m.plantCrop, false);
        // The drag starts whatever placePlot decided, so a row can begin on a cell that was
        // refused. Remembering the cell stops the first small movement from trying it again.
        plantDragging_ = true;
        lastPlantCell_ = cell;
        g.updatePlantGhost(cell);
        return;
    }
    if (m.gatherMode) {
        g.gatherAt(origin, dir);
        g.updateGatherHover(origin, dir);
        return;
    }
    if (const BuildDef* def = buildings::placingDef(g)) {
        if (const auto cell = cellOf(lastGroundClick_)) {
            buildings::commitBuildAt(g, *def, cell->cx, cell->cz, m.buildRot);
            buildings::updateBuildGhost(g, cell);
        }
        return;
    }
    if (!m.pathVariant.empty()) {
        if (const auto col = columnOf(lastGroundClick_)) {
            buildings::commitPath(g, buildings::pathVariantOr(m.pathVariant), (*col)[0], (*col)[1],
                                  false);
            // Anchors the drag: worldMove lays path from this column, and its being set is what
            // marks a path drag as held.
            lastPathColumn_ = col;
        }
        return;
    }
    if (m.demolishMode) {
        if (lastGroundClick_)
            buildings::demolishAt(g, lastGroundClick_->point[0], lastGroundClick_->point[2]);
        return;
    }
    // LATER(terraform-tools): a click with a terraform tool applies it (terraformAt).
    if (m.anyMode()) return;
    if (const auto hit = pickAt(g, origin, dir))
        g.setSelected(*hit);
    else
        g.clearSelection();
}

void App::worldMove(int x, int y) {
    Game& g = *game_;
    if (g.launcherShowing || g.escMenuOpen) return;
    const InteractionState& m = g.mode;
    if (!m.plantCrop.empty()) {
        const auto cell = cellOf(groundUnderPointer(x, y));
        g.updatePlantGhost(cell);
        // A drag lays a row: one try per new cell, refusals silent.
        if (plantDragging_ && cell &&
            (!lastPlantCell_ || lastPlantCell_->cx != cell->cx || lastPlantCell_->cz != cell->cz)) {
            g.placePlot(cell->cx, cell->cz, m.plantCrop, true);
            // Moves on even after a refusal, so a refused cell is not retried while the pointer
            // stays in it.
            lastPlantCell_ = cell;
        }
        return;
    }
    if (!m.buildType.empty()) {
        // Kept in a member so that handleKey can redraw the ghost after a rotation.
        lastGroundHover_ = groundUnderPointer(x, y);
        buildings::updateBuildGhost(g, cellOf(lastGroundHover_));
        return;
    }
    if (!m.pathVariant.empty()) {
        // A held drag lays every column between two pointer samples.
        const auto col = columnOf(groundUnderPointer(x, y));
        // When the pointer is off the ground the anchor stays put, so the next valid sample is
        // joined to the last good column. With the anchor at (4, 7) and a sample at (9, 7),
        // dragPath receives both ends.
        if (lastPathColumn_ && col && *col != *lastPathColumn_) {
            buildings::dragPath(g, buildings::pathVariantOr(m.pathVariant), *lastPathColumn_, *col);
            lastPathColumn_ = col;
        }
        return;
    }
    if (m.demolishMode) {
        const auto ground = groundUnderPointer(x, y);
        g.buildings.demolishHover =
            ground ? buildings::demolishHoverBox(g, ground->point[0], ground->point[2])
                   : std::nullopt;
        return;
    }
    std::array<double, 3> origin{}, dir{};
    if (!pointerRay(x, y, origin, dir)) return;
    if (m.gatherMode) {
        g.updateGatherHover(origin, dir);
        return;
    }
    if (m.anyMode()) return;
    // Over an order's sign the interface already shows the hand; nothing below is picked.
    if (g.settlers.hoveredMarker != 0) return;
    // The hand over anything selectable, looked up a few times a second at most.
    const double now = steadyMs();
    // At 110 ms between picks, this allows about nine a second however many motion events arrive.
    if (now - lastHoverPickMs_ < HOVER_PICK_MS) return;
    lastHoverPickMs_ = now;
    const bool over = pickAt(g, origin, dir).has_value();
    // The cursor is touched only when the answer changes, and the two system cursors are created
    // once, at the first change, then reused.
    if (over != hoverHand_) {
        static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        SDL_SetCursor(over ? hand : arrow);
        hoverHand_ = over;
    }
}

void App::worldRelease(int button) {
    if (button == SDL_BUTTON_LEFT) {
        plantDragging_ = false;
        lastPlantCell_.reset();
        lastPathColumn_.reset();
    }
}

void App::handleEvents() {
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        ImGui_ImplSDL2_ProcessEvent(&ev);
        switch (ev.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are dropped, or holding Space would flip pause on and off. Camera keys
            // need no repeats because their flags stay set until release.
            if (ev.key.repeat) break;
            handleKey(ev.key.keysym.sym, ev.type == SDL_KEYDOWN, io.WantTextInput);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (io.WantCaptureMouse) break;
            if (sound_) sound_->startAmbient();
            // Must come before worldPress, which reads lastGroundClick_ for planting, building,
            // paths and demolishing.
            if (ev.button.button == SDL_BUTTON_LEFT)
                lastGroundClick_ = groundUnderPointer(ev.button.x, ev.button.y);
            if (ev.button.button == SDL_BUTTON_MIDDLE) middleDrag_ = true;
            if (ev.button.button == SDL_BUTTON_RIGHT) rightDrag_ = true;
            worldPress(ev.button.button, ev.button.x, ev.button.y);
            break;
        // Unlike presses, releases are handled even over the interface. A drag that ends on a
        // panel would otherwise stay held, and the camera would go on following the mouse.
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_MIDDLE) middleDrag_ = false;
            if (ev.button.button == SDL_BUTTON_RIGHT) rightDrag_ = false;
            worldRelease(ev.button.button);
            break;
        case SDL_MOUSEMOTION: {
            int h = 0;
            SDL_GetWindowSize(window_, nullptr, &h);
            // Camera drags continue while the pointer crosses the interface; only the world's
            // hover and drag handling below stops there.
            if (middleDrag_) camera_.rotateByPixels(ev.motion.xrel, ev.motion.yrel, h);
            if (rightDrag_) camera_.panByPixels(ev.motion.xrel, ev.motion.yrel, h);
            if (!io.WantCaptureMouse) worldMove(ev.motion.x, ev.motion.y);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (!io.WantCaptureMouse) camera_.zoomBySteps(ev.wheel.y * 2.0);
            break;
        default:
            break;
        }
    }
}

} // namespace bramble
