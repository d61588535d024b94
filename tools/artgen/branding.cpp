// Window and launcher art: the app icon (256, 128 and 32 px, and a Windows .ico), the wordmark,
// and the main menu and loading splash backgrounds: a warm valley with fields, a cottage and
// trees, all painted by code.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "canvas.hpp"
#include "palette.hpp"
#include "registry.hpp"

namespace artgen {

namespace {

using V = glm::vec2;

// Smoothstep from 0 at a to 1 at b, held flat outside that range. a and b must differ, since their
// difference is the divisor.
float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// ---- App icon: a rounded badge with a cottage on a green hill under a warm sky. -------------

void drawAppIcon(Canvas& c) {
    // P maps fractions of the canvas to pixels, and stroke weights scale by s as well, so the
    // drawing keeps its proportions at any size.
    const float s = static_cast<float>(c.width());
    auto P = [s](float x, float y) { return V(x * s, y * s); };
    c.roundRect(P(0.03f, 0.03f), P(0.97f, 0.97f), s * 0.2f, [s](V p) {
        return lerp(rgba(0x8EC8EE), rgba(0xFFE0A8), std::clamp(p.y / s * 1.4f - 0.1f, 0.0f, 1.0f));
    });
    // The larger, deeper disc goes first and remains visible as a halo around the paler one.
    c.circle(P(0.72f, 0.3f), s * 0.12f, rgba(0xFFD27A));
    c.circle(P(0.72f, 0.3f), s * 0.09f, rgba(0xFFE9A8));
    // The hill fills the badge below its crest.
    const V lo = P(0.03f, 0.03f), hi = P(0.97f, 0.97f);
    const float radius = s * 0.2f;
    c.fillShape(
        P(0.0f, 0.4f), P(1.0f, 1.0f),
        [&](V q) {
            // Rounded rectangle test: q is clamped to the badge shrunk by the radius, and the
            // distance to that point must not exceed the radius. This cuts the hill to the badge's
            // rounded lower corners.
            const V inner = glm::clamp(q, lo + V(radius), hi - V(radius));
            // y grows downwards, so the crest rises from 0.62 at the sides to 0.54 in the middle.
            const float crest = s * (0.62f - 0.08f * std::sin(3.14159f * q.x / s));
            return glm::length(q - inner) <= radius && q.x >= lo.x && q.x <= hi.x && q.y <= hi.y &&
                   q.y >= crest;
        },
        [](V) { return rgba(0x6DB552); });
    // Field rows.
    for (int i = 0; i < 4; ++i) {
        // The rows get shorter towards the bottom, from 0.36 of the width for i = 0 to 0.27 for i
        // = 3.
        const float y = 0.74f + i * 0.05f;
        c.stroke({P(0.14f + i * 0.02f, y), P(0.5f - i * 0.01f, y + 0.01f)}, s * 0.018f,
                 rgba(0x4F8F3A));
    }
    // Tree.
    c.polygon({P(0.76f, 0.64f), P(0.8f, 0.64f), P(0.79f, 0.5f), P(0.77f, 0.5f)}, rgba(0x8A5A3A));
    c.circle(P(0.78f, 0.44f), s * 0.1f, rgba(0x3F8A3E));
    c.circle(P(0.75f, 0.41f), s * 0.06f, rgba(0x5DAA4A));
    // Cottage.
    const Rgba line = rgba(pal::outline);
    // The parts are painted back to front: the roof's eaves at 0.49 cover the wall top at 0.47,
    // and door and window go over the wall.
    const std::vector<V> walls = {P(0.3f, 0.66f), P(0.3f, 0.47f), P(0.62f, 0.47f), P(0.62f, 0.66f)};
    c.outlined(walls, rgba(0xF3E3C3), line, s * 0.02f);
    const std::vector<V> roof = {P(0.25f, 0.49f), P(0.46f, 0.3f), P(0.67f, 0.49f)};
    c.outlined(roof, rgba(0xC9553F), line, s * 0.02f);
    c.outlined({P(0.42f, 0.66f), P(0.42f, 0.55f), P(0.5f, 0.55f), P(0.5f, 0.66f)}, rgba(0x9A5B34),
               line, s * 0.015f);
    c.outlined({P(0.53f, 0.59f), P(0.53f, 0.52f), P(0.59f, 0.52f), P(0.59f, 0.59f)}, rgba(0xFFD27A),
               line, s * 0.012f);
    // The chimney's foot slants with the roof and sits slightly below its slope, so no sky shows
    // between them.
    c.outlined({P(0.53f, 0.38f), P(0.53f, 0.3f), P(0.58f, 0.3f), P(0.58f, 0.43f)}, rgba(0x7D7468),
               line, s * 0.012f);
    // The frame comes last, to cover the outer edges of both sky and hill.
    c.stroke(roundRectPoints(P(0.03f, 0.03f), P(0.97f, 0.97f), s * 0.2f), s * 0.025f, line, true);
}

Canvas appIcon(int size) {
    // Draws at four times the size and averages down for smooth edges; a 256 px icon starts as
    // 1024 px. Each size is drawn afresh instead of being shrunk from a larger icon.
    Canvas big(size * 4, size * 4);
    drawAppIcon(big);
    return big.downsample(4);
}

// ---- Wordmark: rounded stroke letters, cream with a brown outline and a soft shadow. --------

using Stroke = std::vector<V>;
// width is how far the pen advances, without the gap between letters, and each stroke is one
// polyline in glyph units.
struct Glyph {
    float width;
    std::vector<Stroke> strokes;
};

// Gives n + 1 points including both ends, so n must be at least 1. Angles are in degrees with y
// up: 90 to -90 bulges to the right, as in the bowls of the "B".
Stroke arc(V c, float r, float a0, float a1, int n = 12) {
    Stroke s;
    for (int i = 0; i <= n; ++i) {
        const float a = glm::radians(a0 + (a1 - a0) * i / n);
        s.push_back(c + V(std::cos(a), std::sin(a)) * r);
    }
    return s;
}

// a is taken by value, so the caller's stroke is unchanged. The last point of a and the first of b
// become linked by a straight segment.
Stroke join(Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Glyph coordinates: x right, y up from the baseline; x-height 6, cap height 9.5.
const std::map<char, Glyph>& glyphs() {
    // Built once, on the first call. Just the letters of the wordmark are present, and the lookups
    // use at(), which throws for any other character, so new text needs new glyphs first.
    static const std::map<char, Glyph> g = {
        {'B',
         {6.2f,
          {{{0, 0}, {0, 9.5f}},
           join(join({{0, 9.5f}, {2.8f, 9.5f}}, arc({2.8f, 7.3f}, 2.2f, 90, -90)), {{0, 5.1f}}),
           join(join({{0, 5.1f}, {3.2f, 5.1f}}, arc({3.2f, 2.55f}, 2.55f, 90, -90)), {{0, 0}})}}},
        {'r', {4.2f, {{{0, 0}, {0, 6}}, arc({3.4f, 2.6f}, 3.4f, 180, 95)}}},
        {'a', {6.0f, {arc({2.7f, 3.0f}, 2.9f, 0, 360, 20), {{5.6f, 0}, {5.6f, 6}}}}},
        {'m',
         {8.4f,
          {{{0, 0}, {0, 6}},
           join(join({{0, 0}}, arc({1.85f, 4.1f}, 1.85f, 180, 0, 8)), {{3.7f, 0}}),
           join(join({{3.7f, 0}}, arc({5.55f, 4.1f}, 1.85f, 180, 0, 8)), {{7.4f, 0}})}}},
        {'b', {6.0f, {{{0, 0}, {0, 9.5f}}, arc({2.9f, 3.0f}, 2.9f, 0, 360, 20)}}},
        {'l', {1.6f, {{{0, 0}, {0, 9.5f}}}}},
        {'e', {6.0f, {join({{0.1f, 3.0f}, {5.8f, 3.0f}}, arc({2.95f, 3.0f}, 2.9f, 0, 315, 16))}}},
        {'c', {5.6f, {arc({3.0f, 3.0f}, 3.0f, 40, 320, 16)}}},
        {'o', {6.4f, {arc({3.1f, 3.0f}, 3.0f, 0, 360, 20)}}},
        {'f',
         {4.4f,
          {join({{1.3f, 0}, {1.3f, 7.4f}}, arc({3.3f, 7.4f}, 2.0f, 180, 60, 8)),
           {{0, 5.8f}, {3.6f, 5.8f}}}}},
        {'t',
         {4.2f,
          {join({{1.3f, 8.6f}, {1.3f, 1.6f}}, arc({2.9f, 1.6f}, 1.6f, 180, 300, 8)),
           {{0, 5.8f}, {3.6f, 5.8f}}}}},
    };
    return g;
}

// Lays out `text` with its baseline at `origin` (pixels), `unit` pixels per glyph unit.
void drawWord(Canvas& c, const std::string& text, V origin, float unit, Rgba fill, Rgba outline,
              float weight) {
    // All strokes are collected before painting, so that shadows, outlines and fills can go down
    // as three layers over the whole word. Painting letter by letter would let one letter's
    // outline cover its neighbour's fill.
    std::vector<std::vector<V>> paths;
    float x = 0;
    for (char ch : text) {
        const Glyph& g = glyphs().at(ch);
        for (const auto& s : g.strokes) {
            std::vector<V> p;
            // Glyph y points up and canvas y points down, hence the minus. At unit = 14 a cap
            // height of 9.5 ends 133 px above the baseline.
            for (const V& q : s) p.push_back(origin + V((x + q.x) * unit, -q.y * unit));
            paths.push_back(p);
        }
        x += g.width + 1.5f;
    }
    const V shadow(unit * 0.35f, unit * 0.45f);
    // p is a copy, so shifting it for the shadow leaves the paths in place for the two passes
    // below.
    for (auto p : paths) {
        for (auto& q : p) q += shadow;
        c.stroke(p, unit * (weight + 1.3f), Rgba{0.2f, 0.12f, 0.05f, 0.35f});
    }
    for (const auto& p : paths) c.stroke(p, unit * (weight + 1.3f), outline);
    for (const auto& p : paths) c.stroke(p, unit * weight, fill);
}

float wordWidth(const std::string& text) {
    // Must use the same 1.5 gap as drawWord, or centring drifts. The gap after the last letter is
    // taken off again, so text must not be empty.
    float x = 0;
    for (char ch : text) x += glyphs().at(ch).width + 1.5f;
    return x - 1.5f;
}

void drawLogo(Canvas& c, V center, float unit) {
    const std::string word = "Bramblecroft";
    // The word measures 79.7 units, which is about 1116 px at unit = 14 and fits the 1200 px
    // wordmark canvas.
    const float w = wordWidth(word) * unit;
    const V origin(center.x - w / 2, center.y + 4.0f * unit);
    drawWord(c, word, origin, unit, rgba(0xFFE7A8), rgba(pal::outline), 1.7f);
    // A sprig of leaves and a berry over the "o".
    const V sprig = origin + V(w * 0.86f, -9.6f * unit);
    const Rgba line = rgba(pal::outline);
    for (int s : {-1, 1}) {
        const V tip = sprig + V(s * 2.2f * unit, -1.6f * unit);
        const V mid = (sprig + tip) * 0.5f;
        // n is perpendicular to the leaf and 0.35 of its length. The outline runs from base to one
        // side, tip and other side, which keeps it from crossing itself.
        const V n = V(-(tip - sprig).y, (tip - sprig).x) * 0.35f;
        c.outlined({sprig, mid + n, tip, mid - n}, rgba(0x6DB552), line, unit * 0.35f);
    }
    c.outlinedEllipse(sprig + V(0, 0.4f * unit), V(0.9f * unit), rgba(0xC8324A), line,
                      unit * 0.35f);
}

// ---- Backgrounds: a valley scene computed per pixel, then a few painted objects. ------------

struct Scene {
    Rgba skyTop, skyLow, sun, far, mid, near, furrow;
};

// Returns the y of a crest for x as a fraction of the width. The weights add up to 1, so it stays
// within base plus or minus amp. Objects standing on a hill must pass the same numbers as the
// pixel loop, or they float or sink.
float hillHeight(float x, float base, float amp, float freq, float phase) {
    return base - amp * (0.6f * std::sin(x * freq + phase) +
                         0.4f * std::sin(x * freq * 2.3f + phase * 1.7f));
}

// base is the foot of the trunk, and up is negative y. The crown reaches about 0.92 h above it.
void tree(Canvas& c, V base, float h, Rgba leaf, Rgba dark) {
    c.polygon({base + V(-h * 0.06f, 0), base + V(h * 0.06f, 0), base + V(h * 0.04f, -h * 0.5f),
               base + V(-h * 0.04f, -h * 0.5f)},
              rgba(0x7A5035));
    c.circle(base + V(0, -h * 0.62f), h * 0.3f, dark);
    c.circle(base + V(-h * 0.1f, -h * 0.7f), h * 0.2f, leaf);
}

// base is the middle of the ground line. Walls take 0.55 w and the roof another 0.45 w, so the
// whole is as tall as it is wide, apart from the chimney.
void cottage(Canvas& c, V base, float w) {
    const float h = w * 0.55f;
    c.polygon({base + V(-w / 2, 0), base + V(w / 2, 0), base + V(w / 2, -h), base + V(-w / 2, -h)},
              rgba(0xF3E3C3));
    c.polygon({base + V(-w * 0.62f, -h + w * 0.04f), base + V(0, -h - w * 0.45f),
               base + V(w * 0.62f, -h + w * 0.04f)},
              rgba(0xC9553F));
    c.polygon({base + V(-w * 0.08f, 0), base + V(w * 0.08f, 0), base + V(w * 0.08f, -h * 0.55f),
               base + V(-w * 0.08f, -h * 0.55f)},
              rgba(0x9A5B34));
    c.polygon({base + V(w * 0.2f, -h * 0.35f), base + V(w * 0.36f, -h * 0.35f),
               base + V(w * 0.36f, -h * 0.7f), base + V(w * 0.2f, -h * 0.7f)},
              rgba(0xFFD27A));
    c.polygon({base + V(w * 0.28f, -h - w * 0.2f), base + V(w * 0.38f, -h - w * 0.13f),
               base + V(w * 0.38f, -h - w * 0.4f), base + V(w * 0.28f, -h - w * 0.4f)},
              rgba(0x7D7468));
}

Canvas scene(int w, int h, const Scene& sc, bool clearLeft) {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const V sun(W * 0.72f, H * 0.3f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            Rgba col = lerp(sc.skyTop, sc.skyLow, smooth(0, H * 0.62f, fy));
            // The glow is 1 at the sun and falls to about 0.37 at 0.18 H, which is 194 px on a
            // 1080 px high canvas.
            const float glow = std::exp(-glm::length(V(fx, fy) - sun) / (H * 0.18f));
            col = lerp(col, sc.sun, glow * 0.7f);
            // Three rolling hill bands, far to near, with soft anti-aliased edges.
            const float hf = hillHeight(fx / W, H * 0.55f, H * 0.05f, 7.0f, 1.0f);
            const float hm = hillHeight(fx / W, H * 0.66f, H * 0.06f, 4.5f, 2.3f);
            const float hn = hillHeight(fx / W, H * 0.8f, H * 0.05f, 3.0f, 4.0f);
            const float mist = 1 - smooth(H * 0.5f, H, fy) * 0.3f;
            // The clamp gives a ramp one pixel high: 0 at half a pixel above the crest, 1 at half
            // a pixel below. The nearer bands are blended later and so cover the farther ones.
            col = lerp(col, lerp(sc.far, sc.skyLow, 0.25f), std::clamp(fy - hf + 0.5f, 0.0f, 1.0f));
            col = lerp(col, sc.mid, std::clamp(fy - hm + 0.5f, 0.0f, 1.0f));
            // Skips the furrow work above the near hill. The ramp below is still 0 at hn - 1, so
            // the test cuts nothing visible.
            if (fy > hn - 1) {
                // Field furrows on the near hill, converging towards the horizon.
                const float depth = (fy - hn) / (H - hn + 1);
                // A stripe pair is 40 px wide at the crest and grows to about 160 px at the bottom
                // edge, fanning out from x = 0.6 W.
                const float stripe = std::sin((fx - W * 0.6f) / (20 + depth * 60) * 3.14159f);
                Rgba field =
                    lerp(sc.near, sc.furrow, stripe > 0.55f && fx > W * 0.42f ? 0.6f : 0.0f);
                col = lerp(col, field, std::clamp(fy - hn + 0.5f, 0.0f, 1.0f));
            }
            (void)mist;
            c.set(x, y, col);
        }
    c.circle(sun, H * 0.06f, lerp(sc.sun, rgba(0xFFFFFF), 0.4f));
    // Clouds.
    const V clouds[] = {{0.18f, 0.16f}, {0.46f, 0.1f}, {0.88f, 0.14f}};
    // Four overlapping ellipses make a cloud, with the second and fourth raised slightly for an
    // uneven top.
    for (const V& cl : clouds)
        for (int i = 0; i < 4; ++i)
            c.ellipse(V(cl.x * W + (i - 1.5f) * H * 0.05f, cl.y * H - (i % 2) * H * 0.015f),
                      V(H * 0.05f, H * 0.03f), Rgba{1, 1, 1, 0.85f});
    // Trees along the middle hill and a cottage on the right.
    const Rgba leaf = rgba(0x5DAA4A), dark = rgba(0x3F8A3E);
    for (int i = 0; i < 14; ++i) {
        const float fx = W * (0.02f + i * 0.073f);
        // Drops the trees with i = 1 and 3, which thins out the left third of the picture.
        if (clearLeft && fx < W * 0.35f && i % 2) continue;
        const float base = hillHeight(fx / W, H * 0.66f, H * 0.06f, 4.5f, 2.3f);
        tree(c, V(fx, base + H * 0.01f), H * (0.08f + 0.03f * (i % 3)), leaf, dark);
    }
    const float cx = W * 0.78f;
    // Uses the near hill's numbers at the cottage's own x, then sinks it by 0.02 H so that no gap
    // shows under the flat base on a slope.
    cottage(c, V(cx, hillHeight(cx / W, H * 0.8f, H * 0.05f, 3.0f, 4.0f) + H * 0.02f), H * 0.16f);
    tree(c, V(W * 0.9f, hillHeight(0.9f, H * 0.8f, H * 0.05f, 3.0f, 4.0f) + H * 0.03f), H * 0.2f,
         leaf, dark);
    return c;
}

} // namespace

std::vector<uint8_t> appIconPng(int size) {
    return appIcon(size).png();
}

void writeBranding(const Sink& sink) {
    // The canvases are named because icoFile takes their addresses, so they have to live until
    // that call is done. The 48 and 16 px sizes go into the .ico alone.
    const Canvas icon256 = appIcon(256), icon128 = appIcon(128), icon48 = appIcon(48),
                 icon32 = appIcon(32), icon16 = appIcon(16);
    sink("branding/icon_app.png", icon256.png());
    sink("branding/icon_app_128.png", icon128.png());
    sink("branding/icon_app_32.png", icon32.png());
    sink("branding/icon.ico", icoFile({&icon16, &icon32, &icon48, &icon256}));

    Canvas logo(1200, 340);
    drawLogo(logo, {600, 170}, 14);
    sink("branding/logo_wordmark.png", logo.png());

    const Scene day{rgba(0x7FB8E6), rgba(0xFFE6B8), rgba(0xFFD890), rgba(0x8FB878),
                    rgba(0x6DB552), rgba(0x8CC65A), rgba(0x7A5235)};
    sink("branding/bg_main_menu.png", scene(1920, 1080, day, true).png());
    const Scene dusk{rgba(0x6A7FC0), rgba(0xFFC68A), rgba(0xFFB070), rgba(0x7A9A7A),
                     rgba(0x5A9A50), rgba(0x7AB050), rgba(0x6A4A30)};
    // Not const, unlike the menu picture, because the logo is painted over the finished scene.
    Canvas splash = scene(1280, 720, dusk, false);
    drawLogo(splash, {640, 300}, 9);
    sink("branding/bg_loading_splash.png", splash.png());
}

} // namespace artgen
