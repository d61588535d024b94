// The synthesizer's voices, buses, ambience, rain and music loop.
#include "game/presentation/audio/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// Produces the game's sound as float samples, one block at a time, on a clock counted in samples
// (pos_). Triggers such as play() and the music steps claim a voice from a fixed pool and give it
// absolute start and stop positions; wind, drone, rain and crackle are separate long-running
// voices. Each block runs the timers, renders the live voices into four buses, mixes those through
// their gains into the master, then applies volume and a peak limiter. pos_ moves only at the end
// of a block, so whatever is triggered between renders counts from the next block's first sample.
// Nothing here locks, so triggering and rendering must not run at the same time.
#define BRAMBLE_AUDIO_FTZ 1
#endif

namespace bramble::audio {

namespace {

// Schedule times become whole samples here: at 44100 Hz, 0.012 s is 529.2 and gives 529.
std::int64_t round64(double x) {
    return static_cast<std::int64_t>(std::llround(x));
}

// Stop position for the looping layers: no block end reaches it, so they run until their active
// flag is cleared.
constexpr std::int64_t FOREVER = std::numeric_limits<std::int64_t>::max();
// Peak limiter on the master: a little under full scale, so a pile of sounds never clips.
constexpr float LIMIT = 0.89f;
// Time constant of the limiter's recovery: its envelope falls to about 37 % in 0.12 s.
constexpr double LIMITER_RELEASE_S = 0.12;

constexpr double DUCK_LEVEL = 0.57;
constexpr double DUCK_FALL_S = 0.12;
constexpr double DUCK_RISE_S = 0.45;

// Must stay well above the scheduler period. After a pass the music is planned 0.25 s ahead, and
// 0.09 s later about 0.16 s of that is still left, so notes are placed before they are due.
constexpr double LOOKAHEAD_S = 0.25;
constexpr double SCHEDULER_PERIOD_S = 0.09;
constexpr double MUSIC_LEAD_IN_S = 0.15;
constexpr double SWING = 0.16; // of a step, on odd steps

std::vector<float> whiteNoise(std::size_t n, std::uint32_t seed) {
    NoiseSource src{seed};
    std::vector<float> v(n);
    for (float& x : v) x = src.next();
    return v;
}

// Vinyl crackle: sparse clicks, each sample a click with probability 0.004.
std::vector<float> crackleNoise(std::size_t n, ControlRng& rng) {
    std::vector<float> v(n, 0.0f);
    for (float& x : v) {
        // The chance is per sample, so click density follows the sample rate: about 192 a second
        // at 48000 Hz.
        if (rng.chance(0.004)) x = static_cast<float>(rng.uniform(-0.7, 0.7));
    }
    return v;
}

} // namespace

// Rates below 8000 are raised to 8000. Music and birds get generators of their own, so extra
// effects, which draw from rng_, do not change the musical or bird choices for a given seed.
SoundSynth::SoundSynth(int sampleRate, std::uint64_t seed)
    : sampleRate_(std::max(sampleRate, 8000)), rng_(seed), musicRng_(seed ^ 0x6D75736963ull),
      birdRng_(seed ^ 0x62697264ull) {
    const auto sr = static_cast<std::size_t>(sampleRate_);
    // These draws come from rng_ in a fixed order; reordering them changes the output for the same
    // seed.
    windLoop_ = whiteNoise(2 * sr, rng_.seed32());
    rainLoop_ = whiteNoise(2 * sr, rng_.seed32());
    crackleLoop_ = crackleNoise(3 * sr, rng_);
}

// Result is an absolute position on the pos_ clock; negative delays count as now.
std::int64_t SoundSynth::toSample(double secondsFromNow) const {
    return pos_ + round64(std::max(0.0, secondsFromNow) * sampleRate_);
}

// Takes the first free slot. When the pool is full the new sound is dropped and counted, and
// sounding voices are not cut off, so callers must handle null.
SoundSynth::Voice* SoundSynth::allocVoice(Bus bus, std::int64_t start, std::int64_t stop) {
    for (Voice& v : voices_) {
        if (v.active) continue;
        // A full reset, so no phase, filter state or envelope survives from the slot's previous
        // sound.
        v = Voice{};
        v.active = true;
        v.bus = bus;
        v.start = start;
        v.stop = stop;
        ++activeCount_;
        return &v;
    }
    ++dropped_;
    return nullptr;
}

// A 12 ms linear rise to the peak, an exponential fall to near silence at the end of the duration,
// then a 30 ms tail. For 0.05 s at 48000 Hz starting at 0: peak at 576, silent at 2400, voice
// stops at 3840.
void SoundSynth::addTone(Bus bus, double freq, double duration, Wave wave, double delay,
                         double peak) {
    const std::int64_t t0 = toSample(delay);
    const std::int64_t attackEnd = t0 + round64(0.012 * sampleRate_);
    // A duration shorter than the attack would put the end of the fall before its start; this
    // keeps at least one sample between them.
    const std::int64_t end = std::max(t0 + round64(duration * sampleRate_), attackEnd + 1);
    Voice* v = allocVoice(bus, t0, end + round64(0.03 * sampleRate_));
    if (!v) return;
    v->oscCount = 1;
    v->oscs[0] = {freq, 1.0f, wave, 0};
    // An exponential curve cannot start at or reach zero, so SILENT_GAIN stands for silence in the
    // envelopes.
    v->gain = Param(SILENT_GAIN);
    v->gain.setValueAt(t0, SILENT_GAIN);
    v->gain.linearRampTo(peak, attackEnd);
    v->gain.expRampTo(SILENT_GAIN, end);
}

void SoundSynth::addBurst(Bus bus, double duration, double lowPassHz, double peak, double delay,
                          double highPassHz) {
    const std::int64_t t0 = toSample(delay);
    const std::int64_t len = std::max<std::int64_t>(1, round64(duration * sampleRate_));
    Voice* v = allocVoice(bus, t0, t0 + len + round64(0.02 * sampleRate_));
    if (!v) return;
    // A fresh seed per burst keeps repeated effects from sounding identical. Noise ends at
    // noiseEnd, but the voice lives 20 ms longer so the filters can ring out.
    v->noise = Noise::Burst;
    v->noiseSrc.state = rng_.seed32();
    v->noiseEnd = t0 + len;
    // The filter is left out altogether at 0. When present it takes slot 0 and runs before the
    // low-pass.
    if (highPassHz > 0) {
        v->filters[static_cast<std::size_t>(v->filterCount++)].set(
            Biquad::Type::HighPass, highPassHz, Biquad::FLAT_Q, sampleRate_);
    }
    v->filters[static_cast<std::size_t>(v->filterCount++)].set(Biquad::Type::LowPass, lowPassHz,
                                                               Biquad::FLAT_Q, sampleRate_);
    v->gain = Param(peak);
    v->gain.setValueAt(t0, peak);
    v->gain.expRampTo(SILENT_GAIN, t0 + len);
}

void SoundSynth::tone(double freq, double duration, Wave wave, double delay, double peak) {
    // sfxScale_ is read at trigger time, so later changes leave sounding voices alone. The floor
    // keeps the peak above zero for the exponential fall.
    addTone(Bus::Effects, freq, duration, wave, delay, std::max(0.0002, peak * sfxScale_));
}

void SoundSynth::noiseBurst(double duration, double lowPassHz, double peak, double delay,
                            double highPassHz) {
    addBurst(Bus::Effects, duration, lowPassHz, std::max(0.0002, peak * sfxScale_), delay,
             highPassHz);
}

// Each part takes its own voice, so a nearly full pool can play the first parts and drop the rest.
// The effects switch is not checked here: voices run anyway and the bus gain mutes them.
void SoundSynth::play(Effect e) {
    for (const EffectPart& p : effectParts(e)) {
        if (p.noise) {
            noiseBurst(p.duration, p.freq, p.peak, p.delay, p.highPass);
        } else {
            tone(p.freq, p.duration, p.wave, p.delay, p.peak);
        }
    }
}

void SoundSynth::playAtDistance(Effect e, double distance) {
    const double factor = distanceVolume(distance);
    // The same cut-off as SoundControl::playAt(), for callers that hold the synth itself.
    if (factor <= MIN_PLACED_VOLUME) return;
    atVolume(factor, [&] { play(e); });
}

// ---- Settings ------------------------------------------------------------------------------

void SoundSynth::setMasterVolume(double v) {
    masterVol_ = v >= 0 ? std::min(v, 1.0) : 0.0; // NaN lands on 0 too
}

void SoundSynth::setSfxEnabled(bool on) {
    sfxEnabled_ = on;
    sfxGain_.cancelAndHold();
    sfxGain_.setValueAt(pos_, on ? 1 : 0);
}

void SoundSynth::setAmbientEnabled(bool on) {
    ambientEnabled_ = on;
    // Pending ramps go first, otherwise the rising end of a duck would bring the ambience back
    // after it was switched off.
    ambientGain_.cancelAndHold();
    ambientGain_.setValueAt(pos_, on ? 1 : 0);
}

void SoundSynth::setMusicEnabled(bool on) {
    musicEnabled_ = on;
    if (!musicChainBuilt_) return; // built with the right level on first use
    musicMix_.cancelAndHold();
    // Glides with a 40 ms time constant, where the effects and ambience switches change in one
    // step.
    musicMix_.setTargetAt(on ? MUSIC_VOL : 0, pos_, 0.04 * sampleRate_);
}

// ---- Ambience and rain ---------------------------------------------------------------------

void SoundSynth::startAmbient() {
    startMusic();
    startAmbientBed();
}

void SoundSynth::startAmbientBed() {
    // A repeated call would otherwise restart the layers and reset their phases.
    if (ambientOn_) return;
    ambientOn_ = true;
    // Starts from the switch as it stands now, since it may have been set before the bed existed.
    ambientGain_ = Param(ambientEnabled_ ? 1 : 0);

    wind_ = Voice{};
    wind_.active = true;
    wind_.bus = Bus::Ambient;
    wind_.start = pos_;
    wind_.stop = FOREVER;
    wind_.noise = Noise::Loop;
    wind_.loop = &windLoop_;
    wind_.filterCount = 1;
    wind_.filters[0].set(Biquad::Type::LowPass, 380, Biquad::FLAT_Q, sampleRate_);
    wind_.gain = Param(0.06);
    // The slow oscillation is added to the gain: 0.06 plus or minus 0.03, one swell every 12.5 s.
    wind_.lfoRate = 0.08;
    wind_.lfoDepth = 0.03;

    drone_ = Voice{};
    drone_.active = true;
    drone_.bus = Bus::Ambient;
    drone_.start = pos_;
    drone_.stop = FOREVER;
    constexpr double freqs[4] = {110, 164.81, 220, 277.18};
    constexpr double cents[4] = {-6, -2, 2, 6};
    constexpr float gains[4] = {0.5f, 0.3f, 0.3f, 0.3f};
    drone_.oscCount = 4;
    for (std::size_t i = 0; i < 4; ++i) {
        // Cents become a frequency ratio: -6 cents turns 110 Hz into about 109.62 Hz. The small
        // detunings keep the four tones from locking together.
        drone_.oscs[i] = {freqs[i] * std::pow(2.0, cents[i] / 1200.0), gains[i],
                          i % 2 == 0 ? Wave::Sine : Wave::Triangle, 0};
    }
    drone_.filterCount = 1;
    drone_.filters[0].set(Biquad::Type::LowPass, 700, 0.5, sampleRate_);
    drone_.gain = Param(0.045);
    drone_.lfoRate = 0.05;
    drone_.lfoDepth = 0.018;

    birdNext_ = now() + birdRng_.uniform(4, 13);
}

// Two or three short notes around a random pitch: 2000 Hz gives 2000, 2400 and, half of the time,
// 1800 Hz. They use addTone() on the ambient bus, so they follow its switch and ducking and ignore
// the effects scale.
void SoundSynth::chirp() {
    if (!ambientEnabled_) return;
    const double f = birdRng_.uniform(1600, 2800);
    addTone(Bus::Ambient, f, 0.08, Wave::Sine, 0, 0.12);
    addTone(Bus::Ambient, 1.2 * f, 0.07, Wave::Sine, 0.09, 0.1);
    if (birdRng_.chance(0.5)) addTone(Bus::Ambient, 0.9 * f, 0.06, Wave::Sine, 0.18, 0.1);
}

// Lowers the ambience, holds it, and brings it back. For 2000 ms it is down after 0.12 s, held
// until 2.0 s and back at 1 by 2.45 s. Below 120 ms the hold is zero, but the fall still
// completes.
void SoundSynth::duckAmbient(double ms) {
    if (!ambientEnabled_ || !ambientOn_) return;
    // From wherever the gain is now (a second toast re-ducks without a jump).
    const double current = ambientGain_.value();
    ambientGain_.cancelAndHold();
    const std::int64_t fallEnd = pos_ + round64(DUCK_FALL_S * sampleRate_);
    const std::int64_t holdEnd =
        fallEnd + round64(std::max(0.0, ms / 1000.0 - DUCK_FALL_S) * sampleRate_);
    ambientGain_.setValueAt(pos_, current);
    ambientGain_.linearRampTo(DUCK_LEVEL, fallEnd);
    // Anchors the rise: a ramp is given only its end, so without this point it would start
    // climbing at fallEnd and there would be no hold.
    ambientGain_.setValueAt(holdEnd, DUCK_LEVEL);
    ambientGain_.linearRampTo(1, holdEnd + round64(DUCK_RISE_S * sampleRate_));
}

void SoundSynth::setRain(bool on) {
    if (on == rainOn_) return;
    rainOn_ = on;
    if (!on) {
        rain_.active = false;
        return;
    }
    rain_ = Voice{};
    rain_.active = true;
    // Chosen once, when the rain starts. With the bed running, rain shares the ambience's switch
    // and ducking; otherwise it goes straight to the master.
    rain_.bus = ambientOn_ ? Bus::Ambient : Bus::Master;
    rain_.start = pos_;
    rain_.stop = FOREVER;
    rain_.noise = Noise::Loop;
    rain_.loop = &rainLoop_;
    rain_.filterCount = 2;
    rain_.filters[0].set(Biquad::Type::HighPass, 700, Biquad::FLAT_Q, sampleRate_);
    rain_.filters[1].set(Biquad::Type::LowPass, 3600, Biquad::FLAT_Q, sampleRate_);
    rain_.gain = Param(0.05);
}

// ---- Music ---------------------------------------------------------------------------------

void SoundSynth::buildMusicChain() {
    musicChainBuilt_ = true;
    musicCutoff_ = Param(2600);
    // Must match the cut-off set on the filter below, because renderBlock() compares against it to
    // decide when to recompute.
    appliedCutoff_ = 2600;
    musicLowPass_.set(Biquad::Type::LowPass, 2600, 0.4, sampleRate_);
    musicHighPass_.set(Biquad::Type::HighPass, 120, Biquad::FLAT_Q, sampleRate_);
    musicMix_ = Param(musicEnabled_ ? MUSIC_VOL : 0);
}

void SoundSynth::startMusic() {
    if (musicStarted_) return;
    // Built once and kept across stops, so a restart continues with the existing filters and mix
    // gain.
    if (!musicChainBuilt_) buildMusicChain();
    crackle_ = Voice{};
    crackle_.active = true;
    crackle_.bus = Bus::Music;
    crackle_.start = pos_;
    crackle_.stop = FOREVER;
    crackle_.noise = Noise::Loop;
    crackle_.loop = &crackleLoop_;
    crackle_.filterCount = 1;
    crackle_.filters[0].set(Biquad::Type::HighPass, 1500, Biquad::FLAT_Q, sampleRate_);
    crackle_.gain = Param(0.06);

    musicStarted_ = true;
    musicNextTime_ = now() + MUSIC_LEAD_IN_S;
    musicStep_ = 0;
    // The 0.15 s lead-in lies inside the 0.25 s look-ahead, so this call already places the first
    // step.
    scheduleMusic();
    schedulerNext_ = now() + SCHEDULER_PERIOD_S;
}

// Stops the planning of new steps and the crackle; notes already placed in voices still play out.
void SoundSynth::stopMusic() {
    musicStarted_ = false;
    crackle_.active = false;
}

void SoundSynth::setMusicDayness(double d) {
    if (!musicStarted_) return;
    d = d >= 0 ? std::min(d, 1.0) : 0.0;
    musicCutoff_.cancelAndHold();
    // Cut-off runs from 1700 Hz at night to 3000 Hz by day (2350 at 0.5), approached with a 2 s
    // time constant.
    musicCutoff_.setTargetAt(1700 + 1300 * d, pos_, 2.0 * sampleRate_);
    // Read when a drum hit is scheduled, so hits already placed keep their old level.
    musicDrumGain_ = 0.55 + 0.45 * d;
}

void SoundSynth::scheduleMusic() {
    while (musicNextTime_ < now() + LOOKAHEAD_S) {
        // While the music is off the steps are only counted, so the loop keeps its bar.
        if (musicEnabled_) scheduleStep(musicStep_, musicNextTime_);
        // Advances from the previous step rather than from now(), so late scheduler passes do not
        // add up to drift.
        musicNextTime_ += STEP_SECONDS;
        ++musicStep_;
    }
}

// Eight steps per chord and four chords make a 32-step loop. Step 13 is s = 5 of the second chord
// and, being odd, is swung late.
void SoundSynth::scheduleStep(std::int64_t step, double time) {
    const int s = static_cast<int>(step % 8);
    const LofiChord& c = LOFI_CHORDS[static_cast<std::size_t>((step / 8) % 4)];
    const double t = time + (s % 2 == 1 ? SWING * STEP_SECONDS : 0);
    if (s == 0 || s == 4) {
        chord(c, t, s == 0 ? 0.18 : 0.13);
        kick(t);
    }
    if (s == 0) bassNote(c.bass, t, 0.16);
    if (s == 6) bassNote(c.walking, t, 0.12);
    if (s == 2 || s == 6) snare(t + 0.012);
    // musicRng_ is drawn for the open hat on step 7 only, as && stops earlier on the others.
    hiHat(t, s % 2 == 0 ? 0.05 : 0.032, s == 7 && musicRng_.chance(0.4));
}

void SoundSynth::chord(const LofiChord& c, double time, double peak) {
    // time is in absolute seconds on the synth clock, unlike the delays addTone() takes; a moment
    // already past is moved up to now.
    const std::int64_t t0 = std::max(pos_, round64(time * sampleRate_));
    const auto at = [&](double s) { return t0 + round64(s * sampleRate_); };
    Voice* v = allocVoice(Bus::Music, t0, at(1.8));
    if (!v) return;
    const bool skipLowest = musicRng_.chance(0.25);
    for (std::size_t i = skipLowest ? 1 : 0; i < c.tones.size(); ++i) {
        v->oscs[static_cast<std::size_t>(v->oscCount++)] = {c.tones[i], 1.0f, Wave::Sine, 0};
        // Each tone is doubled about 7 cents sharp, giving a slow beat: 200 Hz against 200.8 Hz
        // beats 0.8 times a second.
        v->oscs[static_cast<std::size_t>(v->oscCount++)] = {c.tones[i] * 1.004, 0.6f,
                                                            Wave::Triangle, 0};
    }
    v->filterCount = 1;
    v->filters[0].set(Biquad::Type::LowPass, 1350, 0.6, sampleRate_);
    v->gain = Param(SILENT_GAIN);
    v->gain.setValueAt(t0, SILENT_GAIN);
    v->gain.linearRampTo(peak, at(0.02));
    v->gain.expRampTo(SILENT_GAIN, at(1.7));
}

void SoundSynth::bassNote(double freq, double time, double peak) {
    const std::int64_t t0 = std::max(pos_, round64(time * sampleRate_));
    const auto at = [&](double s) { return t0 + round64(s * sampleRate_); };
    // The voice stops after one beat and its envelope is silent at 95 % of that, so the cut makes
    // no click.
    Voice* v = allocVoice(Bus::Music, t0, at(BEAT_SECONDS));
    if (!v) return;
    v->oscCount = 1;
    v->oscs[0] = {freq, 1.0f, Wave::Triangle, 0};
    v->filterCount = 1;
    v->filters[0].set(Biquad::Type::LowPass, 500, Biquad::FLAT_Q, sampleRate_);
    v->gain = Param(SILENT_GAIN);
    v->gain.setValueAt(t0, SILENT_GAIN);
    v->gain.linearRampTo(peak, at(0.03));
    v->gain.expRampTo(SILENT_GAIN, at(0.95 * BEAT_SECONDS));
}

void SoundSynth::kick(double time) {
    const std::int64_t t0 = std::max(pos_, round64(time * sampleRate_));
    const auto at = [&](double s) { return t0 + round64(s * sampleRate_); };
    Voice* v = allocVoice(Bus::Music, t0, at(0.24));
    if (!v) return;
    v->oscCount = 1;
    v->oscs[0] = {120, 1.0f, Wave::Sine, 0};
    v->sweepEnd = at(0.12);
    // Per-sample factor that takes 120 Hz to 45 Hz over the sweep. At 48000 Hz it is applied 5760
    // times, and the oscillator then stays at 45 Hz.
    v->sweepRatio = std::pow(45.0 / 120.0, 1.0 / static_cast<double>(v->sweepEnd - t0));
    v->gain = Param(SILENT_GAIN);
    v->gain.setValueAt(t0, SILENT_GAIN);
    v->gain.linearRampTo(0.14 * musicDrumGain_, at(0.005));
    v->gain.expRampTo(SILENT_GAIN, at(0.22));
}

void SoundSynth::snare(double time) {
    const std::int64_t t0 = std::max(pos_, round64(time * sampleRate_));
    const auto at = [&](double s) { return t0 + round64(s * sampleRate_); };
    Voice* v = allocVoice(Bus::Music, t0, at(0.2));
    if (!v) return;
    v->noise = Noise::Burst;
    v->noiseSrc.state = musicRng_.seed32();
    // Noise runs to 0.2 s, though the envelope is already silent at 0.15 s.
    v->noiseEnd = at(0.2);
    v->filterCount = 1;
    v->filters[0].set(Biquad::Type::BandPass, 1800, 0.7, sampleRate_);
    const double peak = 0.11 * musicDrumGain_;
    v->gain = Param(peak);
    v->gain.setValueAt(t0, peak);
    v->gain.expRampTo(SILENT_GAIN, at(0.15));
}

void SoundSynth::hiHat(double time, double peak, bool open) {
    const std::int64_t t0 = std::max(pos_, round64(time * sampleRate_));
    const auto at = [&](double s) { return t0 + round64(s * sampleRate_); };
    Voice* v = allocVoice(Bus::Music, t0, at(0.08));
    if (!v) return;
    v->noise = Noise::Burst;
    v->noiseSrc.state = musicRng_.seed32();
    v->noiseEnd = at(0.08);
    v->filterCount = 1;
    v->filters[0].set(Biquad::Type::HighPass, 8000, Biquad::FLAT_Q, sampleRate_);
    // The accent is in peak: scheduleStep() passes 0.05 on even steps and 0.032 on odd ones.
    const double g = peak * musicDrumGain_;
    v->gain = Param(g);
    v->gain.setValueAt(t0, g);
    v->gain.expRampTo(SILENT_GAIN, at(open ? 0.12 : 0.03));
}

// ---- Rendering -----------------------------------------------------------------------------

void SoundSynth::renderVoice(Voice& v, std::int64_t blockStart, int n) {
    const std::int64_t blockEnd = blockStart + n;
    // Clips the voice to this block. With a block at 1024 of 512 samples and a start at 1100, off
    // is 76 and cnt is 436, so starts are exact to the sample.
    const std::int64_t s0 = std::max(v.start, blockStart);
    const std::int64_t s1 = std::min(v.stop, blockEnd);
    if (s1 > s0) {
        const int cnt = static_cast<int>(s1 - s0);
        const int off = static_cast<int>(s0 - blockStart);
        float* src = src_.data();
        std::fill(src, src + cnt, 0.0f);

        for (int k = 0; k < v.oscCount; ++k) {
            Oscillator& o = v.oscs[static_cast<std::size_t>(k)];
            int done = 0;
            if (k == 0 && s0 < v.sweepEnd) {
                // Pitch sweep, sample by sample (only the kick does this).
                const int sweep = static_cast<int>(std::min<std::int64_t>(cnt, v.sweepEnd - s0));
                for (; done < sweep; ++done) {
                    src[done] += o.gain * sineTable(o.phase);
                    o.phase += o.freq / sampleRate_;
                    if (o.phase >= 1.0) o.phase -= 1.0;
                    o.freq *= v.sweepRatio;
                }
            }
            if (done < cnt) o.addTo(src + done, cnt - done, sampleRate_);
        }

        if (v.noise == Noise::Burst) {
            // Zero once the noise is over; the buffer then holds silence and the filters below
            // still ring out.
            const int len = static_cast<int>(std::clamp<std::int64_t>(v.noiseEnd - s0, 0, cnt));
            for (int i = 0; i < len; ++i) src[i] += v.noiseSrc.next();
        } else if (v.noise == Noise::Loop && v.loop && !v.loop->empty()) {
            const std::vector<float>& loop = *v.loop;
            // The position carries over between blocks, so the loop continues without a seam.
            std::size_t p = v.loopPos;
            for (int i = 0; i < cnt; ++i) {
                src[i] += loop[p];
                if (++p == loop.size()) p = 0;
            }
            v.loopPos = p;
        }

        // Filters run in array order, in place, before the gain, so the envelope also shapes their
        // ringing.
        for (int f = 0; f < v.filterCount; ++f)
            v.filters[static_cast<std::size_t>(f)].process(src, cnt);

        float* env = env_.data();
        v.gain.process(s0, cnt, env);
        if (v.lfoDepth != 0) {
            const double inc = v.lfoRate / sampleRate_;
            for (int i = 0; i < cnt; ++i) {
                env[i] += static_cast<float>(v.lfoDepth) * sineTable(v.lfoPhase);
                v.lfoPhase += inc;
                if (v.lfoPhase >= 1.0) v.lfoPhase -= 1.0;
            }
        }

        float* dst = nullptr;
        switch (v.bus) {
        case Bus::Effects:
            dst = fxBus_.data();
            break;
        case Bus::Ambient:
            dst = ambBus_.data();
            break;
        case Bus::Music:
            dst = musicBus_.data();
            break;
        case Bus::Master:
            dst = masterBus_.data();
            break;
        }
        dst += off;
        for (int i = 0; i < cnt; ++i) dst[i] += src[i] * env[i];
    }
    // Kept outside the range test, so a voice that has no samples left in this block is freed too.
    if (v.stop <= blockEnd) v.active = false; // the voice frees itself once its sound is over
}

// n must not exceed BLOCK, the limit render() keeps. Timers come first so that what they trigger
// can sound in this same block.
void SoundSynth::renderBlock(float* out, int n) {
    // Timers run on the audio clock, so the music keeps time whatever the frame rate does.
    if (musicStarted_) {
        // A loop, not a test: a block longer than the period needs several passes to catch up.
        while (now() >= schedulerNext_) {
            scheduleMusic();
            schedulerNext_ += SCHEDULER_PERIOD_S;
        }
    }
    if (ambientOn_) {
        while (now() >= birdNext_) {
            chirp();
            birdNext_ += birdRng_.uniform(4, 13);
        }
    }

    std::fill(fxBus_.begin(), fxBus_.begin() + n, 0.0f);
    std::fill(ambBus_.begin(), ambBus_.begin() + n, 0.0f);
    std::fill(musicBus_.begin(), musicBus_.begin() + n, 0.0f);
    std::fill(masterBus_.begin(), masterBus_.begin() + n, 0.0f);

    if (activeCount_ > 0) {
        int live = 0;
        for (Voice& v : voices_) {
            if (!v.active) continue;
            renderVoice(v, pos_, n);
            if (v.active) ++live;
        }
        // Recounted because renderVoice() frees finished voices; at zero the scan of the pool is
        // skipped.
        activeCount_ = live;
    }
    // These layers sit outside the pool, so a full pool cannot drop them.
    for (Voice* layer : {&wind_, &drone_, &rain_, &crackle_}) {
        if (layer->active) renderVoice(*layer, pos_, n);
    }

    float* g = busGain_.data();
    float* m = masterBus_.data();
    if (musicChainBuilt_) {
        musicCutoff_.process(pos_, n, nullptr);
        const double cutoff = musicCutoff_.value();
        // The cut-off glides, so coefficients are recomputed at most once per block and only after
        // a move of more than 0.5 Hz.
        if (std::abs(cutoff - appliedCutoff_) > 0.5) {
            musicLowPass_.set(Biquad::Type::LowPass, cutoff, 0.4, sampleRate_);
            appliedCutoff_ = cutoff;
        }
        musicLowPass_.process(musicBus_.data(), n);
        musicHighPass_.process(musicBus_.data(), n);
        musicMix_.process(pos_, n, g);
        for (int i = 0; i < n; ++i) m[i] += musicBus_[static_cast<std::size_t>(i)] * g[i];
    }
    // g is one scratch buffer, refilled for each bus, so each mix loop must directly follow its
    // process() call.
    sfxGain_.process(pos_, n, g);
    for (int i = 0; i < n; ++i) m[i] += fxBus_[static_cast<std::size_t>(i)] * g[i];
    ambientGain_.process(pos_, n, g);
    for (int i = 0; i < n; ++i) m[i] += ambBus_[static_cast<std::size_t>(i)] * g[i];

    // Volume comes before the limiter, so the limit holds for the final output.
    const float vol = static_cast<float>(masterVol_);
    const float release = static_cast<float>(std::exp(-1.0 / (LIMITER_RELEASE_S * sampleRate_)));
    float envl = limiterEnv_;
    for (int i = 0; i < n; ++i) {
        const float x = m[i] * vol;
        const float a = std::abs(x);
        // Rises at once and decays slowly. A sample of 1.78 sets the envelope to 1.78 and comes
        // out as 0.89; since the envelope is at least the sample's size, output stays within
        // LIMIT.
        envl = a > envl ? a : envl * release;
        out[i] = envl > LIMIT ? x * (LIMIT / envl) : x;
    }
    limiterEnv_ = envl;
    // Last, because everything above uses pos_ as the start of this block.
    pos_ += n;
}

void SoundSynth::render(float* out, int frames) {
#ifdef BRAMBLE_AUDIO_FTZ
    // Decaying filter states must not fall into slow denormal arithmetic.
    const unsigned csr = _mm_getcsr();
    // Sets the flush-to-zero and denormals-are-zero bits. The register belongs to the calling
    // thread, so its old value is put back at the end.
    _mm_setcsr(csr | 0x8040u);
#endif
    int done = 0;
    while (done < frames) {
        const int n = std::min(BLOCK, frames - done);
        renderBlock(out + done, n);
        done += n;
    }
#ifdef BRAMBLE_AUDIO_FTZ
    _mm_setcsr(csr);
#endif
}

} // namespace bramble::audio
