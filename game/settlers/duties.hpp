// The duty table: what steps a settler instead of an adult's ordinary work (need overrides,
// then its activity). One row per `Duty` with its enter, its step and its exit; the exit
// releases what the duty held, so whatever ends a duty (its site gone, a pin, the settler
// leaving) ends it the same way. `updateWorkers` steps every settler through its duty's row. A
// new duty is an enum value in settler.hpp and a row in duties.cpp. Operations live in
// namespace `settlers`.
#pragma once

#include <cstdint>
#include <span>

namespace bramble {

class Game;
struct Settler;
enum class Duty : std::uint8_t;

namespace settlers {

struct DutyRow {
    Duty duty;
    // Takes the duty up, holding `target` (a builder's site id); nullptr when there is
    // nothing to set up.
    void (*enter)(Game& g, Settler& s, int target);
    // The settler's whole step while it holds the duty.
    void (*step)(Game& g, Settler& s, double dt);
    // Releases what the duty held; nullptr when it holds nothing.
    void (*exit)(Game& g, Settler& s);
};

// Every row, in the order of the enum.
std::span<const DutyRow> dutyTable();
const DutyRow& dutyRow(Duty d);
// Ends the settler's current duty, then takes up `d` holding `target` (see the row).
void takeDuty(Game& g, Settler& s, Duty d, int target = 0);
// Ends the settler's duty: what it held is released and the settler is back at ordinary work.
void endDuty(Game& g, Settler& s);

} // namespace settlers
} // namespace bramble
