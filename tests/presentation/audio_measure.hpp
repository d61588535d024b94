// Measuring rendered sound in tests: levels, spectral centroid and note onsets.
#pragma once

#include "game/presentation/audio/dsp.hpp"
#include "game/presentation/audio/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace bramble::audio::testing {

inline std::vector<float> render(SoundSynth& s, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * s.sampleRate())));
    s.render(out.data(), static_cast<int>(out.size()));
    return out;
}

inline std::size_t at(const SoundSynth& s, double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * s.sampleRate()));
}

inline double rms(const std::vector<float>& x, std::size_t from = 0,
                  std::size_t to = static_cast<std::size_t>(-1)) {
    to = std::min(to, x.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

inline double peak(const std::vector<float>& x, std::size_t from = 0,
                   std::size_t to = static_cast<std::size_t>(-1)) {
    to = std::min(to, x.size());
    double p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, static_cast<double>(std::abs(x[i])));
    return p;
}

// Magnitude-weighted mean frequency of x[from, to), from averaged 4096-point spectra.
inline double spectralCentroid(const std::vector<float>& x, std::size_t from, std::size_t to,
                               int sampleRate) {
    constexpr std::size_t N = 4096;
    std::vector<double> power(N / 2, 0.0);
    std::vector<std::complex<double>> buf(N);
    for (std::size_t start = from; start + N <= std::min(to, x.size()); start += N) {
        for (std::size_t i = 0; i < N; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (N - 1));
            buf[i] = x[start + i] * w;
        }
        // Iterative radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < N; ++i) {
            std::size_t bit = N >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(buf[i], buf[j]);
        }
        for (std::size_t len = 2; len <= N; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2 * std::numbers::pi / len);
            for (std::size_t i = 0; i < N; i += len) {
                std::complex<double> w = 1;
                for (std::size_t k = 0; k < len / 2; ++k) {
                    const auto u = buf[i + k];
                    const auto v = buf[i + k + len / 2] * w;
                    buf[i + k] = u + v;
                    buf[i + k + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        for (std::size_t k = 0; k < N / 2; ++k) power[k] += std::abs(buf[k]);
    }
    double num = 0, den = 0;
    for (std::size_t k = 1; k < N / 2; ++k) {
        num += power[k] * (static_cast<double>(k) * sampleRate / N);
        den += power[k];
    }
    return den > 0 ? num / den : 0;
}

// Times (s) where the level below ~150 Hz jumps: the kick, bass and walking notes. The
// level is a smoothed rectified envelope, so slow waves do not flicker it; a note starts
// where the envelope rises to 2.5 times what it was 20 ms earlier.
inline std::vector<double> lowOnsets(const std::vector<float>& x, int sampleRate) {
    std::vector<float> low = x;
    Biquad lp1, lp2;
    lp1.set(Biquad::Type::LowPass, 150, Biquad::FLAT_Q, sampleRate);
    lp2.set(Biquad::Type::LowPass, 150, Biquad::FLAT_Q, sampleRate);
    lp1.process(low.data(), static_cast<int>(low.size()));
    lp2.process(low.data(), static_cast<int>(low.size()));
    const std::size_t hop = static_cast<std::size_t>(sampleRate / 1000); // 1 ms
    const double k = 1 - std::exp(-1.0 / (0.008 * sampleRate));          // 8 ms smoothing
    std::vector<double> env;
    double e = 0;
    for (std::size_t i = 0; i < low.size(); ++i) {
        e += (std::abs(low[i]) - e) * k;
        if (i % hop == 0) env.push_back(e);
    }
    const double top = *std::max_element(env.begin(), env.end());
    std::vector<double> onsets;
    double last = -1;
    for (std::size_t i = 20; i < env.size(); ++i) {
        const double t = static_cast<double>(i) / 1000.0;
        if (env[i] > 0.1 * top && env[i] > 2.5 * env[i - 20] && t - last > 0.15) {
            // The note began somewhere in the last 20 ms: take the middle.
            onsets.push_back(t - 0.010);
            last = t;
        }
    }
    return onsets;
}

} // namespace bramble::audio::testing
