// What the simulation wants the player to see or hear, queued for the presentation layer to
// drain once per frame (and for headless tests to read): sound cues, ducking, cards, bursts,
// analytics events. Shadow redraw requests are frequent, so they are a plain counter.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bramble {

using PropValue = std::variant<double, std::string, bool>;

struct Prop {
    std::string key;
    PropValue value;
};

struct OutboxEvent {
    std::string kind; // "sound", "duck", "daySummary", "rainbow", "burst", "analytics", ...
    std::string name; // the cue, card or event name
    std::vector<Prop> props;
};

class Outbox {
  public:
    void push(std::string_view kind, std::string_view name, std::vector<Prop> props = {}) {
        events_.push_back({std::string(kind), std::string(name), std::move(props)});
    }
    // A named sound cue ("click", "coin", "rooster", "sparkleChime", "rainStart", ...).
    void sound(std::string_view cue) { push("sound", cue); }
    // A product-analytics event with its properties.
    void analytics(std::string_view event, std::vector<Prop> props) {
        push("analytics", event, std::move(props));
    }
    void requestShadowRedraw() { ++shadowRedraws_; }

    const std::vector<OutboxEvent>& events() const { return events_; }
    int shadowRedraws() const { return shadowRedraws_; }

    // Hands every queued event to the caller and starts empty; the returned vector's storage
    // is swapped in, so a presentation that keeps one scratch vector allocates nothing.
    void drainInto(std::vector<OutboxEvent>& out) {
        out.clear();
        out.swap(events_);
    }
    int takeShadowRedraws() { return std::exchange(shadowRedraws_, 0); }
    void clear() {
        events_.clear();
        shadowRedraws_ = 0;
    }

  private:
    std::vector<OutboxEvent> events_;
    int shadowRedraws_ = 0;
};

} // namespace bramble
