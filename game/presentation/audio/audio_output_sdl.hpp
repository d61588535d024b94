// The game's audio device: SDL calls back on its own thread for samples, the synthesizer
// renders them, and the game thread reaches the synthesizer only through a lock-free command
// queue. When no real device opens, SDL's silent "dummy" driver stands in, so the game always
// starts; if even that fails, commands are simply dropped.
#pragma once

#include "game/presentation/audio/sound_command.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bramble::audio {

class SoundSynth;

class AudioOutputSdl final : public SoundSink {
  public:
    explicit AudioOutputSdl(std::uint64_t seed = 1);
    ~AudioOutputSdl() override;
    AudioOutputSdl(const AudioOutputSdl&) = delete;
    AudioOutputSdl& operator=(const AudioOutputSdl&) = delete;

    // Game thread only.
    void send(const SoundCommand& cmd) override;

    bool hasDevice() const { return device_ != 0; }
    // True when the sound goes nowhere (the dummy driver or no device at all).
    bool silent() const { return !hasDevice() || driver_ == "dummy"; }
    const std::string& driver() const { return driver_; }
    int sampleRate() const { return sampleRate_; }
    // Samples the callback has rendered so far.
    std::int64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }
    // Commands refused because the queue was full.
    int droppedCommands() const { return dropped_; }

  private:
    static void callback(void* self, std::uint8_t* stream, int len);
    bool open();
    void fill(float* out, int frames);

    SpscQueue<SoundCommand, 1024> queue_;
    std::unique_ptr<SoundSynth> synth_;
    std::vector<float> mono_;
    std::uint32_t device_ = 0;
    bool subsystemUp_ = false;
    int channels_ = 2;
    int sampleRate_ = 48000;
    std::string driver_;
    std::uint64_t seed_;
    std::atomic<std::int64_t> framesRendered_{0};
    int dropped_ = 0;
};

} // namespace bramble::audio
