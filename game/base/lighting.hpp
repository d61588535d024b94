// Lighting by the hour, as plain numbers the renderer applies: daylight factor, sun position
// and colour, sky and fog colour, light intensities, exposure and the night glows.
#pragma once

#include <array>

namespace bramble {

using Rgb = std::array<double, 3>; // 0..1 per channel

struct Lighting {
    double daylight = 1; // d: 1 by day, 0 at night
    double softDay = 0;  // max(0, sin((h - 6) / 12 pi)): fireflies, motes, window lights, rainbow
    double nightFactor = 0; // house glow factor clamp(1 - 1.35 softDay, 0, 1)
    std::array<double, 3> sunPos = {0, 30, 12};
    Rgb sky = {0, 0, 0}; // background and fog colour
    Rgb sunColor = {1, 1, 1};
    Rgb hemiSky = {1, 1, 1};
    Rgb hemiGround = {1, 1, 1};
    double sunIntensity = 0;
    double hemiIntensity = 0;
    double ambientIntensity = 0;
    double envIntensity = 0;
    double exposure = 1;
    double lampGlow = 0; // street lamps
    double windowGlow = 0;
    double glowDiscOpacity = 0;
    bool fireflies = false;
    bool motes = false;
    bool houseGlows = false;
};

Rgb rgbOf(unsigned hex);
Lighting computeLighting(double hour, bool drySpell);
// The daylight factor d alone (the music crossfade and several rules read it).
double daylightFactor(double hour);

} // namespace bramble
