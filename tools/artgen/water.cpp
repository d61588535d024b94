// The water network: well, pump house, water tower (the game widens and heightens it per tier),
// rain barrel, trough, irrigation channel and sprinkler. Water surfaces use the water material.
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

Model well() {
    Kit k;
    // Round stone shaft, two posts, a little roof, a crank and a bucket.
    k.color = pal::stone;
    k.cylinder({0, 0, 0}, 0.75f, 0.72f, 0.75f, 10);
    k.color = pal::stoneLight;
    k.cylinder({0, 0.75f, 0}, 0.8f, 0.8f, 0.1f, 10);
    k.material = Water;
    k.color = pal::waterDeep;
    k.cylinder({0, 0.6f, 0}, 0.58f, 0.58f, 0.02f, 10);
    k.material = Matte;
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

Model tower(float radius, float height) {
    Kit k;
    // A wooden tank on four legs with a conical roof; fill marks are drawn by the game.
    const float legs = height * 0.45f;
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
    k.color = pal::plank;
    k.cylinder({0, legs, 0}, radius, radius, height * 0.4f, 10);
    k.color = pal::ironDark;
    for (float f : {0.1f, 0.5f, 0.9f})
        k.cylinder({0, legs + height * 0.4f * f - 0.04f, 0}, radius + 0.02f, radius + 0.02f, 0.08f,
                   10);
    k.color = pal::roofRed;
    k.cylinder({0, legs + height * 0.4f, 0}, radius + 0.15f, 0.0f, height * 0.2f, 10);
    k.color = pal::wood;
    k.block({0, 0, radius * 0.9f}, {0.4f, 0.05f, 0.05f});
    for (int i = 0; i < 6; ++i)
        k.block({0, i * legs / 6, radius * 0.82f + i * 0.0f}, {0.4f, 0.04f, 0.05f});
    return finish(k);
}

Model rainBarrel() {
    Kit k;
    barrel(k, {0, 0.2f, 0}, 0.55f, 1.1f);
    k.color = pal::stoneDark;
    k.block({0, 0, 0}, {1.3f, 0.2f, 1.3f});
    k.material = Water;
    k.color = pal::water;
    k.cylinder({0, 1.2f, 0}, 0.5f, 0.5f, 0.02f, 8);
    k.material = Matte;
    // A funnel catching the rain and a tap.
    k.color = pal::copper;
    k.cylinder({0, 1.3f, 0}, 0.2f, 0.6f, 0.25f, 8, 0, false);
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
    k.material = Water;
    k.color = pal::water;
    k.block({0, 0.4f, 0}, {1.45f, 0.02f, 0.55f});
    k.material = Matte;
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
    k.material = Water;
    k.color = hex(0x9ED0F0);
    for (int i = 0; i < 4; ++i)
        k.with(rotY(i * 90.0f + 45), [&] { k.sphere({0.6f, 1.1f, 0}, glm::vec3(0.06f), 0); });
    k.material = Matte;
    return finish(k);
}

} // namespace

void addWaterModels(ModelTable& t) {
    t["water_well"] = [] { return well(); };
    t["water_pumphouse"] = [] { return pumpHouse(); };
    t["water_tower"] = [] { return tower(1.3f, 4.6f); };
    t["water_rain_barrel"] = [] { return rainBarrel(); };
    t["water_trough"] = [] { return trough(); };
    t["water_channel"] = [] { return channel(); };
    t["water_sprinkler"] = [] { return sprinkler(); };
}

} // namespace artgen
