// A task as a record (its type, the key of its target, its fields); the operations on tasks are
// in tasks.hpp.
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

} // namespace bramble
