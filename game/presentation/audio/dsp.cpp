// Oscillators, filters and parameter automation of the synthesizer.
#include "game/presentation/audio/dsp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble::audio {

namespace {

constexpr int SINE_SIZE = 4096;

// One entry more than SINE_SIZE, so interpolation from the last step (index 4095) can read its
// right neighbour without wrapping.
struct SineTable {
    std::array<float, SINE_SIZE + 1> v{};
    SineTable() {
        for (int i = 0; i <= SINE_SIZE; ++i) {
            v[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SINE_SIZE));
        }
    }
};

// The table is filled on the first call and shared by every later one.
const SineTable& sineTab() {
    static const SineTable table;
    return table;
}

// Smooths the two jumps of a square wave so it does not alias (polynomial band-limited step).
inline float polyBlep(double t, double dt) {
    // Just after a jump: t is the phase since it and dt the phase step per sample. At t = 0 this
    // gives -1, which pulls the square's fresh +1 down to 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    // Just before the phase wraps: the correction climbs towards +1, lifting the outgoing -1 to
    // the same midpoint.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

} // namespace

// Phase 0.25 gives x = 1024 and returns 1. A phase of 1 or more would index past the extra entry,
// so callers must wrap it first.
float sineTable(double phase) {
    const auto& t = sineTab().v;
    const double x = phase * SINE_SIZE;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    const float a = t[static_cast<std::size_t>(i)];
    return a + frac * (t[static_cast<std::size_t>(i + 1)] - a);
}

// Adds to what out already holds, so oscillators can share one buffer. The phase is stored back at
// the end, which lets the next block continue the wave without a click.
void Oscillator::addTo(float* out, int n, double sampleRate) {
    const double inc = freq / sampleRate;
    double p = phase;
    const float g = gain;
    switch (wave) {
    case Wave::Sine: {
        const auto& t = sineTab().v;
        for (int i = 0; i < n; ++i) {
            const double x = p * SINE_SIZE;
            const int k = static_cast<int>(x);
            const float frac = static_cast<float>(x - k);
            const float a = t[static_cast<std::size_t>(k)];
            out[i] += g * (a + frac * (t[static_cast<std::size_t>(k + 1)] - a));
            p += inc;
            // A single subtraction is enough only while inc stays below 1, that is, freq below the
            // sample rate.
            if (p >= 1.0) p -= 1.0;
        }
        break;
    }
    case Wave::Triangle:
        // Starts at zero and rises, like a sine.
        for (int i = 0; i < n; ++i) {
            double q = p + 0.75;
            if (q >= 1.0) q -= 1.0;
            // With the 0.75 shift, p = 0, 0.25, 0.5 and 0.75 give 0, 1, 0 and -1.
            out[i] += g * static_cast<float>(4.0 * std::abs(q - 0.5) - 1.0);
            p += inc;
            if (p >= 1.0) p -= 1.0;
        }
        break;
    case Wave::Square:
        for (int i = 0; i < n; ++i) {
            float s = p < 0.5 ? 1.0f : -1.0f;
            s += polyBlep(p, inc);
            double q = p + 0.5;
            if (q >= 1.0) q -= 1.0;
            // The falling jump sits half a cycle later and goes the other way, so its correction
            // is subtracted.
            s -= polyBlep(q, inc);
            out[i] += g * s;
            p += inc;
            if (p >= 1.0) p -= 1.0;
        }
        break;
    }
    phase = p;
}

// Recomputes only the coefficients; the delay state z1_ and z2_ stays, so the filter can be
// retuned while it is sounding.
void Biquad::set(Type type, double freq, double q, double sampleRate) {
    // Staying below half the sample rate keeps sin(w0) positive, and the floor on q prevents a
    // division by zero, so alpha is always above 0.
    freq = std::clamp(freq, 10.0, sampleRate * 0.49);
    q = std::max(q, 0.05);
    const double w0 = 2.0 * std::numbers::pi * freq / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
    case Type::LowPass:
        b0 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        b2 = b0;
        break;
    case Type::HighPass:
        b0 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        b2 = b0;
        break;
    case Type::BandPass: // peak gain 1 at the centre
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    // Everything is divided by a0 so that process needs no division per sample.
    const double a0 = 1.0 + alpha;
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(-2.0 * cw / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

// Filters x in place with the same recurrence as processSample. The state is held in locals during
// the loop and must be written back for the next block.
void Biquad::process(float* x, int n) {
    float z1 = z1_, z2 = z2_;
    for (int i = 0; i < n; ++i) {
        const float in = x[i];
        const float y = b0_ * in + z1;
        z1 = b1_ * in - a1_ * y + z2;
        z2 = b2_ * in - a2_ * y;
        x[i] = y;
    }
    z1_ = z1;
    z2_ = z2;
}

void Param::push(const Event& e) {
    if (count_ == CAPACITY) return; // a full schedule keeps what it has
    int at = count_;
    // Keep time order; equal times keep the order they were scheduled in.
    while (at > 0 && events_[static_cast<std::size_t>(at - 1)].time > e.time) {
        events_[static_cast<std::size_t>(at)] = events_[static_cast<std::size_t>(at - 1)];
        --at;
    }
    // A ramp that was already running loses its start if something is put in front of it.
    if (at == 0) rampStarted_ = false;
    events_[static_cast<std::size_t>(at)] = e;
    ++count_;
}

// Drops the front event and shifts the rest down. Clearing rampStarted_ makes a ramp that now
// reaches the front compute its step from the value at that moment.
void Param::pop() {
    for (int i = 1; i < count_; ++i) {
        events_[static_cast<std::size_t>(i - 1)] = events_[static_cast<std::size_t>(i)];
    }
    --count_;
    rampStarted_ = false;
}

void Param::setValueAt(std::int64_t t, double v) {
    push({Kind::Set, t, v, 0});
}
void Param::linearRampTo(double v, std::int64_t t) {
    push({Kind::Linear, t, v, 0});
}
void Param::expRampTo(double v, std::int64_t t) {
    push({Kind::Exp, t, v, 0});
}
void Param::setTargetAt(double target, std::int64_t t, double timeConstantSamples) {
    // After timeConstantSamples samples about 63% of the distance is covered. A zero or negative
    // constant gives 1, which reaches the target in one step.
    const double coef = timeConstantSamples <= 0 ? 1.0 : 1.0 - std::exp(-1.0 / timeConstantSamples);
    push({Kind::Target, t, target, coef});
}

// v_ is left alone, so the value stays where the last processed sample left it.
void Param::cancelAndHold() {
    count_ = 0;
    mode_ = Mode::Hold;
    rampStarted_ = false;
}

// Works out the per-sample step from the present value to the front event. When no samples remain
// it only holds, because process then applies the end value itself.
void Param::beginRamp(std::int64_t t) {
    const Event& e = events_[0];
    const double remaining = static_cast<double>(e.time - t);
    rampStarted_ = true;
    if (remaining <= 0) {
        mode_ = Mode::Hold;
        return;
    }
    if (e.kind == Kind::Linear) {
        // From 0 to 1 in 4 samples the step is 0.25: the samples are 0, 0.25, 0.5 and 0.75, and 1
        // falls on the event's own time.
        step_ = (e.value - v_) / remaining;
        mode_ = Mode::Linear;
    } else if (v_ > 0 && e.value > 0) {
        // From 1 to 0.0001 in 4 samples the ratio is 0.1.
        step_ = std::pow(e.value / v_, 1.0 / remaining);
        mode_ = Mode::Exp;
    } else {
        mode_ = Mode::Hold; // no exponential path through zero: jump at the end
    }
}

// Splits the block at event times: each pass either applies a due event, leaving i unchanged, or
// fills the samples up to the next event. Events due at the same sample are thus all applied in
// order before it is written.
void Param::process(std::int64_t blockStart, int n, float* out) {
    int i = 0;
    while (i < n) {
        const std::int64_t t = blockStart + i;
        if (count_ > 0) {
            const Event& e = events_[0];
            if (e.kind == Kind::Set || e.kind == Kind::Target) {
                if (e.time <= t) {
                    if (e.kind == Kind::Set) {
                        v_ = e.value;
                        mode_ = Mode::Hold;
                    } else {
                        target_ = e.value;
                        coef_ = e.coef;
                        mode_ = Mode::Target;
                    }
                    // Must come after the fields are copied, since e refers to the slot that pop
                    // overwrites.
                    pop();
                    continue;
                }
            } else {
                // A ramp starts when it reaches the front of the schedule, not when it was
                // requested, so a set placed before it fixes its starting value.
                if (!rampStarted_) beginRamp(t);
                if (e.time <= t) {
                    // Assigning the exact end value removes rounding error gathered over the
                    // steps.
                    v_ = e.value;
                    mode_ = Mode::Hold;
                    pop();
                    continue;
                }
            }
        }
        std::int64_t end = blockStart + n;
        // A front event still here lies after t, so the span is at least one sample and the loop
        // advances. With blockStart 1000, n 256 and an event at 1100, the spans are 100 and 156.
        if (count_ > 0) end = std::min(end, events_[0].time);
        const int span = static_cast<int>(end - t);
        switch (mode_) {
        case Mode::Hold:
            if (out) std::fill(out + i, out + i + span, static_cast<float>(v_));
            break;
        case Mode::Linear:
            for (int k = 0; k < span; ++k) {
                if (out) out[i + k] = static_cast<float>(v_);
                v_ += step_;
            }
            break;
        case Mode::Exp:
            for (int k = 0; k < span; ++k) {
                if (out) out[i + k] = static_cast<float>(v_);
                v_ *= step_;
            }
            break;
        // This mode never ends by itself: it lasts across blocks, and idle() stays false, until
        // another event or cancelAndHold replaces it.
        case Mode::Target:
            for (int k = 0; k < span; ++k) {
                if (out) out[i + k] = static_cast<float>(v_);
                v_ += (target_ - v_) * coef_;
            }
            break;
        }
        i += span;
    }
}

} // namespace bramble::audio
