// The synthesizer rendered offline: effects, ambience, rain, ducking and the music loop.
#include "audio_measure.hpp"

#include "game/presentation/audio/sound_synth.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

using namespace bramble::audio;
using namespace bramble::audio::testing;

TEST(Effects, EveryEffectSoundsAndEndsWhenItsEnvelopeSays) {
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        const auto e = static_cast<Effect>(i);
        SCOPED_TRACE(std::string(effectName(e)));
        // A fresh synthesizer for each effect keeps other sounds out of the render, which is what
        // allows the silence check below to demand exactly zero.
        SoundSynth s;
        s.play(e);
        const double len = effectLength(e);
        const auto out = render(s, len + 0.2);
        EXPECT_GT(peak(out), 0.005);
        // The extra sample allows for rounding the length in seconds to a sample index.
        EXPECT_EQ(peak(out, at(s, len) + 1), 0.0);
        EXPECT_GT(peak(out, at(s, len - 0.06), at(s, len)), 0.0); // the envelope runs to its end
        EXPECT_EQ(s.activeVoices(), 0);                           // every voice has freed itself
    }
}

TEST(Effects, NamesRoundTrip) {
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        const auto e = static_cast<Effect>(i);
        EXPECT_EQ(effectByName(effectName(e)), e);
    }
    EXPECT_EQ(effectByName("sparkleChime"), Effect::SparkleChime);
    // The rain cues switch a lasting layer on and off and are not effects, so the lookup must not
    // find them.
    EXPECT_EQ(effectByName("rainStart"), std::nullopt);
    EXPECT_EQ(effectByName(""), std::nullopt);
}

TEST(Effects, ToneHasItsPitchPeakAndAttack) {
    SoundSynth s;
    // With the master at 1 the measured peak is the tone's own gain, 0.5.
    s.setMasterVolume(1);
    // The tone waits until 0.1 s, peaks at 0.112 s, ends at 0.4 s and stops at 0.43 s. The windows
    // below follow these times.
    s.tone(1000, 0.3, Wave::Sine, 0.1, 0.5);
    const auto out = render(s, 0.5);
    EXPECT_EQ(peak(out, 0, at(s, 0.1)), 0.0);                     // waits for its delay
    // The 4 ms window holds four whole cycles of 1000 Hz, enough to catch a crest while the gain
    // is near its top.
    EXPECT_NEAR(peak(out, at(s, 0.11), at(s, 0.114)), 0.5, 0.02); // peak right after 12 ms
    EXPECT_LT(peak(out, at(s, 0.36), at(s, 0.4)), 0.01);
    EXPECT_EQ(peak(out, at(s, 0.43) + 1), 0.0); // stopped 30 ms after its end
}

TEST(Effects, AtVolumeScalesAndRestoresEvenAfterAThrow) {
    const auto clickAt = [](double factor, bool fail) {
        SoundSynth s;
        try {
            s.atVolume(factor, [&] {
                s.click();
                // Thrown after the click was made, so the click keeps its scaled volume and only
                // the restoring of the scale is at stake.
                if (fail) throw std::runtime_error("boom");
            });
        } catch (const std::runtime_error&) {}
        const double scaled = peak(render(s, 0.2));
        // Made outside `atVolume`: it comes out at half level if the throw left the factor of 0.5
        // behind.
        s.click();
        return std::pair{scaled, peak(render(s, 0.2))};
    };
    const auto [full, fullAfter] = clickAt(1, false);
    const auto [half, halfAfter] = clickAt(0.5, true);
    EXPECT_NEAR(half, full * 0.5, full * 0.01);
    // The tolerance is 1% of a full click, far too tight for a click that is still at half volume
    // to pass.
    EXPECT_NEAR(halfAfter, fullAfter, full * 0.01); // the scale was put back
}

TEST(Effects, DisabledEffectsAreSilentWhileMusicAndAmbienceGoOn) {
    const auto mix = [](bool clickToo) {
        SoundSynth s;
        s.startAmbient();
        s.setSfxEnabled(false);
        // `clickToo` plays a fanfare, a longer sound with more chance to leak into the mix.
        if (clickToo) s.fanfare();
        return render(s, 1.0);
    };
    const auto with = mix(true);
    // Every sample must match, not just the level. Both runs use the default seed, so a muted
    // effect may not shift the random sequence behind the ambience or music either.
    EXPECT_EQ(with, mix(false));
    EXPECT_GT(rms(with), 0.001);
}

TEST(Effects, SettlerSoundsFadeWithDistance) {
    struct Case {
        double distance;
        double factor;
        bool plays;
    };
    // The factor is (52 - distance) / 39, held between 0 and 1: full volume up to 13 m, half at
    // 32.5 m, zero from 52 m. Very faint sounds are skipped altogether, and the cut lies between
    // 3/39, which plays, and 1.9/39, which does not.
    const Case cases[] = {{0, 1, true},         {13, 1, true},           {32.5, 0.5, true},
                          {49, 3.0 / 39, true}, {50.1, 1.9 / 39, false}, {51, 1.0 / 39, false},
                          {52, 0, false},       {80, 0, false}};
    SoundSynth ref;
    ref.chop();
    const double full = peak(render(ref, 0.3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(distanceVolume(c.distance), c.factor, 1e-9);
        SoundSynth s;
        s.playAtDistance(Effect::Chop, c.distance);
        EXPECT_EQ(s.activeVoices() > 0, c.plays);
        if (c.plays) {
            // The chop played at full volume is the yardstick, so the check does not depend on how
            // loud a chop happens to be.
            EXPECT_NEAR(peak(render(s, 0.3)), full * c.factor, full * 0.02);
        }
    }
}

TEST(Mixing, LimiterKeepsAPileOfSoundsBelowFullScale) {
    SoundSynth s;
    s.setMasterVolume(1);
    s.startAmbient();
    s.setRain(true);
    for (int i = 0; i < 60; ++i) s.play(static_cast<Effect>(i % EFFECT_COUNT));
    // Forty square waves at gain 1, all starting together at 200 to 239 Hz, ask for far more than
    // full scale.
    for (int i = 0; i < 40; ++i) s.tone(200 + i, 0.5, Wave::Square, 0, 1);
    const auto out = render(s, 2);
    EXPECT_LT(peak(out), 1.0);
    // The lower bound rules out a limiter that passes the test by turning everything nearly
    // silent.
    EXPECT_GT(peak(out), 0.5);
}

TEST(Mixing, MasterVolumeIsClampedAndScalesTheOutput) {
    SoundSynth s;
    EXPECT_DOUBLE_EQ(s.masterVolume(), 0.22);
    s.setMasterVolume(50 * SLIDER_TO_MASTER); // the slider's middle
    EXPECT_NEAR(s.masterVolume(), 0.22, 1e-12);
    s.setMasterVolume(1.7);
    EXPECT_EQ(s.masterVolume(), 1);
    s.setMasterVolume(-0.2);
    EXPECT_EQ(s.masterVolume(), 0);
    s.click();
    // Zero volume must give exact silence, not just a low level.
    EXPECT_EQ(peak(render(s, 0.2)), 0);

    SoundSynth a, b;
    a.setMasterVolume(0.1);
    b.setMasterVolume(0.3);
    a.harvest();
    b.harvest();
    // The ratio of 3 holds only while the limiter leaves the signal alone, so both volumes are
    // kept low. Two synthesizers with the same seed render the same harvest sound.
    EXPECT_NEAR(peak(render(b, 0.5)), 3 * peak(render(a, 0.5)), 1e-4);
}

TEST(Mixing, SameSeedRendersTheSameSound) {
    // Only the seed differs: a and b share 7, and c has 8. Wind, rain and saw together give the
    // random source plenty of work.
    SoundSynth a(48000, 7), b(48000, 7), c(48000, 8);
    for (SoundSynth* s : {&a, &b, &c}) {
        s->startAmbient();
        s->setRain(true);
        s->saw();
    }
    const auto ra = render(a, 2);
    EXPECT_EQ(ra, render(b, 2));
    EXPECT_NE(ra, render(c, 2));
}

TEST(Rain, StartingTwiceGivesOneLayerAndStoppingWhenDryDoesNothing) {
    SoundSynth once, twice, dry, dryStopped;
    once.setRain(true);
    twice.setRain(true);
    twice.setRain(true);
    dryStopped.setRain(false);
    EXPECT_FALSE(dryStopped.rainOn());
    const auto a = render(once, 1);
    EXPECT_GT(rms(a), 0.001);
    // Exact equality shows that the second call added no layer and drew no extra random numbers,
    // either of which would change the samples.
    EXPECT_EQ(a, render(twice, 1));
    EXPECT_EQ(render(dry, 1), render(dryStopped, 1));

    once.setRain(false);
    // Measured from the first sample after the stop, so the rain must end at once, without a tail.
    EXPECT_EQ(peak(render(once, 0.1)), 0);
}

TEST(Rain, GoesThroughTheAmbientSwitchOnlyOnceTheAmbienceRuns) {
    // Before the ambience starts the rain goes straight to the master.
    SoundSynth early;
    early.setAmbientEnabled(false);
    early.setRain(true);
    // The ambience is switched off but not running, so its switch has no hold on the rain yet.
    EXPECT_GT(rms(render(early, 0.5)), 0.001);

    SoundSynth later;
    // Starting the bed before the rain is the point here: the rain now passes through the
    // ambience's gain, and the switch silences both.
    later.startAmbientBed();
    later.setRain(true);
    later.setAmbientEnabled(false);
    EXPECT_EQ(peak(render(later, 0.5)), 0);
}

TEST(Ambience, WindDroneAndBirdsRun) {
    SoundSynth s;
    s.startAmbientBed();
    s.startAmbientBed(); // once only
    const auto out = render(s, 14);
    EXPECT_GT(rms(out), 0.002);
    // Birds chirp in the 1.6 to 3.4 kHz range, far above the wind and drone: somewhere in
    // the first 13 s the bright part of the sound jumps.
    double quiet = 1e9, loud = 0;
    for (double t = 0; t + 0.1 < 14; t += 0.1) {
        std::vector<float> seg(out.begin() + at(s, t), out.begin() + at(s, t + 0.1));
        // A fresh filter for each 0.1 s window keeps one window's bright sound from ringing into
        // the next.
        Biquad hp;
        hp.set(Biquad::Type::HighPass, 1400, Biquad::FLAT_Q, s.sampleRate());
        hp.process(seg.data(), static_cast<int>(seg.size()));
        quiet = std::min(quiet, rms(seg));
        loud = std::max(loud, rms(seg));
    }
    // Comparing the loudest window with the quietest avoids fixed bird times. Steady wind and
    // drone alone would keep the two close together.
    EXPECT_GT(loud, 10 * quiet);
}

TEST(Ambience, DuckingFallsHoldsAndComesBack) {
    SoundSynth s;
    s.startAmbientBed();
    s.duckAmbient(2100);
    const auto gainAt = [&](double t) {
        // Renders only up to `t` from the present time, so calls must come in rising order of
        // time.
        render(s, t - s.now());
        return s.ambientGain();
    };
    // The gain falls from 1 to 0.57 in 0.12 s, holds until 2.1 s and is back at 1 by 2.55 s. At
    // 0.06 s and at 2.325 s it is halfway, about 0.785.
    EXPECT_NEAR(gainAt(0.06), (1 + 0.57) / 2, 0.01);
    EXPECT_NEAR(gainAt(0.12), 0.57, 1e-3);
    EXPECT_NEAR(gainAt(2.09), 0.57, 1e-3);
    EXPECT_NEAR(gainAt(2.325), (1 + 0.57) / 2, 0.01);
    EXPECT_NEAR(gainAt(2.6), 1, 1e-6);
}

TEST(Ambience, ASecondToastReducksFromWhereTheGainIsWithoutAJump) {
    SoundSynth s;
    s.startAmbientBed();
    s.duckAmbient(2100);
    // At 2.3 s the gain has had 0.2 s of its 0.45 s rise, so it stands near 0.76.
    render(s, 2.3); // on the way back up
    const double before = s.ambientGain();
    s.duckAmbient(2100);
    double last = before, biggestStep = 0;
    // Forty steps of 5 ms cover 0.2 s, longer than the 0.12 s fall.
    for (int i = 0; i < 40; ++i) {
        render(s, 0.005);
        biggestStep = std::max(biggestStep, std::abs(s.ambientGain() - last));
        last = s.ambientGain();
    }
    EXPECT_GT(before, 0.6);
    // A smooth fall from 0.76 to 0.57 moves about 0.008 per step. A restart from 1 would jump by
    // about 0.24 and a drop straight to 0.57 by about 0.19, so 0.05 separates them clearly.
    EXPECT_LT(biggestStep, 0.05);
    EXPECT_NEAR(s.ambientGain(), 0.57, 1e-3);
}

TEST(Ambience, DuckingNeedsTheAmbienceRunningAndEnabled) {
    SoundSynth notStarted;
    notStarted.duckAmbient(2100);
    render(notStarted, 0.2);
    EXPECT_EQ(notStarted.ambientGain(), 1);

    SoundSynth disabled;
    disabled.startAmbientBed();
    disabled.setAmbientEnabled(false);
    disabled.duckAmbient(2100);
    // Three seconds outlast the whole duck, including the rise at its end that could otherwise
    // turn the ambience back on.
    render(disabled, 3);
    EXPECT_EQ(disabled.ambientGain(), 0); // stays off, does not come back up to 1
}

namespace {

std::vector<float> musicOnly(double dayness, double seconds, std::uint64_t seed = 1) {
    SoundSynth s(48000, seed);
    s.startMusic();
    // Has to follow `startMusic`, because a dayness set before the music runs is ignored.
    s.setMusicDayness(dayness);
    return render(s, seconds);
}

// Every low note lands on the eighth-note grid of 74 BPM that starts 0.15 s in.
void expectOnGrid(const std::vector<double>& onsets, int minCount, double after = 0) {
    int counted = 0;
    std::int64_t lastStep = -1;
    for (double t : onsets) {
        if (t < after) continue;
        // Finds the nearest step. With steps of about 0.405 s, an onset at 0.96 s gives (0.96 -
        // 0.15) / 0.405, so step 2, and lies less than 1 ms from it.
        const double k = std::round((t - 0.15) / STEP_SECONDS);
        const double off = t - (0.15 + k * STEP_SECONDS);
        // The window is uneven in time, 15 ms early to 20 ms late, as the onset finder only
        // estimates when a note began.
        EXPECT_GT(off, -0.015) << "onset at " << t;
        EXPECT_LT(off, 0.02) << "onset at " << t;
        lastStep = static_cast<std::int64_t>(k);
        ++counted;
    }
    EXPECT_GE(counted, minCount);
    // Step 20 falls near 8.26 s, so this helper needs a recording longer than that. With no onset
    // counted, the -1 fails here too.
    EXPECT_GE(lastStep, 20); // still on the grid near the end, no drift
}

} // namespace

TEST(Music, TenSecondsHoldTheGridAndNeverClip) {
    for (double d : {1.0, 0.0}) {
        SCOPED_TRACE(d);
        const auto out = musicOnly(d, 10);
        EXPECT_LT(peak(out), 1.0);
        EXPECT_GT(rms(out), 0.003);
        expectOnGrid(lowOnsets(out, 48000), 8);
    }
}

TEST(Music, NightIsDarkerAndItsDrumsSofter) {
    const auto day = musicOnly(1, 10);
    const auto night = musicOnly(0, 10);
    // Skips the first 2 s, one time constant of the cut-off, because the night filter has by then
    // made only about 63% of its move.
    const std::size_t from = 2 * 48000, to = day.size();
    const double cDay = spectralCentroid(day, from, to, 48000);
    const double cNight = spectralCentroid(night, from, to, 48000);
    EXPECT_LT(cNight, 0.9 * cDay) << cNight << " Hz at night, " << cDay << " Hz by day";

    SoundSynth s;
    s.setMusicDayness(0); // ignored before the music runs
    EXPECT_EQ(s.musicDrumGain(), 1);
    s.startMusic();
    // Drum gain runs from 0.55 at night to 1 by day and the cut-off from 1700 to 3000 Hz, so 0.5
    // gives 0.775 and 2350. Values outside 0 to 1 are clamped.
    for (auto [d, gain, cutoff] : {std::tuple{0.0, 0.55, 1700.0}, std::tuple{0.5, 0.775, 2350.0},
                                   std::tuple{7.0, 1.0, 3000.0}, std::tuple{-1.0, 0.55, 1700.0}}) {
        s.setMusicDayness(d);
        // Read before any rendering: the drum gain takes its new value at once, while the cut-off
        // glides.
        EXPECT_DOUBLE_EQ(s.musicDrumGain(), gain);
        render(s, 12); // six time constants: the cut-off has arrived
        // After six time constants about 0.25% of the way remains, at most some 3 Hz of the 1300
        // Hz range.
        EXPECT_NEAR(s.musicCutoff(), cutoff, 5);
    }
}

TEST(Music, DisablingSilencesQuicklyAndTheLoopKeepsItsBar) {
    // The two share a seed and are rendered for equal times, so `steady` shows where the loop
    // would be without the pause.
    SoundSynth steady, paused;
    steady.startMusic();
    paused.startMusic();
    auto a = render(paused, 3);
    render(steady, 3);
    paused.setMusicEnabled(false);
    auto quiet = render(paused, 2);
    // The first 0.1 s is left out to give the fade time to act.
    EXPECT_LT(rms(quiet, at(paused, 0.1), at(paused, 0.4)), 0.1 * rms(a, at(paused, 1), a.size()));
    EXPECT_LT(rms(quiet, at(paused, 0.5)), 0.001);
    render(steady, 2);
    EXPECT_EQ(paused.musicStep(), steady.musicStep()); // the steps were counted

    paused.setMusicEnabled(true);
    auto back = render(paused, 5);
    render(steady, 5);
    EXPECT_EQ(paused.musicStep(), steady.musicStep());
    EXPECT_GT(rms(back, at(paused, 1)), 0.003);
    // The notes after the pause fall on the same grid as before it.
    std::vector<float> whole = a;
    whole.insert(whole.end(), quiet.begin(), quiet.end());
    whole.insert(whole.end(), back.begin(), back.end());
    // The joined recording begins with the music, so its times fit the grid directly. The sound
    // returns at 5 s, and counting from 5.2 s keeps the switch-on itself from passing for a note.
    expectOnGrid(lowOnsets(whole, 48000), 4, 5.2);
}

TEST(Music, ChordsFollowTheFourBarLoop) {
    // Bar 1 (B minor seventh) has F-sharp 369.99 Hz; bar 2 (E seventh) has G-sharp 207.65 Hz.
    const auto out = musicOnly(1, 0.15 + 8 * STEP_SECONDS * 2);
    // Measures one frequency by correlating with a cosine and a sine. Combining both makes the
    // result independent of the note's phase, and dividing by the length lets windows of different
    // sizes be compared.
    const auto level = [&](double freq, double from, double to) {
        const std::size_t a = static_cast<std::size_t>(from * 48000);
        const std::size_t b = static_cast<std::size_t>(to * 48000);
        double re = 0, im = 0;
        for (std::size_t i = a; i < b; ++i) {
            re += out[i] * std::cos(2 * std::numbers::pi * freq * i / 48000);
            im += out[i] * std::sin(2 * std::numbers::pi * freq * i / 48000);
        }
        return std::hypot(re, im) / static_cast<double>(b - a);
    };
    const double bar = 8 * STEP_SECONDS;
    const double bar1 = 0.15, bar2 = 0.15 + bar;
    // The window in bar 2 opens 0.3 s in, not 0.05 s, to give the F-sharp from bar 1 time to die
    // away.
    EXPECT_GT(level(369.99, bar1 + 0.05, bar1 + 1.0), 4 * level(369.99, bar2 + 0.3, bar2 + 1.0));
    EXPECT_GT(level(207.65, bar2 + 0.05, bar2 + 1.0), 4 * level(207.65, bar1 + 0.05, bar1 + 1.0));
}

TEST(Music, StopsSchedulingWhenStoppedAndStartsAgain) {
    SoundSynth s;
    s.startAmbient();
    s.startAmbient(); // the music starts once
    render(s, 2);
    const auto step = s.musicStep();
    s.stopMusic();
    render(s, 2);
    // The counter freezes at its value when the music stops, unlike with `setMusicEnabled(false)`,
    // where it keeps counting.
    EXPECT_EQ(s.musicStep(), step);
    s.startMusic();
    EXPECT_TRUE(s.musicStarted());
    render(s, 1);
    EXPECT_GT(s.musicStep(), 0);
}
