// The water network: well, pump house, water tower (the game widens and heightens it per tier
// and lids it once upgraded), rain barrel, trough, irrigation channel and sprinkler. The
// stores are open: the game draws their water at its level (and a sprinkler's spray while it
// runs). Fixed water surfaces use the water material.
#include <cmath>

#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

using namespace shapes;

Model finish(Kit& k) {
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

// A flat ring at height y between two radii, facing up (the top of a rim).
void annulus(Kit& k, float y, float r0, float r1, int sides) {
    constexpr float TAU = 6.2831853f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = TAU * i / sides, a1 = TAU * (i + 1) / sides;
        const glm::vec3 d0(std::cos(a0), 0, -std::sin(a0)), d1(std::cos(a1), 0, -std::sin(a1));
        const glm::vec3 up(0, y, 0);
        k.quad(up + d0 * r1, up + d1 * r1, up + d1 * r0, up + d0 * r0);
    }
}

Model well() {
    Kit k;
    // An open stone shaft (the game draws the water inside, rising with the well's fill), two
    // posts, a little roof, a crank and a bucket.
    k.color = pal::stone;
    k.cylinder({0, 0, 0}, 0.75f, 0.72f, 0.75f, 10, 0, false);
    k.color = hex(0x2E3A44);
    k.cylinder({0, 0, 0}, 0.74f, 0.74f, 0.06f, 10);
    k.color = pal::stoneLight;
    k.cylinder({0, 0.75f, 0}, 0.8f, 0.8f, 0.1f, 10, 0, false);
    k.cylinder({0, 0.75f, 0}, 0.66f, 0.66f, 0.1f, 10, 0, false);
    annulus(k, 0.85f, 0.66f, 0.8f, 10);
    k.color = pal::woodDark;
    for (int s : {-1, 1}) k.block({0.68f * s, 0.7f, 0}, {0.12f, 1.4f, 0.12f});
    k.with(move({0, 1.75f, 0}) * rotZ(90), [&] {
        k.cylinder({0, -0.8f, 0}, 0.06f, 0.06f, 1.6f, 6);
    });
    k.color = pal::roofRed;
    k.with(move({0, 2.0f, 0}), [&] { k.gableRoof({0, 0, 0}, 1.9f, 1.3f, 0.6f, 0.08f); });
    k.color = pal::wood;
    k.box({0.86f, 1.6f, 0.15f}, {0.05f, 0.3f, 0.05f});
    k.color = pal::cloth;
    k.box({0, 1.45f, 0}, {0.02f, 0.6f, 0.02f});
    barrel(k, {0, 1.0f, 0}, 0.16f, 0.25f);
    return finish(k);
}

Model pumpHouse() {
    Kit k;
    k.color = pal::stoneDark;
    k.block({0, 0, 0}, {1.8f, 0.2f, 1.7f});
    gabledHouse(k, {0, 0.2f, -0.15f}, 1.5f, 1.2f, 1.2f, 0.7f, pal::stone, pal::roofBlue, 0.15f);
    door(k, {-0.3f, 0.2f, 0.46f}, 0.45f, 0.85f);
    // A hand pump with a spout and a tub, and a pipe down to the water.
    k.color = pal::ironDark;
    k.block({0.45f, 0.2f, 0.65f}, {0.16f, 0.8f, 0.16f});
    k.with(move({0.45f, 0.95f, 0.65f}) * rotX(-60), [&] {
        k.box({0, 0.25f, 0}, {0.05f, 0.5f, 0.05f});
    });
    k.box({0.45f, 0.85f, 0.8f}, {0.08f, 0.08f, 0.25f});
    barrel(k, {0.45f, 0.2f, 1.0f}, 0.22f, 0.35f);
    k.material = Water;
    k.color = pal::water;
    k.cylinder({0.45f, 0.5f, 1.0f}, 0.19f, 0.19f, 0.02f, 8);
    k.material = Matte;
    k.color = pal::copper;
    k.block({-0.75f, 0, 0.3f}, {0.14f, 0.14f, 0.8f});
    return finish(k);
}

// The water tower's tank: its foot, height and radius. The game's fill display (the water
// column, its brim and the four level lamps on the gauge board) is laid out on these numbers.
constexpr float TANK_FOOT = 2.07f, TANK_HEIGHT = 1.84f, TANK_R = 1.3f;

Model tower() {
    Kit k;
    // An open glass tank in a cage of wooden staves on four legs. The game draws the water
    // column inside (the glass shows it rising), the lamps of its level gauge and, once the
    // tower is upgraded, its sealed lid.
    const float legs = TANK_FOOT, radius = TANK_R, h = TANK_HEIGHT;
    k.color = pal::woodDark;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            k.tube({sx * radius * 0.85f, 0, sz * radius * 0.85f},
                   {sx * radius * 0.6f, legs, sz * radius * 0.6f}, 0.1f, 0.08f, 5);
        }
    k.color = pal::wood;
    for (int s : {-1, 1}) {
        k.tube({s * radius * 0.8f, legs * 0.15f, -radius * 0.8f},
               {s * radius * 0.65f, legs * 0.85f, radius * 0.65f}, 0.04f, 0.04f, 4);
        k.tube({-radius * 0.8f, legs * 0.15f, s * radius * 0.8f},
               {radius * 0.65f, legs * 0.85f, s * radius * 0.65f}, 0.04f, 0.04f, 4);
    }
    // The floor, then the glass.
    k.color = pal::woodDark;
    k.cylinder({0, legs - 0.08f, 0}, radius + 0.04f, radius + 0.04f, 0.1f, 16);
    k.material = Water;
    k.color = hex(0x8FB3C4);
    k.cylinder({0, legs, 0}, radius, radius, h, 16, 0, false);
    k.material = Matte;
    k.color = pal::plank;
    for (int i = 0; i < 8; ++i)
        k.with(rotY(22.5f + 45.0f * i), [&] {
            k.box({radius + 0.035f, legs + h * 0.5f, 0}, {0.06f, h, 0.16f});
        });
    // The gauge board facing the door side, where the level lamps sit.
    k.color = pal::woodDark;
    k.box({0, legs + h * 0.5f, radius + 0.05f}, {0.36f, h + 0.04f, 0.06f});
    k.color = pal::ironDark;
    for (float f : {0.04f, 0.5f, 0.96f})
        k.cylinder({0, legs + h * f - 0.04f, 0}, radius + 0.07f, radius + 0.07f, 0.08f, 16, 0,
                   false);
    k.color = pal::plank;
    annulus(k, legs + h, radius - 0.04f, radius + 0.08f, 16);
    k.color = pal::wood;
    k.block({0, 0, radius * 0.9f}, {0.4f, 0.05f, 0.05f});
    for (int i = 0; i < 6; ++i) k.block({0, i * legs / 6, radius * 0.82f}, {0.4f, 0.04f, 0.05f});
    return finish(k);
}

// The lid a Big Tank gains (sealed against the dry spell's sun): a cone over the tank's rim,
// its foot at the model's origin.
Model towerLid() {
    Kit k;
    k.color = pal::roofRed;
    k.cylinder({0, 0, 0}, TANK_R + 0.15f, 0.0f, TANK_HEIGHT * 0.5f, 16);
    k.color = pal::ironDark;
    k.cylinder({0, -0.02f, 0}, TANK_R + 0.16f, TANK_R + 0.16f, 0.06f, 16, 0, false);
    k.color = pal::copper;
    k.sphere({0, TANK_HEIGHT * 0.5f + 0.06f, 0}, glm::vec3(0.1f), 1);
    return finish(k);
}

Model rainBarrel() {
    Kit k;
    // An open barrel (the game draws the rain water rising inside) under a wide copper collar
    // that catches the rain, on a stone slab, with a tap.
    k.color = pal::wood;
    k.cylinder({0, 0.2f, 0}, 0.484f, 0.55f, 0.55f, 10, 0, false);
    k.cylinder({0, 0.75f, 0}, 0.55f, 0.484f, 0.55f, 10, 0, false);
    k.color = pal::woodDark;
    k.cylinder({0, 0.2f, 0}, 0.48f, 0.48f, 0.05f, 10);
    k.color = pal::ironDark;
    k.cylinder({0, 0.4f, 0}, 0.535f, 0.545f, 0.08f, 10, 0, false);
    k.cylinder({0, 1.0f, 0}, 0.545f, 0.53f, 0.08f, 10, 0, false);
    k.color = pal::stoneDark;
    k.block({0, 0, 0}, {1.3f, 0.2f, 1.3f});
    k.color = pal::copper;
    k.cylinder({0, 1.28f, 0}, 0.49f, 0.62f, 0.14f, 10, 0, false);
    k.box({0, 0.4f, 0.58f}, {0.08f, 0.08f, 0.16f});
    return finish(k);
}

Model trough() {
    Kit k;
    k.color = pal::wood;
    k.block({0, 0.1f, 0}, {1.6f, 0.08f, 0.7f});
    for (int s : {-1, 1}) {
        k.block({0, 0.1f, 0.32f * s}, {1.6f, 0.45f, 0.08f});
        k.block({0.78f * s, 0.1f, 0}, {0.08f, 0.45f, 0.7f});
    }
    k.color = pal::woodDark;
    for (int s : {-1, 1}) k.block({0.6f * s, 0, 0}, {0.12f, 0.12f, 0.9f});
    return finish(k);
}

Model channel() {
    Kit k;
    // A stone-lined ditch across the cell (along z), water inside.
    k.color = pal::stone;
    for (int s : {-1, 1}) k.block({0.4f * s, 0, 0}, {0.3f, 0.25f, 1.9f});
    k.color = pal::stoneDark;
    k.block({0, 0, 0}, {0.55f, 0.06f, 1.9f});
    k.material = Water;
    k.color = pal::water;
    k.block({0, 0.06f, 0}, {0.5f, 0.1f, 1.9f});
    k.material = Matte;
    k.color = pal::woodDark;
    k.block({0, 0, 0.6f}, {1.0f, 0.35f, 0.08f});
    return finish(k);
}

Model sprinkler() {
    Kit k;
    k.color = pal::stoneDark;
    k.cylinder({0, 0, 0}, 0.35f, 0.3f, 0.15f, 8);
    k.color = pal::copper;
    k.cylinder({0, 0.15f, 0}, 0.06f, 0.06f, 0.9f, 6);
    k.cylinder({0, 1.05f, 0}, 0.14f, 0.1f, 0.12f, 8);
    for (int i = 0; i < 4; ++i)
        k.with(move({0, 1.1f, 0}) * rotY(i * 90.0f), [&] {
            k.box({0.22f, 0, 0}, {0.44f, 0.04f, 0.04f});
            k.box({0.44f, 0.04f, 0}, {0.06f, 0.1f, 0.06f});
        });
    return finish(k);
}

} // namespace

void addWaterModels(ModelTable& t) {
    t["water_well"] = [] { return well(); };
    t["water_pumphouse"] = [] { return pumpHouse(); };
    t["water_tower"] = [] { return tower(); };
    t["water_tower_lid"] = [] { return towerLid(); };
    t["water_rain_barrel"] = [] { return rainBarrel(); };
    t["water_trough"] = [] { return trough(); };
    t["water_channel"] = [] { return channel(); };
    t["water_sprinkler"] = [] { return sprinkler(); };
}

} // namespace artgen
