// Keyboard and mouse: keys through the text-focus rule to the camera and the game's
// operations, clicks and drags on the world to the active interaction mode.
#include "host/app/app.hpp"

#include "game/core/format.hpp"
#include "game/presentation/audio/sound_control.hpp"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace bramble {

void App::handleKey(int sym, bool down, bool textFocus) {
    // Typing into a text field never moves the camera or changes the speed.
    if (textFocus) return;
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
        g.setGameSpeed(g.paused ? formatNumber(g.timeScale) : "pause");
        if (sound_) sound_->play(audio::Effect::Click);
        break;
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
        g.setGameSpeed(std::to_string(sym - SDLK_0));
        if (sound_) sound_->play(audio::Effect::Click);
        break;
    default:
        break;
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
            if (ev.key.repeat) break;
            handleKey(ev.key.keysym.sym, ev.type == SDL_KEYDOWN, io.WantTextInput);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (io.WantCaptureMouse) break;
            if (sound_) sound_->startAmbient();
            if (ev.button.button == SDL_BUTTON_LEFT)
                lastGroundClick_ = groundUnderPointer(ev.button.x, ev.button.y);
            if (ev.button.button == SDL_BUTTON_MIDDLE) middleDrag_ = true;
            if (ev.button.button == SDL_BUTTON_RIGHT) rightDrag_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_MIDDLE) middleDrag_ = false;
            if (ev.button.button == SDL_BUTTON_RIGHT) rightDrag_ = false;
            break;
        case SDL_MOUSEMOTION: {
            int h = 0;
            SDL_GetWindowSize(window_, nullptr, &h);
            if (middleDrag_) camera_.rotateByPixels(ev.motion.xrel, ev.motion.yrel, h);
            if (rightDrag_) camera_.panByPixels(ev.motion.xrel, ev.motion.yrel, h);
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
