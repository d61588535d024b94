// Meshes built in code for the world view.
#include "game/presentation/scene/scene_meshes.hpp"

#include "game/base/seasons.hpp"
#include "game/presentation/scene/colour.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// Builds small models in memory and returns them by value, keeping nothing between calls. A
// builder starts with `single` for an empty one-mesh, one-material model, fills mesh 0, and calls
// `finish` last, since that measures what has been added so far. Solid shapes go through
// `triangle`, which gives hard, flat-shaded faces; flat rings share their vertices and are indexed
// by `stitchRing`. `glowPartsModel` fills the same frame with geometry copied from another model,
// while `seasonalTreeModel` skips it and edits a full copy of its source, materials and bounds
// included.
constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// The mesh has no primitive yet, so nothing in it is drawable until `finish` adds one. Most
// builders pass a white base and put their colours in the vertices or leave them to the draw.
ModelData single(std::string name, glm::vec3 base, bool shadow) {
    ModelData m;
    m.name = std::move(name);
    m.meshes.resize(1);
    ModelMaterial mat;
    mat.name = "code";
    mat.baseColor = base;
    m.materials.push_back(mat);
    m.castShadow = shadow;
    return m;
}

void finish(ModelData& m) {
    ModelMesh& mesh = m.meshes[0];
    // One primitive spans the whole index list with material 0, the one `single` made. Indices
    // added after this point would fall outside it.
    mesh.primitives = {{0, static_cast<std::uint32_t>(mesh.indices.size()), 0}};
    // With no vertices there is nothing to measure, so the bounds keep their defaults.
    // `glowPartsModel` can end this way, and its callers test for empty vertices before adding the
    // result to the library.
    if (mesh.vertices.empty()) return;
    m.boundsMin = m.boundsMax = mesh.vertices[0].pos;
    for (const ModelVertex& v : mesh.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.pos);
        m.boundsMax = glm::max(m.boundsMax, v.pos);
    }
}

// Adds three vertices of its own for each triangle, so neighbours share no normals and edges stay
// hard. The corner order sets the side the normal points to, by the right-hand rule. The corners
// must not lie on one line: the cross product would be zero and normalizing it gives no usable
// normal.
void triangle(ModelMesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 ca, glm::vec3 cb,
              glm::vec3 cc) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (auto [p, col] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}}) {
        ModelVertex v;
        v.pos = p;
        v.normal = n;
        v.color = col;
        mesh.vertices.push_back(v);
    }
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

} // namespace

ModelData grassTuftModel() {
    ModelData m = single("code/grass_tuft", glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    const glm::vec3 foot(0.55f), tip(1.0f);
    const float lean[3] = {-0.25f, 0.0f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * 0.12f;
        const float h = i == 1 ? 0.42f : 0.34f;
        // Leaning turns the blade about its foot and keeps its length. The first blade has x =
        // -0.12, h = 0.34 and lean -0.25, which puts its tip at about x = -0.20, y = 0.33.
        const float s = std::sin(lean[i]), c = std::cos(lean[i]);
        const glm::vec3 top(x + s * h, c * h, 0.0f);
        // Two crossed blades each, so the tuft reads from every side.
        triangle(mesh, {x - 0.035f, 0, 0}, {x + 0.035f, 0, 0}, top, foot, foot, tip);
        triangle(mesh, {x, 0, -0.035f}, {x, 0, 0.035f}, top, foot, foot, tip);
    }
    finish(m);
    return m;
}

ModelData ripeConeModel() {
    // Colours are picked in display space and raised to 2.2 to make them linear, as the renderer's
    // other colours are.
    const glm::vec3 gold = glm::pow(glm::vec3(1.0f, 0.79f, 0.23f), glm::vec3(2.2f));
    ModelData m = single("code/ripe_cone", glm::vec3(1.0f), false);
    m.materials[0].emissive = gold * 0.6f;
    ModelMesh& mesh = m.meshes[0];
    constexpr int N = 10;
    const float r = 0.15f, h = 0.34f;
    // The cone stands on its tip: the point is at the origin and the lid at y = h. Each step adds
    // one side and one lid triangle, 20 in all.
    for (int i = 0; i < N; ++i) {
        const float a0 = TAU * static_cast<float>(i) / N, a1 = TAU * static_cast<float>(i + 1) / N;
        const glm::vec3 p0(std::cos(a0) * r, h, std::sin(a0) * r);
        const glm::vec3 p1(std::cos(a1) * r, h, std::sin(a1) * r);
        triangle(mesh, glm::vec3(0.0f), p1, p0, gold * 0.8f, gold, gold);
        triangle(mesh, glm::vec3(0, h, 0), p0, p1, gold, gold, gold);
    }
    finish(m);
    return m;
}

namespace {
// Two triangles per segment between the inner and outer vertex of a ring laid out as
// (inner, outer) pairs around the circle.
void stitchRing(ModelMesh& mesh, int segments) {
    // The last segment reads vertex 2 * segments + 1, so the caller must lay out segments + 1
    // pairs. There is no wrap back to pair 0.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t k = i * 2;
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
}
} // namespace

// The outer radius is 1, so a caller's scale is the radius in world units. An `inner` of 0 makes a
// full disc: the inner vertices all meet at the centre and one triangle of each segment shrinks to
// nothing. That does no harm here because no normals are computed from the triangles.
ModelData flatRingModel(std::string name, float inner, int segments) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    // Runs one step past the last segment, so the closing pair repeats the first at a full turn.
    // With 96 segments that is 97 pairs, or 194 vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
        for (float r : {inner, 1.0f}) {
            ModelVertex v;
            v.pos = {std::cos(a) * r, 0.0f, std::sin(a) * r};
            mesh.vertices.push_back(v);
        }
    }
    stitchRing(mesh, segments);
    finish(m);
    return m;
}

// The box is centred in x and z but stands on y = 0 and reaches y = 1, so scaling it in y grows it
// upward from its foot.
ModelData unitBoxModel(std::string name) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    const glm::vec3 w(1.0f);
    // Corners must go around the face anticlockwise as seen from outside; both triangles then get
    // an outward normal. They share the diagonal from a to c.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        triangle(mesh, a, b, c, w, w, w);
        triangle(mesh, a, c, d, w, w, w);
    };
    const float l = -0.5f, h = 0.5f;
    quad({l, 1, l}, {l, 1, h}, {h, 1, h}, {h, 1, l});
    quad({l, 0, l}, {h, 0, l}, {h, 0, h}, {l, 0, h});
    quad({l, 0, h}, {h, 0, h}, {h, 1, h}, {l, 1, h});
    quad({h, 0, l}, {l, 0, l}, {l, 1, l}, {h, 1, l});
    quad({h, 0, h}, {h, 0, l}, {h, 1, l}, {h, 1, h});
    quad({l, 0, l}, {l, 0, h}, {l, 1, h}, {l, 1, l});
    finish(m);
    return m;
}

namespace {
// The corner of a unit circle at step i of `sides`, as the art generator lays them out.
glm::vec3 around(int i, int sides, float r, float y) {
    const float a = TAU * static_cast<float>(i) / static_cast<float>(sides);
    // The minus on z makes the steps run anticlockwise seen from above. The corner orders in the
    // cylinder and rim band rely on it to face outward; flipping the sign would turn those faces
    // inside out.
    return {std::cos(a) * r, y, -std::sin(a) * r};
}
} // namespace

ModelData unitCylinderModel(std::string name, int sides) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    const glm::vec3 w(1.0f);
    // Each side adds two wall triangles, one for the lid and one for the base. The base takes b1
    // before b0 so that it faces down while the lid faces up.
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 b0 = around(i, sides, 1, 0), b1 = around(i + 1, sides, 1, 0);
        const glm::vec3 t0 = around(i, sides, 1, 1), t1 = around(i + 1, sides, 1, 1);
        triangle(mesh, b0, b1, t1, w, w, w);
        triangle(mesh, b0, t1, t0, w, w, w);
        triangle(mesh, glm::vec3(0, 1, 0), t0, t1, w, w, w);
        triangle(mesh, glm::vec3(0, 0, 0), b1, b0, w, w, w);
    }
    finish(m);
    return m;
}

// Only the outer wall and the flat top between radius 1 and `inner` are built; there is no base
// and no inner wall. `inner` must lie above 0 and below 1, because at either end a top triangle
// collapses and `triangle` cannot give it a normal.
ModelData rimBandModel(std::string name, float inner, int sides) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    const glm::vec3 w(1.0f);
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 b0 = around(i, sides, 1, 0), b1 = around(i + 1, sides, 1, 0);
        const glm::vec3 t0 = around(i, sides, 1, 1), t1 = around(i + 1, sides, 1, 1);
        const glm::vec3 i0 = around(i, sides, inner, 1), i1 = around(i + 1, sides, inner, 1);
        triangle(mesh, b0, b1, t1, w, w, w);
        triangle(mesh, b0, t1, t0, w, w, w);
        triangle(mesh, t0, t1, i1, w, w, w);
        triangle(mesh, t0, i1, i0, w, w, w);
    }
    finish(m);
    return m;
}

ModelData logBundleModel() {
    // Unlike the other models started by `single` here, this one casts a shadow.
    ModelData m = single("code/log_bundle", glm::vec3(1.0f), true);
    ModelMesh& mesh = m.meshes[0];
    const glm::vec3 bark = glm::pow(glm::vec3(0.45f, 0.3f, 0.18f), glm::vec3(2.2f));
    const glm::vec3 cut = glm::pow(glm::vec3(0.86f, 0.72f, 0.5f), glm::vec3(2.2f));
    constexpr int SIDES = 6;
    constexpr float R = 0.065f, HALF = 0.3f;
    // Each centre is (z, y), as the logs lie along x. The lower two are 0.136 apart, just over one
    // log's width of 0.13. The third sits 0.11 higher and 0.068 to the side of each, about 0.13
    // away, so it rests in the groove between them.
    const glm::vec2 centres[3] = {{-0.068f, R}, {0.068f, R}, {0.0f, R * 2.7f}};
    for (const glm::vec2& c : centres) {
        auto rim = [&](int i, float x) {
            const float a = TAU * static_cast<float>(i) / SIDES;
            return glm::vec3(x, c.y + std::sin(a) * R, c.x + std::cos(a) * R);
        };
        const glm::vec3 left(-HALF, c.y, c.x), right(HALF, c.y, c.x);
        for (int i = 0; i < SIDES; ++i) {
            const int j = (i + 1) % SIDES;
            triangle(mesh, rim(i, -HALF), rim(j, -HALF), rim(j, HALF), bark, bark, bark);
            triangle(mesh, rim(i, -HALF), rim(j, HALF), rim(i, HALF), bark, bark, bark);
            triangle(mesh, left, rim(j, -HALF), rim(i, -HALF), cut, cut, cut);
            triangle(mesh, right, rim(i, HALF), rim(j, HALF), cut, cut, cut);
        }
    }
    finish(m);
    return m;
}

// The ring is built in world coordinates, with the ground height sampled at each vertex, so it
// must be rebuilt when its centre, radius or the ground changes. Between samples it runs straight;
// more segments follow uneven ground more closely.
ModelData groundRingModel(std::string name, double cx, double cz, double radius, double width,
                          double lift, const std::function<double(double, double)>& heightAt,
                          int segments) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& mesh = m.meshes[0];
    for (int i = 0; i <= segments; ++i) {
        const double a = 2 * std::numbers::pi * i / segments;
        // The band straddles the radius: radius 5 and width 0.4 give edges at 4.8 and 5.2.
        for (double r : {radius - width * 0.5, radius + width * 0.5}) {
            const double x = cx + std::cos(a) * r, z = cz + std::sin(a) * r;
            ModelVertex v;
            v.pos = {static_cast<float>(x), static_cast<float>(heightAt(x, z) + lift),
                     static_cast<float>(z)};
            mesh.vertices.push_back(v);
        }
    }
    stitchRing(mesh, segments);
    finish(m);
    return m;
}

ModelData puffModel(std::string name, bool smooth) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    m.materials[0].roughness = 1.0f;
    ModelMesh& mesh = m.meshes[0];
    // An icosahedron split once: 80 faces, round enough at a puff's size and still chunky.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    // Three crossed golden rectangles give the twelve corners. They are normalized below, so the
    // finished puff has radius 1 and a caller's scale is its radius.
    const glm::vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                   {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                   {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    static constexpr int FACES[20][3] = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    const glm::vec3 white(1.0f);
    for (const auto& f : FACES) {
        const glm::vec3 a = glm::normalize(corners[f[0]]), b = glm::normalize(corners[f[1]]),
                        c = glm::normalize(corners[f[2]]);
        // Midpoints are pushed out to the sphere as well; left on the flat face, the split would
        // add triangles but no roundness.
        const glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c),
                        ca = glm::normalize(c + a);
        for (const auto& [p, q, r] : {std::array{a, ab, ca}, std::array{ab, b, bc},
                                      std::array{ca, bc, c}, std::array{ab, bc, ca}})
            triangle(mesh, p, q, r, white, white, white);
    }
    // On a unit sphere about the origin a vertex's position is also its normal, so this replaces
    // the flat normals and hides the facets.
    if (smooth)
        for (ModelVertex& v : mesh.vertices) v.normal = glm::normalize(v.pos);
    finish(m);
    return m;
}

// Copies just the glowing surfaces, in the source's own space, so the result can be drawn with the
// source's transform. Moving each vertex out along its normal by `push` keeps the copy from lying
// exactly in the surface it covers.
ModelData glowPartsModel(const ModelData& source, std::string name, float push) {
    ModelData m = single(std::move(name), glm::vec3(1.0f), false);
    ModelMesh& out = m.meshes[0];
    for (const ModelMesh& mesh : source.meshes)
        for (const ModelPrimitive& prim : mesh.primitives) {
            const auto mat = static_cast<std::size_t>(prim.material);
            // A negative material number turns into a huge unsigned one, so this one test also
            // skips primitives without a material.
            if (mat >= source.materials.size() || source.materials[mat].kind != MaterialKind::Glow)
                continue;
            for (std::uint32_t i = 0; i < prim.indexCount; ++i) {
                const std::uint32_t k = mesh.indices[prim.firstIndex + i];
                if (k >= mesh.vertices.size()) continue;
                ModelVertex v = mesh.vertices[k];
                v.pos += v.normal * push;
                // The new index is taken before the vertex is added, so it names that vertex.
                // Shared vertices are copied once for each use.
                out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(v);
            }
        }
    finish(m);
    return m;
}

ModelData seasonalTreeModel(const ModelData& source, std::string name, int season, int variant) {
    ModelData m = source;
    m.name = std::move(name);
    const auto srgbHex = [](glm::vec3 c) {
        std::uint32_t hex = 0;
        for (int i = 0; i < 3; ++i) {
            const float v = std::pow(std::clamp(c[i], 0.0f, 1.0f), 1.0f / 2.2f);
            // Red goes into the top byte, then green, then blue: shifts of 16, 8 and 0.
            hex |= static_cast<std::uint32_t>(std::lround(v * 255.0f)) << (16 - 8 * i);
        }
        return hex;
    };
    const bool bare = season == 3 && variant == BARE_VARIANT;
    for (ModelMesh& mesh : m.meshes) {
        std::vector<bool> leaf(mesh.vertices.size(), false);
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            ModelVertex& v = mesh.vertices[i];
            const std::uint32_t hex = srgbHex(v.color);
            const float hi = std::max({v.color.r, v.color.g, v.color.b});
            const float lo = std::min({v.color.r, v.color.g, v.color.b});
            // Greys and whites (birch bark, snow) pass the foliage test but are no leaves.
            if (!isFoliageColor(hex) || hi <= 0.0f || (hi - lo) / hi < 0.25f) continue;
            // Marked from the source colour before tinting, so the bare pass does not depend on
            // what the tint turns it into.
            leaf[i] = true;
            v.color = linearOf(tintFoliageVariant(hex, season, variant));
        }
        if (!bare) continue;
        // Bare: keep the triangles with any part that is not a leaf.
        std::vector<std::uint32_t> kept;
        kept.reserve(mesh.indices.size());
        for (ModelPrimitive& prim : mesh.primitives) {
            const auto first = static_cast<std::uint32_t>(kept.size());
            // Writing the test as t + 2 keeps it right for an empty primitive, where indexCount -
            // 2 would wrap around.
            for (std::uint32_t t = 0; t + 2 < prim.indexCount; t += 3) {
                const std::uint32_t* tri = &mesh.indices[prim.firstIndex + t];
                if (leaf[tri[0]] && leaf[tri[1]] && leaf[tri[2]]) continue;
                kept.insert(kept.end(), tri, tri + 3);
            }
            // The old firstIndex is needed until the loop above is done, as it still points into
            // the old list. If the first primitive shrinks from 30 indices to 18, the second now
            // starts at 18.
            prim.firstIndex = first;
            prim.indexCount = static_cast<std::uint32_t>(kept.size()) - first;
        }
        // Only the indices shrink. Dropped leaves' vertices stay in the mesh, and the bounds
        // remain those of the leafy tree.
        mesh.indices = std::move(kept);
    }
    return m;
}

} // namespace bramble
