// Who hears the simulation's events, in order. The frame's last step hands each listener the
// frame's events; a coming feature (town goals, the tutorial, the Book's log) is one more row
// of `eventListeners()`.
#pragma once

#include "game/base/sim_events.hpp"

#include <span>
#include <string_view>

namespace bramble {

class Game;

struct EventListener {
    std::string_view name;
    // Hears every event since the last hearing, in the order they happened.
    void (*hear)(Game& g, std::span<const SimEvent> events);
};

// The game's listeners, in the order they hear.
std::span<const EventListener> eventListeners();

// Empties the queue and hands what it held to each listener in turn (nothing runs when it was
// empty). Events a listener pushes wait for the next hearing.
void hearEvents(Game& g, std::span<const EventListener> listeners = eventListeners());

} // namespace bramble
