// Work posts as the world shows them beyond their building: the radius disc, a flat see-through
// circle at the post's foot (while its radius is switched on or its building is selected), and
// the squash-and-stretch of an upgrade.
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// The disc floats this far over the post's foot, so the ground does not cut through it.
constexpr float DISC_LIFT = 0.07f;
// The rim is the outer part of the unit disc's radius.
constexpr float RIM_INNER = 0.96f;
constexpr float FILL_ALPHA = 0.2f, RIM_ALPHA = 0.7f;
// How far the bounce stretches up (and narrows across) at its height, and its swings.
constexpr float BOUNCE_UP = 0.3f, BOUNCE_ACROSS = 0.14f, BOUNCE_SWINGS = 3.0f;

glm::vec3 linear(std::uint32_t hex) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0)};
}

bool buildingSelected(const Game& game, int buildingId) {
    return game.selected && game.selected->kind == SelectionKind::Building &&
           game.selected->id == buildingId;
}

} // namespace

std::array<float, 2> WorldView::upgradeBounce(double secondsLeft) {
    if (secondsLeft <= 0 || secondsLeft >= POST_BOUNCE_SECS) return {1.0f, 1.0f};
    const float u = static_cast<float>(1.0 - secondsLeft / POST_BOUNCE_SECS);
    // Swings that die away: up and narrow, then down and wide, settling at rest.
    const float k =
        std::sin(u * BOUNCE_SWINGS * std::numbers::pi_v<float>) * (1.0f - u) * (1.0f - u);
    return {1.0f - BOUNCE_ACROSS * k, 1.0f + BOUNCE_UP * k};
}

void WorldView::preloadPosts() {
    discModel_ = lib_.add(flatRingModel("code/post_disc", 0.0f, 96));
    discRimModel_ = lib_.add(flatRingModel("code/post_disc_rim", RIM_INNER, 96));
}

void WorldView::syncPostDiscs(const Game& game) {
    stats_.postDiscs = 0;
    stats_.pausedDiscs = 0;
    for (const WorkPost& p : game.settlers.posts) {
        if (!p.showRadius && !buildingSelected(game, p.buildingId)) continue;
        const glm::vec3 colour = linear(p.paused ? DISC_PAUSED : DISC_ACTIVE);
        const float r = static_cast<float>(p.radius);
        const glm::mat4 at = glm::scale(
            glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(p.x),
                                                      static_cast<float>(p.baseY) + DISC_LIFT,
                                                      static_cast<float>(p.z))),
            glm::vec3(r, 1.0f, r));
        OverlayDraw fill;
        fill.model = discModel_;
        fill.transform = at;
        fill.color = glm::vec4(colour, FILL_ALPHA);
        gpu_.overlay(fill);
        OverlayDraw rim = fill;
        rim.model = discRimModel_;
        rim.color = glm::vec4(colour, RIM_ALPHA);
        gpu_.overlay(rim);
        ++stats_.postDiscs;
        if (p.paused) ++stats_.pausedDiscs;
    }
}

} // namespace bramble
