/*
 * Draws shared parts into the caller's kit, adding to whatever mesh is already there. Rocks and
 * blobs take the kit's current colour and get their bumps from a seeded hash, so equal arguments
 * give equal shapes. The other drawing functions set their own colours and leave the last one on
 * the kit, so callers must set theirs again afterwards. Windows also switch the material and put
 * it back to Matte, whatever it was before.
 */
#include "shapes.hpp"

#include <cmath>
#include <vector>

#include "palette.hpp"

namespace artgen::shapes {

// Unsigned arithmetic wraps, so the result is the same on each platform. The shifts fold high bits
// into the low 24 that are kept; a float holds those exactly, so the division never rounds up to
// 1.
float noise01(uint32_t seed, uint32_t i) {
    uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0f;
}

namespace {
// Builds a top point, three rings of seven and a bottom point: 23 points and 42 triangles.
// flatBottom is the share of the lower radius that is kept.
void lumpy(Kit& k, glm::vec3 c, glm::vec3 r, uint32_t seed, float lump, float flatBottom) {
    const int bands = 4, seg = 7;
    std::vector<glm::vec3> pts;
    pts.push_back(c + glm::vec3(0, r.y, 0));
    for (int i = 1; i < bands; ++i)
        for (int j = 0; j < seg; ++j) {
            const float t = 3.14159f * i / bands, p = 6.28318f * (j + 0.5f * (i % 2)) / seg;
            // Scales each point by 1 - lump to 1 + lump, so 0.12 gives 0.88 to 1.12.
            const float f =
                1 + (noise01(seed, static_cast<uint32_t>(i * 31 + j)) - 0.5f) * 2 * lump;
            glm::vec3 q(std::sin(t) * std::cos(p) * r.x * f, std::cos(t) * r.y * f,
                        -std::sin(t) * std::sin(p) * r.z * f);
            // Cuts the underside flat. With 0.7 the lowest ring, near -0.707 of the radius, is
            // mostly raised to -0.7, level with the bottom point.
            q.y = std::max(q.y, -r.y * flatBottom);
            pts.push_back(c + q);
        }
    pts.push_back(c + glm::vec3(0, -r.y * flatBottom, 0));
    // Wraps j both ways, since the even row asks for j - 1, which is -1 at the start and must
    // become 6. The leading 1 skips the top point.
    auto at = [&](int i, int j) { return pts[1 + (i - 1) * seg + ((j % seg) + seg) % seg]; };
    for (int j = 0; j < seg; ++j) k.tri(pts[0], at(1, j), at(1, j + 1));
    for (int i = 1; i < bands - 1; ++i)
        for (int j = 0; j < seg; ++j) {
            // Alternate rows are offset half a step: two triangles per cell.
            if (i % 2 == 1) {
                // Odd rings sit half a step ahead, so point j lies between j and j + 1 of the ring
                // below; on even rings it lies between j - 1 and j.
                k.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                k.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            } else {
                k.tri(at(i, j), at(i + 1, j - 1), at(i + 1, j));
                k.tri(at(i, j), at(i + 1, j), at(i, j + 1));
            }
        }
    for (int j = 0; j < seg; ++j) k.tri(pts.back(), at(bands - 1, j + 1), at(bands - 1, j));
}
} // namespace

void rock(Kit& k, glm::vec3 base, glm::vec3 size, uint32_t seed, float lump) {
    const glm::vec3 r = size * 0.5f;
    // The 0.7 lift must equal the 0.7 cut, or the rock floats or sinks. A size of 1 gives a centre
    // at 0.35 and a top at 0.85.
    lumpy(k, base + glm::vec3(0, r.y * 0.7f, 0), r, seed, lump, 0.7f);
}

void blob(Kit& k, glm::vec3 c, glm::vec3 size, uint32_t seed) {
    lumpy(k, c, size * 0.5f, seed, 0.12f, 1.0f);
}

void crate(Kit& k, glm::vec3 base, float s) {
    k.color = pal::wood;
    k.bevelBox(base + glm::vec3(0, s / 2, 0), glm::vec3(s), s * 0.06f);
    k.color = pal::woodDark;
    for (int side : {-1, 1}) {
        k.box(base + glm::vec3(0, s / 2, side * s * 0.505f), {s * 0.9f, s * 0.12f, s * 0.02f});
        k.box(base + glm::vec3(side * s * 0.505f, s / 2, 0), {s * 0.02f, s * 0.12f, s * 0.9f});
    }
}

void barrel(Kit& k, glm::vec3 base, float r, float h) {
    k.color = pal::wood;
    // Two tapered halves meet at the full radius r, which gives the belly at mid-height.
    k.cylinder(base, r * 0.88f, r, h * 0.5f, 8);
    k.cylinder(base + glm::vec3(0, h * 0.5f, 0), r, r * 0.88f, h * 0.5f, 8);
    k.color = pal::ironDark;
    k.cylinder(base + glm::vec3(0, h * 0.18f, 0), r * 0.97f, r * 0.99f, h * 0.07f, 8);
    k.cylinder(base + glm::vec3(0, h * 0.75f, 0), r * 0.99f, r * 0.97f, h * 0.07f, 8);
}

void fenceRun(Kit& k, glm::vec3 a, glm::vec3 b, float h, Rgb col) {
    k.color = col;
    const glm::vec3 d = b - a;
    const float len = glm::length(glm::vec2(d.x, d.z));
    // At least two posts, so posts - 1 is never zero below. A 2 m run gets 2 / 0.9 = 2, plus 1:
    // three posts 1 m apart.
    const int posts = std::max(2, static_cast<int>(len / 0.9f) + 1);
    for (int i = 0; i < posts; ++i) {
        const glm::vec3 p = a + d * (static_cast<float>(i) / (posts - 1));
        k.box(p + glm::vec3(0, h / 2, 0), {0.09f, h, 0.09f});
    }
    // A positive turn about y swings +x towards -z, hence the minus sign. The rails stay level at
    // the ends' mean height.
    const float yaw = glm::degrees(std::atan2(-d.z, d.x));
    for (float y : {h * 0.4f, h * 0.8f})
        k.with(move((a + b) * 0.5f + glm::vec3(0, y, 0)) * rotY(yaw), [&] {
            k.box({0, 0, 0}, {len, 0.07f, 0.04f});
        });
}

void window(Kit& k, glm::vec3 c, float w, float h) {
    k.color = pal::woodDark;
    k.box(c, {w + 0.12f, h + 0.12f, 0.08f});
    k.material = Glow;
    k.color = pal::glowWarm;
    // Layers step outwards so no faces share a plane: frame to 0.04, pane to 0.05, bars to 0.065.
    k.box(c + glm::vec3(0, 0, 0.03f), {w, h, 0.04f});
    k.material = Matte;
    k.color = pal::woodDark;
    k.box(c + glm::vec3(0, 0, 0.055f), {0.05f, h, 0.02f});
    k.box(c + glm::vec3(0, 0, 0.055f), {w, 0.05f, 0.02f});
    k.color = pal::woodLight;
    k.box(c + glm::vec3(0, -h / 2 - 0.06f, 0.06f), {w + 0.2f, 0.06f, 0.12f});
}

void door(Kit& k, glm::vec3 base, float w, float h) {
    k.color = pal::woodDark;
    k.box(base + glm::vec3(0, h / 2, 0), {w + 0.14f, h + 0.07f, 0.08f});
    k.color = hex(0x9A5B34);
    k.box(base + glm::vec3(0, h / 2, 0.04f), {w, h, 0.05f});
    k.color = pal::woodDark;
    k.box(base + glm::vec3(0, h * 0.3f, 0.07f), {w * 0.9f, 0.05f, 0.02f});
    k.box(base + glm::vec3(0, h * 0.7f, 0.07f), {w * 0.9f, 0.05f, 0.02f});
    k.color = pal::gold;
    k.box(base + glm::vec3(w * 0.32f, h * 0.5f, 0.09f), {0.06f, 0.06f, 0.05f});
}

void chimney(Kit& k, glm::vec3 base, float h) {
    k.color = pal::stoneDark;
    k.block(base, {0.5f, h, 0.5f});
    k.color = pal::stone;
    k.block(base + glm::vec3(0, h, 0), {0.62f, 0.14f, 0.62f});
}

void gabledHouse(Kit& k, glm::vec3 base, float w, float d, float wallH, float roofH, Rgb wall,
                 Rgb roof, float over) {
    k.color = wall;
    k.block(base, {w, wallH, d});
    // Gable ends.
    k.color = shade(wall, 0.95f);
    for (int s : {-1, 1})
        k.with(move(base + glm::vec3(0, wallH, s * d / 2)) * (s < 0 ? rotY(180) : glm::mat4(1)),
               [&] {
                   k.prism({{-w / 2, 0}, {w / 2, 0}, {0, roofH}}, 0.02f);
               });
    k.color = roof;
    // Lowering the eaves by the overhang times the slope keeps the ridge at wallH + roofH. With w
    // 4, roofH 2 and over 0.3 the roof starts 0.3 lower and is 2.3 high. A zero w would divide by
    // zero.
    const float slope = roofH / (w / 2);
    k.with(move(base + glm::vec3(0, wallH - over * slope, 0)), [&] {
        k.gableRoof({0, 0, 0}, w + over * 2, d + over * 2, roofH + over * slope, 0.14f);
    });
}

void timberFrame(Kit& k, glm::vec3 base, float w, float d, float h) {
    k.color = pal::woodDark;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            k.block(base + glm::vec3(sx * (w / 2 - 0.06f), 0, sz * (d / 2 - 0.06f)),
                    {0.16f, h, 0.16f});
    // Beams run only along the +z front; the corner posts stand on all four corners.
    k.block(base + glm::vec3(0, h - 0.08f, d / 2 - 0.03f), {w, 0.12f, 0.1f});
    k.block(base + glm::vec3(0, h * 0.5f, d / 2 - 0.03f), {w, 0.1f, 0.1f});
}

} // namespace artgen::shapes
