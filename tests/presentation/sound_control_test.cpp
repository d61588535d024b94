// The game thread's sound operations: outbox cues, switches and their stored settings, and
// the command queue to the audio thread.
#include "game/presentation/audio/sound_control.hpp"
#include "game/presentation/audio/sound_synth.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

using namespace bramble;
using namespace bramble::audio;
using Op = SoundCommand::Op;

namespace {

// Stands in for the audio thread's side: it keeps the commands in the order sent, so tests can
// check both what was sent and what was held back.
struct RecordingSink : SoundSink {
    std::vector<SoundCommand> sent;
    void send(const SoundCommand& cmd) override { sent.push_back(cmd); }
    int count(Op op) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : sent) n += c.op == op;
        return n;
    }
};

// Settings held in memory, which a test can inspect, edit behind the control's back or make fail.
// The transparent comparator lets `read` look up a string_view without building a string.
struct MemoryStore : SettingsStore {
    std::map<std::string, std::string, std::less<>> values;
    bool failing = false;
    std::optional<std::string> read(std::string_view key) override {
        if (failing) throw std::runtime_error("store unavailable");
        const auto it = values.find(key);
        // A missing key is reported as nullopt, which keeps "never stored" apart from a stored
        // value and lets the caller fall back to its default.
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void write(std::string_view key, std::string_view value) override {
        if (failing) throw std::runtime_error("store unavailable");
        values[std::string(key)] = std::string(value);
    }
};

} // namespace

TEST(SoundControl, PlaysTheOutboxCues) {
    Outbox box;
    box.sound("coin");
    box.sound("rainStart");
    box.sound("rainStart");
    box.push(OutboxKind::Duck, "ambient", {{"ms", 2100.0}});
    box.push(OutboxKind::Sound, "chop", {{"x", 20.0}, {"z", 0.0}});  // 20 m from the focus
    box.push(OutboxKind::Sound, "chop", {{"x", 100.0}, {"z", 0.0}}); // too far to hear
    box.sound("noSuchSound");
    box.push(OutboxKind::DaySummary, "card");
    box.sound("rainStop");
    std::vector<OutboxEvent> events;
    box.drainInto(events);

    RecordingSink sink;
    SoundControl sound(sink);
    // The focus is the origin, so an event's x is its distance. Nine events go in and five
    // commands come out: the repeated rainStart, the distant chop, the unknown name and the day
    // summary each send nothing.
    sound.playOutbox(events, 0, 0);

    ASSERT_EQ(sink.sent.size(), 5u);
    EXPECT_EQ(sink.sent[0].op, Op::Play);
    EXPECT_EQ(sink.sent[0].effect, Effect::Coin);
    EXPECT_EQ(sink.sent[0].value, 1);
    EXPECT_EQ(sink.sent[1].op, Op::SetRain); // the second rainStart adds nothing
    EXPECT_EQ(sink.sent[1].value, 1);
    EXPECT_EQ(sink.sent[2].op, Op::DuckAmbient);
    EXPECT_EQ(sink.sent[2].value, 2100);
    EXPECT_EQ(sink.sent[3].effect, Effect::Chop);
    // Volume falls in a straight line to zero at 52 m: (52 - 20) / 39 is about 0.82.
    EXPECT_NEAR(sink.sent[3].value, 32.0 / 39, 1e-6);
    EXPECT_EQ(sink.sent[4].op, Op::SetRain);
    EXPECT_EQ(sink.sent[4].value, 0);
}

TEST(SoundControl, FollowsDaylightAndWeatherWithoutRepeating) {
    RecordingSink sink;
    SoundControl sound(sink);
    // The first frame sends both values, even though it is dry, because nothing has been sent yet.
    // The nine identical frames after it send nothing.
    for (int frame = 0; frame < 10; ++frame) sound.follow(1.0, false);
    EXPECT_EQ(sink.count(Op::SetMusicDayness), 1);
    EXPECT_EQ(sink.count(Op::SetRain), 1);
    sound.follow(0.5, true); // a loaded farm where it rains
    EXPECT_EQ(sink.count(Op::SetRain), 2);
    // The music ignores daylight until it starts, so starting sends it again.
    sound.startAmbient();
    sound.follow(0.5, true);
    // One for the first frame, one for the change to 0.5, and one for the repeat of 0.5 after the
    // start.
    EXPECT_EQ(sink.count(Op::SetMusicDayness), 3);
}

TEST(SoundControl, VolumeSliderMiddleIsTheDefault) {
    RecordingSink sink;
    SoundControl sound(sink);
    struct Case {
        double slider;
        double master;
    };
    // Each slider step is worth 0.0044 of master volume, so 100 gives 0.44. A slider of 400 would
    // give 1.76 and is held at 1.
    for (const Case c : {Case{50, 0.22}, Case{0, 0}, Case{100, 0.44}, Case{400, 1}}) {
        sound.setVolumeSlider(c.slider);
        EXPECT_NEAR(sound.masterVolume(), c.master, 1e-12);
        EXPECT_NEAR(sink.sent.back().value, c.master, 1e-6);
    }
}

TEST(SoundControl, MusicAndEffectsSwitchesPersist) {
    MemoryStore store;
    {
        RecordingSink sink;
        SoundControl sound(sink);
        sound.useSettings(&store);
        EXPECT_TRUE(sound.isMusicEnabled()); // on by default
        EXPECT_TRUE(sound.isSfxEnabled());
        EXPECT_TRUE(store.values.empty()); // applying does not write
        sound.setMusicEnabled(false);
        sound.setAmbientEnabled(false);
        sound.setVolumeSlider(80);
    }
    EXPECT_EQ(store.values.at("bramblecroft.music"), "0");
    // A switch that was not touched leaves no key behind, so its default still applies on the next
    // start.
    EXPECT_EQ(store.values.count("bramblecroft.sfx"), 0u);
    EXPECT_EQ(store.values.size(), 1u); // volume and ambience are not stored

    // Next start: music stays off, everything else is back to its default.
    RecordingSink sink;
    SoundControl sound(sink);
    sound.useSettings(&store);
    EXPECT_FALSE(sound.isMusicEnabled());
    EXPECT_TRUE(sound.isSfxEnabled());
    EXPECT_TRUE(sound.isAmbientEnabled());
    EXPECT_NEAR(sound.masterVolume(), 0.22, 1e-12);
    // The loaded "off" has to reach the sink as well. A control that only remembered it would
    // report the music as off while the synthesizer went on playing.
    ASSERT_GE(sink.count(Op::SetMusicEnabled), 1);
    sound.setSfxEnabled(false);
    sound.setMusicEnabled(true);
    EXPECT_EQ(store.values.at("bramblecroft.sfx"), "0");
    EXPECT_EQ(store.values.at("bramblecroft.music"), "1");

    store.values["bramblecroft.sfx"] = "garbage"; // on unless "0"
    // A new control is needed because the stored text was changed directly in the map, and it is
    // `useSettings` that reads it.
    SoundControl again(sink);
    again.useSettings(&store);
    EXPECT_TRUE(again.isSfxEnabled());
}

TEST(SoundControl, AFailingStoreIsIgnored) {
    MemoryStore store;
    store.failing = true;
    RecordingSink sink;
    SoundControl sound(sink);
    // The read throws inside this call. The exception must stay there and leave the defaults in
    // place, since one that escaped would fail the test.
    sound.useSettings(&store);
    EXPECT_TRUE(sound.isMusicEnabled());
    sound.setMusicEnabled(false); // the write fails; the switch still works
    EXPECT_FALSE(sound.isMusicEnabled());
    EXPECT_EQ(sink.sent.back().op, Op::SetMusicEnabled);
    EXPECT_EQ(sink.sent.back().value, 0);
}

TEST(SoundControl, CommandsDriveTheSynth) {
    SoundSynth synth;
    // Commands reach the synthesizer without a queue or a render in between, so its state can be
    // checked right after each call.
    DirectSoundSink sink(synth);
    SoundControl sound(sink);
    sound.startAmbient();
    sound.setRain(true);
    sound.setMusicEnabled(false);
    sound.setSfxEnabled(false);
    sound.setAmbientEnabled(false);
    sound.setMasterVolume(0.5);
    EXPECT_TRUE(synth.ambientOn());
    EXPECT_TRUE(synth.musicStarted());
    EXPECT_TRUE(synth.rainOn());
    EXPECT_FALSE(synth.isMusicEnabled());
    EXPECT_FALSE(synth.isSfxEnabled());
    EXPECT_FALSE(synth.isAmbientEnabled());
    EXPECT_EQ(synth.masterVolume(), 0.5);
    // This baseline has to be taken after `startAmbient`, so that the checks below count only the
    // voices that the hammer adds.
    const int music = synth.activeVoices();     // the first music steps are already scheduled
    sound.playAt(Effect::Hammer, 30, 41, 0, 0); // 50.8 m away: a factor of 0.03, not played
    EXPECT_EQ(synth.activeVoices(), music);
    sound.playAt(Effect::Hammer, 3, 4, 0, 0);
    // At (3, 4) the distance is 5 m, which is full volume, and a hammer blow takes three voices.
    // They are added although effects are switched off: the switch mutes the sound but does not
    // stop voices from being created.
    EXPECT_EQ(synth.activeVoices(), music + 3);
    sound.stopMusic();
    EXPECT_FALSE(synth.musicStarted());
}

TEST(SpscQueue, KeepsOrderAcrossThreadsAndRefusesWhenFull) {
    SpscQueue<int, 8> small;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(small.push(i));
    // All eight slots are usable, and the ninth push is refused without overwriting anything: the
    // next pop still returns the oldest value, 0.
    EXPECT_FALSE(small.push(8));
    int v = -1;
    EXPECT_TRUE(small.pop(v));
    EXPECT_EQ(v, 0);

    SpscQueue<int, 64> q;
    // 200000 values pass through 64 slots, so the indices wrap thousands of times and both sides
    // keep meeting a full or an empty queue.
    constexpr int N = 200000;
    std::thread producer([&] {
        for (int i = 0; i < N; ++i) {
            while (!q.push(i)) std::this_thread::yield();
        }
    });
    int expected = 0;
    while (expected < N) {
        int got;
        // `got` has no value until a pop succeeds, so it is read only inside this branch.
        if (q.pop(got)) {
            ASSERT_EQ(got, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // Joining first means no push can still be on its way, so the failed pop below proves that
    // nothing was duplicated or left over.
    producer.join();
    EXPECT_FALSE(q.pop(v));
}
