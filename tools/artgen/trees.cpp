// Tree models: the planted and node trees (oak, pine, apple), plus the birch, hardwood and
// berry bush looks. About 3 m tall before the game's own scale. The forest's four looks also
// come as coarse "_far" models for the squares away from home: the same size, outline and
// colours in a fraction of the triangles, so tens of thousands of distant trees stay cheap and
// the change from near to far shape does not catch the eye.
#include <cmath>

#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

void trunk(Kit& k, float h, float r, Rgb col) {
    k.color = col;
    k.cylinder({0, 0, 0}, r * 1.25f, r, h, 6);
    // Root flares.
    for (int i = 0; i < 3; ++i)
        k.with(rotY(i * 120.0f + 20), [&] {
            k.prism({{0, 0}, {r * 2.0f, 0}, {0, r * 1.6f}}, r * 0.5f);
        });
}

Model oak(Rgb leaf, Rgb leafDark, Rgb barkCol, float height, bool apples) {
    Kit k;
    trunk(k, height * 0.5f, 0.16f, barkCol);
    k.color = barkCol;
    k.tube({0, height * 0.4f, 0}, {0.5f, height * 0.62f, 0.1f}, 0.08f, 0.05f, 5);
    k.tube({0, height * 0.45f, 0}, {-0.45f, height * 0.66f, -0.15f}, 0.08f, 0.05f, 5);
    const glm::vec3 blobs[] = {{0, 0.72f, 0},       {0.5f, 0.64f, 0.15f},  {-0.5f, 0.66f, -0.1f},
                               {0.1f, 0.66f, 0.5f}, {-0.1f, 0.68f, -0.5f}, {0.05f, 0.88f, 0.05f}};
    int i = 0;
    for (const auto& b : blobs) {
        k.color = (i % 2) ? leafDark : leaf;
        const float s = i == 0 ? 1.5f : (i == 5 ? 1.0f : 1.05f);
        shapes::blob(k, {b.x, b.y * height, b.z}, glm::vec3(s, s * 0.85f, s),
                     static_cast<uint32_t>(11 + i));
        ++i;
    }
    if (apples)
        for (int a = 0; a < 9; ++a) {
            const float ang = a * 2.4f, y = height * (0.58f + 0.05f * (a % 4));
            k.color = a % 3 ? hex(0xD9392F) : hex(0xE8583A);
            k.sphere({std::cos(ang) * 0.85f, y, std::sin(ang) * 0.85f}, glm::vec3(0.1f), 0);
        }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

Model pine(Rgb needles, Rgb dark, bool snowy) {
    Kit k;
    trunk(k, 0.9f, 0.13f, pal::barkDark);
    const float tiers[][3] = {
        {0.6f, 1.1f, 1.3f}, {1.25f, 0.85f, 1.1f}, {1.85f, 0.6f, 1.0f}, {2.4f, 0.38f, 0.8f}};
    int i = 0;
    for (const auto& t : tiers) {
        k.color = i % 2 ? dark : needles;
        if (snowy && i == 3) k.color = pal::white;
        k.cylinder({0, t[0], 0}, t[1], 0.0f, t[2], 7, i * 0.4f);
        ++i;
    }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

Model birch() {
    Kit k;
    k.color = hex(0xEDE8DC);
    k.cylinder({0, 0, 0}, 0.12f, 0.08f, 2.2f, 6);
    k.color = hex(0x3A3430);
    for (int i = 0; i < 5; ++i)
        k.box({0, 0.3f + i * 0.4f, 0}, {0.2f - i * 0.015f, 0.05f, 0.2f - i * 0.015f});
    const glm::vec3 blobs[] = {
        {0, 2.3f, 0}, {0.3f, 1.8f, 0.1f}, {-0.3f, 1.9f, -0.1f}, {0, 2.75f, 0}};
    int i = 0;
    for (const auto& b : blobs) {
        k.color = i % 2 ? hex(0x9CCB5A) : hex(0xB5D66A);
        shapes::blob(k, b, glm::vec3(0.9f, 1.1f, 0.9f) * (i == 3 ? 0.7f : 1.0f),
                     static_cast<uint32_t>(40 + i));
        ++i;
    }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

Model berryBush() {
    Kit k;
    const glm::vec3 blobs[] = {{0, 0.45f, 0},
                               {0.4f, 0.35f, 0.2f},
                               {-0.4f, 0.38f, -0.1f},
                               {0.05f, 0.35f, 0.45f},
                               {-0.1f, 0.4f, -0.45f}};
    int i = 0;
    for (const auto& b : blobs) {
        k.color = i % 2 ? pal::leafDark : hex(0x4E9C4A);
        shapes::blob(k, b, glm::vec3(0.8f, 0.7f, 0.8f), static_cast<uint32_t>(70 + i));
        ++i;
    }
    for (int b = 0; b < 16; ++b) {
        const float a = b * 2.4f, h = 0.3f + 0.3f * shapes::noise01(5, static_cast<uint32_t>(b));
        const float r = 0.55f + 0.1f * std::sin(b * 1.3f);
        k.color = b % 3 ? hex(0x4A5BC9) : hex(0x6A4FB0);
        k.sphere({std::cos(a) * r, h, std::sin(a) * r}, glm::vec3(0.07f), 0);
    }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

// ---- Far forest looks ----------------------------------------------------------------------
//
// Each far model keeps its near model's height, crown width and leaf colours (checked by the
// model tests), drops what reads only up close (root flares, branches, birch bark marks) and
// leaves out faces that only show from below the crown, where the camera never goes.

// A leaf blob for trees seen from afar: a top point, two rings of six and a bottom point (24
// faces against the 42 of a near blob). The band takes both colours in turn and the underside
// the dark one, so the crown keeps the mottled two-tone of the near tree's many blobs; the cap
// is the light colour darkened by `capShade` towards the dark one, standing in for the darker
// small blobs the near tree wears on top.
void farBlob(Kit& k, glm::vec3 c, glm::vec3 r, uint32_t seed, Rgb light, Rgb dark,
             float capShade = 0.0f) {
    constexpr int seg = 6;
    const float twoPi = 6.2831853f;
    auto ringPoint = [&](int ring, int j) {
        // Upper ring a little narrower than the lower, the lower one turned half a step so the
        // band between them zig-zags instead of showing straight seams.
        const float y = ring == 0 ? 0.5f : -0.3f, w = ring == 0 ? 0.86f : 0.96f;
        const float a = twoPi * (static_cast<float>(j) + 0.5f * static_cast<float>(ring)) / seg;
        const float lump =
            1.0f +
            (shapes::noise01(seed, static_cast<uint32_t>(ring * seg + (j % seg))) - 0.5f) * 0.16f;
        return c + glm::vec3(std::cos(a) * r.x * w * lump, y * r.y, -std::sin(a) * r.z * w * lump);
    };
    const glm::vec3 top = c + glm::vec3(0, r.y, 0), bottom = c + glm::vec3(0, -0.75f * r.y, 0);
    for (int j = 0; j < seg; ++j) {
        k.color = mix(light, dark, capShade);
        k.tri(top, ringPoint(0, j), ringPoint(0, j + 1));
        k.color = j % 2 ? light : dark;
        k.tri(ringPoint(0, j), ringPoint(1, j), ringPoint(0, j + 1));
        k.color = j % 2 ? dark : light;
        k.tri(ringPoint(0, j + 1), ringPoint(1, j), ringPoint(1, j + 1));
        k.color = dark;
        k.tri(bottom, ringPoint(1, j + 1), ringPoint(1, j));
    }
}

Model farOak(Rgb leaf, Rgb leafDark, Rgb barkCol, float height) {
    Kit k;
    k.color = barkCol;
    k.cylinder({0, 0, 0}, 0.2f, 0.16f, height * 0.5f, 5, 0, false);
    // A crown of three blobs instead of six: the top one where the near tree's centre and top
    // blobs sit, two lower ones on either side for the lumpy outline of its ring of side blobs.
    farBlob(k, {0, height * 0.76f, 0}, {0.8f, height * 0.26f, 0.8f}, 11, leaf, leafDark, 0.45f);
    farBlob(k, {0.45f, height * 0.63f, 0.25f}, {0.6f, height * 0.17f, 0.6f}, 12, leafDark,
            shade(leafDark, 0.9f));
    farBlob(k, {-0.42f, height * 0.65f, -0.3f}, {0.6f, height * 0.17f, 0.6f}, 13, leaf, leafDark);
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

Model farBirch() {
    Kit k;
    // The bark marks are too thin to see from afar; a touch of their dark in the white keeps
    // the trunk's overall tone.
    k.color = mix(hex(0xEDE8DC), hex(0x3A3430), 0.12f);
    k.cylinder({0, 0, 0}, 0.12f, 0.08f, 2.2f, 4, 0, false);
    // Two blobs stacked, for the near tree's tall crown, widest low down where its two side
    // blobs sit.
    farBlob(k, {0, 2.33f, 0}, {0.56f, 0.8f, 0.52f}, 40, hex(0xB5D66A), hex(0x9CCB5A), 0.4f);
    farBlob(k, {0, 1.8f, 0}, {0.78f, 0.56f, 0.56f}, 41, hex(0x9CCB5A), hex(0xB5D66A), 0.3f);
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

Model farPine(Rgb needles, Rgb dark, Rgb barkCol, bool snowy) {
    Kit k;
    k.color = barkCol;
    k.cylinder({0, 0, 0}, 0.16f, 0.1f, 0.9f, 4, 0, false);
    // Three open cones in place of four capped tiers; the top one carries the snow.
    const float tiers[][3] = {{0.6f, 1.1f, 1.45f}, {1.3f, 0.82f, 1.3f}, {2.4f, 0.38f, 0.8f}};
    int i = 0;
    for (const auto& t : tiers) {
        k.color = i == 1 ? dark : needles;
        if (snowy && i == 2) k.color = pal::white;
        k.cylinder({0, t[0], 0}, t[1], 0.0f, t[2], 6, i * 0.5f, false);
        ++i;
    }
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

} // namespace

void addTreeModels(ModelTable& t) {
    t["cozytree_oak"] = [] { return oak(pal::leaf, pal::leafDark, pal::bark, 2.8f, false); };
    t["cozytree_apple"] = [] {
        return oak(hex(0x6CB84E), hex(0x579E42), hex(0x9A6A45), 2.4f, true);
    };
    t["cozytree_pine"] = [] { return pine(pal::pine, pal::pineDark, false); };
    t["cozytree_pine_snow"] = [] { return pine(hex(0x2A6B48), hex(0x1F573A), true); };
    t["cozytree_birch"] = [] { return birch(); };
    t["cozytree_hardwood"] = [] {
        return oak(hex(0x3E7F4A), hex(0x2F6A3E), hex(0x5E3B26), 3.2f, false);
    };
    t["prop_berrybush"] = [] { return berryBush(); };

    t["cozytree_oak_far"] = [] { return farOak(pal::leaf, pal::leafDark, pal::bark, 2.8f); };
    t["cozytree_birch_far"] = [] { return farBirch(); };
    t["cozytree_pine_far"] = [] { return farPine(pal::pine, pal::pineDark, pal::barkDark, false); };
    t["cozytree_pine_snow_far"] = [] {
        return farPine(hex(0x2A6B48), hex(0x1F573A), pal::barkDark, true);
    };
}

} // namespace artgen
