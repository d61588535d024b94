// The SDL audio device: when the chosen driver cannot open, the game falls back to SDL's
// silent driver and the synthesizer keeps running behind it.
#include "game/presentation/audio/audio_output_sdl.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace bramble::audio;

TEST(AudioOutput, FallsBackToTheSilentDriverAndKeepsRendering) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutputSdl out(3);
    ASSERT_TRUE(out.hasDevice());
    EXPECT_EQ(out.driver(), "dummy");
    EXPECT_TRUE(out.silent());

    SoundCommand start;
    start.op = SoundCommand::Op::StartAmbient;
    out.send(start);
    SoundCommand coin;
    coin.effect = Effect::Coin;
    out.send(coin);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (out.framesRendered() < out.sampleRate() / 10 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(out.framesRendered(), out.sampleRate() / 10);
    EXPECT_EQ(out.droppedCommands(), 0);
}
