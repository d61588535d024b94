// The house tiers: home_tent (level 1), home_cottage, home_farmhouse, home_townhouse and
// home_manor. Each is authored at its footprint (cells x 2 m, less a margin), door towards +z,
// and grows in size, storeys, materials and trim from tier to tier.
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

void path(Kit& k, float z0, float z1) {
    k.color = hex(0xC9B287);
    for (int i = 0; z0 + i * 0.45f < z1; ++i)
        k.block({(i % 2 ? 0.08f : -0.08f), 0, z0 + i * 0.45f + 0.2f}, {0.7f, 0.05f, 0.35f});
}

void flowerBox(Kit& k, glm::vec3 c, float w) {
    k.color = pal::woodDark;
    k.box(c, {w, 0.16f, 0.18f});
    for (int i = 0; i < 4; ++i) {
        k.color = i % 2 ? pal::pink : pal::yellow;
        k.sphere(c + glm::vec3(-w * 0.35f + i * w * 0.233f, 0.12f, 0), glm::vec3(0.07f), 0);
    }
}

Model tent() {
    Kit k;
    k.color = pal::canvas;
    k.gableRoof({0, 0, 0}, 1.7f, 1.7f, 1.3f, 0.05f);
    // Canvas gables front and back, a dark door flap in front.
    k.color = hex(0xD9CBA8);
    for (int s : {-1, 1})
        k.with(move({0, 0, 0.84f * s}) * (s < 0 ? rotY(180) : glm::mat4(1)), [&] {
            k.prism({{-0.84f, 0}, {0.84f, 0}, {0, 1.28f}}, 0.02f);
        });
    k.color = hex(0x6E4A2E);
    k.at({0, 0, 0.86f}, [&] { k.prism({{-0.3f, 0}, {0.3f, 0}, {0, 0.8f}}, 0.02f); });
    k.color = pal::woodDark;
    for (int s : {-1, 1}) k.block({0, 0, 0.9f * s}, {0.06f, 1.4f, 0.06f});
    // Guy ropes pegged to the ground.
    k.color = pal::cloth;
    for (int s : {-1, 1}) k.tube({0, 1.3f, 0.9f * s}, {0, 0, 1.4f * s}, 0.012f, 0.012f, 3);
    return finish(k);
}

Model cottage() {
    // 2 x 4 cells: 3.7 m wide, 7.4 m deep. One storey, thatched, timber and plaster.
    Kit k;
    k.color = pal::stoneDark;
    k.block({0, 0, -0.3f}, {3.5f, 0.3f, 6.0f});
    gabledHouse(k, {0, 0.3f, -0.3f}, 3.3f, 5.8f, 2.0f, 1.6f, pal::plaster, pal::thatch, 0.3f);
    timberFrame(k, {0, 0.3f, -0.3f}, 3.3f, 5.8f, 2.0f);
    door(k, {0, 0.3f, 2.61f}, 0.75f, 1.35f);
    window(k, {1.0f, 1.35f, 2.61f}, 0.5f, 0.5f);
    flowerBox(k, {1.0f, 0.98f, 2.72f}, 0.7f);
    for (int s : {-1, 1})
        for (float z : {-2.0f, 0.4f})
            k.with(move({1.66f * s, 1.3f, z}) * rotY(90.0f * s), [&] {
                window(k, {0, 0, 0}, 0.55f, 0.55f);
            });
    chimney(k, {-0.9f, 2.4f, -2.4f}, 1.7f);
    path(k, 2.7f, 3.6f);
    return finish(k);
}

Model farmhouse() {
    // 3 x 4 cells: 5.5 x 7.4 m. A storey and a half, red roof, porch, chimney, fence.
    Kit k;
    k.color = pal::stoneDark;
    k.block({0, 0, -0.4f}, {5.2f, 0.35f, 5.8f});
    k.color = pal::stone;
    k.block({0, 0.35f, -0.4f}, {5.0f, 1.2f, 5.6f});
    gabledHouse(k, {0, 1.55f, -0.4f}, 5.0f, 5.6f, 1.5f, 2.0f, pal::cream, pal::roofRed, 0.35f);
    door(k, {0, 0.35f, 2.41f}, 0.9f, 1.5f);
    for (int s : {-1, 1}) {
        window(k, {1.5f * s, 1.1f, 2.41f}, 0.65f, 0.6f);
        window(k, {1.3f * s, 2.4f, 2.41f}, 0.6f, 0.6f);
    }
    window(k, {0, 3.6f, 2.41f}, 0.45f, 0.45f);
    // Dormer-free side windows.
    for (int s : {-1, 1})
        for (float z : {-2.2f, 0.6f})
            k.with(move({2.51f * s, 2.3f, z}) * rotY(90.0f * s), [&] {
                window(k, {0, 0, 0}, 0.6f, 0.6f);
            });
    // Porch roof on two posts.
    k.color = pal::woodDark;
    for (int s : {-1, 1}) k.block({1.2f * s, 0.35f, 3.2f}, {0.14f, 1.7f, 0.14f});
    k.color = pal::roofRed;
    k.with(move({0, 2.05f, 2.85f}) * rotX(18), [&] { k.box({0, 0, 0}, {2.9f, 0.1f, 1.0f}); });
    k.color = pal::plank;
    k.block({0, 0.3f, 2.85f}, {2.8f, 0.08f, 0.9f});
    chimney(k, {1.6f, 3.2f, -1.8f}, 1.8f);
    fenceRun(k, {-2.6f, 0, 3.6f}, {-0.7f, 0, 3.6f}, 0.6f, pal::white);
    fenceRun(k, {0.7f, 0, 3.6f}, {2.6f, 0, 3.6f}, 0.6f, pal::white);
    path(k, 3.2f, 3.7f);
    return finish(k);
}

Model townhouse() {
    // 4 x 4 cells: 7.4 x 7.4 m. Two full storeys of clay brick, slate roof, porch with steps,
    // a side wing.
    Kit k;
    k.color = pal::stoneDark;
    k.block({0, 0, -0.3f}, {6.6f, 0.4f, 6.0f});
    k.color = pal::brick;
    k.block({0, 0.4f, -0.3f}, {6.2f, 2.0f, 5.6f});
    k.color = pal::stoneLight;
    k.block({0, 2.4f, -0.3f}, {6.35f, 0.18f, 5.75f});
    gabledHouse(k, {0, 2.58f, -0.3f}, 6.2f, 5.6f, 1.7f, 2.1f, pal::plaster, pal::roofSlate, 0.35f);
    timberFrame(k, {0, 2.58f, -0.3f}, 6.2f, 5.6f, 1.7f);
    door(k, {0, 0.4f, 2.51f}, 1.0f, 1.6f);
    for (int s : {-1, 1}) {
        window(k, {1.3f * s, 1.3f, 2.51f}, 0.65f, 0.75f);
        window(k, {2.5f * s, 1.3f, 2.51f}, 0.55f, 0.75f);
        window(k, {1.3f * s, 3.4f, 2.51f}, 0.65f, 0.7f);
        window(k, {2.5f * s, 3.4f, 2.51f}, 0.55f, 0.7f);
        flowerBox(k, {1.3f * s, 2.85f, 2.62f}, 0.8f);
    }
    window(k, {0, 3.4f, 2.51f}, 0.5f, 0.7f);
    for (int s : {-1, 1})
        for (float z : {-2.2f, 0.2f})
            for (float y : {1.3f, 3.4f})
                k.with(move({3.11f * s, y, z}) * rotY(90.0f * s), [&] {
                    window(k, {0, 0, 0}, 0.6f, 0.7f);
                });
    // Porch with steps.
    k.color = pal::stoneLight;
    k.block({0, 0, 2.9f}, {2.0f, 0.4f, 0.8f});
    k.block({0, 0, 3.45f}, {1.6f, 0.2f, 0.4f});
    k.color = pal::white;
    for (int s : {-1, 1}) k.block({0.9f * s, 0.4f, 3.15f}, {0.16f, 1.8f, 0.16f});
    k.color = pal::roofSlate;
    k.pyramid({0, 2.2f, 2.95f}, 2.3f, 1.0f, 0.5f);
    for (int s : {-1, 1}) chimney(k, {2.4f * s, 3.9f, -1.6f}, 1.9f);
    path(k, 3.6f, 3.7f);
    return finish(k);
}

Model manor() {
    // 5 x 5 cells: 9.2 x 9.2 m. A grand estate: stone ground floor, plaster upper floor, two
    // corner towers with blue cones and a starmetal crest, glass windows, copper trim, hedges.
    Kit k;
    k.color = pal::stoneDark;
    k.block({0, 0, -0.5f}, {8.0f, 0.5f, 6.6f});
    k.color = pal::stoneLight;
    k.block({0, 0.5f, -0.5f}, {7.6f, 2.2f, 6.2f});
    k.color = pal::copper;
    k.block({0, 2.7f, -0.5f}, {7.8f, 0.16f, 6.4f});
    gabledHouse(k, {0, 2.86f, -0.5f}, 7.6f, 6.2f, 2.0f, 2.4f, pal::cream, pal::roofBlue, 0.35f);
    // Towers.
    for (int s : {-1, 1}) {
        const glm::vec3 c(3.6f * s, 0.5f, 2.3f);
        k.color = pal::stoneLight;
        k.cylinder(c, 1.05f, 1.0f, 5.2f, 8);
        k.color = pal::copper;
        k.cylinder(c + glm::vec3(0, 5.2f, 0), 1.15f, 1.15f, 0.18f, 8);
        k.color = pal::roofBlue;
        k.cylinder(c + glm::vec3(0, 5.38f, 0), 1.2f, 0.0f, 2.6f, 8);
        k.color = pal::gold;
        k.sphere(c + glm::vec3(0, 8.05f, 0), glm::vec3(0.14f), 1);
        for (float y : {1.6f, 3.8f})
            k.with(move(c + glm::vec3(0, y, 1.0f)), [&] { window(k, {0, 0, 0}, 0.45f, 0.8f); });
    }
    // Front: grand door with columns and a balcony, rows of tall windows.
    door(k, {0, 0.5f, 2.71f}, 1.3f, 1.9f);
    k.color = pal::white;
    for (int s : {-1, 1}) k.cylinder({1.0f * s, 0.5f, 3.0f}, 0.16f, 0.14f, 2.3f, 8);
    k.color = pal::stoneLight;
    k.block({0, 2.8f, 3.0f}, {2.6f, 0.16f, 0.8f});
    k.color = pal::copper;
    for (int i = 0; i < 7; ++i) k.block({-1.2f + i * 0.4f, 2.96f, 3.35f}, {0.06f, 0.5f, 0.06f});
    k.block({0, 3.44f, 3.35f}, {2.5f, 0.06f, 0.08f});
    for (int s : {-1, 1}) {
        window(k, {1.9f * s, 1.6f, 2.71f}, 0.6f, 1.0f);
        window(k, {1.9f * s, 3.9f, 2.71f}, 0.6f, 0.9f);
    }
    window(k, {0, 4.0f, 2.71f}, 0.8f, 0.9f);
    for (int s : {-1, 1})
        for (float z : {-3.0f, -1.0f, 1.0f})
            for (float y : {1.6f, 3.9f})
                k.with(move({3.81f * s, y, z}) * rotY(90.0f * s), [&] {
                    window(k, {0, 0, 0}, 0.55f, 0.9f);
                });
    // The starmetal crest over the gable.
    k.material = Glow;
    k.color = hex(0xFFE27A);
    k.with(move({0, 5.9f, 2.72f}), [&] {
        std::vector<glm::vec2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = 1.5708f + i * 0.6283f, r = i % 2 ? 0.16f : 0.38f;
            star.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        for (int i = 0; i < 10; ++i)
            k.prism({{0, 0}, star[static_cast<size_t>(i)], star[static_cast<size_t>((i + 1) % 10)]},
                    0.08f);
    });
    k.material = Matte;
    for (int s : {-1, 1}) chimney(k, {2.2f * s, 4.6f, -2.2f}, 2.2f);
    // Steps, hedges and a path.
    k.color = pal::stoneLight;
    k.block({0, 0, 3.4f}, {2.6f, 0.3f, 0.8f});
    k.block({0, 0, 3.95f}, {2.2f, 0.15f, 0.4f});
    for (int s : {-1, 1}) {
        k.color = pal::leafDark;
        k.bevelBox({2.5f * s, 0.35f, 4.0f}, {2.4f, 0.7f, 0.6f}, 0.15f);
        k.color = pal::pink;
        for (int i = 0; i < 4; ++i)
            k.sphere({(1.6f + i * 0.6f) * s, 0.72f, 4.05f}, glm::vec3(0.08f), 0);
    }
    return finish(k);
}

} // namespace

void addHomeModels(ModelTable& t) {
    t["home_tent"] = [] { return tent(); };
    t["home_cottage"] = [] { return cottage(); };
    t["home_farmhouse"] = [] { return farmhouse(); };
    t["home_townhouse"] = [] { return townhouse(); };
    t["home_manor"] = [] { return manor(); };
}

} // namespace artgen
