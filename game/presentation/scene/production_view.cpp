// Production buildings as the world shows them beyond their model: the Sawmill's blade and the
// Mill's sails (turning while the building works), the Furnace's, Forge's and Monument's glow,
// chimney smoke while at work, a puff of steam after each batch, and a pair of gears turning
// over a powered building. Parts and puffs are instanced batches that keep their storage from
// frame to frame; the glows are a few additive overlays.
#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/colour.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// The turning parts, as tools/artgen/buildings.cpp builds them, and the slot each draws in.
constexpr const char* PART_MODELS[] = {"bld_sawmill_blade", "bld_mill_sails"};
constexpr const char* GEAR_MODEL = "prop_gear";

// How fast the work, and with it the spin, glow and smoke, eases in and out (per second).
constexpr float WORK_EASE = 1.5f;
// Puffs in the air over one chimney at a time.
constexpr int SMOKE_PUFFS = 7;
// Smoke drifts this way (world space): the wind bends every plume alike.
constexpr glm::vec3 DRIFT{0.92f, 0.0f, 0.38f};
// The power gears: how high over the roof, how far apart, their size and turn rate.
constexpr float GEAR_LIFT = 0.55f, GEAR_APART = 0.38f, GEAR_SCALE = 0.8f, GEAR_SPIN = 2.0f;

constexpr std::uint32_t SMOKE = 0xDAD6D0, COAL_SMOKE = 0x9E9A94, STAR_SMOKE = 0xFFEAB0,
                        STEAM = 0xF4F8FA;
constexpr std::uint32_t FIRE = 0xFF8A2E, STAR = 0xFFD86A;

void begin(InstancedBatch& b, int model, bool shadow) {
    b.model = model;
    b.castShadow = shadow;
    b.matrices.clear();
    b.tints.clear();
    b.bounds = glm::vec4(0, 0, 0, -1);
}

std::size_t kindIndex(const Producer& p) {
    return static_cast<std::size_t>(&buildings::producerDef(p) - producerDefs().data());
}

std::uint32_t smokeColour(std::string_view kind) {
    if (kind == "furnace" || kind == "forge") return COAL_SMOKE;
    if (kind == "monument") return STAR_SMOKE;
    return SMOKE;
}

// A flicker between about 0.75 and 1.15, different for each building.
float flicker(double t, int seed) {
    const double s = seed * 1.7;
    return static_cast<float>(0.95 + 0.12 * std::sin(t * 9.3 + s) + 0.08 * std::sin(t * 23.1 + s));
}

} // namespace

WorldView::ProducerLook WorldView::producerLook(std::string_view kind) {
    ProducerLook l;
    // Chimney tops and steam spots from the models (tools/artgen/buildings.cpp).
    const auto chimney = [&](glm::vec3 at) {
        l.chimneys[static_cast<std::size_t>(l.chimneyCount++)] = at;
    };
    if (kind == "cookhouse") {
        chimney({1.2f, 3.85f, -1.2f});
        l.steam = {0.9f, 0.7f, 1.5f}; // the pot on the bench
    } else if (kind == "sawmill") {
        l.part = PART_MODELS[0];
        l.hub = {1.0f, 0.95f, 0.6f};
        l.spin = 9.0f;
        l.steam = {-0.4f, 1.35f, 0.6f};
    } else if (kind == "mill") {
        l.part = PART_MODELS[1];
        l.hub = {0.0f, 4.15f, 1.3f};
        l.spin = 1.3f;
        l.steam = {0.0f, 1.3f, 1.6f};
    } else if (kind == "furnace") {
        l.glows = true;
        chimney({0.0f, 4.85f, -0.5f});
        l.steam = {0.0f, 1.1f, 1.4f};
    } else if (kind == "forge") {
        l.glows = true;
        chimney({-0.6f, 3.7f, -1.1f});
        l.steam = {0.9f, 0.85f, -0.7f}; // the quenching tub
    } else if (kind == "workshop") {
        l.steam = {1.05f, 1.0f, 1.75f};
    } else if (kind == "healer") {
        l.steam = {0.0f, 1.4f, 1.6f};
    } else if (kind == "glassworks") {
        chimney({1.15f, 2.75f, -0.4f});
        l.steam = {1.15f, 0.9f, 0.6f};
    } else if (kind == "grand_kitchen") {
        chimney({-1.1f, 4.6f, -1.0f});
        chimney({1.1f, 4.6f, -1.0f});
        l.steam = {1.2f, 1.1f, 1.75f};
    } else if (kind == "monument") {
        l.glows = true;
        chimney({0.0f, 7.3f, 0.0f}); // a shimmer over the star
        l.steam = {0.0f, 2.3f, 0.9f};
    }
    return l;
}

WorldView::Puff WorldView::smokePuff(double age) {
    Puff p;
    if (!(age >= 0) || age >= SMOKE_LIFE) return p;
    const float u = static_cast<float>(age / SMOKE_LIFE);
    // Rising steadily, a little slower as it cools; bent downwind more and more, with a lazy
    // wobble across, so the plume leans and loosens instead of standing like a pipe.
    const float rise = 4.4f * u * (1.15f - 0.15f * u);
    const float bend = 1.8f * std::pow(u, 1.4f);
    const float wobble = 0.22f * std::sin(u * 8.0f);
    p.offset =
        glm::vec3(DRIFT.x * bend - DRIFT.z * wobble, rise, DRIFT.z * bend + DRIFT.x * wobble);
    // Swelling as it goes, born small at the top and thinning away over its last third.
    const float swell = 0.14f + 0.4f * std::sqrt(u);
    const float born = std::min(1.0f, u / 0.08f);
    const float fade = u < 0.62f ? 1.0f : std::max(0.0f, (1.0f - u) / 0.38f);
    p.size = swell * born * fade;
    return p;
}

WorldView::Puff WorldView::steamPuff(int i, double left) {
    Puff p;
    if (!(left > 0) || left > STEAM_SECS) return p;
    const float u = static_cast<float>(1.0 - left / STEAM_SECS);
    const float a = static_cast<float>(i) * TAU / STEAM_PUFFS + 0.4f;
    const float out = 0.12f + 0.38f * u;
    p.offset = glm::vec3(std::cos(a) * out, 0.15f + 1.1f * u + 0.07f * static_cast<float>(i % 2),
                         std::sin(a) * out);
    const float fade = u < 0.6f ? 1.0f : (1.0f - u) / 0.4f;
    p.size = (0.13f + 0.3f * u) * fade;
    return p;
}

std::optional<float> WorldView::producerPartAngle(int producerId) const {
    for (const ProducerVisual& v : producerVisuals_)
        if (v.id == producerId) return v.angle;
    return std::nullopt;
}

void WorldView::preloadProduction(std::vector<std::string>& errors) {
    std::vector<std::string> names(std::begin(PART_MODELS), std::end(PART_MODELS));
    names.emplace_back(GEAR_MODEL);
    for (std::string& e : lib_.preload(names, true).errors) errors.push_back(std::move(e));
    for (std::size_t i = 0; i < partSlots_.size(); ++i)
        partSlots_[i].batch.model = lib_.id(PART_MODELS[i]);
    gearSlot_.batch.model = lib_.id(GEAR_MODEL);
    puffModel_ = lib_.add(puffModel("code/puff"));
    puffSlot_.batch.model = puffModel_;
    haloModel_ = lib_.add(puffModel("code/halo", true));

    producerArt_.clear();
    for (const ProducerDef& d : producerDefs()) {
        ProducerArt art;
        const ProducerLook look = producerLook(d.key);
        for (std::size_t i = 0; i < partSlots_.size(); ++i)
            if (look.part == PART_MODELS[i] && partSlots_[i].batch.model >= 0)
                art.part = static_cast<int>(i);
        const std::string name = buildingModelName(d.key, 0);
        if (const int id = lib_.id(name); id >= 0) {
            art.top = lib_.model(id).boundsMax.y;
            if (look.glows) {
                ModelData glow = glowPartsModel(lib_.model(id), "code/glow/" + name);
                if (!glow.meshes[0].vertices.empty()) {
                    art.glowCentre = (glow.boundsMin + glow.boundsMax) * 0.5f;
                    art.glow = lib_.add(std::move(glow));
                }
            }
        }
        producerArt_.push_back(art);
    }
}

void WorldView::syncProducers(const Game& game, double dt) {
    stats_.turningParts = stats_.spinningParts = stats_.glowingProducers = 0;
    stats_.smokePuffs = stats_.steamPuffs = stats_.poweredGears = 0;
    for (std::size_t i = 0; i < partSlots_.size(); ++i)
        begin(partSlots_[i].batch, partSlots_[i].batch.model, true);
    begin(gearSlot_.batch, gearSlot_.batch.model, true);
    begin(puffSlot_.batch, puffModel_, false);
    // Machines stand still while the game is paused; smoke and glow live in real time.
    const float turn = static_cast<float>(game.paused ? 0.0 : dt * game.timeScale);
    const float ease = static_cast<float>(dt) * WORK_EASE;
    const double t = game.timeAcc;

    producerScratch_.clear();
    std::size_t hint = 0; // the records keep their order, so the last match is a good start
    for (const Producer& p : game.production.producers) {
        const Building* b = buildings::buildingById(game, p.buildingId);
        if (b == nullptr) continue;
        const std::size_t kind = kindIndex(p);
        if (kind >= producerArt_.size()) continue;
        const ProducerArt& art = producerArt_[kind];
        const ProducerDef& def = buildings::producerDef(p);
        const ProducerLook look = producerLook(def.key);

        ProducerVisual v;
        v.id = p.id;
        v.work = p.working ? 1.0f : 0.0f; // a building seen for the first time shows its state
        for (std::size_t n = 0; n < producerVisuals_.size(); ++n) {
            const std::size_t k = (hint + n) % producerVisuals_.size();
            if (producerVisuals_[k].id != p.id) continue;
            v = producerVisuals_[k];
            hint = k + 1;
            const float target = p.working ? 1.0f : 0.0f;
            v.work += std::clamp(target - v.work, -ease, ease);
            break;
        }
        v.angle = std::fmod(v.angle + look.spin * v.work * turn, TAU);
        const glm::mat4 at = buildingTransform(game, *b);

        if (art.part >= 0) {
            partSlots_[static_cast<std::size_t>(art.part)].batch.matrices.push_back(
                glm::rotate(glm::translate(at, look.hub), v.angle, glm::vec3(0, 0, 1)));
            ++stats_.turningParts;
            if (v.work > 0.01f && turn > 0) ++stats_.spinningParts;
        }

        if (art.glow >= 0 && v.work > 0.01f) {
            const bool star = def.key == "monument";
            const glm::vec3 colour = linearOf(star ? STAR : FIRE);
            const float f = flicker(t, p.id) * v.work;
            OverlayDraw glow;
            glow.model = art.glow;
            glow.transform = at;
            glow.color = glm::vec4(colour * 1.6f, f);
            glow.blend = OverlayBlend::Additive;
            gpu_.overlay(glow);
            // A soft halo around the glowing part, with no hard rim.
            OverlayDraw halo;
            halo.model = haloModel_;
            halo.transform =
                glm::scale(glm::translate(at, art.glowCentre), glm::vec3(star ? 0.85f : 0.75f));
            halo.color = glm::vec4(colour, (star ? 0.3f : 0.45f) * f);
            halo.blend = OverlayBlend::Additive;
            halo.fadeEdges = true;
            gpu_.overlay(halo);
            ++stats_.glowingProducers;
        }

        InstancedBatch& puffs = puffSlot_.batch;
        if (def.chimney && v.work > 0.01f) {
            const glm::vec3 tint = linearOf(smokeColour(def.key));
            for (int c = 0; c < look.chimneyCount; ++c) {
                const glm::vec3 top =
                    glm::vec3(at * glm::vec4(look.chimneys[static_cast<std::size_t>(c)], 1.0f));
                const double phase = p.id * 0.61 + c * 0.37;
                for (int i = 0; i < SMOKE_PUFFS; ++i) {
                    const double age =
                        std::fmod(t + phase + i * SMOKE_LIFE / SMOKE_PUFFS, SMOKE_LIFE);
                    const Puff puff = smokePuff(age);
                    const float size = puff.size * v.work;
                    if (size <= 0.01f) continue;
                    puffs.matrices.push_back(glm::scale(
                        glm::translate(glm::mat4(1.0f), top + puff.offset), glm::vec3(size)));
                    puffs.tints.push_back(tint);
                    ++stats_.smokePuffs;
                }
            }
        }
        if (p.puffT > 0) {
            const glm::vec3 from = glm::vec3(at * glm::vec4(look.steam, 1.0f));
            for (int i = 0; i < STEAM_PUFFS; ++i) {
                const Puff puff = steamPuff(i, p.puffT);
                if (puff.size <= 0.01f) continue;
                puffs.matrices.push_back(glm::scale(
                    glm::translate(glm::mat4(1.0f), from + puff.offset), glm::vec3(puff.size)));
                puffs.tints.push_back(linearOf(STEAM));
                ++stats_.steamPuffs;
            }
        }

        if (p.powered && gearSlot_.batch.model >= 0) {
            v.gears = std::fmod(v.gears + GEAR_SPIN * turn, TAU);
            for (const float side : {-1.0f, 1.0f}) {
                glm::mat4 m =
                    glm::translate(at, glm::vec3(side * GEAR_APART, art.top + GEAR_LIFT, 0));
                // Meshed gears turn against each other, a tooth apart.
                m = glm::rotate(m, side * v.gears + (side > 0 ? 0.31f : 0.0f), glm::vec3(0, 0, 1));
                gearSlot_.batch.matrices.push_back(glm::scale(m, glm::vec3(GEAR_SCALE)));
                ++stats_.poweredGears;
            }
        }
        producerScratch_.push_back(v);
    }
    std::swap(producerVisuals_, producerScratch_);
    for (Slot& s : partSlots_) upload(s);
    upload(gearSlot_);
    upload(puffSlot_);
}

} // namespace bramble
