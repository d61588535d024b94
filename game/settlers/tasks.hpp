// Tasks: the short-lived work items the posts publish every half second, the reservation map
// that keeps two settlers off one target, task picking in the settlers' stable order (priority
// first, then distance, then list order) and the validity a walking or working settler checks
// on every step. Operations live in namespace `settlers`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

enum class TaskType : std::uint8_t { Plant, Water, Harvest, Gather, Pump, Terraform, Survey };

// A target's identity in the reservation and unreachable maps, without building a string: a
// plot or bare cell ("{cx},{cz}"), a node ("node:{id}"), a block ("blk:{bx},{by},{bz}"), a
// ground item ("gi:{id}") or a scenery order ("desig:{a},{b}"). `text()` gives the words.
struct TaskKey {
    enum class Kind : std::uint8_t { None, Cell, Node, Block, Ground, Scenery };
    Kind kind = Kind::None;
    int a = 0, b = 0, c = 0;

    static TaskKey cell(int cx, int cz) { return {Kind::Cell, cx, cz, 0}; }
    static TaskKey node(int id) { return {Kind::Node, id, 0, 0}; }
    static TaskKey block(int bx, int by, int bz) { return {Kind::Block, bx, by, bz}; }
    static TaskKey ground(int id) { return {Kind::Ground, id, 0, 0}; }
    static TaskKey scenery(int a, int b) { return {Kind::Scenery, a, b, 0}; }

    bool empty() const { return kind == Kind::None; }
    std::string text() const;
    friend bool operator==(const TaskKey&, const TaskKey&) = default;
};

struct TaskKeyHash {
    std::size_t operator()(const TaskKey& k) const noexcept {
        std::uint64_t h = static_cast<std::uint64_t>(k.kind) * 0x9E3779B97F4A7C15ULL;
        for (int v : {k.a, k.b, k.c}) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// One piece of work. Plot tasks name the plot by its cell; `post`, `node` and `desig` are ids
// (0: none).
struct Task {
    int id = 0;
    TaskType type = TaskType::Plant;
    double x = 0, z = 0; // the work target
    int cx = 0, cz = 0;  // the cell of pump tasks and of plant tasks without a plot
    bool hasPlot = false;
    int plotCx = 0, plotCz = 0;
    int node = 0;
    int post = 0;
    double priority = 0;
    int reservedBy = 0; // designation tasks: the settler it was made for
    int desig = 0;
    bool hasBlock = false;
    std::array<int, 3> block{}; // bx, by, bz
    int blockType = 0;
};

std::string_view taskTypeName(TaskType t);
// The seconds a settler works a task once there.
double taskWorkSecs(TaskType t);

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
