/*
 * Rasterises shapes into a float RGBA buffer with straight (non-premultiplied) alpha, then encodes
 * it as PNG, or as an ICO container holding several PNGs. Filled shapes supply an inside test and
 * a paint callback to fillShape, which turns sample hits into coverage, while stroke derives
 * coverage from distance. Both end in blend, so call order matters: later shapes composite over
 * earlier ones. Downsampling yields a new, smaller canvas and leaves the source untouched.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace artgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// Even-odd test: each edge crossed by a ray going right from q flips the result, so overlapping
// loops cut holes. Comparing with a strict > on both ends counts a shared vertex once and skips
// horizontal edges, which keeps the division from hitting zero.
bool pointInPolygon(const std::vector<glm::vec2>& p, glm::vec2 q) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

float segDist(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment instead of its infinite line. A
    // zero-length segment falls back to the distance from a.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Needs at least one point because of front(); callers return early on an empty list.
void bounds(const std::vector<glm::vec2>& pts, float pad, glm::vec2& lo, glm::vec2& hi) {
    lo = hi = pts.front();
    for (const auto& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    lo -= glm::vec2(pad);
    hi += glm::vec2(pad);
}

// The PNG writer's output callback: ctx is the vector passed by png(), and appending keeps earlier
// chunks if it is called more than once.
void appendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

Rgba rgba(uint32_t v, float a) {
    const Rgb c = hex(v);
    return {c.r, c.g, c.b, a};
}
Rgba rgba(Rgb c, float a) {
    return {c.r, c.g, c.b, a};
}
Rgba lerp(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

// Source-over compositing; off-canvas pixels are ignored. Dividing by outA returns the colour to
// straight alpha. White at alpha 0.5 over opaque black gives outA 1 and grey 0.5; over a fully
// transparent pixel the source colour is kept unchanged.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

// Tests a samples × samples grid per pixel; samples must be positive. With 4, there are 16 points,
// so 8 hits give coverage 0.5. Paint is evaluated once, at the pixel centre, so gradients are not
// supersampled.
void Canvas::fillShape(glm::vec2 lo, glm::vec2 hi, const Inside& inside, const Paint& paint,
                       int samples) {
    // Clipping to the canvas also handles shapes wholly outside it: the start passes the end and
    // the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x))),
              y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)));
    const float inv = 1.0f / samples;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    if (inside({x + (sx + 0.5f) * inv, y + (sy + 0.5f) * inv})) ++hits;
            if (hits) blend(x, y, paint({x + 0.5f, y + 0.5f}), hits * inv * inv);
        }
}

void Canvas::polygon(const std::vector<glm::vec2>& pts, Rgba c) {
    polygon(pts, [c](glm::vec2) { return c; });
}

void Canvas::polygon(const std::vector<glm::vec2>& pts, const Paint& paint) {
    if (pts.size() < 3) return;
    glm::vec2 lo, hi;
    bounds(pts, 1, lo, hi);
    fillShape(
        lo, hi, [&](glm::vec2 q) { return pointInPolygon(pts, q); }, paint);
}

void Canvas::ellipse(glm::vec2 c, glm::vec2 r, Rgba col) {
    fillShape(
        c - r - glm::vec2(1), c + r + glm::vec2(1),
        [&](glm::vec2 q) {
            const glm::vec2 d = (q - c) / r;
            return glm::dot(d, d) <= 1;
        },
        [col](glm::vec2) { return col; });
}

void Canvas::roundRect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba c) {
    roundRect(lo, hi, radius, [c](glm::vec2) { return c; });
}

void Canvas::roundRect(glm::vec2 lo, glm::vec2 hi, float radius, const Paint& paint) {
    fillShape(
        lo - glm::vec2(1), hi + glm::vec2(1),
        [&](glm::vec2 q) {
            // The nearest point of the rectangle shrunk by radius; only in corner areas does the
            // distance test round anything off. With lo (0,0) and radius 3, q (1,1) is 2.83 from
            // (3,3) and inside, while (0.5,0.5) is 3.54 away and outside. The clamp limits stay
            // ordered only while radius is at most half the shorter side.
            const glm::vec2 inner = glm::clamp(q, lo + glm::vec2(radius), hi - glm::vec2(radius));
            return q.x >= lo.x && q.x <= hi.x && q.y >= lo.y && q.y <= hi.y &&
                   glm::length(q - inner) <= radius;
        },
        paint);
}

// Takes the minimum distance over all segments and blends once per pixel, so a translucent line
// does not darken where segments meet. Joins and ends come out round, and a single point draws a
// dot.
void Canvas::stroke(const std::vector<glm::vec2>& pts, float width, Rgba c, bool closed) {
    if (pts.empty()) return;
    glm::vec2 lo, hi;
    bounds(pts, width, lo, hi);
    const float hw = width * 0.5f;
    const size_t n = pts.size();
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x))),
              y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)));
    // Coverage from the distance to the nearest segment: a one-pixel soft edge.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 q(x + 0.5f, y + 0.5f);
            float d = glm::length(q - pts[0]);
            for (size_t i = 0; i + 1 < n; ++i) d = std::min(d, segDist(q, pts[i], pts[i + 1]));
            if (closed && n > 2) d = std::min(d, segDist(q, pts[n - 1], pts[0]));
            // For width 4, hw is 2: distance 1.5 gives full coverage, 2 gives 0.5, and 2.5 gives
            // none.
            const float cov = std::clamp(hw + 0.5f - d, 0.0f, 1.0f);
            if (cov > 0) blend(x, y, c, cov);
        }
}

void Canvas::outlined(const std::vector<glm::vec2>& pts, Rgba fill, Rgba line, float width) {
    // Fill goes first so the line, centred on the edge, covers the fill's border.
    polygon(pts, fill);
    stroke(pts, width, line, true);
}

void Canvas::outlinedEllipse(glm::vec2 c, glm::vec2 r, Rgba fill, Rgba line, float width) {
    ellipse(c, r, fill);
    stroke(ellipsePoints(c, r, 48), width, line, true);
}

Canvas Canvas::downsample(int f) const {
    // Integer division drops leftover pixels: width 10 with f 4 gives 2 columns, and the last two
    // source columns are ignored.
    Canvas out(w_ / f, h_ / f);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            // Average in premultiplied alpha so transparent edges stay clean.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < f; ++sy)
                for (int sx = 0; sx < f; ++sx) {
                    const Rgba p = get(x * f + sx, y * f + sy);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            const float n = static_cast<float>(f * f);
            // Colour is divided by summed alpha, but alpha by the sample count. One opaque red
            // pixel among four gives pure red at alpha 0.25.
            out.set(x, y, a > 0 ? Rgba{r / a, g / a, b / a, a / n} : Rgba{0, 0, 0, 0});
        }
    return out;
}

std::vector<uint8_t> Canvas::png() const {
    std::vector<uint8_t> raw(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        const float v[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < 4; ++c)
            raw[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(v[c], 0.0f, 1.0f) * 255));
    }
    std::vector<uint8_t> out;
    stbi_write_png_to_func(appendBytes, &out, w_, h_, 4, raw.data(), w_ * 4);
    return out;
}

// The end point is not repeated, so callers must close the outline themselves, as outlinedEllipse
// does.
std::vector<glm::vec2> ellipsePoints(glm::vec2 c, glm::vec2 r, int segments, float startDeg) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::radians(startDeg) + 2 * kPi * i / segments;
        pts.push_back(c + glm::vec2(std::cos(a) * r.x, std::sin(a) * r.y));
    }
    return pts;
}

std::vector<glm::vec2> roundRectPoints(glm::vec2 lo, glm::vec2 hi, float radius) {
    std::vector<glm::vec2> pts;
    // Corner order must match the quarter turn k in the angle below. Each arc starts at the angle
    // where the previous one ended, so joining them forms the straight sides.
    const glm::vec2 corners[4] = {{hi.x - radius, hi.y - radius},
                                  {lo.x + radius, hi.y - radius},
                                  {lo.x + radius, lo.y + radius},
                                  {hi.x - radius, lo.y + radius}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 6; ++i) {
            const float a = kPi * 0.5f * (k + i / 6.0f);
            pts.push_back(corners[k] + glm::vec2(std::cos(a), std::sin(a)) * radius);
        }
    return pts;
}

// Layout is a 6-byte header, one 16-byte entry per image, then the PNG data. With two images the
// first PNG starts at byte 38.
std::vector<uint8_t> icoFile(const std::vector<const Canvas*>& images) {
    std::vector<uint8_t> out;
    // Both writers emit the low byte first, as ICO requires, whatever the host's byte order.
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<std::vector<uint8_t>> pngs;
    // Encoded up front because the directory entries need each PNG's size before any image data is
    // written.
    for (const Canvas* c : images) pngs.push_back(c->png());
    u16(0);
    u16(1);
    u16(static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int w = images[i]->width(), h = images[i]->height();
        // The size field is one byte, and ICO reads 0 as 256.
        out.push_back(static_cast<uint8_t>(w >= 256 ? 0 : w));
        out.push_back(static_cast<uint8_t>(h >= 256 ? 0 : h));
        out.push_back(0);
        out.push_back(0);
        u16(1);
        u16(32);
        u32(static_cast<uint32_t>(pngs[i].size()));
        u32(offset);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    // Must follow the order of the entries, since their offsets were accumulated in that order.
    for (const auto& p : pngs) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace artgen
