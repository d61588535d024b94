// Day and night lighting. Only numbers here; the renderer applies them.
#include "game/base/lighting.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {
Rgb lerp(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}
} // namespace

Rgb rgbOf(unsigned hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

double daylightFactor(double h) {
    if (h >= 6.5 && h <= 20) return 1;
    // Dusk fades over two hours, so 21:00 gives 0.5; the last line mirrors it for dawn, where 5.5
    // gives 0.5.
    if (h > 20 && h < 22) return 1 - (h - 20) / 2;
    if (h >= 22 || h < 4.5) return 0;
    return (h - 4.5) / 2;
}

Lighting computeLighting(double h, bool drySpell) {
    constexpr double PI = std::numbers::pi;
    Lighting L;
    const double d = daylightFactor(h);
    L.daylight = d;
    L.softDay = std::max(0.0, std::sin((h - 6) / 12 * PI));
    // The factor 1.35 brings this to 0 before softDay peaks, once softDay passes about 0.74.
    L.nightFactor = std::clamp(1 - 1.35 * L.softDay, 0.0, 1.0);
    L.houseGlows = L.nightFactor > 0.03;
    L.fireflies = 1 - 1.35 * L.softDay > 0.15;
    L.motes = L.softDay > 0.35;

    // The sun's arc runs from hour 5 to hour 21 and peaks at 13, where s is 1 and the sun stands
    // at height 30.
    const double a = (h - 5) / 16 * PI;
    const double s = std::sin(a);
    const Rgb dusk = rgbOf(0xF6C89A), day = rgbOf(0x9FD3EF), night = rgbOf(0x1F2944);
    // Below the horizon s is negative, so it is negated first: a fractional power of a negative
    // number would be NaN.
    L.sky = s >= 0 ? lerp(dusk, day, s) : lerp(dusk, night, std::pow(-s, 0.75));
    L.sunPos = {28 * std::cos(a), std::max(3.0, 30 * s), 12};

    L.sunIntensity = 0.34 + 1.32 * d;
    L.hemiIntensity = 0.26 + 0.46 * d;
    L.ambientIntensity = 0.22 + 0.26 * d;
    L.envIntensity = 0.12 + 0.16 * d;
    L.exposure = 0.82 + 0.34 * d;

    // Night warms the light: the sun drifts toward a low amber, the sky light toward dusk blue.
    const double n = 1 - d;
    L.sunColor = lerp({1.0, 0.97, 0.92}, {1.0, 0.78, 0.55}, n);
    L.hemiSky = lerp({0.86, 0.93, 1.0}, {0.55, 0.6, 0.9}, n);
    L.hemiGround = lerp({0.55, 0.62, 0.4}, {0.35, 0.28, 0.3}, n);
    // This must follow the blend above, since it replaces the sun colour. The extra intensity
    // scales with d and vanishes at night.
    if (drySpell) {
        L.sunColor = {1.0, 0.88, 0.62};
        L.sunIntensity += 0.22 * d;
    }

    L.lampGlow = 0.12 + 1.7 * n;
    L.windowGlow = 0.16 + 1.5 * n;
    // The discs stay hidden until n passes 0.12 and reach their cap of 0.42 at n = 0.72, before
    // full night.
    L.glowDiscOpacity = std::clamp((n - 0.12) * 0.7, 0.0, 0.42);
    return L;
}

} // namespace bramble
