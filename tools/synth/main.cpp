// bramblecroft-synth: renders one of the game's sounds offline to a WAV file, so a sound can
// be listened to or measured without running the game.
//
//   bramblecroft-synth NAME [--seconds S] [--dayness D] [--float] [--seed N] OUT.wav
//
// NAME is an effect ("click", "coin", "harvest", ...), "ambience" (wind, drone, birds),
// "rain", "music", or "mix" (music, ambience and rain together). Effects render for their
// own length unless --seconds says otherwise; the rest render 10 seconds. --dayness sets the
// music's time of day (1 = day, 0 = night). Output is 16-bit PCM, or 32-bit float with
// --float. Prints the peak and RMS level of what it wrote.
#include "game/presentation/audio/sound_synth.hpp"
#include "game/presentation/audio/wav_file.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace bramble::audio;

namespace {

int usage() {
    std::fprintf(stderr, "usage: bramblecroft-synth NAME [--seconds S] [--dayness D] [--float] "
                         "[--seed N] OUT.wav\nNAME: ambience, rain, music, mix, or an effect:");
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        std::fprintf(stderr, " %s", std::string(effectName(static_cast<Effect>(i))).c_str());
    }
    std::fprintf(stderr, "\n");
    return 2;
}

std::optional<double> number(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> positional;
    std::optional<double> seconds;
    double dayness = 1;
    std::uint64_t seed = 1;
    WavFormat format = WavFormat::Pcm16;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue) {
            seconds = number(argv[++i]);
            if (!seconds || *seconds <= 0 || *seconds > 3600) return usage();
        } else if (a == "--dayness" && hasValue) {
            const auto d = number(argv[++i]);
            if (!d) return usage();
            dayness = *d;
        } else if (a == "--seed" && hasValue) {
            const auto s = number(argv[++i]);
            if (!s || *s < 0) return usage();
            seed = static_cast<std::uint64_t>(*s);
        } else if (a == "--float") {
            format = WavFormat::Float32;
        } else if (a.starts_with("--")) {
            return usage();
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return usage();
    const std::string_view name = positional[0];
    const std::string out(positional[1]);

    SoundSynth synth(48000, seed);
    double length = 10;
    if (const auto e = effectByName(name)) {
        synth.play(*e);
        length = effectLength(*e) + 0.05;
    } else if (name == "ambience") {
        synth.startAmbientBed();
    } else if (name == "rain") {
        synth.setRain(true);
    } else if (name == "music" || name == "mix") {
        synth.startMusic();
        synth.setMusicDayness(dayness);
        if (name == "mix") {
            synth.startAmbientBed();
            synth.setRain(true);
        }
    } else {
        std::fprintf(stderr, "bramblecroft-synth: unknown sound '%s'\n", std::string(name).c_str());
        return usage();
    }
    if (seconds) length = *seconds;

    std::vector<float> samples(static_cast<std::size_t>(std::lround(length * synth.sampleRate())));
    synth.render(samples.data(), static_cast<int>(samples.size()));

    double peak = 0, sum = 0;
    for (float s : samples) {
        peak = std::max(peak, static_cast<double>(std::abs(s)));
        sum += static_cast<double>(s) * s;
    }
    const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    if (!writeWav(out, samples, synth.sampleRate(), format)) {
        std::fprintf(stderr, "bramblecroft-synth: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %.3f s, peak %.4f, rms %.4f -> %s\n", std::string(name).c_str(), length, peak,
                rms, out.c_str());
    return 0;
}
