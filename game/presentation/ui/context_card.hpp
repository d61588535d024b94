// Where the context card sits: beside the selected object on screen, flipped to its left near
// the right edge, always inside the window, hidden while the object is behind the camera.
#pragma once

#include "game/base/interaction.hpp"

#include <glm/glm.hpp>

#include <optional>

namespace bramble {

struct CardPlacement {
    float x = 0, y = 0; // top-left corner in window pixels
};

// The card's left edge 16 px right of the anchor, or its right edge 16 px left of it when it
// would leave the window; its bottom 6 px above the anchor; always 8 px inside the window.
CardPlacement placeContextCard(glm::vec2 anchor, glm::vec2 size, glm::vec2 window);

// The anchor: the point 0.4 above the top centre of the object's box, projected to window
// pixels; nothing while that point is behind the camera.
std::optional<glm::vec2> contextCardAnchor(const ObjectBox& box, const glm::mat4& viewProj,
                                           glm::vec2 window);

} // namespace bramble
