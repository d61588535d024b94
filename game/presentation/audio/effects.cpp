// The effect table. Tone stop and noise stop tails (30 ms and 20 ms) are added by the synth.
#include "game/presentation/audio/effects.hpp"

#include <algorithm>
#include <array>

namespace bramble::audio {

namespace {

// Builds a compile-time table of effects and answers lookups on it. Two helper functions pack tone
// and noise settings into one shared part type, each effect is a fixed array of such parts, and
// EFFECTS ties each array to its cue name. The enum value is the index into that table, so name,
// parts and length lookups all depend on the table and the enum keeping the same order. The
// distance fade at the end is separate and reads no table.
constexpr EffectPart tone(double freq, double dur, Wave wave, double delay, double peak) {
    return {false, freq, dur, wave, delay, peak, 0};
}
// Argument order differs from tone(): duration comes first and delay follows peak. The low-pass
// cut-off is stored in freq, and the wave is only filler because play() does not pass it on for
// noise parts.
constexpr EffectPart noise(double dur, double lowPass, double peak, double delay = 0,
                           double highPass = 0) {
    return {true, lowPass, dur, Wave::Sine, delay, peak, highPass};
}

constexpr Wave SIN = Wave::Sine;
constexpr Wave TRI = Wave::Triangle;
constexpr Wave SQR = Wave::Square;

constexpr EffectPart CLICK[] = {tone(620, 0.05, SIN, 0, 0.22)};
// Parts may overlap: the second tone starts at 0.06 s, 10 ms before the first reaches its 0.07 s.
constexpr EffectPart COIN[] = {tone(988, 0.07, SQR, 0, 0.2), tone(1319, 0.11, SQR, 0.06, 0.18)};
constexpr EffectPart PLANT[] = {tone(330, 0.12, TRI, 0, 0.6), tone(523, 0.1, SIN, 0.05, 0.35)};
constexpr EffectPart HARVEST[] = {tone(523, 0.12, SIN, 0, 0.5), tone(659, 0.13, SIN, 0.09, 0.5),
                                  tone(784, 0.16, SIN, 0.18, 0.5)};
constexpr EffectPart RIPE[] = {tone(784, 0.1, SIN, 0, 0.22), tone(1047, 0.14, SIN, 0.08, 0.2)};
constexpr EffectPart FANFARE[] = {tone(523, 0.14, SIN, 0, 0.5), tone(659, 0.14, SIN, 0.1, 0.5),
                                  tone(784, 0.14, SIN, 0.2, 0.5), tone(1047, 0.3, SIN, 0.3, 0.55)};
constexpr EffectPart SPARKLE_CHIME[] = {tone(1568, 0.18, SIN, 0, 0.12),
                                        tone(2093, 0.22, SIN, 0.1, 0.1),
                                        tone(2637, 0.26, SIN, 0.2, 0.07)};
constexpr EffectPart ROOSTER[] = {tone(660, 0.1, TRI, 0, 0.18), tone(880, 0.1, TRI, 0.12, 0.18),
                                  tone(784, 0.16, TRI, 0.26, 0.18),
                                  tone(988, 0.26, TRI, 0.45, 0.16)};
constexpr EffectPart CHOP[] = {noise(0.07, 1100, 0.28), tone(150, 0.12, TRI, 0, 0.4),
                               tone(90, 0.1, SIN, 0.01, 0.3)};
constexpr EffectPart DIG[] = {noise(0.1, 600, 0.3), tone(110, 0.1, SIN, 0, 0.28)};
constexpr EffectPart HAMMER[] = {tone(220, 0.07, SQR, 0, 0.12), tone(160, 0.1, TRI, 0.01, 0.22),
                                 noise(0.04, 1800, 0.1)};
// The delay of 0 is written out only to reach the high-pass argument; the two cut-offs keep
// roughly the 1400 to 3200 Hz band.
constexpr EffectPart PICKAXE[] = {tone(880, 0.06, SQR, 0, 0.16), tone(1180, 0.07, SIN, 0.02, 0.12),
                                  noise(0.06, 3200, 0.16, 0, 1400)};
constexpr EffectPart SAW[] = {noise(0.16, 2600, 0.18, 0, 900)};
constexpr EffectPart WATER_POUR[] = {noise(0.22, 1600, 0.16, 0, 700),
                                     tone(520, 0.18, SIN, 0.02, 0.06)};
constexpr EffectPart STIR[] = {tone(300, 0.1, SIN, 0, 0.16), tone(420, 0.08, SIN, 0.06, 0.1)};
constexpr EffectPart SPLASH[] = {tone(640, 0.1, SIN, 0, 0.16), noise(0.12, 2000, 0.12, 0.02, 800)};
constexpr EffectPart EAT[] = {noise(0.05, 1400, 0.14), tone(200, 0.06, TRI, 0, 0.12)};
constexpr EffectPart DRINK[] = {tone(260, 0.08, SIN, 0, 0.16), tone(190, 0.1, SIN, 0.07, 0.14)};
constexpr EffectPart SNORE[] = {tone(150, 0.5, SIN, 0, 0.1), tone(120, 0.4, TRI, 0.5, 0.08)};

struct EffectDef {
    std::string_view name;
    std::span<const EffectPart> parts;
};

// Entry i must describe enumerator i. Too many entries fail to compile, but swapped ones compile
// and play the wrong sound.
constexpr std::array<EffectDef, EFFECT_COUNT> EFFECTS = {{
    {"click", CLICK},
    {"coin", COIN},
    {"plant", PLANT},
    {"harvest", HARVEST},
    {"ripe", RIPE},
    {"fanfare", FANFARE},
    {"sparkleChime", SPARKLE_CHIME},
    {"rooster", ROOSTER},
    {"chop", CHOP},
    {"dig", DIG},
    {"hammer", HAMMER},
    {"pickaxe", PICKAXE},
    {"saw", SAW},
    {"waterPour", WATER_POUR},
    {"stir", STIR},
    {"splash", SPLASH},
    {"eat", EAT},
    {"drink", DRINK},
    {"snore", SNORE},
}};

} // namespace

// The index is not range-checked, so e must be a declared enumerator.
std::string_view effectName(Effect e) {
    return EFFECTS[static_cast<std::size_t>(e)].name;
}

// Exact, case-sensitive match by linear search; an unknown name gives nullopt.
std::optional<Effect> effectByName(std::string_view name) {
    for (std::size_t i = 0; i < EFFECTS.size(); ++i) {
        if (EFFECTS[i].name == name) return static_cast<Effect>(i);
    }
    return std::nullopt;
}

std::span<const EffectPart> effectParts(Effect e) {
    return EFFECTS[static_cast<std::size_t>(e)].parts;
}

// The last part listed need not end last, so the maximum is taken. For coin: 0 + 0.07 + 0.03 =
// 0.10 and 0.06 + 0.11 + 0.03 = 0.20, giving 0.20 s.
double effectLength(Effect e) {
    double end = 0;
    for (const EffectPart& p : effectParts(e)) {
        end = std::max(end, p.delay + p.duration + (p.noise ? 0.02 : 0.03));
    }
    return end;
}

double distanceVolume(double distance) {
    if (distance <= NEAR_SOUND_DIST) return 1.0;
    if (distance >= FAR_SOUND_DIST) return 0.0;
    // At 32.5 m this is 19.5 / 39 = 0.5.
    return (FAR_SOUND_DIST - distance) / (FAR_SOUND_DIST - NEAR_SOUND_DIST);
}

} // namespace bramble::audio
