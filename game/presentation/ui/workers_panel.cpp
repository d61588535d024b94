// The 👷 Workers tab's panel (its role cards) and the rename prompt of the settler card.
#include "game/settlers/workers_panel.hpp"
#include "game/core/game.hpp"
#include "game/presentation/ui/hud.hpp"
#include "game/settlers/roster.hpp"

#include <imgui.h>

#include <cstring>

namespace bramble {

namespace {
// The cards follow the settlement (its head count, beds and buildings); the document is rebuilt a
// few times a second.
constexpr double WORKERS_REFRESH_SECS = 0.25;
} // namespace

void Hud::workersPanel(Game& game) {
    if (actionTab_ != WORKERS_TAB) return;
    workersDocAge_ += game.lastRealStep;
    if (workersDocStale_ || workersDocAge_ >= WORKERS_REFRESH_SECS) {
        workersDoc_ = settlers::renderWorkersPanel(game);
        workersDocAge_ = 0;
        workersDocStale_ = false;
    }
    if (drawTabPanel(game, "##workerspanel", workersDoc_)) workersDocStale_ = true;
}

// Runs each frame and treats the game's renamePrompt id as the request, with 0 meaning none. A
// settler who no longer exists cancels the request.
void Hud::renamePrompt(Game& game) {
    const int id = game.settlers.renamePrompt;
    if (id == 0) return;
    const Settler* s = settlers::findSettler(game, id);
    if (s == nullptr) {
        game.settlers.renamePrompt = 0;
        return;
    }
    // Taken once per request: repeating it would overwrite what the player is typing. The zero
    // fill and the size minus one keep the buffer terminated when a long name is cut.
    if (renameFor_ != id) {
        renameFor_ = id;
        renameBuf_.fill('\0');
        std::strncpy(renameBuf_.data(), s->name.c_str(), renameBuf_.size() - 1);
        ImGui::OpenPopup("##rename");
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.4f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    bool close = false;
    if (ImGui::BeginPopupModal("##rename", nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
        ImGui::TextUnformatted(t("Rename " + s->name + ":"));
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(260);
        const bool enter = ImGui::InputText("##renamefield", renameBuf_.data(), renameBuf_.size(),
                                            ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::Button(t("OK")) || enter) {
            settlers::renameSettler(game, id, renameBuf_.data()); // an empty answer keeps the name
            close = true;
        }
        ImGui::SameLine();
        if (ImGui::Button(t("Cancel")) || ImGui::IsKeyPressed(ImGuiKey_Escape)) close = true;
        if (close) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    } else {
        close = true; // the popup was dismissed
    }
    // OK, Enter, Cancel, Escape and a dismissed popup all end here. Clearing renameFor_ as well
    // lets the same settler be renamed again later.
    if (close) {
        game.settlers.renamePrompt = 0;
        renameFor_ = 0;
        click_ = true;
    }
}

} // namespace bramble
