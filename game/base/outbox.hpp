// What the simulation wants the player to see or hear, queued for the presentation layer to
// drain once per frame (and for headless tests to read): sound cues, ducking, cards, bursts,
// analytics events. Shadow redraw requests are frequent, so they are a plain counter.
#pragma once

#include <cstdint>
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

// Who an event is for. The text names exist only where events leave the program as JSON
// (the simulator's event list).
enum class OutboxKind : std::uint8_t {
    Sound,      // a named cue, optionally placed at "x", "z"
    Duck,       // the ambient layer dips for "ms"
    DaySummary, // the end-of-day card
    Rainbow,    // the rainbow arcs for "secs" at "opacity"
    Burst,      // a particle burst ("chips", "soil", "splash", ...) at "x", "z"
    // LATER(tutorial): nobody listens to these yet; the narrator will.
    Narrator,  // a trigger word for the tutorial's narrator ("plot", "plant", "gather")
    Analytics, // a product-analytics event with its properties
};

inline std::string_view outboxKindName(OutboxKind k) {
    switch (k) {
    case OutboxKind::Sound:
        return "sound";
    case OutboxKind::Duck:
        return "duck";
    case OutboxKind::DaySummary:
        return "daySummary";
    case OutboxKind::Rainbow:
        return "rainbow";
    case OutboxKind::Burst:
        return "burst";
    case OutboxKind::Narrator:
        return "narrator";
    case OutboxKind::Analytics:
        return "analytics";
    }
    return "";
}

struct OutboxEvent {
    OutboxKind kind = OutboxKind::Sound;
    std::string name; // the cue, card or event name
    std::vector<Prop> props;
};

class Outbox {
  public:
    void push(OutboxKind kind, std::string_view name, std::vector<Prop> props = {}) {
        events_.push_back({kind, std::string(name), std::move(props)});
    }
    // A named sound cue ("click", "coin", "rooster", "sparkleChime", "rainStart", ...).
    void sound(std::string_view cue) { push(OutboxKind::Sound, cue); }
    // A particle burst of a named look at a ground point.
    void burst(std::string_view look, double x, double z) {
        push(OutboxKind::Burst, look, {{"x", x}, {"z", z}});
    }
    void narrator(std::string_view word) { push(OutboxKind::Narrator, word); }
    // A product-analytics event with its properties.
    void analytics(std::string_view event, std::vector<Prop> props) {
        push(OutboxKind::Analytics, event, std::move(props));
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
