// The game thread's side of sound: the named operations the rest of the game calls, the
// switch states the settings panel shows, the stored music and effects switches, and playing
// the sound cues of the game's outbox each frame. Everything becomes a command for the
// synthesizer on the audio thread.
#pragma once

#include "game/base/outbox.hpp"
#include "game/base/settings_store.hpp"
#include "game/presentation/audio/sound_command.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble::audio {

inline constexpr std::string_view MUSIC_SETTING_KEY = "bramblecroft.music";
inline constexpr std::string_view SFX_SETTING_KEY = "bramblecroft.sfx";

class SoundControl {
  public:
    explicit SoundControl(SoundSink& sink) : sink_(sink) {}

    // Applies the stored music and effects switches (on unless "0") and stores them from now
    // on whenever they change. Volume and the ambience switch are not stored. A store that
    // fails to read or write is ignored.
    void useSettings(SettingsStore* store);

    void play(Effect e);
    // A settler's work sound at (x, z), heard from the point the camera looks at.
    void playAt(Effect e, double x, double z, double focusX, double focusZ);

    void setMasterVolume(double v);
    // The settings slider, 0..100; its middle gives the default volume.
    void setVolumeSlider(double slider);
    double masterVolume() const { return masterVol_; }
    void setSfxEnabled(bool on);
    void setAmbientEnabled(bool on);
    void setMusicEnabled(bool on);
    bool isSfxEnabled() const { return sfxEnabled_; }
    bool isAmbientEnabled() const { return ambientEnabled_; }
    bool isMusicEnabled() const { return musicEnabled_; }

    void startAmbient();
    void duckAmbient(double ms);
    void setMusicDayness(double d);
    void setRain(bool on);
    void stopMusic();

    // Plays the frame's drained outbox events: "sound" cues by name (a cue with "x" and "z"
    // is a settler's sound placed in the world; "rainStart" and "rainStop" switch the rain
    // layer) and "duck" with its "ms". Other kinds are not sound's business.
    void playOutbox(const std::vector<OutboxEvent>& events, double focusX, double focusZ);
    // Per-frame upkeep from the game's state: the music follows the daylight and the rain
    // layer follows the weather (also right after a farm is loaded while it rains).
    void follow(double daylight, bool raining);

  private:
    void send(SoundCommand::Op op, float value = 0, Effect e = Effect::Click);
    void store(std::string_view key, bool on);

    SoundSink& sink_;
    SettingsStore* store_ = nullptr;
    double masterVol_ = 0.22;
    bool sfxEnabled_ = true;
    bool ambientEnabled_ = true;
    bool musicEnabled_ = true;
    std::optional<bool> rainSent_;
    double daynessSent_ = -1;
};

} // namespace bramble::audio
