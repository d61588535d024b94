/*
 * Adds vegetables, fruit and a sack to a model from a few simple shapes each. Every function draws
 * into the caller's kit around the point b and multiplies all its measures by s, so pieces of
 * different sizes can be heaped into one mesh. They share no state beyond the kit, but they leave
 * its colour changed, so a caller must set its own again afterwards. The leafy ones get their
 * greens from a common helper.
 */
#include "produce.hpp"

#include <cmath>

#include "palette.hpp"

namespace artgen::produce {

namespace {
const Rgb stemGreen = hex(0x4E8F3A);

void leafTuft(Kit& k, glm::vec3 top, float size, int n, Rgb col) {
    k.color = col;
    // Each leaf is tilted by 25 degrees first and then turned to its share of the circle, so the
    // leaves spread from one point: with n = 3 they stand at 0, 120 and 240 degrees.
    for (int i = 0; i < n; ++i) {
        const float a = 360.0f * i / n;
        k.with(move(top) * rotY(a) * rotZ(-25), [&] {
            k.prism({{-size * 0.08f, 0}, {size * 0.08f, 0}, {0, size * 0.45f}}, size * 0.05f);
        });
    }
}
} // namespace

void tomato(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xE0412F);
    k.sphere(b + glm::vec3(0, s * 0.45f, 0), glm::vec3(s * 0.5f, s * 0.45f, s * 0.5f), 1);
    k.color = stemGreen;
    for (int i = 0; i < 5; ++i)
        k.with(move(b + glm::vec3(0, s * 0.88f, 0)) * rotY(72.0f * i), [&] {
            // A box is placed by its centre, so shifting it by half its 0.24 length puts the inner
            // end on the stem's axis and lets the five sepals form a star.
            k.box({s * 0.12f, 0, 0}, {s * 0.24f, s * 0.04f, s * 0.07f});
        });
    k.cylinder(b + glm::vec3(0, s * 0.85f, 0), s * 0.04f, s * 0.03f, s * 0.15f, 4);
}

void radish(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xD8344F);
    k.sphere(b + glm::vec3(0, s * 0.4f, 0), glm::vec3(s * 0.4f), 1);
    k.color = pal::white;
    k.cylinder(b + glm::vec3(0, s * 0.1f, 0), s * 0.1f, 0, -s * 0.25f, 4);
    leafTuft(k, b + glm::vec3(0, s * 0.75f, 0), s, 3, hex(0x5FA845));
}

void beet(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0x8E2456);
    k.sphere(b + glm::vec3(0, s * 0.42f, 0), glm::vec3(s * 0.42f, s * 0.4f, s * 0.42f), 1);
    k.cylinder(b + glm::vec3(0, s * 0.1f, 0), s * 0.12f, 0, -s * 0.2f, 4);
    leafTuft(k, b + glm::vec3(0, s * 0.78f, 0), s, 3, hex(0x4E8C3E));
}

void carrot(Kit& k, glm::vec3 b, float s) {
    // Modelled upright along y, then laid on its side. The lift of 0.12 nearly matches the
    // thickest radius of 0.13, so the carrot rests on the ground. Corn and eggplant are laid down
    // the same way.
    k.with(move(b + glm::vec3(0, s * 0.12f, 0)) * rotZ(90), [&] {
        k.color = hex(0xEE7D2B);
        k.cylinder({0, -s * 0.5f, 0}, 0.0f, s * 0.13f, s * 0.8f, 6);
        k.color = hex(0x5FA845);
        k.cylinder({0, s * 0.3f, 0}, s * 0.05f, s * 0.1f, s * 0.22f, 5);
    });
}

void corn(Kit& k, glm::vec3 b, float s) {
    k.with(move(b + glm::vec3(0, s * 0.15f, 0)) * rotZ(90), [&] {
        k.color = hex(0xF2C33B);
        k.cylinder({0, -s * 0.42f, 0}, s * 0.1f, s * 0.14f, s * 0.55f, 7);
        // The second part continues the first: it starts at -0.42 + 0.55 = 0.13 with the same
        // radius of 0.14, so the cob has no step.
        k.cylinder({0, s * 0.13f, 0}, s * 0.14f, s * 0.05f, s * 0.25f, 7);
        k.color = hex(0x86B84A);
        for (int i = 0; i < 3; ++i)
            k.with(rotY(120.0f * i) * rotX(-12), [&] {
                k.box({0, -s * 0.15f, s * 0.13f}, {s * 0.14f, s * 0.62f, s * 0.03f});
            });
    });
}

void paprika(Kit& k, glm::vec3 b, float s, Rgb col) {
    k.color = col;
    // 2.09 radians is a third of a turn, so three overlapping spheres make the lobes.
    for (int i = 0; i < 3; ++i)
        k.sphere(b + glm::vec3(std::cos(i * 2.09f) * s * 0.15f, s * 0.42f,
                               std::sin(i * 2.09f) * s * 0.15f),
                 glm::vec3(s * 0.3f, s * 0.42f, s * 0.3f), 1);
    k.color = stemGreen;
    k.cylinder(b + glm::vec3(0, s * 0.8f, 0), s * 0.06f, s * 0.04f, s * 0.2f, 4);
}

void strawberry(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xE2394A);
    // The cone is turned upside down, so its wide end stays at 0.55 and the tip points down. The
    // short red cylinder after it starts at that height with the same radius and rounds off the
    // shoulder.
    k.with(move(b + glm::vec3(0, s * 0.55f, 0)) * rotX(180), [&] {
        k.cylinder({0, 0, 0}, s * 0.4f, 0.0f, s * 0.6f, 6);
    });
    k.cylinder(b + glm::vec3(0, s * 0.55f, 0), s * 0.4f, s * 0.25f, s * 0.1f, 6);
    leafTuft(k, b + glm::vec3(0, s * 0.62f, 0), s * 0.8f, 5, hex(0x4E9C3A));
}

void pumpkin(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xEE8A2F);
    for (int i = 0; i < 6; ++i) {
        // 1.047 radians is a sixth of a turn. The ribs alternate between two oranges, which needs
        // an even count to avoid two equal neighbours.
        const float a = i * 1.047f;
        k.color = i % 2 ? hex(0xE47F26) : hex(0xF29638);
        k.sphere(b + glm::vec3(std::cos(a) * s * 0.2f, s * 0.33f, std::sin(a) * s * 0.2f),
                 glm::vec3(s * 0.3f, s * 0.33f, s * 0.3f), 1);
    }
    k.color = hex(0x6B7A2E);
    k.cylinder(b + glm::vec3(0, s * 0.6f, 0), s * 0.06f, s * 0.04f, s * 0.18f, 5);
}

void eggplant(Kit& k, glm::vec3 b, float s) {
    k.with(move(b + glm::vec3(0, s * 0.17f, 0)) * rotZ(90), [&] {
        k.color = hex(0x5E2D79);
        k.sphere({0, -s * 0.12f, 0}, glm::vec3(s * 0.2f, s * 0.32f, s * 0.2f), 1);
        k.sphere({0, s * 0.12f, 0}, glm::vec3(s * 0.14f, s * 0.2f, s * 0.14f), 1);
        k.color = stemGreen;
        k.cylinder({0, s * 0.26f, 0}, s * 0.12f, s * 0.04f, s * 0.15f, 5);
    });
}

void grapes(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0x7A3E9D);
    const float r = s * 0.16f;
    int n = 0;
    for (int layer = 0; layer < 4; ++layer) {
        // The layers hold 4, 3, 2 and 1 berries from the bottom up, ten in all, and draw inward as
        // they shrink. The single top berry sits on the axis.
        const int count = 4 - layer;
        for (int i = 0; i < count; ++i) {
            const float a = i * 6.283f / count + layer * 0.7f;
            const float d = count > 1 ? s * 0.07f * count : 0;
            // The counter runs across layers, so every third berry is lighter, starting with the
            // first.
            k.color = (n++ % 3) ? hex(0x7A3E9D) : hex(0x8F52B3);
            k.sphere(b + glm::vec3(std::cos(a) * d, r + layer * r * 1.5f, std::sin(a) * d),
                     glm::vec3(r), 0);
        }
    }
    k.color = stemGreen;
    // The top berry's centre is at 5.5 r and its top at 6.5 r, so a stem starting at 6 r is rooted
    // inside it.
    k.cylinder(b + glm::vec3(0, r * 6, 0), s * 0.03f, s * 0.02f, s * 0.15f, 4);
    k.with(move(b + glm::vec3(0, r * 6.3f, 0)) * rotZ(-60), [&] {
        k.prism({{0, 0}, {s * 0.2f, s * 0.1f}, {s * 0.3f, 0}, {s * 0.2f, -s * 0.1f}}, s * 0.03f);
    });
}

void pineapple(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xE3A93A);
    k.cylinder(b, s * 0.24f, s * 0.28f, s * 0.3f, 7);
    k.color = hex(0xD29530);
    // Picks up at the lower half's height and radius, 0.3 and 0.28, so the two halves meet at the
    // widest point.
    k.cylinder(b + glm::vec3(0, s * 0.3f, 0), s * 0.28f, s * 0.2f, s * 0.25f, 7, 0.45f);
    leafTuft(k, b + glm::vec3(0, s * 0.55f, 0), s * 0.9f, 6, hex(0x4E9C3A));
    k.with(move(b + glm::vec3(0, s * 0.55f, 0)), [&] {
        k.color = hex(0x3F8A3E);
        k.cylinder({0, 0, 0}, s * 0.08f, 0.0f, s * 0.4f, 4);
    });
}

void cabbage(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0x9BCF63);
    k.sphere(b + glm::vec3(0, s * 0.42f, 0), glm::vec3(s * 0.42f, s * 0.4f, s * 0.42f), 1);
    k.color = hex(0x73B34C);
    // Five outer leaves in steps of 72 degrees, each leaning by 35 degrees, start low on the head
    // and wrap round it.
    for (int i = 0; i < 5; ++i)
        k.with(move(b + glm::vec3(0, s * 0.1f, 0)) * rotY(72.0f * i + 10) * rotX(-35), [&] {
            k.prism({{-s * 0.28f, 0},
                     {s * 0.28f, 0},
                     {s * 0.22f, s * 0.4f},
                     {0, s * 0.5f},
                     {-s * 0.22f, s * 0.4f}},
                    s * 0.04f);
        });
}

void onion(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xF0E6CF);
    k.sphere(b + glm::vec3(0, s * 0.38f, 0), glm::vec3(s * 0.4f, s * 0.38f, s * 0.4f), 1);
    k.cylinder(b + glm::vec3(0, s * 0.68f, 0), s * 0.14f, s * 0.03f, s * 0.25f, 5);
    k.color = hex(0xC9B99A);
    k.cylinder(b, s * 0.1f, s * 0.15f, s * 0.06f, 5);
}

void potato(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xC8985A);
    // The centre is raised by exactly the vertical radius, so the underside touches b.
    k.sphere(b + glm::vec3(0, s * 0.3f, 0), glm::vec3(s * 0.5f, s * 0.3f, s * 0.36f), 1);
}

void sack(Kit& k, glm::vec3 b, float s) {
    k.color = hex(0xD8BE8A);
    k.bevelBox(b + glm::vec3(0, s * 0.3f, 0), glm::vec3(s * 0.7f, s * 0.6f, s * 0.55f), s * 0.12f);
    // The parts stack upward from the body's top at 0.6: the neck narrows to 0.74, the tie covers
    // its end from 0.72 to 0.77, and the gathered mouth flares out from there.
    k.cylinder(b + glm::vec3(0, s * 0.6f, 0), s * 0.25f, s * 0.1f, s * 0.14f, 6);
    k.color = hex(0x9C7A4A);
    k.cylinder(b + glm::vec3(0, s * 0.72f, 0), s * 0.11f, s * 0.11f, s * 0.05f, 6);
    k.color = hex(0xEBCB7A);
    k.cylinder(b + glm::vec3(0, s * 0.77f, 0), s * 0.08f, s * 0.16f, s * 0.12f, 6);
}

} // namespace artgen::produce
