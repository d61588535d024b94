// The synthesizer: every sound of the game is made here while it plays. Effect sounds are
// enveloped tones and filtered noise bursts; the ambient bed is wind, a drone chord and bird
// chirps; rain is a looped noise layer; the music is an endless lo-fi loop whose brightness and
// drum level follow the time of day.
//
// Plain code that renders mono float samples into a buffer, driven only by its own sample
// clock, so it runs the same inside the audio device callback and offline in tests and tools.
// Randomness is seeded. Voices come from a fixed pool; rendering never allocates.
//
// The mixing graph:
//   effects bus (1 or 0) ------------------------------------------+
//   ambient gain (1 or 0, ducked): wind, drone, rain, bird chirps -+--> master --> limiter
//   music voices -> low-pass (day/night) -> high-pass 120 Hz -> music mix (0.5 or 0)
#pragma once

#include "game/presentation/audio/dsp.hpp"
#include "game/presentation/audio/effects.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace bramble::audio {

inline constexpr double DEFAULT_MASTER_VOL = 0.22;
inline constexpr double MUSIC_VOL = 0.5;
inline constexpr double BPM = 74;
inline constexpr double BEAT_SECONDS = 60.0 / BPM;
inline constexpr double STEP_SECONDS = BEAT_SECONDS / 2; // an eighth note
// The settings slider runs 0..100; its middle gives the default master volume.
inline constexpr double SLIDER_TO_MASTER = 0.44 / 100.0;

struct LofiChord {
    std::array<double, 4> tones;
    double bass;    // step 0
    double walking; // step 6
};
// One chord per bar in a four-bar loop: Bm7, E7, Amaj7, F#m7.
inline constexpr std::array<LofiChord, 4> LOFI_CHORDS = {{
    {{246.94, 293.66, 369.99, 440}, 123.47, 110},
    {{164.81, 207.65, 246.94, 293.66}, 82.41, 98},
    {{220, 277.18, 329.63, 415.3}, 110, 123.47},
    {{184.99, 220, 277.18, 329.63}, 92.5, 98},
}};

class SoundSynth {
  public:
    static constexpr int MAX_VOICES = 256;
    static constexpr int MAX_OSCS = 8;
    static constexpr int BLOCK = 128; // render granularity; commands land between blocks

    explicit SoundSynth(int sampleRate = 48000, std::uint64_t seed = 1);

    int sampleRate() const { return sampleRate_; }
    // Audio time: seconds rendered so far.
    double now() const { return static_cast<double>(pos_) / sampleRate_; }
    std::int64_t position() const { return pos_; }

    // Renders the next `frames` mono samples (any count; split into blocks inside).
    void render(float* out, int frames);

    // ---- Building blocks (times in seconds from now; peaks are linear gains) ------------
    void tone(double freq, double duration, Wave wave, double delay, double peak);
    void noiseBurst(double duration, double lowPassHz, double peak, double delay = 0,
                    double highPassHz = 0);
    // Runs `action` with the effect loudness set to `factor` (at least 0), then restores it,
    // even when the action throws.
    template <class F>
    void atVolume(double factor, F&& action) {
        struct Restore {
            SoundSynth& s;
            double old;
            ~Restore() { s.sfxScale_ = old; }
        } restore{*this, sfxScale_};
        sfxScale_ = factor < 0 ? 0 : factor;
        std::forward<F>(action)();
    }

    // ---- Effects --------------------------------------------------------------------------
    void play(Effect e);
    void click() { play(Effect::Click); }
    void coin() { play(Effect::Coin); }
    void plant() { play(Effect::Plant); }
    void harvest() { play(Effect::Harvest); }
    void ripe() { play(Effect::Ripe); }
    void fanfare() { play(Effect::Fanfare); }
    void sparkleChime() { play(Effect::SparkleChime); }
    void rooster() { play(Effect::Rooster); }
    void chop() { play(Effect::Chop); }
    void dig() { play(Effect::Dig); }
    void hammer() { play(Effect::Hammer); }
    void pickaxe() { play(Effect::Pickaxe); }
    void saw() { play(Effect::Saw); }
    void waterPour() { play(Effect::WaterPour); }
    void stir() { play(Effect::Stir); }
    void splash() { play(Effect::Splash); }
    void eat() { play(Effect::Eat); }
    void drink() { play(Effect::Drink); }
    void snore() { play(Effect::Snore); }
    // A settler's work sound, faded by its horizontal distance from the camera's focus point;
    // too far away it is not played.
    void playAtDistance(Effect e, double distance);

    // ---- Settings and control -------------------------------------------------------------
    void setMasterVolume(double v);
    double masterVolume() const { return masterVol_; }
    void setSfxEnabled(bool on);
    void setAmbientEnabled(bool on);
    void setMusicEnabled(bool on);
    bool isSfxEnabled() const { return sfxEnabled_; }
    bool isAmbientEnabled() const { return ambientEnabled_; }
    bool isMusicEnabled() const { return musicEnabled_; }

    // Starts the music and, the first time, the ambient bed: sound begins with the player's
    // first gesture.
    void startAmbient();
    // The ambient bed alone (wind, drone, birds), once.
    void startAmbientBed();
    // Lowers the ambience while a toast shows.
    void duckAmbient(double ms);
    void setMusicDayness(double d);
    void setRain(bool on);
    void startMusic();
    void stopMusic();

    // ---- Observation (tests, tools) -------------------------------------------------------
    bool ambientOn() const { return ambientOn_; }
    bool rainOn() const { return rainOn_; }
    bool musicStarted() const { return musicStarted_; }
    std::int64_t musicStep() const { return musicStep_; }
    double musicDrumGain() const { return musicDrumGain_; }
    double musicCutoff() const { return musicCutoff_.value(); }
    double ambientGain() const { return ambientGain_.value(); }
    int activeVoices() const { return activeCount_; }
    // Voices that could not be played because the pool was full.
    int droppedVoices() const { return dropped_; }

  private:
    enum class Bus : std::uint8_t { Effects, Ambient, Music, Master };
    enum class Noise : std::uint8_t { None, Burst, Loop };

    struct Voice {
        bool active = false;
        Bus bus = Bus::Effects;
        std::int64_t start = 0;
        std::int64_t stop = 0;
        int oscCount = 0;
        std::array<Oscillator, MAX_OSCS> oscs{};
        // Exponential pitch sweep of the first oscillator (the kick).
        double sweepRatio = 1;
        std::int64_t sweepEnd = 0;
        Noise noise = Noise::None;
        NoiseSource noiseSrc;
        std::int64_t noiseEnd = 0; // bursts fall silent here; their filters ring on
        const std::vector<float>* loop = nullptr;
        std::size_t loopPos = 0;
        int filterCount = 0;
        std::array<Biquad, 2> filters{};
        Param gain;
        // Slow sway of the gain: gain + lfoDepth * sin(2 pi lfoRate t).
        double lfoRate = 0;
        double lfoDepth = 0;
        double lfoPhase = 0;
    };

    std::int64_t toSample(double secondsFromNow) const;
    Voice* allocVoice(Bus bus, std::int64_t start, std::int64_t stop);
    void addTone(Bus bus, double freq, double duration, Wave wave, double delay, double peak);
    void addBurst(Bus bus, double duration, double lowPassHz, double peak, double delay,
                  double highPassHz);
    void renderVoice(Voice& v, std::int64_t blockStart, int n);
    void renderBlock(float* out, int n);

    void buildMusicChain();
    void scheduleMusic();
    void scheduleStep(std::int64_t step, double time);
    void chord(const LofiChord& c, double time, double peak);
    void bassNote(double freq, double time, double peak);
    void kick(double time);
    void snare(double time);
    void hiHat(double time, double peak, bool open);
    void chirp();

    int sampleRate_;
    std::int64_t pos_ = 0;
    ControlRng rng_;
    ControlRng musicRng_;
    ControlRng birdRng_;

    // Settings.
    double masterVol_ = DEFAULT_MASTER_VOL;
    bool sfxEnabled_ = true;
    double sfxScale_ = 1;
    bool ambientEnabled_ = true;
    bool musicEnabled_ = true;

    // Buses.
    Param sfxGain_{1};
    Param ambientGain_{1};
    Param musicMix_{MUSIC_VOL};
    Param musicCutoff_{2600};
    double appliedCutoff_ = 0;
    Biquad musicLowPass_;
    Biquad musicHighPass_;

    // Ambience and rain.
    bool ambientOn_ = false;
    bool rainOn_ = false;
    double birdNext_ = 0;
    Voice wind_;
    Voice drone_;
    Voice rain_;
    std::vector<float> windLoop_;
    std::vector<float> rainLoop_;

    // Music.
    bool musicChainBuilt_ = false;
    bool musicStarted_ = false;
    double musicNextTime_ = 0;
    double schedulerNext_ = 0;
    std::int64_t musicStep_ = 0;
    double musicDrumGain_ = 1;
    Voice crackle_;
    std::vector<float> crackleLoop_;

    std::array<Voice, MAX_VOICES> voices_{};
    int activeCount_ = 0;
    int dropped_ = 0;

    // Scratch buffers of one block.
    std::array<float, BLOCK> fxBus_{};
    std::array<float, BLOCK> ambBus_{};
    std::array<float, BLOCK> musicBus_{};
    std::array<float, BLOCK> masterBus_{};
    std::array<float, BLOCK> src_{};
    std::array<float, BLOCK> env_{};
    std::array<float, BLOCK> busGain_{};
    float limiterEnv_ = 0;
};

} // namespace bramble::audio
