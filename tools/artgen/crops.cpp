// Crop stage models: crop_{key}_s0 (sprouts) to crop_{key}_s3 (ripe), a small bed of plants
// about 1.6 m across that sits on the tilled soil tile.
#include <cmath>
#include <string>

#include "palette.hpp"
#include "produce.hpp"
#include "registry.hpp"

namespace artgen {

namespace {

using namespace produce;

// A flat leaf with some thickness, from `base` outwards along +x after the given turns.
void leaf(Kit& k, glm::vec3 base, float yaw, float lift, float len, float width) {
    // The transforms apply from right to left: the leaf is tilted by lift, turned by yaw, then
    // moved to its base. Angles are in degrees, and a negative lift makes the leaf droop. The
    // outline is a kite that is widest at 35% of its length.
    k.with(move(base) * rotY(yaw) * rotZ(lift), [&] {
        k.prism({{0, 0}, {len * 0.35f, width * 0.5f}, {len, 0}, {len * 0.35f, -width * 0.5f}},
                0.02f);
    });
}

// A rosette of n leaves rising from a point.
void rosette(Kit& k, glm::vec3 base, int n, float len, float width, float lift, float turn = 0) {
    // Spreads the leaves evenly over a full turn. With n = 5 and turn = 15 the yaws are 15, 87,
    // 159, 231 and 303 degrees. The leaves take the kit's current colour, so callers set it first.
    for (int i = 0; i < n; ++i) leaf(k, base, turn + 360.0f * i / n, lift, len, width);
}

// One row of the crop table. The draw functions choose their own colours and know the growth stage
// only through g and ripe: g is 0.5 at stage 1 and 1 at stages 2 and 3, and ripe is true at stage
// 3. A test for g above 0.8 therefore means "full size, ripe or not".
struct Plant {
    // Read only for the stage 0 sprout; changing it does not recolour the later stages.
    Rgb leafColor;
    int rows, cols; // plants in the bed
    // Draws one plant at `p` with growth `g` (0.5 young, 1 grown) and whether it bears produce.
    void (*draw)(Kit& k, glm::vec3 p, float g, bool ripe, int index);
};

// Stage 0 looks the same for every crop apart from the colour: a short stem with two leaves on
// opposite sides, at 20 and 200 degrees.
void sprout(Kit& k, glm::vec3 p, Rgb col) {
    k.color = col;
    k.cylinder(p, 0.015f, 0.012f, 0.08f, 3);
    leaf(k, p + glm::vec3(0, 0.08f, 0), 20, 25, 0.09f, 0.06f);
    leaf(k, p + glm::vec3(0, 0.08f, 0), 200, 25, 0.09f, 0.06f);
}

void wheat(Kit& k, glm::vec3 p, float g, bool ripe, int i) {
    const Rgb stalk = ripe ? hex(0xD9B44A) : (g < 0.8f ? hex(0x7DBA4A) : hex(0xA8C05A));
    for (int s = 0; s < 5; ++s) {
        // In radians: 1.257 is about a fifth of a circle, so the five stalks stand evenly in a
        // ring, and adding the plant index turns each clump differently.
        const float a = s * 1.257f + i;
        const glm::vec3 b = p + glm::vec3(std::cos(a) * 0.06f, 0, std::sin(a) * 0.06f);
        // The remainder gives heights of 0.55, 0.63 and 0.71 at full growth and half of that at
        // stage 1, varying between stalks and between plants.
        const float h = (0.55f + 0.08f * ((s + i) % 3)) * g;
        // Has to be set for each stalk, because the ear of the previous one changed the colour.
        k.color = stalk;
        k.with(move(b) * rotZ(std::cos(a) * 6) * rotX(std::sin(a) * 6), [&] {
            k.box({0, h * 0.5f, 0}, {0.02f, h, 0.02f});
            if (g > 0.8f) {
                k.color = ripe ? hex(0xEBC356) : hex(0xB5CC6A);
                // The ear starts 0.01 below the stalk's tip, so the two stay joined.
                k.bevelBox({0, h + 0.07f, 0}, {0.05f, 0.16f, 0.05f}, 0.015f);
            }
        });
    }
}

void radishPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x5FA845);
    rosette(k, p + glm::vec3(0, 0.04f, 0), 4, 0.22f * g, 0.1f * g, 50);
    if (ripe) radish(k, p + glm::vec3(0, -0.05f, 0), 0.16f);
}

void lettucePlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x73B34C);
    rosette(k, p + glm::vec3(0, 0.02f, 0), 5, 0.22f * g, 0.16f * g, 25);
    if (g > 0.8f) {
        k.color = ripe ? hex(0xA6D86B) : hex(0x8CC65A);
        // The heart appears at stage 2 with radius 0.1 and swells to 0.14 when ripe, while the
        // outer leaves keep their size.
        k.sphere(p + glm::vec3(0, 0.1f, 0), glm::vec3(ripe ? 0.14f : 0.1f), 1);
    }
}

void potatoPlant(Kit& k, glm::vec3 p, float g, bool ripe, int i) {
    k.color = hex(0x4F9C44);
    for (int s = 0; s < 3; ++s) {
        // Steps of 2.1 radians are about 120 degrees, so the three clumps form a ring, each 0.03
        // higher than the one before.
        const glm::vec3 c = p + glm::vec3(std::cos(s * 2.1f) * 0.08f, 0.14f * g + s * 0.03f,
                                          std::sin(s * 2.1f) * 0.08f);
        k.sphere(c, glm::vec3(0.12f * g, 0.09f * g, 0.12f * g), 1);
    }
    if (ripe) {
        k.color = hex(0xF4F0E0);
        k.sphere(p + glm::vec3(0.02f, 0.3f, 0), glm::vec3(0.03f), 0);
        k.sphere(p + glm::vec3(-0.08f, 0.27f, 0.05f), glm::vec3(0.03f), 0);
        // The dug-up potato lies on alternate sides of the plant: +z for odd indices, -z for even
        // ones.
        potato(k, p + glm::vec3(0.16f, 0, 0.1f * (i % 2 ? 1 : -1)), 0.18f);
    }
}

void carrotPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x5DAE3F);
    for (int s = 0; s < 5; ++s) {
        const float a = s * 72.0f;
        // The negative turn about z leans each stem 18 degrees outwards, and the yaw spreads the
        // five around the plant.
        k.with(move(p) * rotY(a) * rotZ(-18), [&] {
            k.box({0, 0.17f * g, 0}, {0.02f, 0.34f * g, 0.02f});
            k.sphere({0, 0.34f * g, 0}, glm::vec3(0.05f * g, 0.04f * g, 0.05f * g), 0);
        });
    }
    if (ripe) {
        k.color = hex(0xEE7D2B);
        // The root's top spans y -0.04 to 0.02, so only a thin orange ring shows above the bed.
        k.cylinder(p + glm::vec3(0, -0.04f, 0), 0.05f, 0.06f, 0.06f, 6);
    }
}

void cornPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    const float h = 1.7f * g;
    k.color = hex(0x6FAE44);
    k.cylinder(p, 0.035f, 0.025f, h, 5);
    // Leaves sit at 25, 43, 61 and 79% of the stalk. Turning 137 degrees between them keeps a leaf
    // from lying directly over another.
    for (int s = 0; s < 4; ++s)
        leaf(k, p + glm::vec3(0, h * (0.25f + 0.18f * s), 0), s * 137.0f, -25, 0.4f * g, 0.08f);
    if (g > 0.8f) {
        k.color = ripe ? hex(0xC9A34A) : hex(0xB5CC6A);
        k.cylinder(p + glm::vec3(0, h, 0), 0.02f, 0.0f, 0.18f, 3);
    }
    // The two cobs grow on opposite sides, at yaws 40 and 220, at heights 0.765 and 1.02 on the
    // 1.7 stalk.
    if (ripe)
        for (int s = 0; s < 2; ++s)
            k.with(move(p + glm::vec3(0, h * (0.45f + 0.15f * s), 0)) * rotY(s * 180.0f + 40) *
                       rotZ(55),
                   [&] {
                       corn(k, {0, -0.04f, 0.05f}, 0.3f);
                   });
}

void beetPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x4E8C3E);
    rosette(k, p + glm::vec3(0, 0.05f, 0), 4, 0.24f * g, 0.12f * g, 55, 30);
    k.color = hex(0xA3345A);
    for (int s = 0; s < 4; ++s)
        k.with(move(p) * rotY(30 + 90.0f * s) * rotZ(-35), [&] {
            k.box({0, 0.07f * g, 0}, {0.015f, 0.14f * g, 0.015f});
        });
    if (ripe) beet(k, p + glm::vec3(0, -0.06f, 0), 0.18f);
}

void garlicPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x6FB25A);
    for (int s = 0; s < 4; ++s)
        k.with(move(p) * rotY(s * 90.0f) * rotZ(-10 - s * 4), [&] {
            k.box({0, 0.2f * g, 0}, {0.025f, 0.4f * g, 0.01f});
        });
    if (ripe) onion(k, p + glm::vec3(0, -0.03f, 0), 0.15f);
}

// Shared body of the tomato, pepper and eggplant plants: a stem and two overlapping balls, all
// scaled by g. With h 0.75 at full growth the stem is 0.6 tall and the upper ball tops out near
// 0.78. Callers add flowers and fruit themselves.
void bush(Kit& k, glm::vec3 p, float g, Rgb col, float h) {
    k.color = hex(0x5E8C32);
    k.cylinder(p, 0.03f, 0.02f, h * g * 0.8f, 4);
    k.color = col;
    k.sphere(p + glm::vec3(0, h * g * 0.55f, 0), glm::vec3(0.22f, 0.2f, 0.22f) * g, 1);
    k.sphere(p + glm::vec3(0.08f, h * g * 0.85f, 0.03f), glm::vec3(0.15f, 0.14f, 0.15f) * g, 1);
}

void tomatoPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = pal::woodLight;
    // The stake does not scale with g, so a young plant already stands beside the full 0.8 post.
    k.box(p + glm::vec3(-0.12f, 0.4f, 0), {0.03f, 0.8f, 0.03f});
    bush(k, p, g, hex(0x4F9C44), 0.75f);
    if (ripe)
        for (int s = 0; s < 4; ++s)
            tomato(k,
                   p + glm::vec3(std::cos(s * 1.6f) * 0.2f, 0.25f + 0.12f * (s % 2),
                                 std::sin(s * 1.6f) * 0.2f),
                   0.16f);
}

void pepperPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    bush(k, p, g, hex(0x3F8A3E), 0.6f);
    if (ripe)
        for (int s = 0; s < 3; ++s)
            paprika(k, p + glm::vec3(std::cos(s * 2.1f) * 0.18f, 0.14f, std::sin(s * 2.1f) * 0.18f),
                    0.2f, s == 1 ? hex(0xD9483B) : hex(0x4FA43A));
}

void strawberryPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x4E9C3A);
    rosette(k, p + glm::vec3(0, 0.03f, 0), 5, 0.18f * g, 0.14f * g, 20, 15);
    // True at stage 2 only, so the blossom disappears once the berries are drawn.
    if (g > 0.8f && !ripe) {
        k.color = pal::white;
        k.sphere(p + glm::vec3(0.05f, 0.1f, 0), glm::vec3(0.035f), 0);
    }
    if (ripe)
        for (int s = 0; s < 3; ++s)
            strawberry(k,
                       p + glm::vec3(std::cos(s * 2.1f) * 0.15f, 0.0f, std::sin(s * 2.1f) * 0.15f),
                       0.13f);
}

void eggplantPlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    bush(k, p, g, hex(0x4C8A46), 0.7f);
    if (g > 0.8f && !ripe) {
        k.color = hex(0xB08AD0);
        k.sphere(p + glm::vec3(0.15f, 0.45f, 0.05f), glm::vec3(0.035f), 0);
    }
    if (ripe)
        for (int s = 0; s < 2; ++s)
            k.with(move(p + glm::vec3(s ? 0.18f : -0.16f, 0.3f, s ? 0.06f : -0.05f)) * rotZ(75),
                   [&] {
                       eggplant(k, {0, -0.08f, 0}, 0.36f);
                   });
}

void pumpkinPlant(Kit& k, glm::vec3 p, float g, bool ripe, int i) {
    k.color = hex(0x4F9C44);
    for (int s = 0; s < 5; ++s) {
        // The five runners are 72 degrees apart, and 20 degrees per plant index keeps the
        // neighbouring pumpkin from repeating the pose.
        const float a = s * 72.0f + i * 20.0f;
        k.with(move(p) * rotY(a), [&] {
            k.box({0.25f * g, 0.02f, 0}, {0.5f * g, 0.025f, 0.025f});
            k.cylinder({0.42f * g, 0.02f, 0}, 0.12f * g, 0.1f * g, 0.04f, 5);
        });
    }
    if (ripe)
        pumpkin(k, p, 0.55f);
    else if (g > 0.8f) {
        k.color = hex(0xF2C84B);
        k.sphere(p + glm::vec3(0, 0.08f, 0), glm::vec3(0.07f), 0);
    }
}

void grapePlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    // A trellis post with a vine climbing it.
    k.color = pal::wood;
    // Post and crossbar keep their full size at stage 1; only the vine's height depends on g.
    k.box(p + glm::vec3(0, 0.6f, 0), {0.06f, 1.2f, 0.06f});
    k.box(p + glm::vec3(0, 1.15f, 0), {0.06f, 0.05f, 0.7f});
    k.color = hex(0x4C8A46);
    for (int s = 0; s < 4; ++s) {
        // The clumps climb to 0.3, 0.55, 0.8 and 1.05 at full growth, switching sides at each
        // step.
        const float h = (0.3f + 0.25f * s) * g;
        k.sphere(p + glm::vec3(0.06f * (s % 2 ? 1 : -1), h, 0.12f * (s % 2 ? -1 : 1)),
                 glm::vec3(0.17f, 0.13f, 0.17f), 1);
    }
    if (ripe)
        for (int s = 0; s < 2; ++s)
            k.with(move(p + glm::vec3(0.1f, 0.62f, s ? 0.22f : -0.22f)) * rotX(180), [&] {
                grapes(k, {0, -0.3f, 0}, 0.34f);
            });
}

void pineapplePlant(Kit& k, glm::vec3 p, float g, bool ripe, int) {
    k.color = hex(0x5E9E62);
    for (int s = 0; s < 8; ++s)
        k.with(move(p) * rotY(s * 45.0f + 10) * rotZ(-40 - (s % 2) * 20), [&] {
            k.prism({{-0.03f, 0}, {0.03f, 0}, {0.0f, 0.42f * g}}, 0.02f);
        });
    if (ripe) pineapple(k, p + glm::vec3(0, 0.18f, 0), 0.34f);
}

// Searches the table in order and returns a pointer into static storage, which stays valid for the
// rest of the program, or nullptr for an unknown key. Larger plants have fewer rows and columns,
// as every bed shares the same span.
const Plant* plantOf(const std::string& key) {
    static const std::pair<std::string, Plant> plants[] = {
        {"wheat", {hex(0x7DBA4A), 4, 4, wheat}},
        {"radish", {hex(0x5FA845), 3, 3, radishPlant}},
        {"lettuce", {hex(0x73B34C), 3, 3, lettucePlant}},
        {"potato", {hex(0x4F9C44), 3, 3, potatoPlant}},
        {"carrot", {hex(0x5DAE3F), 3, 3, carrotPlant}},
        {"corn", {hex(0x6FAE44), 2, 3, cornPlant}},
        {"beetroot", {hex(0x4E8C3E), 3, 3, beetPlant}},
        {"garlic", {hex(0x6FB25A), 3, 3, garlicPlant}},
        {"tomato", {hex(0x4F9C44), 2, 2, tomatoPlant}},
        {"pepper", {hex(0x3F8A3E), 2, 2, pepperPlant}},
        {"strawberry", {hex(0x4E9C3A), 3, 3, strawberryPlant}},
        {"eggplant", {hex(0x4C8A46), 2, 2, eggplantPlant}},
        {"pumpkin", {hex(0x4F9C44), 1, 2, pumpkinPlant}},
        {"grape", {hex(0x4C8A46), 1, 2, grapePlant}},
        {"pineapple", {hex(0x5E9E62), 2, 2, pineapplePlant}},
    };
    for (const auto& [k, p] : plants)
        if (k == key) return &p;
    return nullptr;
}

// Lays out the bed and draws each plant at the given stage, 0 to 3. The key must be in plantOf's
// table, because the result is dereferenced at once.
Model cropStage(const std::string& key, int stage) {
    const Plant& plant = *plantOf(key);
    Kit k;
    const float span = 1.5f;
    int index = 0;
    for (int r = 0; r < plant.rows; ++r)
        for (int c = 0; c < plant.cols; ++c, ++index) {
            // Puts each plant in the middle of its cell. Four columns over 1.5 give x = -0.5625,
            // -0.1875, 0.1875 and 0.5625.
            const float x = plant.cols == 1 ? 0 : -span / 2 + span * (c + 0.5f) / plant.cols;
            const float z = plant.rows == 1 ? 0 : -span / 2 + span * (r + 0.5f) / plant.rows;
            // A little offset per plant so beds don't look stamped.
            const glm::vec3 p(x + 0.04f * std::sin(index * 2.3f), 0,
                              z + 0.04f * std::cos(index * 1.7f));
            // Stages 2 and 3 both draw at growth 1 and differ only in the ripe flag.
            if (stage == 0)
                sprout(k, p, plant.leafColor);
            else
                plant.draw(k, p, stage == 1 ? 0.5f : 1.0f, stage == 3, index);
        }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

} // namespace

// Registers four lazy builders for each crop. A new crop needs its name both in this list and in
// plantOf's table.
void addCropModels(ModelTable& t) {
    for (const char* key :
         {"wheat", "radish", "lettuce", "potato", "carrot", "corn", "beetroot", "garlic", "tomato",
          "pepper", "strawberry", "eggplant", "pumpkin", "grape", "pineapple"})
        for (int s = 0; s < 4; ++s) {
            // The lambda keeps its own string copy, so the stored builder does not depend on the
            // loop variables.
            const std::string k = key;
            t["crop_" + k + "_s" + std::to_string(s)] = [k, s] { return cropStage(k, s); };
        }
}

} // namespace artgen
