// Houses as the world shows them beyond their model (building_view.cpp draws that, bounce and
// all): at night their windows shine warm and each throws a soft pool of light on the ground
// before its door. A tent has no windows; its canvas glows faintly from the lantern inside.
#include "game/base/catalog/buildings.hpp"
#include "game/base/lighting.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

constexpr std::uint32_t WINDOW_LIGHT = 0xFFB45A, GROUND_LIGHT = 0xFFB868, CANVAS_LIGHT = 0xFFC070;
// Windows shine over their own glow this much more at full night; a tent's canvas glows this
// much of that.
constexpr float WINDOW_BOOST = 1.25f, CANVAS_SHARE = 0.28f;
// The pool of light: a disc fading out from its middle, this far before the front, as wide as
// this share of the house but never smaller than a tent's, and this bright at its middle for
// the hour's disc strength.
constexpr float POOL_OUT = 0.8f, POOL_SHARE = 0.55f, POOL_MIN = 1.7f, POOL_LIFT = 0.05f;
constexpr float POOL_BOOST = 1.6f;

glm::vec3 linear(std::uint32_t hex) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0)};
}

} // namespace

WorldView::HouseLights WorldView::houseLights(const Lighting& L) {
    HouseLights h;
    if (!L.houseGlows) return h;
    h.windows = static_cast<float>(std::clamp(L.nightFactor, 0.0, 1.0));
    h.disc = static_cast<float>(std::clamp(L.glowDiscOpacity, 0.0, 1.0));
    return h;
}

bool WorldView::sleeperInside(const Game& game, const House& house) {
    for (const Settler& s : game.settlers.workers)
        if (s.hidden && s.home == house.id) return true;
    return false;
}

void WorldView::preloadHouses() {
    for (int level = 1; level <= static_cast<int>(houseArt_.size()); ++level) {
        HouseArt& art = houseArt_[static_cast<std::size_t>(level - 1)];
        art = HouseArt{};
        const std::string name = buildingModelName("house", level);
        art.model = lib_.id(name);
        if (art.model < 0) continue;
        const ModelData& m = lib_.model(art.model);
        art.top = m.boundsMax.y;
        art.front = m.boundsMax.z;
        art.width = m.boundsMax.x - m.boundsMin.x;
        ModelData windows = glowPartsModel(m, "code/glow/" + name);
        if (!windows.meshes[0].vertices.empty()) art.windows = lib_.add(std::move(windows));
    }
}

void WorldView::syncHouses(const Game& game) {
    stats_.litHouses = stats_.glowDiscs = 0;
    const HouseLights lights = houseLights(game.lighting);
    if (lights.windows <= 0.01f && lights.disc <= 0.01f) return;
    for (const House& h : game.housing.houses) {
        const Building* b = buildings::buildingById(game, h.buildingId);
        if (b == nullptr) continue;
        const HouseArt& art = houseArt_[static_cast<std::size_t>(std::clamp(h.level, 1, 5) - 1)];
        if (art.model < 0) continue;
        glm::mat4 at = buildingTransform(game, *b);
        if (h.upgradeAnim > 0) {
            const auto [across, up] = upgradeBounce(h.upgradeAnim);
            at = glm::scale(at, glm::vec3(across, up, across));
        }
        if (lights.windows > 0.01f) {
            OverlayDraw glow;
            glow.blend = OverlayBlend::Additive;
            glow.transform = at;
            if (art.windows >= 0) {
                glow.model = art.windows;
                glow.color = glm::vec4(linear(WINDOW_LIGHT) * WINDOW_BOOST, lights.windows);
            } else {
                glow.model = art.model;
                glow.color = glm::vec4(linear(CANVAS_LIGHT), lights.windows * CANVAS_SHARE);
            }
            gpu_.overlay(glow);
            ++stats_.litHouses;
        }
        if (lights.disc > 0.01f && discModel_ >= 0) {
            const float r = std::max(POOL_MIN, art.width * POOL_SHARE);
            // On the ground before the door, which may lie below the house's base.
            glm::vec3 centre(at * glm::vec4(0.0f, 0.0f, art.front + POOL_OUT, 1.0f));
            centre.y = static_cast<float>(game.heightAt(centre.x, centre.z)) + POOL_LIFT;
            OverlayDraw pool;
            pool.model = discModel_;
            pool.blend = OverlayBlend::Additive;
            pool.transform =
                glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(r, 1.0f, r));
            pool.color = glm::vec4(linear(GROUND_LIGHT), lights.disc * POOL_BOOST);
            pool.fadeRadius = r;
            gpu_.overlay(pool);
            ++stats_.glowDiscs;
        }
    }
}

} // namespace bramble
