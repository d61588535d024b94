// SDL audio device and its callback.
#include "game/presentation/audio/audio_output_sdl.hpp"

#include "game/presentation/audio/sound_synth.hpp"

#include <SDL.h>

#include <algorithm>

namespace bramble::audio {

namespace {
constexpr int WANT_RATE = 48000;
constexpr int WANT_FRAMES = 512; // about 11 ms: effects land close to the action
} // namespace

AudioOutputSdl::AudioOutputSdl(std::uint64_t seed) : seed_(seed) {
    if (open()) return;
    // Without a setting SDL may pick a driver whose device cannot open and it does not fall
    // back by itself: try the silent driver so the game still runs.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (open()) return;
    driver_ = "none";
}

AudioOutputSdl::~AudioOutputSdl() {
    if (device_ != 0) SDL_CloseAudioDevice(device_); // waits for a running callback
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutputSdl::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = WANT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = WANT_FRAMES;
    want.callback = &AudioOutputSdl::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemUp_ = true;
    device_ = dev;
    sampleRate_ = have.freq > 0 ? have.freq : WANT_RATE;
    channels_ = std::max<int>(1, have.channels);
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    // Everything the callback touches exists before the device starts pulling samples.
    synth_ = std::make_unique<SoundSynth>(sampleRate_, seed_);
    mono_.assign(static_cast<std::size_t>(std::max<int>(have.samples, WANT_FRAMES)), 0.0f);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutputSdl::send(const SoundCommand& cmd) {
    if (!synth_) return;
    if (!queue_.push(cmd)) ++dropped_;
}

void AudioOutputSdl::callback(void* self, std::uint8_t* stream, int len) {
    auto* out = static_cast<AudioOutputSdl*>(self);
    const int frames = len / static_cast<int>(sizeof(float)) / out->channels_;
    out->fill(reinterpret_cast<float*>(stream), frames);
}

void AudioOutputSdl::fill(float* out, int frames) {
    SoundCommand cmd;
    while (queue_.pop(cmd)) applyCommand(*synth_, cmd);
    const int chunk = static_cast<int>(mono_.size());
    int done = 0;
    while (done < frames) {
        const int n = std::min(chunk, frames - done);
        synth_->render(mono_.data(), n);
        for (int i = 0; i < n; ++i) {
            const float s = mono_[static_cast<std::size_t>(i)];
            for (int c = 0; c < channels_; ++c) *out++ = s;
        }
        done += n;
    }
    framesRendered_.fetch_add(frames, std::memory_order_relaxed);
}

} // namespace bramble::audio
