// Inspector frames.
#include "game/presentation/ui/inspector_view.hpp"

#include "game/core/game.hpp"
#include "game/core/inspect.hpp"
#include "game/presentation/ui/panel_drawer.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

namespace bramble {

bool InspectorView::draw(Game& game, PanelDrawer& drawer, const glm::mat4& viewProj) {
    const bool wasHovered = std::exchange(hovered_, false);
    if (!game.selected) {
        shown_.reset();
        return false;
    }
    // The document is rebuilt when the selection changes and then every third of a game
    // second, but never under the pointer, so a button being pressed stays put.
    age_ += game.lastGameStep;
    if (shown_ != game.selected || (age_ >= REFRESH_SECS && !wasHovered)) {
        doc_ = renderInspect(game);
        shown_ = game.selected;
        age_ = 0;
    }
    if (doc_.title.empty() && doc_.rows.empty()) return false;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::vec2 window(display.x, display.y);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (inspectUsesCard(shown_->kind)) {
        const auto box = game.objectBounds(*shown_);
        if (!box) return false;
        const auto anchor = contextCardAnchor(*box, viewProj, window);
        if (!anchor) return false; // behind the camera until it comes back into view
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
        return afterButtons(drawer);
    }
    ImGui::SetNextWindowPos(ImVec2(12, 64));
    ImGui::SetNextWindowSizeConstraints(ImVec2(PANEL_WIDTH, 0),
                                        ImVec2(PANEL_WIDTH, std::max(120.0f, display.y - 150)));
    if (ImGui::Begin("##inspector", nullptr, flags | ImGuiWindowFlags_AlwaysAutoResize)) {
        drawer.draw(game, doc_);
        hovered_ = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    }
    ImGui::End();
    return afterButtons(drawer);
}

bool InspectorView::afterButtons(PanelDrawer& drawer) {
    // A button acted on the thing: show its new state on the next frame, even while paused.
    if (!drawer.takeClick()) return false;
    age_ = REFRESH_SECS;
    hovered_ = false;
    return true;
}

} // namespace bramble
