// The Play button's update states.
#include "host/update/update_flow.hpp"

#include <utility>

namespace bramble {

// The Offer case reads offer_ unchecked: checkFinished fills it before entering that state, and
// failed() leaves the state when it clears it.
PlayButton UpdateFlow::button() const {
    switch (state_) {
    case State::Offer:
        return {"⬇ Update to v" + offer_->version, true};
    case State::Updating:
        return {"Updating…", false};
    case State::Play:
        break;
    }
    return {"▶ Play", true};
}

void UpdateFlow::checkFinished(std::optional<UpdateOffer> offer) {
    if (state_ == State::Updating || !offer) return;
    offer_ = std::move(offer);
    state_ = State::Offer;
}

UpdateFlow::ClickResult UpdateFlow::click() {
    switch (state_) {
    case State::Play:
        return ClickResult::Play;
    case State::Offer:
        // Only failed() leads out of Updating. offer_ stays set, so offer() still tells the caller
        // what to download.
        state_ = State::Updating;
        downloaded_ = 0;
        total_ = 0;
        lastError_.clear();
        return ClickResult::StartUpdate;
    case State::Updating:
        break;
    }
    return ClickResult::Ignored;
}

void UpdateFlow::downloadStarted(std::uint64_t total) {
    if (state_ != State::Updating) return;
    total_ = total;
    downloaded_ = 0;
}

void UpdateFlow::downloadProgress(std::uint64_t chunk) {
    // Chunks reported after a failure are dropped, so they cannot alter the counters.
    if (state_ == State::Updating) downloaded_ += chunk;
}

void UpdateFlow::failed(std::string reason) {
    state_ = State::Play;
    // With the offer gone, another update needs a new answer through checkFinished first.
    offer_.reset();
    lastError_ = std::move(reason);
}

} // namespace bramble
