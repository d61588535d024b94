// What an adult settler does each step: the need overrides, then the step of its activity
// (idle decisions, walking to work, working, fetching, eating, drinking, sleeping, cooking,
// pumping, free time) from the activity table (activities.hpp). `updateWorkers`
// (worker_loop.cpp) runs it for the roster. Operations live in namespace `settlers`.
#pragma once

#include <cstdint>
#include <string_view>

namespace bramble {

class Game;
struct Settler;
struct Task;
enum class Activity : std::uint8_t;

namespace settlers {

// Seconds between two idle decisions, and the need thresholds that override work.
inline constexpr double IDLE_DECIDE_SECS = 0.35;
inline constexpr double TIRED_ENERGY = 15;
inline constexpr double THIRSTY = 30;
inline constexpr double HUNGRY = 30;
inline constexpr double WAKE_ENERGY = 85;
// The walk-to-task watch: stall seconds, skip seconds, the least budget.
inline constexpr double TASK_STALL_SECS = 3.5;
inline constexpr double UNREACHABLE_SECS = 8;
inline constexpr double UNREACHABLE_UNTIL_CHANGE = 1e12; // cleared when walkability changes
inline constexpr double TASK_MIN_BUDGET = 16;

// One adult's step (need overrides, then its activity's step); `v` is its walking speed.
void stepAdult(Game& g, Settler& s, double dt, double v);
// The settler's walking speed now: base speed, mood, sickness, a path under its feet.
double walkSpeed(const Game& g, Settler& s);

// A walk that got no closer for too long is given up: goods carried to a storage join the
// loose stock (said once in a while), water goes back where it came from, a settler bound
// for home sleeps where it stands, any other walk ends in `idle`.
void giveUpWalk(Game& g, Settler& s);

// Takes a picked task: walks to it (or fetches a place order's block first).
void startTask(Game& g, Settler& s, const Task& t);
// Drops the task and everything reserved before a forced change of activity.
void divert(Game& g, Settler& s);
// Gives up the current task: the reservation goes, the settler stands idle.
void abandonTask(Game& g, Settler& s);
// The work timer ran out: the task takes effect (task_effects.cpp).
void performTask(Game& g, Settler& s);

// Free time (free_time.cpp): the `living` state's step.
bool pickLifeActivity(Game& g, Settler& s);
void livingStep(Game& g, Settler& s, double dt, double v);
void endLife(Game& g, Settler& s);

// Temporary well duty (water_duty.cpp): some tower below that fraction of its capacity; the
// nearest well taken on (urgent: towers below a quarter); duty given up.
bool needsWellWater(const Game& g, double fraction);
bool pickWellDuty(Game& g, Settler& s, bool urgent);
void releaseWellDuty(Game& g, Settler& s);

void showEmote(Settler& s, std::string_view emoji);
// A settler standing at a timed step (unloading, pouring): counts its timer down and answers
// whether it ran out.
bool standUntilDone(Settler& s, double dt);
// A new activity with its timer (seconds to the next decision or the end of the action).
void setState(Settler& s, Activity state, double timer = 0);

// The standing-order stand point for a terraform task, else 0.9 m before the target.
void taskStandPoint(const Game& g, const Task& t, double& x, double& z);

// The steps of the activities decided here (the activity table runs them).
void onIdle(Game& g, Settler& s, double dt, double v);
void onToTask(Game& g, Settler& s, double dt, double v);
void onToFetch(Game& g, Settler& s, double dt, double v);
void onWorking(Game& g, Settler& s, double dt);
void onReturning(Game& g, Settler& s, double dt, double v);
void onGoingHome(Game& g, Settler& s, double dt, double v);
void onSleeping(Game& g, Settler& s);
void onGoingToDrink(Game& g, Settler& s, double dt, double v);
void onDrinking(Game& g, Settler& s, double dt);
void onGoingToEat(Game& g, Settler& s, double dt, double v);
void onEating(Game& g, Settler& s, double dt);
void onToCook(Game& g, Settler& s, double dt, double v);
void onCooking(Game& g, Settler& s, double dt);

} // namespace settlers
} // namespace bramble
