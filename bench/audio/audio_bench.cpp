// What the sound costs: one second of the full mix (music, ambience, rain and effects),
// rendered in device-sized buffers as the audio callback does. `core_pct` is the share of one
// CPU core the synthesizer needs to keep up in real time (the benchmark library prints it
// with an "s" after it: 0.5s means half a percent).
#include "game/presentation/audio/sound_synth.hpp"

#include <benchmark/benchmark.h>

#include <vector>

using namespace bramble::audio;

namespace {

constexpr int RATE = 48000;
constexpr int CALLBACK_FRAMES = 512;

// Renders one second, starting `burst` effects every `everySeconds` (all at the start when
// everySeconds is 1).
void renderSecond(SoundSynth& s, std::vector<float>& buf, int burst, double everySeconds) {
    const int perBurst = static_cast<int>(everySeconds * RATE);
    int done = 0, next = 0, e = 0;
    while (done < RATE) {
        if (done >= next) {
            for (int i = 0; i < burst; ++i) s.play(static_cast<Effect>(e++ % EFFECT_COUNT));
            next += perBurst;
        }
        const int n = std::min(CALLBACK_FRAMES, RATE - done);
        s.render(buf.data(), n);
        done += n;
    }
    benchmark::DoNotOptimize(buf.data());
}

void fullMix(benchmark::State& state, int burst, double everySeconds) {
    SoundSynth s(RATE, 1);
    s.startAmbient();
    s.setRain(true);
    s.setMusicDayness(0.8);
    std::vector<float> buf(CALLBACK_FRAMES);
    renderSecond(s, buf, 0, 1); // the music is under way
    int peakVoices = 0;
    for (auto _ : state) {
        renderSecond(s, buf, burst, everySeconds);
        peakVoices = std::max(peakVoices, s.activeVoices());
    }
    state.counters["core_pct"] = benchmark::Counter(
        0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["dropped_voices"] = s.droppedVoices();
}

// Music, ambience, rain and 20 overlapping effects in the second.
void BM_FullMixSecond(benchmark::State& state) {
    fullMix(state, 20, 1);
}
BENCHMARK(BM_FullMixSecond)->Unit(benchmark::kMillisecond);

// A busy settlement: 20 new effects every 100 ms, all second long.
void BM_BusyMixSecond(benchmark::State& state) {
    fullMix(state, 20, 0.1);
}
BENCHMARK(BM_BusyMixSecond)->Unit(benchmark::kMillisecond);

// The music alone.
void BM_MusicSecond(benchmark::State& state) {
    SoundSynth s(RATE, 1);
    s.startMusic();
    std::vector<float> buf(CALLBACK_FRAMES);
    for (auto _ : state) renderSecond(s, buf, 0, 1);
    state.counters["core_pct"] = benchmark::Counter(
        0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MusicSecond)->Unit(benchmark::kMillisecond);

} // namespace
