// Game-thread sound operations, stored switches and outbox cues.
#include "game/presentation/audio/sound_control.hpp"

#include "game/presentation/audio/sound_synth.hpp"

#include <cmath>

namespace bramble::audio {

// Turns the game's sound calls into small commands on one side and carries those commands out on a
// synth on the other. SoundControl keeps its own copies of the volume and switches, so the getters
// answer without asking the synth, and sends each change through the sink. Music and effects
// switches are also written to the settings store when one is attached. Rain and daylight remember
// what was last sent, which lets the per-frame calls repeat freely without flooding the sink.
void applyCommand(SoundSynth& synth, const SoundCommand& cmd) {
    const bool on = cmd.value != 0;
    switch (cmd.op) {
    case SoundCommand::Op::Play:
        if (cmd.value == 1) {
            synth.play(cmd.effect);
        } else {
            // Any other factor reaches the synth together with the play call, so it applies to
            // this one effect.
            synth.atVolume(cmd.value, [&] { synth.play(cmd.effect); });
        }
        break;
    case SoundCommand::Op::SetMasterVolume:
        synth.setMasterVolume(cmd.value);
        break;
    case SoundCommand::Op::SetSfxEnabled:
        synth.setSfxEnabled(on);
        break;
    case SoundCommand::Op::SetAmbientEnabled:
        synth.setAmbientEnabled(on);
        break;
    case SoundCommand::Op::SetMusicEnabled:
        synth.setMusicEnabled(on);
        break;
    case SoundCommand::Op::StartAmbient:
        synth.startAmbient();
        break;
    case SoundCommand::Op::DuckAmbient:
        synth.duckAmbient(cmd.value);
        break;
    case SoundCommand::Op::SetMusicDayness:
        synth.setMusicDayness(cmd.value);
        break;
    case SoundCommand::Op::SetRain:
        synth.setRain(on);
        break;
    case SoundCommand::Op::StopMusic:
        synth.stopMusic();
        break;
    }
}

void SoundControl::send(SoundCommand::Op op, float value, Effect e) {
    SoundCommand cmd;
    cmd.op = op;
    cmd.effect = e;
    cmd.value = value;
    sink_.send(cmd);
}

// Passing null detaches the store and leaves the switches as they are.
void SoundControl::useSettings(SettingsStore* store) {
    store_ = nullptr; // applying what is stored must not write it back
    if (store) {
        const auto stored = [&](std::string_view key) {
            try {
                // Only a stored "0" means off; an empty optional also compares unequal and so
                // means on.
                return store->read(key) != std::optional<std::string>("0");
            } catch (...) {
                return true; // an unreadable store leaves the default: on
            }
        };
        setMusicEnabled(stored(MUSIC_SETTING_KEY));
        setSfxEnabled(stored(SFX_SETTING_KEY));
    }
    // Attached last, so that only changes made from here on are written.
    store_ = store;
}

void SoundControl::store(std::string_view key, bool on) {
    if (!store_) return;
    try {
        store_->write(key, on ? "1" : "0");
    } catch (...) {
        // The switch still works for this run.
    }
}

void SoundControl::play(Effect e) {
    send(SoundCommand::Op::Play, 1, e);
}

void SoundControl::playAt(Effect e, double x, double z, double focusX, double focusZ) {
    const double factor = distanceVolume(std::hypot(x - focusX, z - focusZ));
    // The fade reaches 0.05 at 50.05 m, so sounds from there outward cost no command and no voice.
    if (factor <= MIN_PLACED_VOLUME) return;
    send(SoundCommand::Op::Play, static_cast<float>(factor), e);
}

void SoundControl::setMasterVolume(double v) {
    // Written so that NaN fails the comparison and becomes 0 instead of passing through the clamp.
    masterVol_ = v >= 0 ? std::min(v, 1.0) : 0.0;
    send(SoundCommand::Op::SetMasterVolume, static_cast<float>(masterVol_));
}

void SoundControl::setVolumeSlider(double slider) {
    setMasterVolume(slider * SLIDER_TO_MASTER);
}

void SoundControl::setSfxEnabled(bool on) {
    sfxEnabled_ = on;
    send(SoundCommand::Op::SetSfxEnabled, on ? 1.0f : 0.0f);
    store(SFX_SETTING_KEY, on);
}

void SoundControl::setAmbientEnabled(bool on) {
    ambientEnabled_ = on;
    send(SoundCommand::Op::SetAmbientEnabled, on ? 1.0f : 0.0f);
}

void SoundControl::setMusicEnabled(bool on) {
    musicEnabled_ = on;
    send(SoundCommand::Op::SetMusicEnabled, on ? 1.0f : 0.0f);
    store(MUSIC_SETTING_KEY, on);
}

void SoundControl::startAmbient() {
    send(SoundCommand::Op::StartAmbient);
    // The synth drops daylight values while its music is stopped, so an earlier one may be lost.
    // -1 lies outside the 0..1 range and makes the next setMusicDayness() send.
    daynessSent_ = -1; // the music ignores daylight until it runs: tell it again
}

void SoundControl::duckAmbient(double ms) {
    send(SoundCommand::Op::DuckAmbient, static_cast<float>(ms));
}

void SoundControl::setMusicDayness(double d) {
    // Compared with the last value sent, not the last one seen, so slow drift adds up: steps of
    // 0.00003 per frame send on the fourth frame.
    if (std::abs(d - daynessSent_) < 1e-4) return;
    daynessSent_ = d;
    send(SoundCommand::Op::SetMusicDayness, static_cast<float>(d));
}

void SoundControl::setRain(bool on) {
    // rainSent_ starts empty, which equals neither true nor false, so the first call sends even
    // when it is false.
    if (rainSent_ == on) return;
    rainSent_ = on;
    send(SoundCommand::Op::SetRain, on ? 1.0f : 0.0f);
}

void SoundControl::stopMusic() {
    send(SoundCommand::Op::StopMusic);
}

void SoundControl::playOutbox(const std::vector<OutboxEvent>& events, double focusX,
                              double focusZ) {
    for (const OutboxEvent& ev : events) {
        if (ev.kind == OutboxKind::Duck) {
            for (const Prop& p : ev.props) {
                if (p.key == "ms" && std::holds_alternative<double>(p.value)) {
                    duckAmbient(std::get<double>(p.value));
                }
            }
            continue;
        }
        if (ev.kind != OutboxKind::Sound) continue;
        if (ev.name == "rainStart") {
            // Goes through setRain(), so a follow() that agrees with the cue sends no second
            // command.
            setRain(true);
            continue;
        }
        if (ev.name == "rainStop") {
            setRain(false);
            continue;
        }
        const std::optional<Effect> e = effectByName(ev.name);
        // Cues with a name outside the effect table are skipped silently.
        if (!e) continue;
        std::optional<double> x, z;
        for (const Prop& p : ev.props) {
            if (!std::holds_alternative<double>(p.value)) continue;
            if (p.key == "x") x = std::get<double>(p.value);
            if (p.key == "z") z = std::get<double>(p.value);
        }
        // Placement needs both coordinates as numbers; with one missing or of another type the
        // effect plays at full loudness.
        if (x && z) {
            playAt(*e, *x, *z, focusX, focusZ);
        } else {
            play(*e);
        }
    }
}

// Meant to be called each frame; both calls return early when nothing has changed.
void SoundControl::follow(double daylight, bool raining) {
    setMusicDayness(daylight);
    setRain(raining);
}

} // namespace bramble::audio
