// Rocks, resource node outcrops and the eight landmark styles.
#include <cmath>
#include <string>

#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

using shapes::noise01;
using shapes::rock;

// Takes the mesh out of the kit by move, so a kit is spent once it has been finished. Only the
// mesh is set; the Model's other members keep their defaults.
Model finish(Kit& k) {
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

// Scenery rocks: about 1 m (small) and 1.2 m (large) before the game's scale.
Model sceneryRock(bool large, uint32_t seed) {
    Kit k;
    k.color = pal::stone;
    // Each boulder gets its own offset from the seed (0, 7 and 3 here, 0 and 5 for the small
    // rock), so the parts of one rock are not all built from the same number. The colour stays on
    // the kit until it is set again, which is why it is changed just before the part it belongs
    // to.
    if (large) {
        rock(k, {0, 0, 0}, {1.3f, 0.95f, 1.1f}, seed);
        k.color = pal::stoneLight;
        rock(k, {0.45f, 0, 0.3f}, {0.6f, 0.45f, 0.55f}, seed + 7);
        k.color = pal::leafDark; // a tuft of moss on top
        rock(k, {-0.1f, 0.72f, 0.0f}, {0.5f, 0.15f, 0.45f}, seed + 3, 0.1f);
    } else {
        rock(k, {0, 0, 0}, {0.9f, 0.55f, 0.75f}, seed);
        k.color = pal::stoneDark;
        rock(k, {-0.4f, 0, 0.25f}, {0.35f, 0.25f, 0.3f}, seed + 5);
    }
    return finish(k);
}

// A resource node outcrop about 3 m across (the game draws it at about half that): a cluster of
// boulders with crystals of the ore's colour when it has one.
Model outcrop(Rgb rockCol, Rgb gem, bool crystals, uint32_t seed, float size = 1.0f) {
    // Every position and dimension below is multiplied by size, so the whole outcrop scales
    // evenly: at 2.0 the main boulder grows from 2.2 to 4.4 wide. A new part needs the same
    // factor, or it will drift out of place on the larger version.
    Kit k;
    k.color = rockCol;
    rock(k, {0, 0, 0}, glm::vec3(2.2f, 1.6f, 2.0f) * size, seed);
    k.color = shade(rockCol, 0.85f);
    rock(k, glm::vec3(1.0f, 0, 0.6f) * size, glm::vec3(1.2f, 0.9f, 1.1f) * size, seed + 1);
    k.color = shade(rockCol, 1.1f);
    rock(k, glm::vec3(-0.9f, 0, 0.7f) * size, glm::vec3(1.0f, 0.7f, 0.9f) * size, seed + 2);
    if (crystals) {
        for (int i = 0; i < 7; ++i) {
            // A step of 2.2 radians, about 126 degrees, puts consecutive crystals on different
            // sides instead of in a row. The comparison i % 3 == 0 counts as 1 or 0, so crystals
            // 0, 3 and 6 stand at height 1.1 and the other four at 0.6, before scaling.
            const float a = i * 2.2f + 0.3f;
            const float r = (0.4f + 0.5f * noise01(seed, static_cast<uint32_t>(i))) * size;
            const glm::vec3 p(std::cos(a) * r, 0.6f * size + 0.5f * size * (i % 3 == 0),
                              std::sin(a) * r + 0.3f * size);
            k.color = i % 2 ? gem : shade(gem, 1.25f);
            k.with(move(p) * rotZ(std::cos(a) * 30) * rotX(std::sin(a) * 30), [&] {
                k.cylinder({0, 0, 0}, 0.14f * size, 0.1f * size, 0.35f * size, 5);
                // The tip starts where the shaft ends, at 0.35, with the shaft's top radius of
                // 0.1, and closes to a point. Change the shaft's height or top radius and these
                // two numbers must follow.
                k.cylinder({0, 0.35f * size, 0}, 0.1f * size, 0.0f, 0.2f * size, 5);
            });
        }
    } else {
        // Embedded ore lumps.
        for (int i = 0; i < 9; ++i) {
            const float a = i * 2.4f;
            const float y = (0.3f + 0.9f * noise01(seed + 9, static_cast<uint32_t>(i))) * size;
            // Lumps higher up sit closer to the axis, following the boulder as it narrows: at
            // height 0.3 the radius is 0.945, at 1.2 it is 0.63. Dividing y by size first keeps
            // that slope the same at any scale.
            const float r = (1.05f - 0.35f * (y / size)) * size;
            k.color = i % 2 ? gem : shade(gem, 1.2f);
            k.box({std::cos(a) * r, y, std::sin(a) * r * 0.9f}, glm::vec3(0.22f * size));
        }
    }
    return finish(k);
}

Model quarry() {
    Kit k;
    // A stepped rock face with cut blocks at its foot.
    k.color = pal::stone;
    // The seeds of the quarry, the clay node and the landmarks are fixed numbers, unlike those of
    // the scenery rocks and outcrops, which come in as a parameter.
    rock(k, {0, 0, -0.6f}, {3.6f, 2.4f, 2.2f}, 301);
    k.color = pal::stoneLight;
    k.block({-0.6f, 0, 0.7f}, {1.6f, 0.8f, 1.2f});
    k.block({0.9f, 0, 0.6f}, {1.0f, 0.5f, 1.0f});
    k.color = pal::stoneDark;
    // Rests on the block below: it starts at 0.5, that block's height, at the same x and z.
    k.block({0.9f, 0.5f, 0.6f}, {0.7f, 0.4f, 0.7f});
    shapes::crate(k, {1.5f, 0, 1.5f}, 0.5f);
    return finish(k);
}

Model clayNode() {
    Kit k;
    k.color = hex(0x9B6A44);
    rock(k, {0, 0, 0}, {2.6f, 0.8f, 2.2f}, 401, 0.12f);
    k.color = pal::clay;
    // Both lumps start above the ground, at 0.3 and 0.25, inside the 0.8 high mound, so that they
    // bulge out of it and not beside it.
    rock(k, {0.5f, 0.3f, 0.2f}, {1.2f, 0.7f, 1.0f}, 402, 0.15f);
    rock(k, {-0.6f, 0.25f, -0.3f}, {1.0f, 0.6f, 0.9f}, 403, 0.15f);
    k.color = hex(0xD08B5B);
    k.block({0.2f, 0.1f, 1.1f}, {0.45f, 0.3f, 0.3f});
    k.block({-0.35f, 0.1f, 1.15f}, {0.45f, 0.3f, 0.3f});
    return finish(k);
}

// Landmarks, about 6 to 10 m across, centred on their point.
Model poiMine() {
    Kit k;
    k.color = pal::stoneDark;
    rock(k, {0, 0, -1.5f}, {7.0f, 4.0f, 4.5f}, 501);
    k.color = pal::stone;
    rock(k, {-2.6f, 0, -0.4f}, {2.4f, 2.0f, 2.4f}, 502);
    rock(k, {2.8f, 0, -0.6f}, {2.2f, 1.8f, 2.2f}, 503);
    // Timbered adit.
    k.color = hex(0x2B2420);
    // No hole is cut into the rock. A thin, nearly black slab plays the tunnel mouth, and the
    // posts and lintel stand just in front of it at z 0.7. The lintel starts at 2.3, a little
    // under the post tops at 2.4, so the timbers overlap without a gap.
    k.block({0, 0, 0.45f}, {1.8f, 2.1f, 0.2f});
    k.color = pal::woodDark;
    k.block({-1.05f, 0, 0.7f}, {0.3f, 2.4f, 0.3f});
    k.block({1.05f, 0, 0.7f}, {0.3f, 2.4f, 0.3f});
    k.block({0, 2.3f, 0.7f}, {2.6f, 0.3f, 0.4f});
    // Rails and a cart of ore.
    k.color = pal::ironDark;
    for (float x : {-0.4f, 0.4f}) k.block({x, 0, 2.5f}, {0.08f, 0.08f, 3.8f});
    k.color = pal::wood;
    // The sleepers run from z 0.9 to 4.15, inside the rails, which are 3.8 long around z 2.5 and
    // so reach from 0.6 to 4.4.
    for (int i = 0; i < 6; ++i) k.block({0, 0, 0.9f + i * 0.65f}, {1.1f, 0.05f, 0.18f});
    k.color = pal::iron;
    k.block({0, 0.25f, 3.0f}, {1.0f, 0.6f, 1.3f});
    k.color = hex(0x9A7A5A);
    // The ore starts at 0.7 while the cart's top is at 0.85, so its lower edge is hidden inside
    // the cart.
    rock(k, {0, 0.7f, 3.0f}, {0.9f, 0.35f, 1.1f}, 504);
    k.color = hex(0x2A2A2A);
    for (float x : {-0.45f, 0.45f})
        for (float z : {2.6f, 3.4f})
            k.with(move({x, 0.22f, z}) * rotZ(90), [&] {
                // A cylinder grows along y, so the quarter turn about z lays it across the track
                // like a wheel. Starting at -0.05 with a height of 0.1 centres it on the point it
                // was moved to.
                k.cylinder({0, -0.05f, 0}, 0.2f, 0.2f, 0.1f, 8);
            });
    return finish(k);
}

Model poiGrove() {
    Kit k;
    for (int i = 0; i < 7; ++i) {
        // Seven steps of 0.9 radians make 6.3, almost exactly one full turn, so the bushes close
        // into a ring. The six berries per bush do the same with 1.05. Changing either count means
        // changing its step too.
        const float a = i * 0.9f, r = 2.5f + 1.2f * noise01(60, static_cast<uint32_t>(i));
        const glm::vec3 c(std::cos(a) * r, 0, std::sin(a) * r);
        k.color = i % 2 ? pal::leafDark : hex(0x4E9C4A);
        shapes::blob(k, c + glm::vec3(0, 0.55f, 0), glm::vec3(1.4f, 1.1f, 1.4f),
                     static_cast<uint32_t>(600 + i));
        for (int b = 0; b < 6; ++b) {
            const float ba = b * 1.05f;
            k.color = b % 2 ? hex(0x4A5BC9) : hex(0xC8324A);
            k.sphere(
                c + glm::vec3(std::cos(ba) * 0.62f, 0.5f + 0.15f * (b % 3), std::sin(ba) * 0.62f),
                glm::vec3(0.09f), 0);
        }
    }
    k.color = pal::woodLight;
    shapes::crate(k, {-0.6f, 0, 0.4f}, 0.5f);
    k.color = hex(0x4A5BC9);
    k.block({-0.6f, 0.5f, 0.4f}, {0.4f, 0.08f, 0.4f});
    return finish(k);
}

Model poiPit() {
    Kit k;
    k.color = hex(0x8A5A3A);
    k.cylinder({0, 0, 0}, 3.6f, 3.3f, 0.1f, 10);
    k.color = hex(0xA0673F);
    // The inner disc starts at 0.1, the top of the outer one, so the two surfaces never lie in the
    // same plane.
    k.cylinder({0, 0.1f, 0}, 2.5f, 2.3f, 0.04f, 10);
    k.color = pal::clay;
    rock(k, {2.2f, 0, -1.6f}, {1.5f, 0.9f, 1.3f}, 701);
    rock(k, {-2.4f, 0, -1.0f}, {1.2f, 0.7f, 1.1f}, 702);
    k.color = hex(0xD08B5B);
    // The bricks are 0.42 wide and set 0.48 apart, which leaves a gap of 0.06 between neighbours.
    for (int i = 0; i < 5; ++i) k.block({-1.0f + i * 0.48f, 0.1f, 2.2f}, {0.42f, 0.28f, 0.26f});
    // A shovel stuck in the mud.
    k.color = pal::wood;
    // Blade and handle are modelled upright around the origin and tilted together by 15 degrees,
    // so they stay in line whatever the angle.
    k.with(move({0.6f, 0.1f, -0.4f}) * rotZ(15), [&] {
        k.block({0, 0.3f, 0}, {0.06f, 1.2f, 0.06f});
        k.color = pal::iron;
        k.block({0, 0, 0}, {0.3f, 0.35f, 0.04f});
    });
    return finish(k);
}

Model poiPond() {
    Kit k;
    // Stones and reeds round the water disc the game draws (radius about 3.5 m).
    for (int i = 0; i < 14; ++i) {
        // 0.4488 is a full turn divided by 14, so the stones are evenly spaced. They start at -0.1
        // to be partly sunk into the ground.
        const float a = i * 0.4488f, r = 3.7f + 0.3f * noise01(80, static_cast<uint32_t>(i));
        k.color = i % 3 ? pal::stone : pal::stoneLight;
        rock(k, {std::cos(a) * r, -0.1f, std::sin(a) * r}, {0.8f, 0.45f, 0.7f},
             static_cast<uint32_t>(800 + i));
    }
    for (int i = 0; i < 22; ++i) {
        // 22 steps of 0.9 radians go round a little more than three times, so the reeds scatter
        // instead of forming an even ring. Their radius begins at 3.2, which puts some of them in
        // the water.
        const float a = i * 0.9f + 0.2f, r = 3.2f + 0.9f * noise01(81, static_cast<uint32_t>(i));
        const glm::vec3 p(std::cos(a) * r, 0, std::sin(a) * r);
        k.color = hex(0x6C9A3E);
        k.with(move(p) * rotZ(std::sin(a * 3) * 8), [&] {
            k.block({0, 0, 0}, {0.05f, 1.0f + 0.3f * (i % 3), 0.05f});
            if (i % 2) {
                k.color = hex(0x7A4E2E);
                // The brown head starts 0.1 below the tip of its reed and ends 0.15 above it, for
                // each of the three reed heights, because both use the same i % 3 term.
                k.block({0, 0.9f + 0.3f * (i % 3), 0}, {0.09f, 0.25f, 0.09f});
            }
        });
    }
    // A little jetty with a fishing rod.
    k.color = pal::plank;
    k.block({0, 0.15f, 3.2f}, {1.0f, 0.1f, 2.2f});
    k.color = pal::woodDark;
    // The posts reach from -0.4 to 0.3 and the deck's top is at 0.25, so they go into the ground
    // and show slightly above the planks.
    for (float x : {-0.45f, 0.45f})
        for (float z : {2.3f, 4.1f}) k.block({x, -0.4f, z}, {0.12f, 0.7f, 0.12f});
    k.color = pal::woodLight;
    k.tube({0.3f, 0.25f, 2.4f}, {0.6f, 1.4f, 0.9f}, 0.025f, 0.015f, 4);
    return finish(k);
}

Model poiCamp() {
    Kit k;
    // Canvas tent.
    k.color = hex(0xC9A46A);
    k.with(move({-1.2f, 0, -0.8f}) * rotY(20), [&] {
        k.gableRoof({0, 0, 0}, 2.6f, 2.6f, 1.8f, 0.06f);
        k.color = hex(0xB08A55);
        // The triangle repeats the roof's 2.6 width and 1.8 height to fill the tent's
        // cross-section. Resize them together.
        k.prism({{-1.3f, 0}, {1.3f, 0}, {0, 1.8f}}, 0.02f);
    });
    // Campfire ring.
    for (int i = 0; i < 8; ++i) {
        const float a = i * 0.785f;
        k.color = pal::stoneDark;
        rock(k, {1.2f + std::cos(a) * 0.55f, 0, 1.0f + std::sin(a) * 0.55f}, {0.25f, 0.2f, 0.25f},
             static_cast<uint32_t>(900 + i));
    }
    k.color = pal::barkDark;
    k.tube({0.9f, 0.05f, 0.9f}, {1.5f, 0.1f, 1.1f}, 0.06f, 0.06f, 5);
    k.tube({1.2f, 0.05f, 0.7f}, {1.2f, 0.12f, 1.3f}, 0.06f, 0.06f, 5);
    // The material stays on the kit just as the colour does. Without the return to Matte after the
    // flame, later parts that don't choose a material themselves would glow as well.
    k.material = Glow;
    k.color = hex(0xFF9A3C);
    k.cylinder({1.2f, 0.1f, 1.0f}, 0.25f, 0.0f, 0.5f, 5);
    k.material = Matte;
    shapes::crate(k, {1.8f, 0, -1.3f}, 0.55f);
    shapes::crate(k, {2.3f, 0, -0.8f}, 0.45f);
    shapes::barrel(k, {2.4f, 0, -1.6f}, 0.3f, 0.75f);
    k.color = pal::woodDark;
    k.block({-0.2f, 0, 1.8f}, {1.4f, 0.35f, 0.35f});
    return finish(k);
}

Model poiCircle() {
    Kit k;
    for (int i = 0; i < 9; ++i) {
        const float a = i * 0.698f, r = 4.2f;
        const float h = 2.0f + 0.8f * noise01(90, static_cast<uint32_t>(i));
        k.color = i % 2 ? pal::stone : pal::stoneLight;
        // Turning by minus the angle points each stone's x axis along the radius, so its 0.6 side
        // faces outward and its 1.0 side follows the ring. The tilt about z is applied first,
        // which makes a stone lean towards or away from the centre.
        k.with(move({std::cos(a) * r, 0, std::sin(a) * r}) * rotY(-glm::degrees(a)) *
                   rotZ((noise01(91, static_cast<uint32_t>(i)) - 0.5f) * 10),
               [&] {
                   // bevelBox is placed by its centre, unlike block, which is placed by its base;
                   // hence h / 2 to stand the stone on the ground.
                   k.bevelBox({0, h / 2, 0}, {0.6f, h, 1.0f}, 0.12f);
               });
        if (i % 3 == 0) {
            k.color = pal::leafDark;
            k.block({std::cos(a) * r, h * 0.8f, std::sin(a) * r}, {0.5f, 0.12f, 0.6f});
        }
    }
    k.color = pal::stoneDark;
    k.bevelBox({0, 0.3f, 0}, {1.4f, 0.6f, 0.9f}, 0.1f);
    k.color = pal::gold;
    k.sphere({0, 0.72f, 0}, glm::vec3(0.15f), 1);
    return finish(k);
}

Model poiRuins() {
    Kit k;
    k.color = pal::stoneLight;
    k.block({0, 0, 0}, {7.0f, 0.3f, 5.0f});
    const float heights[] = {3.4f, 1.2f, 2.6f, 0.8f, 3.4f, 1.8f};
    for (int i = 0; i < 6; ++i) {
        // The index runs through two rows of three: 0 to 2 at z -2, 3 to 5 at z 2, with x at -3, 0
        // and 3 in each. Only columns 0 and 4, at 3.4, exceed 3 and keep their capital; the rest
        // read as broken off.
        const float x = -3.0f + (i % 3) * 3.0f, z = i < 3 ? -2.0f : 2.0f;
        k.color = pal::stoneLight;
        k.cylinder({x, 0.3f, z}, 0.55f, 0.55f, 0.25f, 8);
        k.color = hex(0xD8D0C0);
        k.cylinder({x, 0.55f, z}, 0.38f, 0.36f, heights[i], 8);
        if (heights[i] > 3) {
            k.color = pal::stoneLight;
            k.block({x, 0.55f + heights[i], z}, {1.0f, 0.3f, 1.0f});
        }
    }
    k.color = hex(0xD8D0C0);
    // The rightmost factor acts first: the column is laid on its side, then turned on the floor by
    // 30 degrees, then moved. Another order would stand it up or swing it away from its spot.
    k.with(move({1.4f, 0.3f, 0.4f}) * rotY(30) * rotZ(90), [&] {
        k.cylinder({0, -1.2f, 0}, 0.36f, 0.36f, 2.4f, 8);
    });
    k.color = pal::stone;
    rock(k, {-1.2f, 0.3f, 0.8f}, {1.0f, 0.5f, 0.8f}, 1001);
    // Crystals sleeping in the rubble.
    for (int i = 0; i < 4; ++i) {
        k.color = i % 2 ? hex(0x6FD6FF) : hex(0xA5E6FF);
        k.with(move({-1.2f + 0.3f * i, 0.5f, 0.6f + 0.1f * i}) * rotZ(-20 + 15.0f * i), [&] {
            k.cylinder({0, 0, 0}, 0.1f, 0.0f, 0.5f, 5);
        });
    }
    k.color = pal::leafDark;
    for (int i = 0; i < 5; ++i)
        shapes::blob(k, {3.2f - i * 1.5f, 0.4f, 2.6f - (i % 2) * 5.2f}, glm::vec3(0.8f, 0.5f, 0.8f),
                     static_cast<uint32_t>(1010 + i));
    return finish(k);
}

} // namespace

void addNatureModels(ModelTable& t) {
    const char* letters[] = {"a", "b", "c"};
    // Seeds step by 17, more than the largest offset of 7 used inside sceneryRock, so none of the
    // boulders in these six rocks share a seed. The lambdas capture i by value because they run
    // long after the loop has ended; no mesh is built until an entry is called.
    for (uint32_t i = 0; i < 3; ++i) {
        t[std::string("prop_rock_large_") + letters[i]] = [i] {
            return sceneryRock(true, 100 + i * 17);
        };
        t[std::string("prop_rock_small_") + letters[i]] = [i] {
            return sceneryRock(false, 200 + i * 17);
        };
    }
    t["ore_stone"] = [] { return outcrop(pal::stone, pal::stoneLight, false, 10); };
    t["ore_iron"] = [] { return outcrop(pal::stoneDark, hex(0x9A7A5A), false, 20); };
    t["ore_copper"] = [] { return outcrop(pal::stone, hex(0xC07038), false, 30); };
    t["ore_coal"] = [] { return outcrop(pal::stoneDark, hex(0x2A2A2A), false, 40); };
    t["ore_crystal"] = [] { return outcrop(hex(0x8C8AA0), hex(0x6FD6FF), true, 50); };
    t["ore_starmetal"] = [] { return outcrop(hex(0x6E7482), hex(0xE8C24A), true, 60); };
    t["ore_clay"] = [] { return clayNode(); };
    t["ore_quarry"] = [] { return quarry(); };
    t["poi_mine"] = [] { return poiMine(); };
    t["poi_grove"] = [] { return poiGrove(); };
    // The same generator and colours as the copper ore, but with standing crystals and at twice
    // the size.
    t["poi_vein"] = [] { return outcrop(pal::stone, hex(0xC07038), true, 70, 2.0f); };
    t["poi_pit"] = [] { return poiPit(); };
    t["poi_pond"] = [] { return poiPond(); };
    t["poi_camp"] = [] { return poiCamp(); };
    t["poi_circle"] = [] { return poiCircle(); };
    t["poi_ruins"] = [] { return poiRuins(); };
}

} // namespace artgen
