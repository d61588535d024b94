// The game's named effect sounds as data: each is a few enveloped tones and filtered noise
// bursts. The game's cues name them ("click", "coin", "harvest", ...).
#pragma once

#include "game/presentation/audio/dsp.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace bramble::audio {

enum class Effect : std::uint8_t {
    Click,
    Coin,
    Plant,
    Harvest,
    Ripe,
    Fanfare,
    SparkleChime,
    Rooster,
    Chop,
    Dig,
    Hammer,
    Pickaxe,
    Saw,
    WaterPour,
    Stir,
    Splash,
    Eat,
    Drink,
    Snore,
};
inline constexpr int EFFECT_COUNT = 19;

// One part of an effect: a tone (frequency Hz, duration s, waveform, delay s, peak) or a noise
// burst (duration s, low-pass Hz, peak, delay s, high-pass Hz; 0 = no high-pass).
struct EffectPart {
    bool noise = false;
    double freq = 0; // tone: frequency; noise: low-pass cut-off
    double duration = 0;
    Wave wave = Wave::Sine;
    double delay = 0;
    double peak = 0;
    double highPass = 0;
};

std::string_view effectName(Effect e);
std::optional<Effect> effectByName(std::string_view name);
std::span<const EffectPart> effectParts(Effect e);
// Seconds from the start of the effect until its last voice has stopped.
double effectLength(Effect e);

// Settler work sounds fade with the horizontal distance from the point the camera looks at:
// full within 13 m, nothing from 52 m on, linear between.
inline constexpr double NEAR_SOUND_DIST = 13;
inline constexpr double FAR_SOUND_DIST = 52;
// At this factor or below a placed sound is not played at all.
inline constexpr double MIN_PLACED_VOLUME = 0.05;
double distanceVolume(double distance);

} // namespace bramble::audio
