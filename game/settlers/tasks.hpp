// Tasks: the short-lived work items the posts publish every half second, the reservation map
// that keeps two settlers off one target, task picking in the settlers' stable order (priority
// first, then distance, then list order) and the validity a walking or working settler checks
// on every step. Operations live in namespace `settlers`.
#pragma once

#include "game/settlers/task.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;
struct Settler;
struct WorkPost;

namespace settlers {

TaskKey taskCell(const Task& t);

// The tasks one post offers now (none while paused), appended to `out`.
void buildTasksForPost(Game& g, WorkPost& post, std::vector<Task>& out);
// Plot work for the whole farm while no farm post exists (fixed priorities 5, 4, 2).
void campFieldTasks(Game& g, std::vector<Task>& out);
// Rebuilds the shared list every half second and cleans up the standing orders.
void tickTasks(Game& g, double dt);

// A task for the settler, reserved for it, or false: its own post's work first, then the
// nearest standing order, then the whole settlement's posts.
bool pickTask(Game& g, Settler& s, Task& out);
bool pickAnyPostTask(Game& g, Settler& s, Task& out);
bool taskValid(const Game& g, const Task& t);

// The reservation map. A settler holds at most one task or order reservation (`reservedCell`).
void reserveCell(Game& g, Settler& s, const TaskKey& key);
void releaseReservation(Game& g, Settler& s);
// Who holds a key (0: nobody).
int reservedBy(const Game& g, const TaskKey& key);

// Targets skipped for a while after a settler failed to reach them.
void markUnreachable(Game& g, const TaskKey& key, double secs);
bool isUnreachable(const Game& g, const TaskKey& key);
void tickUnreachable(Game& g, double dt);
// Walkability changed: every skipped target may be reachable again.
void clearUnreachable(Game& g);

} // namespace settlers
} // namespace bramble
