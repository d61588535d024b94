// Building blocks of the synthesizer: parameter automation and filters.
#include "game/presentation/audio/dsp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace bramble::audio;

namespace {

std::vector<float> run(Param& p, int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    // Uneven blocks: automation must not depend on how the samples are cut.
    int done = 0, block = 7;
    // `done` is passed on as the absolute sample position, so each call carries on the timeline
    // where the last one ended.
    while (done < n) {
        const int k = std::min(block, n - done);
        p.process(done, k, v.data() + done);
        done += k;
        // Block sizes go 7, 22, 6, 19, 58, 53 and so on. The remainder is at most 60 and 1 is
        // added, so a block is never empty and the loop moves forward.
        block = block * 3 % 61 + 1;
    }
    return v;
}

} // namespace

TEST(Param, RampsReachTheirValuesOnTime) {
    // A tone's envelope: 0.0001, linear to 0.5 by sample 100, exponential to 0.0001 by 1000.
    Param p(SILENT_GAIN);
    p.setValueAt(0, SILENT_GAIN);
    p.linearRampTo(0.5, 100);
    p.expRampTo(SILENT_GAIN, 1000);
    const auto v = run(p, 1200);
    // Halfway up the linear ramp: (0.0001 + 0.5) / 2 is about 0.25.
    EXPECT_NEAR(v[50], 0.25, 0.01);
    EXPECT_NEAR(v[100], 0.5, 1e-6);
    // Halfway through an exponential fall the gain is the geometric mean.
    EXPECT_NEAR(v[550], std::sqrt(0.5 * SILENT_GAIN), 1e-4);
    EXPECT_NEAR(v[1000], SILENT_GAIN, 1e-7);
    EXPECT_NEAR(v[1199], SILENT_GAIN, 1e-7);
    // The fall must be strict, with no flat stretch at a block edge. From 0.5 to 0.0001 in 900
    // samples the gain loses almost 1% per sample, far more than float rounding could hide. The
    // loop stops short of 1000, where the value settles.
    for (int i = 101; i < 1000; ++i) ASSERT_LT(v[i], v[i - 1]) << i;
}

TEST(Param, TargetApproachesWithItsTimeConstant) {
    Param p(0);
    // Heads for 1 from sample 10 with a time constant of 100 samples. Sample 9 is therefore still
    // exactly 0, sample 110 is one constant in (about 0.632) and sample 510 five constants in
    // (about 0.993).
    p.setTargetAt(1, 10, 100);
    const auto v = run(p, 1000);
    EXPECT_EQ(v[9], 0);
    EXPECT_NEAR(v[110], 1 - std::exp(-1.0), 0.01);
    EXPECT_NEAR(v[510], 1 - std::exp(-5.0), 0.01);
}

TEST(Param, CancelHoldsThePresentValue) {
    Param p(1);
    p.setValueAt(0, 1);
    p.linearRampTo(0, 100);
    std::vector<float> v(200);
    p.process(0, 50, v.data());
    // Must come between the two process calls: 50 of the 100 ramp samples are done, so the value
    // to hold is 0.5. Without the hold the ramp would run on to 0.
    p.cancelAndHold();
    p.process(50, 150, v.data() + 50);
    EXPECT_NEAR(v[49], 0.51, 0.001);
    EXPECT_NEAR(v[199], 0.5, 0.001); // stopped where the ramp was, no jump
    // A new ramp from there starts from the held value.
    p.setValueAt(200, p.value());
    p.linearRampTo(1, 300);
    p.process(200, 1, v.data());
    EXPECT_NEAR(v[0], 0.5, 0.001);
}

TEST(Biquad, PassesAndStopsWhereItShould) {
    struct Case {
        Biquad::Type type;
        double cutoff;
        double q;
        double freq;
        double minGain;
        double maxGain;
    };
    const Case cases[] = {
        {Biquad::Type::LowPass, 1000, Biquad::FLAT_Q, 100, 0.95, 1.05},
        {Biquad::Type::LowPass, 1000, Biquad::FLAT_Q, 1000, 0.65, 0.76}, // -3 dB at cut-off
        {Biquad::Type::LowPass, 1000, Biquad::FLAT_Q, 8000, 0.0, 0.02},
        {Biquad::Type::HighPass, 8000, Biquad::FLAT_Q, 1000, 0.0, 0.02},
        {Biquad::Type::HighPass, 8000, Biquad::FLAT_Q, 16000, 0.9, 1.1},
        {Biquad::Type::BandPass, 1800, 0.7, 1800, 0.95, 1.05},
        {Biquad::Type::BandPass, 1800, 0.7, 100, 0.0, 0.1},
        {Biquad::Type::BandPass, 1800, 0.7, 15000, 0.0, 0.2},
    };
    constexpr int SR = 48000;
    for (const Case& c : cases) {
        Biquad f;
        f.set(c.type, c.cutoff, c.q, SR);
        // Half a second of a sine with amplitude 1, so the output's peak is directly the filter's
        // gain at that frequency.
        std::vector<float> x(SR / 2);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * c.freq * i / SR));
        }
        f.process(x.data(), static_cast<int>(x.size()));
        double p = 0;
        // Only the second half is measured, because the filter's start-up transient would
        // otherwise count as gain. The remaining 0.25 s still holds 25 periods of the lowest test
        // tone, 100 Hz.
        for (std::size_t i = x.size() / 2; i < x.size(); ++i)
            p = std::max(p, double(std::abs(x[i])));
        EXPECT_GE(p, c.minGain) << "type " << int(c.type) << " at " << c.freq << " Hz";
        EXPECT_LE(p, c.maxGain) << "type " << int(c.type) << " at " << c.freq << " Hz";
    }
}

TEST(Oscillator, WavesHaveTheirPitchAndLevel) {
    constexpr int SR = 48000;
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square}) {
        Oscillator o{440, 1.0f, w, 0};
        std::vector<float> x(SR);
        o.addTo(x.data(), SR, SR);
        int rises = 0;
        double p = 0;
        for (std::size_t i = 1; i < x.size(); ++i) {
            // One upward zero crossing per cycle over exactly one second makes the count the pitch
            // in Hz. The wave may begin or end right on a crossing, hence the tolerance of 1.
            if (x[i - 1] < 0 && x[i] >= 0) ++rises;
            p = std::max(p, double(std::abs(x[i])));
        }
        EXPECT_NEAR(rises, 440, 1) << int(w);
        EXPECT_GT(p, 0.95) << int(w);
        EXPECT_LT(p, 1.15) << int(w); // the band-limited square overshoots a little
    }
}
