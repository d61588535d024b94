// What the game thread asks of the synthesizer, as small plain commands, and the lock-free
// single-producer/single-consumer queue that carries them to the audio thread. The audio
// callback drains the queue at the start of each buffer, so a command lands on a block
// boundary of the synth's clock.
#pragma once

#include "game/presentation/audio/effects.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bramble::audio {

class SoundSynth;

struct SoundCommand {
    enum class Op : std::uint8_t {
        Play,            // effect, value = loudness factor (1 = as written)
        SetMasterVolume, // value 0..1
        SetSfxEnabled,   // value 1 or 0
        SetAmbientEnabled,
        SetMusicEnabled,
        StartAmbient,
        DuckAmbient, // value = milliseconds
        SetMusicDayness,
        SetRain, // value 1 or 0
        StopMusic,
    };
    Op op = Op::Play;
    Effect effect = Effect::Click;
    float value = 1;
};

void applyCommand(SoundSynth& synth, const SoundCommand& cmd);

// Where the game thread's sound commands go: the audio device, or a synth rendered offline.
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    virtual void send(const SoundCommand& cmd) = 0;
};

// Sends straight into a synth on the same thread (tests, offline tools).
class DirectSoundSink final : public SoundSink {
  public:
    explicit DirectSoundSink(SoundSynth& synth) : synth_(synth) {}
    void send(const SoundCommand& cmd) override { applyCommand(synth_, cmd); }

  private:
    SoundSynth& synth_;
};

// Fixed-capacity ring; one thread pushes, one other thread pops. A full queue refuses the
// push (the sound is lost rather than blocking the game).
template <class T, std::size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0, "capacity must be a power of two");

  public:
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        if (tail - head == N) return false;
        slots_[tail & (N - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        if (head == tail) return false;
        item = slots_[head & (N - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    std::size_t sizeApprox() const {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }

  private:
    std::array<T, N> slots_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace bramble::audio
