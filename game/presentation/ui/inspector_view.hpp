// The inspector frames: a small context card beside a selected node, scenery tree or rock,
// plot or animal, and the side panel at the top left for everything else. The content is a
// panel document built by the core; this only places, refreshes and draws it.
#pragma once

#include "game/base/interaction.hpp"
#include "game/base/panel.hpp"
#include "game/presentation/ui/context_card.hpp"

#include <glm/glm.hpp>

#include <optional>

namespace bramble {

class Game;
class PanelDrawer;

class InspectorView {
  public:
    static constexpr float CARD_WIDTH = 186;
    static constexpr float PANEL_WIDTH = 228;
    static constexpr double REFRESH_SECS = 0.33; // game seconds between rebuilds

    // Returns true when one of its buttons was clicked this frame (the click sound).
    bool draw(Game& game, PanelDrawer& drawer, const glm::mat4& viewProj);

  private:
    bool afterButtons(PanelDrawer& drawer);

    std::optional<Selection> shown_;
    PanelDocument doc_;
    double age_ = 0;
    bool hovered_ = false;
    float cardHeight_ = 80;
};

} // namespace bramble
