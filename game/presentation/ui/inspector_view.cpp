// Inspector frames.
#include "game/presentation/ui/inspector_view.hpp"

#include "game/core/game.hpp"
#include "game/core/inspect.hpp"
#include "game/presentation/ui/panel_drawer.hpp"

#include <imgui.h>

#include <algorithm>

namespace bramble {

void InspectorView::draw(Game& game, PanelDrawer& drawer, const glm::mat4& viewProj) {
    if (!game.selected) {
        shown_.reset();
        return;
    }
    // The document is rebuilt when the selection changes and then every third of a game
    // second, but never under the pointer, so a button being pressed stays put.
    age_ += game.lastGameStep;
    if (shown_ != game.selected || (age_ >= REFRESH_SECS && !hovered_)) {
        doc_ = renderInspect(game);
        shown_ = game.selected;
        age_ = 0;
    }
    if (doc_.title.empty() && doc_.rows.empty()) return;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::vec2 window(display.x, display.y);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (inspectUsesCard(shown_->kind)) {
        const auto box = game.objectBounds(*shown_);
        if (!box) return;
        const auto anchor = contextCardAnchor(*box, viewProj, window);
        if (!anchor) return; // behind the camera until it comes back into view
        // The card's height is known after its first frame; until then it is placed as if it
        // were small, which only matters for one frame.
        const CardPlacement at =
            placeContextCard(*anchor, glm::vec2(CARD_WIDTH, cardHeight_), window);
        ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
        ImGui::SetNextWindowSize(ImVec2(CARD_WIDTH, 0));
        if (ImGui::Begin("##contextcard", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize)) {
            drawer.draw(game, doc_);
            cardHeight_ = ImGui::GetWindowHeight();
            hovered_ = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        }
        ImGui::End();
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(12, 64));
    ImGui::SetNextWindowSizeConstraints(ImVec2(PANEL_WIDTH, 0),
                                        ImVec2(PANEL_WIDTH, std::max(120.0f, display.y - 150)));
    if (ImGui::Begin("##inspector", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize)) {
        drawer.draw(game, doc_);
        hovered_ = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    }
    ImGui::End();
}

} // namespace bramble
