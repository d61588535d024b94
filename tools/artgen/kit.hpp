// The modelling kit of the art generator: a triangle soup with flat normals and vertex colours,
// built from a handful of low-poly shapes under a transform stack.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace artgen {

// A colour in sRGB, components 0 to 1 (the writer converts to linear for glTF).
struct Rgb {
    float r = 1, g = 1, b = 1;
};
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, float t);
Rgb shade(Rgb c, float k); // k > 1 lightens towards white, k < 1 darkens

// Materials every model may use; the writer emits one primitive per material in use.
enum Material : int { Matte = 0, Glow = 1, Water = 2, MaterialCount = 3 };
const char* materialName(int m);

struct Vertex {
    glm::vec3 pos;
    glm::vec3 normal;
    Rgb color;
    uint8_t joint = 0;
};

struct Mesh {
    std::vector<Vertex> verts;
    std::vector<uint32_t> indices[MaterialCount];
    size_t triangleCount() const;
};

// Builds meshes: every shape is emitted in the current transform, colour, joint and material.
class Kit {
  public:
    Mesh mesh;
    Rgb color;
    int joint = 0;
    int material = Matte;
    float jitter = 0.035f; // per-face brightness variation, keeps flat faces lively

    // Runs f with the transform multiplied by m (then restores it; colour, joint and material
    // are restored too).
    void with(const glm::mat4& m, const std::function<void()>& f);
    void at(glm::vec3 offset, const std::function<void()>& f);
    // Runs f twice: as is and mirrored across x = 0.
    void mirrorX(const std::function<void()>& f);
    const glm::mat4& transform() const { return xf_; }

    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    // A convex polygon, counter-clockwise seen from the front.
    void poly(const std::vector<glm::vec3>& pts);

    void box(glm::vec3 center, glm::vec3 size);
    // A box standing on its base centre.
    void block(glm::vec3 base, glm::vec3 size) { box(base + glm::vec3(0, size.y * 0.5f, 0), size); }
    // A box whose edges are cut off by `bevel` (metres).
    void bevelBox(glm::vec3 center, glm::vec3 size, float bevel);
    // Frustum along +y from base: radius r0 at the bottom, r1 at the top (0 makes a cone).
    void cylinder(glm::vec3 base, float r0, float r1, float h, int sides, float turn = 0,
                  bool caps = true);
    // The same between two arbitrary points.
    void tube(glm::vec3 a, glm::vec3 b, float r0, float r1, int sides);
    // Low-subdivision ellipsoid (detail 0: octahedron-like 8 faces ... 2: about 128 faces).
    void sphere(glm::vec3 center, glm::vec3 radii, int detail = 1);
    // Extrudes a convex or star-shaped outline in the x/y plane along z, centred on z = 0.
    void prism(const std::vector<glm::vec2>& outline, float depth);
    // A gable roof over a rectangle: ridge along z, eaves at y = 0, ridge at height h.
    void gableRoof(glm::vec3 base, float w, float d, float h, float thick = 0.12f);
    // A four-sided hipped/pyramid roof.
    void pyramid(glm::vec3 base, float w, float d, float h);

  private:
    glm::mat4 xf_{1.0f};
    uint32_t faceCounter_ = 0;
    Rgb faceColor();
};

glm::mat4 rotX(float deg);
glm::mat4 rotY(float deg);
glm::mat4 rotZ(float deg);
glm::mat4 move(glm::vec3 t);
glm::mat4 scaleBy(glm::vec3 s);

} // namespace artgen
