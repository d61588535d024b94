// Context card placement.
#include "game/presentation/ui/context_card.hpp"

#include <algorithm>

namespace bramble {

CardPlacement placeContextCard(glm::vec2 anchor, glm::vec2 size, glm::vec2 window) {
    constexpr float GAP = 16, LIFT = 6, MARGIN = 8;
    float x = anchor.x + GAP;
    // In an 800 px wide window, a 200 px card anchored at 700 would span 716 to 916, past 792, so
    // it flips to 484.
    if (x + size.x > window.x - MARGIN) x = anchor.x - GAP - size.x;
    float y = anchor.y - LIFT - size.y;
    // Kept inside the window even when the object sits in a corner.
    x = std::clamp(x, MARGIN, std::max(MARGIN, window.x - MARGIN - size.x));
    // The inner max keeps the upper bound from dropping below MARGIN, which std::clamp does not
    // allow; a card taller than the window sticks to the top margin.
    y = std::clamp(y, MARGIN, std::max(MARGIN, window.y - MARGIN - size.y));
    return {x, y};
}

std::optional<glm::vec2> contextCardAnchor(const ObjectBox& box, const glm::mat4& viewProj,
                                           glm::vec2 window) {
    const glm::vec4 p(static_cast<float>((box.minX + box.maxX) * 0.5),
                      static_cast<float>(box.maxY + 0.4),
                      static_cast<float>((box.minZ + box.maxZ) * 0.5), 1.0f);
    const glm::vec4 clip = viewProj * p;
    // Dividing by a w near zero or negative would blow the point up or mirror it.
    if (clip.w <= 1e-4f) return std::nullopt;
    return glm::vec2((clip.x / clip.w * 0.5f + 0.5f) * window.x,
                     (0.5f - clip.y / clip.w * 0.5f) * window.y);
}

} // namespace bramble
