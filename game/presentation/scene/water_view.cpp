// The water stores' fill displays: a well's water rising in its shaft, a tower's column behind
// its glass with a foam brim when nearly full and four level lamps on its gauge board, a rain
// barrel's and a trough's water at their level, and a sprinkler's spray while it waters. Every
// part is laid out in its building's model space (so it turns and grows with the building) and
// drawn in five instanced batches that keep their storage from frame to frame.
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// Below these fills a store's water is too little to show.
constexpr double WELL_HIDE = 0.03, TROUGH_HIDE = 0.02, TOWER_HIDE = 0.01;
constexpr double TOWER_BRIM = 0.82;
// A lamp lights a hair early, so a tower that reads "100%" has all four lit.
constexpr double LAMP_SLACK = 0.001;

// The stores' insides, as tools/artgen/water.cpp builds them (metres, model space).
// Well: the water runs from just over the shaft's floor to just under its rim.
constexpr float WELL_LOW = 0.1f, WELL_HIGH = 0.68f, WELL_R = 0.68f;
// Tower: the tank's foot, height and glass radius; the column stands on the floor just
// outside the glass (inside the staves), so the glass shows it.
constexpr float TANK_FOOT = WorldView::TANK_FOOT, TANK_HEIGHT = WorldView::TANK_HEIGHT;
constexpr float TANK_R = 1.3f;
constexpr float COLUMN_R = TANK_R + 0.006f, COLUMN_FOOT = TANK_FOOT + 0.02f;
constexpr float COLUMN_MAX = TANK_HEIGHT - 0.04f;
constexpr float BRIM_R = TANK_R + 0.012f, BRIM_TALL = 0.05f, BRIM_INNER = 0.88f;
// The foam floats a little over the water, so the two surfaces never fight for a pixel.
constexpr float BRIM_LIFT = 0.008f;
// The level lamps on the gauge board (the tank's +z face).
constexpr float LAMP_Z = TANK_R + 0.12f, LAMP_W = 0.22f, LAMP_H = 0.12f, LAMP_D = 0.08f;
constexpr float LAMP_BELOW_MARK = 0.12f;
// Rain barrel: its water from the floor to under the collar; the staves bulge at mid-height.
constexpr float BARREL_LOW = 0.25f, BARREL_HIGH = 1.22f;
constexpr float BARREL_END_R = 0.484f, BARREL_MID_R = 0.55f, BARREL_MID_Y = 0.75f,
                BARREL_HALF = 0.55f;
// The art's polygons: a disc must stay inside the faces, not reach their corners.
constexpr float BARREL_APOTHEM = 0.95f;
// Trough: inside the boards, on the floor.
constexpr float TROUGH_FLOOR = 0.18f, TROUGH_DEPTH = 0.33f, TROUGH_W = 1.47f, TROUGH_D = 0.55f;
// Sprinkler: four arms at the head's height; the spray lasts half a second.
constexpr float SPRAY_SECS = 0.5f, NOZZLE_Y = 1.12f;
constexpr int SPRAY_ARMS = 4, SPRAY_DROPS = 5;
constexpr float SURFACE_THICK = 0.02f;

constexpr std::uint32_t WATER = 0x5AA0D8, COLUMN = 0x4E93D0, FOAM = 0xE4F6FF, SPRAY = 0xBFE4FA;
constexpr std::uint32_t LAMP_LIT = 0xFFD54A, LAMP_DARK = 0x3A3F46;
// The tank's glass has sixteen faces; the column matches them.
constexpr int ROUND_SIDES = 16;

glm::vec3 linear(std::uint32_t hex) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0)};
}

double fillOf(double water, double capacity) {
    return capacity > 0 ? std::clamp(water / capacity, 0.0, 1.0) : 0.0;
}

glm::mat4 part(const glm::mat4& at, glm::vec3 offset, glm::vec3 size) {
    return glm::scale(glm::translate(at, offset), size);
}

void add(InstancedBatch& b, const glm::mat4& m, std::uint32_t colour) {
    b.matrices.push_back(m);
    b.tints.push_back(linear(colour));
}

void begin(InstancedBatch& b, int model) {
    b.model = model;
    b.castShadow = false;
    b.matrices.clear();
    b.tints.clear();
    b.bounds = glm::vec4(0, 0, 0, -1);
}

ModelData glossy(ModelData m) {
    m.materials[0].roughness = 0.25f;
    m.castShadow = false;
    return m;
}

} // namespace

WorldView::TowerGauge WorldView::towerGauge(double fill) {
    TowerGauge g;
    g.column = fill >= TOWER_HIDE;
    g.brim = fill > TOWER_BRIM;
    for (int i = 0; i < 4; ++i)
        if (fill >= (i + 1) / 4.0 - LAMP_SLACK) g.lampsLit = i + 1;
    return g;
}

void WorldView::preloadWater() {
    waterRoundSlot_.batch.model =
        lib_.add(glossy(unitCylinderModel("code/water_round", ROUND_SIDES)));
    waterBoxSlot_.batch.model = lib_.add(glossy(unitBoxModel("code/water_box")));
    brimSlot_.batch.model =
        lib_.add(glossy(rimBandModel("code/water_brim", BRIM_INNER, ROUND_SIDES)));
    ModelData lamp = unitBoxModel("code/level_lamp");
    lamp.materials[0].baseColor = linear(LAMP_LIT);
    lamp.materials[0].emissive = linear(LAMP_LIT) * 0.8f;
    lamp.castShadow = false;
    lampLitSlot_.batch.model = lib_.add(std::move(lamp));
    lampDarkSlot_.batch.model = boxModel_;
}

void WorldView::syncWater(const Game& game) {
    InstancedBatch& round = waterRoundSlot_.batch;
    InstancedBatch& box = waterBoxSlot_.batch;
    InstancedBatch& brim = brimSlot_.batch;
    InstancedBatch& lit = lampLitSlot_.batch;
    InstancedBatch& dark = lampDarkSlot_.batch;
    begin(round, round.model);
    begin(box, box.model);
    begin(brim, brim.model);
    begin(lit, lit.model);
    begin(dark, dark.model);
    stats_.waterSurfaces = stats_.waterColumns = stats_.waterBrims = 0;
    stats_.levelLampsLit = stats_.sprays = 0;

    const auto surface = [&](const glm::mat4& at, float y, float r) {
        add(round, part(at, {0, y - SURFACE_THICK, 0}, {r, SURFACE_THICK, r}), WATER);
        ++stats_.waterSurfaces;
    };
    for (const Well& w : game.water.wells) {
        const double fill = fillOf(w.water, w.capacity);
        const Building* b = buildings::buildingById(game, w.buildingId);
        if (b == nullptr || fill < WELL_HIDE) continue;
        surface(buildingTransform(game, *b),
                WELL_LOW + (WELL_HIGH - WELL_LOW) * static_cast<float>(fill), WELL_R);
    }
    for (const Reservoir& r : game.water.reservoirs) {
        const Building* b = buildings::buildingById(game, r.buildingId);
        if (b == nullptr) continue;
        const double fill = fillOf(r.water, r.capacity);
        const glm::mat4 at = buildingTransform(game, *b);
        if (r.rainBarrel) {
            if (fill < TOWER_HIDE) continue;
            const float y = BARREL_LOW + (BARREL_HIGH - BARREL_LOW) * static_cast<float>(fill);
            const float bulge = 1.0f - std::abs(y - BARREL_MID_Y) / BARREL_HALF;
            surface(at, y, (BARREL_END_R + (BARREL_MID_R - BARREL_END_R) * bulge) * BARREL_APOTHEM);
            continue;
        }
        const TowerGauge gauge = towerGauge(fill);
        const float tall = COLUMN_MAX * static_cast<float>(fill);
        if (gauge.column) {
            add(round, part(at, {0, COLUMN_FOOT, 0}, {COLUMN_R, tall, COLUMN_R}), COLUMN);
            ++stats_.waterColumns;
        }
        if (gauge.brim) {
            add(brim,
                part(at, {0, COLUMN_FOOT + tall + BRIM_LIFT - BRIM_TALL, 0},
                     {BRIM_R, BRIM_TALL, BRIM_R}),
                FOAM);
            ++stats_.waterBrims;
        }
        for (int i = 0; i < 4; ++i) {
            const float mark = TANK_FOOT + TANK_HEIGHT * static_cast<float>(i + 1) / 4.0f;
            const glm::mat4 m = part(at, {0, mark - LAMP_BELOW_MARK - LAMP_H * 0.5f, LAMP_Z},
                                     {LAMP_W, LAMP_H, LAMP_D});
            if (i < gauge.lampsLit)
                add(lit, m, 0xFFFFFF);
            else
                add(dark, m, LAMP_DARK);
        }
        stats_.levelLampsLit += static_cast<std::size_t>(gauge.lampsLit);
    }
    for (const Trough& t : game.water.troughs) {
        const double fill = fillOf(t.water, t.capacity);
        const Building* b = buildings::buildingById(game, t.buildingId);
        if (b == nullptr || fill < TROUGH_HIDE) continue;
        add(box,
            part(buildingTransform(game, *b), {0, TROUGH_FLOOR, 0},
                 {TROUGH_W, TROUGH_DEPTH * static_cast<float>(fill), TROUGH_D}),
            WATER);
        ++stats_.waterSurfaces;
    }
    // Spray: drops leave the four nozzles on arcs and fall about two metres out while the head
    // turns a little, for as long as the sprinkler's spray lasts.
    for (const AutoWaterer& a : game.water.autoWaterers) {
        if (a.kind != "sprinkler" || a.sprayT <= 0) continue;
        const Building* b = buildings::buildingById(game, a.buildingId);
        if (b == nullptr) continue;
        const glm::mat4 at = buildingTransform(game, *b);
        const float u = std::clamp(1.0f - static_cast<float>(a.sprayT) / SPRAY_SECS, 0.0f, 1.0f);
        const float spin = u * 0.8f;
        for (int arm = 0; arm < SPRAY_ARMS; ++arm) {
            const float turn = spin + static_cast<float>(arm) * std::numbers::pi_v<float> * 0.5f;
            for (int k = 0; k < SPRAY_DROPS; ++k) {
                float s = u * 1.6f + static_cast<float>(k) / SPRAY_DROPS;
                s -= std::floor(s);
                const float out = 0.5f + 1.7f * s;
                const float y = NOZZLE_Y + 0.55f * s - 1.35f * s * s;
                const float size = 0.1f * (1.0f - 0.4f * s);
                add(box,
                    part(at, {std::cos(turn) * out, y, -std::sin(turn) * out}, {size, size, size}),
                    SPRAY);
            }
        }
        ++stats_.sprays;
    }
    upload(waterRoundSlot_);
    upload(waterBoxSlot_);
    upload(brimSlot_);
    upload(lampLitSlot_);
    upload(lampDarkSlot_);
}

} // namespace bramble
