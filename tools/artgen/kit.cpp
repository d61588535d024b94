/*
 * Turns simple shapes into flat-shaded triangles in one mesh. Shape methods work out corner points
 * in local space and hand them, wound counter-clockwise as seen from outside, to poly, directly or
 * through tri and quad. poly applies the current transform, drops faces without area and appends
 * the rest under the current colour, joint and material, which with restores after each nested
 * call. A face counter that is never reset varies the brightness, so the order of calls affects
 * the colours.
 */
#include "kit.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace artgen {

namespace {
constexpr float kPi = 3.14159265358979f;
}

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(Rgb c, float k) {
    if (k >= 1) return mix(c, Rgb{1, 1, 1}, std::min(1.0f, k - 1));
    return {c.r * k, c.g * k, c.b * k};
}

const char* materialName(int m) {
    switch (m) {
    case Glow:
        return "glow";
    case Water:
        return "water";
    default:
        return "matte";
    }
}

size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& list : indices) n += list.size() / 3;
    return n;
}

glm::mat4 rotX(float deg) {
    return glm::rotate(glm::mat4(1), glm::radians(deg), {1, 0, 0});
}
glm::mat4 rotY(float deg) {
    return glm::rotate(glm::mat4(1), glm::radians(deg), {0, 1, 0});
}
glm::mat4 rotZ(float deg) {
    return glm::rotate(glm::mat4(1), glm::radians(deg), {0, 0, 1});
}
glm::mat4 move(glm::vec3 t) {
    return glm::translate(glm::mat4(1), t);
}
glm::mat4 scaleBy(glm::vec3 s) {
    return glm::scale(glm::mat4(1), s);
}

// The innermost transform acts on the points first: at(offset) around with(rotY(90)) turns a shape
// about its own origin, then moves it. jitter is not saved, so a change made inside f stays in
// force.
void Kit::with(const glm::mat4& m, const std::function<void()>& f) {
    const glm::mat4 saved = xf_;
    const Rgb c = color;
    const int j = joint, mat = material;
    xf_ = xf_ * m;
    f();
    xf_ = saved;
    color = c;
    joint = j;
    material = mat;
}

void Kit::at(glm::vec3 offset, const std::function<void()>& f) {
    with(move(offset), f);
}

// The second run has a negative determinant, which poly answers by reversing the winding. The
// halves can differ slightly in brightness because the face counter runs on.
void Kit::mirrorX(const std::function<void()>& f) {
    with(glm::mat4(1), f);
    with(scaleBy({-1, 1, 1}), f);
}

Rgb Kit::faceColor() {
    // A small deterministic brightness wobble per face.
    uint32_t h = ++faceCounter_ * 2654435761u;
    h ^= h >> 15;
    // Ten bits map 0..1023 onto -1..1. For the first face they are 479, so t = -0.064 and, with
    // jitter 0.035, k = 0.998.
    const float t = ((h & 1023) / 1023.0f) * 2 - 1;
    const float k = 1 + t * jitter;
    return {std::clamp(color.r * k, 0.0f, 1.0f), std::clamp(color.g * k, 0.0f, 1.0f),
            std::clamp(color.b * k, 0.0f, 1.0f)};
}

void Kit::poly(const std::vector<glm::vec3>& pts) {
    if (pts.size() < 3) return;
    std::vector<glm::vec3> p;
    p.reserve(pts.size());
    for (const auto& q : pts) p.push_back(glm::vec3(xf_ * glm::vec4(q, 1)));
    // A mirroring transform would turn the outline clockwise; reversing the points keeps the face
    // and its normal pointing outwards.
    if (glm::determinant(glm::mat3(xf_)) < 0) std::reverse(p.begin(), p.end());
    glm::vec3 n(0);
    // The sum is twice the polygon's area in length. Using transformed points keeps the normal
    // right even under uneven scaling.
    for (size_t i = 1; i + 1 < p.size(); ++i) n += glm::cross(p[i] - p[0], p[i + 1] - p[0]);
    const float len = glm::length(n);
    // Collapsed faces stop here, before the division and before faceColor uses up a number. A
    // bevelBox with bevel 0 relies on this to lose its chamfers.
    if (len < 1e-9f) return;
    n /= len;
    const Rgb c = faceColor();
    const uint32_t first = static_cast<uint32_t>(mesh.verts.size());
    // The joint is stored in one byte, so it must stay within 0 to 255.
    for (const auto& q : p) mesh.verts.push_back({q, n, c, static_cast<uint8_t>(joint)});
    auto& idx = mesh.indices[material];
    for (uint32_t i = 1; i + 1 < p.size(); ++i) {
        idx.push_back(first);
        idx.push_back(first + i);
        idx.push_back(first + i + 1);
    }
}

void Kit::tri(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    poly({a, b, c});
}
void Kit::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    poly({a, b, c, d});
}

// A size of 0 on one axis leaves just two opposite faces, since poly drops the four without area.
void Kit::box(glm::vec3 c, glm::vec3 s) {
    const glm::vec3 h = s * 0.5f;
    auto P = [&](float x, float y, float z) { return c + glm::vec3(x * h.x, y * h.y, z * h.z); };
    quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));     // +z
    quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1)); // -z
    quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));     // +x
    quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1)); // -x
    quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));     // +y
    quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1)); // -y
}

void Kit::bevelBox(glm::vec3 c, glm::vec3 s, float b) {
    const glm::vec3 h = s * 0.5f;
    // Keeps the main faces from shrinking away: with a smallest half size of 0.1, a bevel of 0.3
    // is cut to 0.09.
    b = std::min({b, h.x * 0.9f, h.y * 0.9f, h.z * 0.9f});
    // Corner points: the box shrunk by b on two axes for each face, plus the chamfer faces.
    auto P = [&](float x, float y, float z) { return c + glm::vec3(x, y, z); };
    const float X = h.x, Y = h.y, Z = h.z, x = h.x - b, y = h.y - b, z = h.z - b;
    // Six main faces.
    quad(P(-x, -y, Z), P(x, -y, Z), P(x, y, Z), P(-x, y, Z));
    quad(P(x, -y, -Z), P(-x, -y, -Z), P(-x, y, -Z), P(x, y, -Z));
    quad(P(X, -y, z), P(X, -y, -z), P(X, y, -z), P(X, y, z));
    quad(P(-X, -y, -z), P(-X, -y, z), P(-X, y, z), P(-X, y, -z));
    quad(P(-x, Y, z), P(x, Y, z), P(x, Y, -z), P(-x, Y, -z));
    quad(P(-x, -Y, -z), P(x, -Y, -z), P(x, -Y, z), P(-x, -Y, z));
    // Twelve edge chamfers.
    for (int sy : {-1, 1})
        for (int sz : {-1, 1}) { // edges along x
            glm::vec3 a = P(-x, sy * Y, sz * z), bb = P(x, sy * Y, sz * z);
            glm::vec3 cc = P(x, sy * y, sz * Z), d = P(-x, sy * y, sz * Z);
            // Flipping one sign mirrors the points and reverses their winding, so the product of
            // the signs picks the order that faces outwards. The other edges and the corners work
            // alike.
            if (sy * sz > 0)
                quad(a, d, cc, bb);
            else
                quad(a, bb, cc, d);
        }
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) { // edges along y
            glm::vec3 a = P(sx * X, -y, sz * z), bb = P(sx * X, y, sz * z);
            glm::vec3 cc = P(sx * x, y, sz * Z), d = P(sx * x, -y, sz * Z);
            if (sx * sz > 0)
                quad(a, bb, cc, d);
            else
                quad(a, d, cc, bb);
        }
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) { // edges along z
            glm::vec3 a = P(sx * X, sy * y, -z), bb = P(sx * X, sy * y, z);
            glm::vec3 cc = P(sx * x, sy * Y, z), d = P(sx * x, sy * Y, -z);
            if (sx * sy > 0)
                quad(a, d, cc, bb);
            else
                quad(a, bb, cc, d);
        }
    // Eight corner triangles.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1}) {
                glm::vec3 a = P(sx * X, sy * y, sz * z), bb = P(sx * x, sy * Y, sz * z),
                          cc = P(sx * x, sy * y, sz * Z);
                if (sx * sy * sz > 0)
                    tri(a, bb, cc);
                else
                    tri(a, cc, bb);
            }
}

// turn is in radians, unlike the angle of rotY. With 4 sides and turn 0 the corners sit on the x
// and z axes; pi / 4 lines the walls up with them instead.
void Kit::cylinder(glm::vec3 base, float r0, float r1, float h, int sides, float turn, bool caps) {
    sides = std::max(3, sides);
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * kPi * i / sides;
        // The minus makes the ring run counter-clockwise seen from above, so the top cap can use
        // it as it is while the bottom cap needs it reversed.
        const glm::vec3 d(std::cos(a), 0, -std::sin(a));
        bottom.push_back(base + d * r0);
        top.push_back(base + d * r1 + glm::vec3(0, h, 0));
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // A ring of radius zero is a single point, so each wall becomes a triangle and that end
        // gets no cap.
        if (r1 <= 1e-6f)
            tri(bottom[i], bottom[j], top[i]);
        else if (r0 <= 1e-6f)
            tri(bottom[i], top[j], top[i]);
        else
            quad(bottom[i], bottom[j], top[j], top[i]);
    }
    if (caps) {
        if (r1 > 1e-6f) poly(top);
        if (r0 > 1e-6f) poly(std::vector<glm::vec3>(bottom.rbegin(), bottom.rend()));
    }
}

void Kit::tube(glm::vec3 a, glm::vec3 b, float r0, float r1, int sides) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-6f) return;
    const glm::vec3 up = d / len;
    // The helper must not be nearly parallel to the tube, or the cross product would be too short
    // to normalise reliably.
    glm::vec3 ref = std::abs(up.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(ref, up));
    // In this order x, up and z form a right-handed frame, so the matrix does not mirror and the
    // winding stays.
    const glm::vec3 z = glm::cross(x, up);
    glm::mat4 m(1);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(up, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(a, 1);
    with(m, [&] { cylinder({0, 0, 0}, r0, r1, len, sides); });
}

void Kit::sphere(glm::vec3 c, glm::vec3 r, int detail) {
    // Latitude/longitude sphere with few bands: reads as chunky low-poly.
    const int bands = 2 + detail * 2, seg = 4 + detail * 3;
    for (int i = 0; i < bands; ++i) {
        const float t0 = kPi * i / bands, t1 = kPi * (i + 1) / bands;
        for (int j = 0; j < seg; ++j) {
            const float p0 = 2 * kPi * j / seg, p1 = 2 * kPi * (j + 1) / seg;
            auto P = [&](float t, float p) {
                return c + glm::vec3(std::sin(t) * std::cos(p) * r.x, std::cos(t) * r.y,
                                     -std::sin(t) * std::sin(p) * r.z);
            };
            if (i == 0)
                tri(P(t0, p0), P(t1, p0), P(t1, p1));
            else if (i == bands - 1)
                tri(P(t0, p0), P(t1, p0), P(t0, p1));
            else
                quad(P(t0, p0), P(t1, p0), P(t1, p1), P(t0, p1));
        }
    }
}

// The outline must run counter-clockwise seen from +z. The front fans out from its first point and
// the back from its last, which matters when it is not convex.
void Kit::prism(const std::vector<glm::vec2>& o, float depth) {
    const float hz = depth * 0.5f;
    std::vector<glm::vec3> front, back;
    for (const auto& p : o) front.push_back({p.x, p.y, hz});
    for (auto it = o.rbegin(); it != o.rend(); ++it) back.push_back({it->x, it->y, -hz});
    poly(front);
    poly(back);
    for (size_t i = 0; i < o.size(); ++i) {
        const auto& a = o[i];
        const auto& b = o[(i + 1) % o.size()];
        quad({a.x, a.y, hz}, {a.x, a.y, -hz}, {b.x, b.y, -hz}, {b.x, b.y, hz});
    }
}

void Kit::gableRoof(glm::vec3 base, float w, float d, float h, float t) {
    const float hw = w * 0.5f, hd = d * 0.5f;
    auto P = [&](float x, float y, float z) { return base + glm::vec3(x, y, z); };
    // Two sloped slabs of thickness t, plus gable triangles closing the ends underneath.
    for (int s : {-1, 1}) {
        glm::vec3 e0 = P(s * hw, 0, hd), e1 = P(s * hw, 0, -hd), r0 = P(0, h, hd),
                  r1 = P(0, h, -hd);
        // Thickness is measured straight down, not across the slope: with h = 1.5 and t = 0.12 the
        // ridge spans 1.38 to 1.5.
        const glm::vec3 dn(0, -t, 0);
        // Negating x through s mirrors the points but not the transform, so poly will not correct
        // the winding and each side lists its own order.
        if (s > 0) {
            quad(e0, e1, r1, r0);
            quad(e1 + dn, e0 + dn, r0 + dn, r1 + dn);
            quad(e0 + dn, e1 + dn, e1, e0);
            quad(r0 + dn, e0 + dn, e0, r0);
            quad(e1 + dn, r1 + dn, r1, e1);
        } else {
            quad(e1, e0, r0, r1);
            quad(e0 + dn, e1 + dn, r1 + dn, r0 + dn);
            quad(e1 + dn, e0 + dn, e0, e1);
            quad(e0 + dn, r0 + dn, r0, e0);
            quad(r1 + dn, e1 + dn, e1, r1);
        }
    }
}

void Kit::pyramid(glm::vec3 base, float w, float d, float h) {
    const float hw = w * 0.5f, hd = d * 0.5f;
    const glm::vec3 a = base + glm::vec3(-hw, 0, hd), b = base + glm::vec3(hw, 0, hd),
                    c = base + glm::vec3(hw, 0, -hd), e = base + glm::vec3(-hw, 0, -hd),
                    top = base + glm::vec3(0, h, 0);
    tri(a, b, top);
    tri(b, c, top);
    tri(c, e, top);
    tri(e, a, top);
    // Listed backwards so the underside faces down.
    quad(e, c, b, a);
}

} // namespace artgen
