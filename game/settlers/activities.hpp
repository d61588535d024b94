// The activity table: one row per `Activity` with its key (the name saves and the simulator
// write), its status words, its step, whether the need overrides may interrupt it and the work
// pose it plays. A new activity is an enum value in settler.hpp and a row in activities.cpp;
// nothing else lists the activities. Keys as text are read and written only where the game
// meets the outside: saves, the simulator, the tools. Operations live in namespace `settlers`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bramble {

class Game;
struct Settler;
enum class Activity : std::uint8_t;

namespace settlers {

struct ActivityRow {
    Activity activity;
    std::string_view key;   // as saves and the simulator name it ("toStorage")
    std::string_view label; // the status words ("Hauling")
    // One step of the activity at walking speed `v`.
    void (*step)(Game& g, Settler& s, double dt, double v);
    bool needsFirst; // the need overrides may interrupt it
    // The work action it plays ("drink"); nullptr for an activity that plays none.
    std::string_view (*pose)(const Game& g, const Settler& s);
};

// Every row, in the order of the enum.
std::span<const ActivityRow> activityTable();
const ActivityRow& activityRow(Activity a);
std::string_view activityKey(Activity a);
// The activity of that key; nullopt for a key this game does not know.
std::optional<Activity> findActivity(std::string_view key);
// As above, with a key this game does not know (an older or a newer save's) read as idle.
Activity activityFromKey(std::string_view key);
// The work action `s` plays in activity `a` (a task's own for `working`), empty when none.
std::string_view activityPose(const Game& g, const Settler& s, Activity a);

} // namespace settlers
} // namespace bramble
