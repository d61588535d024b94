// The launcher's Play button as the update sees it: the ordinary "▶ Play", "⬇ Update to
// v{version}" once a newer release is known, and a disabled "Updating…" while it downloads and
// installs. Any failure turns it back into the ordinary Play button. Pure state, no threads:
// the launcher reads button() and reports clicks.
#pragma once

#include "host/update/manifest.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace bramble {

struct PlayButton {
    std::string text;
    bool enabled = true;
};

class UpdateFlow {
  public:
    enum class State { Play, Offer, Updating };
    enum class ClickResult { Play, StartUpdate, Ignored };

    State state() const { return state_; }
    PlayButton button() const;
    const std::optional<UpdateOffer>& offer() const { return offer_; }

    // The check's answer: a newer release turns Play into the update button; nothing (or a
    // failed check) leaves the button as it is. Ignored while an update runs.
    void checkFinished(std::optional<UpdateOffer> offer);
    // The player clicked the button.
    ClickResult click();
    // Download progress, for a progress bar (total 0 when the size is unknown).
    void downloadStarted(std::uint64_t total);
    void downloadProgress(std::uint64_t chunk);
    std::uint64_t downloaded() const { return downloaded_; }
    std::uint64_t downloadTotal() const { return total_; }
    // Download, verification, install or restart failed: back to the ordinary Play button.
    void failed(std::string reason);
    const std::string& lastError() const { return lastError_; }

  private:
    State state_ = State::Play;
    std::optional<UpdateOffer> offer_;
    std::uint64_t downloaded_ = 0;
    std::uint64_t total_ = 0;
    std::string lastError_;
};

} // namespace bramble
