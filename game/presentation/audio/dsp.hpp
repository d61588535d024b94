// Building blocks of the synthesizer: seeded noise, oscillators, biquad filters and
// automatable parameters (gains and cut-offs that ramp, fall exponentially, glide towards a
// target and can be cancelled). Everything here works on preallocated state so the render
// loop never allocates.
#pragma once

#include <array>
#include <cstdint>

namespace bramble::audio {

// The quietest gain an envelope falls to; an exponential fall cannot reach zero.
inline constexpr float SILENT_GAIN = 0.0001f;

// White noise for the render loop: xorshift32, uniform in -1..1. Cheap enough to run per
// sample, and seeded so offline renders repeat exactly.
struct NoiseSource {
    std::uint32_t state = 0x2545F491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// Control randomness (which chirp, which hi-hat opens): SplitMix64.
class ControlRng {
  public:
    explicit ControlRng(std::uint64_t seed = 1) : state_(seed) {}
    std::uint64_t nextU64() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double random() { return static_cast<double>(nextU64() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * random(); }
    bool chance(double p) { return random() < p; }
    std::uint32_t seed32() { return static_cast<std::uint32_t>(nextU64() >> 32) | 1u; }

  private:
    std::uint64_t state_;
};

enum class Wave : std::uint8_t { Sine, Triangle, Square };

// sin(2 pi phase) for phase in [0, 1), from a table with linear interpolation.
float sineTable(double phase);

// One oscillator of a voice. Phase runs in cycles (0..1).
struct Oscillator {
    double freq = 440;
    float gain = 1;
    Wave wave = Wave::Sine;
    double phase = 0;

    // Adds gain * wave to out[0..n) at sample rate `sampleRate`.
    void addTo(float* out, int n, double sampleRate);
};

// Second-order filter (the usual cookbook low-pass, high-pass and band-pass), transposed
// direct form II. Q is the plain quality factor; 0.7071 is the flattest low/high-pass.
class Biquad {
  public:
    enum class Type : std::uint8_t { LowPass, HighPass, BandPass };
    static constexpr double FLAT_Q = 0.70710678;

    void set(Type type, double freq, double q, double sampleRate);
    void reset() { z1_ = z2_ = 0; }
    void process(float* x, int n);
    float processSample(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

  private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// A gain or frequency that changes over time by scheduled events, sample-accurate:
// set at a time, linear ramp to a value by a time, exponential ramp to a value by a time
// (starting from whatever the value is when the ramp begins), or approach a target with a
// time constant from a time on. `cancelAndHold` drops every scheduled change and keeps the
// present value. Times are absolute sample indices.
class Param {
  public:
    Param() = default;
    explicit Param(double value) : v_(value) {}

    double value() const { return v_; }
    void setValueAt(std::int64_t t, double v);
    void linearRampTo(double v, std::int64_t t);
    void expRampTo(double v, std::int64_t t);
    void setTargetAt(double target, std::int64_t t, double timeConstantSamples);
    void cancelAndHold();
    bool idle() const { return count_ == 0 && mode_ == Mode::Hold; }

    // Writes the value of samples blockStart .. blockStart + n - 1 into out (out may be null
    // when only the final value matters). Calls must cover consecutive sample ranges.
    void process(std::int64_t blockStart, int n, float* out);

  private:
    enum class Kind : std::uint8_t { Set, Linear, Exp, Target };
    enum class Mode : std::uint8_t { Hold, Linear, Exp, Target };
    struct Event {
        Kind kind;
        std::int64_t time;
        double value;
        double coef; // per-sample approach factor for Target
    };
    static constexpr int CAPACITY = 6;

    void push(const Event& e);
    void pop();
    // Starts the event at the front if it is a ramp; returns false when a ramp that is
    // already over was applied at once.
    void beginRamp(std::int64_t t);

    double v_ = 0;
    std::array<Event, CAPACITY> events_{};
    int head_ = 0;
    int count_ = 0;
    Mode mode_ = Mode::Hold;
    bool rampStarted_ = false;
    double step_ = 0;   // linear increment or exponential ratio per sample
    double target_ = 0; // Target mode
    double coef_ = 0;
};

} // namespace bramble::audio
