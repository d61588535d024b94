// The buildings as the world shows them: decor and finished buildings as their models at their
// place and rotation, blueprints as see-through silhouettes, and build mode's ghost (a plate
// over its cells and the building's silhouette, green, red or amber).
#include "game/base/catalog/buildings.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

constexpr float QUARTER = static_cast<float>(std::numbers::pi / 2);

glm::mat4 standAt(const Placed& p) {
    const float turn = QUARTER * static_cast<float>(p.rot);
    const float c = std::cos(turn), s = std::sin(turn);
    return glm::mat4(glm::vec4(c, 0, -s, 0), glm::vec4(0, 1, 0, 0), glm::vec4(s, 0, c, 0),
                     glm::vec4(static_cast<float>(p.x), static_cast<float>(p.baseY),
                               static_cast<float>(p.z), 1.0f));
}

glm::vec4 rgba(std::uint32_t hex, float alpha) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0), alpha};
}

} // namespace

void WorldView::preloadBuildings(std::vector<std::string>& errors) {
    std::vector<std::string> names;
    for (const BuildDef& d : buildDefs()) {
        std::string name = buildingModelName(d.key, d.level);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    for (std::string& e : lib_.preload(names, true).errors) errors.push_back(std::move(e));
    buildingModel_.clear();
    for (const BuildDef& d : buildDefs()) {
        const std::string name = buildingModelName(d.key, d.level);
        buildingModel_.push_back(name.empty() ? -1 : lib_.id(name));
    }
}

int WorldView::buildingModelFor(std::string_view key, int level) const {
    const BuildDef* def = buildDefByKey(key, level > 0 ? std::optional<int>(level) : std::nullopt);
    if (def == nullptr) return -1;
    const auto i = static_cast<std::size_t>(def - buildDefs().data());
    return i < buildingModel_.size() ? buildingModel_[i] : -1;
}

void WorldView::syncBuildings(const Game& game) {
    if (buildingSlots_.size() < lib_.size()) buildingSlots_.resize(lib_.size());
    for (const int model : buildingSlotsInUse_)
        buildingSlots_[static_cast<std::size_t>(model)].batch.matrices.clear();
    stats_.buildingInstances = 0;
    const auto add = [&](const Placed& p) {
        const int model = buildingModelFor(p.key, p.level);
        if (model < 0) return;
        Slot& slot = buildingSlots_[static_cast<std::size_t>(model)];
        if (slot.batch.model < 0) { // first use of this model: the slot joins the list
            slot.batch.model = model;
            slot.batch.castShadow = true;
            buildingSlotsInUse_.push_back(model);
        }
        slot.batch.matrices.push_back(standAt(p));
        ++stats_.buildingInstances;
    };
    for (const Building& b : game.buildings.finished) add(b);
    for (const DecorItem& d : game.buildings.decor) add(d);
    for (std::size_t i = 0; i < buildingSlotsInUse_.size(); ++i) {
        Slot& slot = buildingSlots_[static_cast<std::size_t>(buildingSlotsInUse_[i])];
        slot.batch.bounds = glm::vec4(0, 0, 0, -1);
        upload(slot);
    }

    // Blueprints: the building's silhouette, see-through, until settlers raise it.
    stats_.blueprints = 0;
    for (const Site& s : game.buildings.sites) {
        const int model = buildingModelFor(s.key, s.level);
        if (model < 0) continue;
        OverlayDraw d;
        d.model = model;
        d.transform = standAt(s);
        d.color = rgba(0x8FC8FF, 0.35f);
        gpu_.overlay(d);
        ++stats_.blueprints;
    }
}

void WorldView::outlineBuilding(const Game& game, int id, ModelRenderer::OutlineChannel channel) {
    for (const Building& b : game.buildings.finished) {
        if (b.id != id) continue;
        const int model = buildingModelFor(b.key, b.level);
        if (model >= 0) addOutline(model, standAt(b), channel);
        return;
    }
}

void WorldView::drawBuildGhost(const Game& game) {
    stats_.buildGhostShowing = false;
    if (game.mode.buildType.empty() || !game.buildings.ghost) return;
    const GhostVerdict& g = *game.buildings.ghost;
    const std::uint32_t colour = g.state == GhostState::Ok    ? 0x6EE06E
                                 : g.state == GhostState::Red ? 0xE06E6E
                                                              : 0xE0B840;
    // The plate over the footprint's cells.
    int minX = INT32_MAX, maxX = INT32_MIN, minZ = INT32_MAX, maxZ = INT32_MIN;
    for (const Cell& c : g.cells) {
        minX = std::min(minX, c.cx);
        maxX = std::max(maxX, c.cx);
        minZ = std::min(minZ, c.cz);
        maxZ = std::max(maxZ, c.cz);
    }
    if (g.cells.empty()) return;
    const float w = static_cast<float>((maxX - minX + 1) * TILE * 0.96);
    const float d = static_cast<float>((maxZ - minZ + 1) * TILE * 0.96);
    OverlayDraw plate;
    plate.model = boxModel_;
    plate.transform = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(g.x, g.baseY, g.z)),
                                 glm::vec3(w, 0.12f, d));
    plate.color = rgba(colour, 0.4f);
    gpu_.overlay(plate);
    Placed at;
    at.x = g.x;
    at.z = g.z;
    at.baseY = g.baseY;
    at.rot = g.rot;
    OverlayDraw model;
    model.model = buildingModelFor(game.mode.buildType, game.mode.buildLevel);
    if (model.model < 0) {
        model.model = boxModel_;
        model.transform = glm::scale(standAt(at), glm::vec3(1.5f));
    } else {
        model.transform = standAt(at);
    }
    model.color = rgba(colour, 0.55f);
    gpu_.overlay(model);
    stats_.buildGhostShowing = true;
}

} // namespace bramble
