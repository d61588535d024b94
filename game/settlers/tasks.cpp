// Task generation, the shared list, picking in the stable order, validity, reservations and
// the targets skipped as unreachable.
#include "game/settlers/tasks.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/water.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/water_duty.hpp"
#include "game/world/picking.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

// Each kind uses only the numbers it needs, so block 3, 1, -2 reads "blk:3,1,-2" and node 7 reads
// "node:7". An empty key gives an empty string.
std::string TaskKey::text() const {
    switch (kind) {
    case Kind::Cell:
        return std::to_string(a) + "," + std::to_string(b);
    case Kind::Node:
        return "node:" + std::to_string(a);
    case Kind::Block:
        return "blk:" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
    case Kind::Ground:
        return "gi:" + std::to_string(a);
    case Kind::Scenery:
        return "desig:" + std::to_string(a) + "," + std::to_string(b);
    case Kind::None:
        break;
    }
    return {};
}

// There is no default case; a value outside the enum falls through to an empty name.
std::string_view taskTypeName(TaskType t) {
    switch (t) {
    case TaskType::Plant:
        return "plant";
    case TaskType::Water:
        return "water";
    case TaskType::Harvest:
        return "harvest";
    case TaskType::Gather:
        return "gather";
    case TaskType::Pump:
        return "pump";
    case TaskType::Terraform:
        return "terraform";
    case TaskType::Survey:
        return "survey";
    }
    return {};
}

// Planting, harvesting and pumping share the default of 2 seconds.
double taskWorkSecs(TaskType t) {
    switch (t) {
    case TaskType::Gather:
        return 3;
    case TaskType::Water:
        return 1.5;
    case TaskType::Terraform:
        return 2.5;
    case TaskType::Survey:
        return 6;
    default:
        return 2;
    }
}

namespace settlers {

namespace {

constexpr double TASK_REBUILD_SECS = 0.5;

// Nodes are appended with rising ids and only ever erased, so the list stays sorted by id.
const ResourceNode* nodeAt(const Game& g, int id) {
    // The binary search finds the first id not below the wanted one, so the id must still be
    // compared: an erased node 5 in a list 3, 4, 8 lands on 8 and gives null.
    const auto& nodes = g.world.nodes;
    const auto it = std::lower_bound(nodes.begin(), nodes.end(), id,
                                     [](const ResourceNode& n, int v) { return n.id < v; });
    return it != nodes.end() && it->id == id ? &*it : nullptr;
}

// Used both when tasks are published and when they are validated, so the two agree on what can be
// gathered.
bool harvestable(const Game& g, const ResourceNode& n) {
    return n.amount > 0 && g.canHarvestNode(n.kind);
}

// A crop key missing from the catalogue counts as an ordinary crop, not a tree.
bool isTreeCrop(std::string_view key) {
    const CropDef* c = findCrop(key);
    return c != nullptr && c->tree;
}

// The plot rules shared by farm posts and the camp fields: water, harvest or plant.
void plotTask(Game& g, const Plot& p, bool wet, double water, double harvest, double plant,
              int post, std::vector<Task>& out) {
    Task t;
    // At most one task comes out per plot. Watering needs stored water, a growing crop, dry soil
    // and a crop that is not a tree. A growing plot that fails one of these reaches the last
    // branch and offers nothing.
    if (wet && p.planted() && !p.ready && p.moisture < DRY_MOISTURE && !isTreeCrop(p.cropType)) {
        t.type = TaskType::Water;
        t.priority = water;
    } else if (p.ready) {
        t.type = TaskType::Harvest;
        t.priority = harvest;
    } else if (!p.planted()) {
        t.type = TaskType::Plant;
        t.priority = plant;
    } else {
        return;
    }
    // The id is drawn only once a task is certain, so plots with no work use up none.
    t.id = g.settlers.nextTaskId++;
    t.x = p.x;
    t.z = p.z;
    t.hasPlot = true;
    t.plotCx = p.cx;
    t.plotCz = p.cz;
    t.post = post;
    out.push_back(t);
}

// While a tower has room nobody is already bringing water for, or a trough runs low.
bool pumpWanted(const Game& g) {
    return settlers::towerRoomLeft(g) > 0 || buildings::anyTroughBelowHalf(g);
}

// Planting is skipped without seeds both when picking and when validating.
bool noSeeds(const Game& g) {
    return g.economy.inventory.get("seeds") <= 0;
}

// Higher priority first, then nearer (squared distances compare alike); an equal candidate keeps
// the earlier one.
bool better(double prio, double dist, double bestPrio, double bestDist) {
    // A task of priority 5 at squared distance 400 beats one of priority 4 at distance 1. Both
    // comparisons are strict, which is what lets list order settle a full tie.
    return prio > bestPrio || (prio == bestPrio && dist < bestDist);
}

// The settler's own reservation does not block it, so it can pick the same target again.
bool freeFor(const Game& g, const Settler& s, const Task& t) {
    const int holder = reservedBy(g, taskCell(t));
    return holder == 0 || holder == s.id;
}

double dist2(const Settler& s, const Task& t) {
    return (t.x - s.x) * (t.x - s.x) + (t.z - s.z) * (t.z - s.z);
}

} // namespace

// The key under which a task is reserved or marked unreachable. The order matters: a block wins
// over a node, a node over a plot, and the bare cell is the fallback for tasks with none of them.
TaskKey taskCell(const Task& t) {
    if (t.hasBlock) return TaskKey::block(t.block[0], t.block[1], t.block[2]);
    if (t.node != 0) return TaskKey::node(t.node);
    if (t.hasPlot) return TaskKey::cell(t.plotCx, t.plotCz);
    return TaskKey::cell(t.cx, t.cz);
}

void buildTasksForPost(Game& g, WorkPost& post, std::vector<Task>& out) {
    if (post.paused) return;
    // Post priority 2 is neutral. Each step moves its tasks by half a point, so priority 4 lifts
    // gathering from 3 to 4, level with harvesting at a neutral farm post.
    const double adj = (post.priority - 2) * 0.5;
    const double r2 = post.radius * post.radius;
    if (post.job == "lumber" || post.job == "mining") {
        // Vein marking changes the standing orders, not the list being filled here.
        if (post.job == "mining") autoMarkCampVeins(g, post);
        const NodeJob job = post.job == "lumber" ? NodeJob::Lumber : NodeJob::Mining;
        for (const ResourceNode& n : g.world.nodes) {
            const double dx = n.x - post.x, dz = n.z - post.z;
            // Squared lengths are compared, which avoids a square root for each node.
            if (dx * dx + dz * dz > r2 || !harvestable(g, n)) continue;
            const NodeKindDef* def = findNodeKind(n.kind);
            if (def == nullptr || def->job != job) continue;
            Task t;
            t.id = g.settlers.nextTaskId++;
            t.type = TaskType::Gather;
            t.x = n.x;
            t.z = n.z;
            t.node = n.id;
            t.post = post.id;
            t.priority = 3 + adj;
            out.push_back(t);
        }
        return;
    }
    if (post.job == "water") {
        // Two pumps at the water's edge, while a tower has room or a trough runs low.
        if (!pumpWanted(g)) return;
        const auto src = buildings::findWaterSource(g, post.x, post.z);
        if (!src) return;
        for (int i = 0; i < 2; ++i) {
            Task t;
            t.id = g.settlers.nextTaskId++;
            t.type = TaskType::Pump;
            t.x = (*src)[0];
            t.z = (*src)[1];
            // Both pump tasks share one work point, but their cells differ by one in x. That gives
            // them separate reservation keys, so two settlers can pump at once; with equal cells
            // the second would find the target taken.
            t.cx = static_cast<int>(roundHalfUp((*src)[0])) + i;
            t.cz = static_cast<int>(roundHalfUp((*src)[1]));
            t.post = post.id;
            t.priority = 3 + adj;
            out.push_back(t);
        }
        return;
    }
    // Jobs other than lumber, mining and water end up here and get plot work. The reservoir total
    // is read once for the whole loop, since building tasks does not change it.
    const bool wet = g.totalReservoirWater() > 0;
    for (const Plot& p : g.farm.plots) {
        const double dx = p.x - post.x, dz = p.z - post.z;
        if (dx * dx + dz * dz > r2) continue;
        plotTask(g, p, wet, 5 + adj, 4 + adj, 2 + adj, post.id, out);
    }
}

// The priorities match a farm post at neutral priority. Post id 0 marks the tasks as belonging to
// no post, so validation skips its check for a removed or paused post.
void campFieldTasks(Game& g, std::vector<Task>& out) {
    const bool wet = g.totalReservoirWater() > 0;
    for (const Plot& p : g.farm.plots) plotTask(g, p, wet, 5, 4, 2, 0, out);
}

void tickTasks(Game& g, double dt) {
    SettlerState& st = g.settlers;
    st.taskGenTimer -= dt;
    if (st.taskGenTimer > 0) return;
    // The timer is set back to the full interval rather than added to, so one long step causes one
    // rebuild and not several in a row.
    st.taskGenTimer = TASK_REBUILD_SECS;
    // The tasks are replaced outright and get new ids each time. Settlers hold copies of their
    // tasks, so a rebuild does not disturb work under way.
    st.tasks.clear();
    bool farmPost = false;
    for (WorkPost& p : st.posts) {
        // A paused farm post still counts, so pausing it does not hand its fields to the camp
        // rules.
        farmPost = farmPost || p.job == "farm";
        buildTasksForPost(g, p, st.tasks);
    }
    if (!farmPost) campFieldTasks(g, st.tasks);
    gcDesignations(g);
}

bool pickTask(Game& g, Settler& s, Task& out) {
    // The settler's own post is rebuilt on the spot instead of read from the shared list, which
    // can be up to half a second old. A paused or missing post goes straight on to standing
    // orders.
    if (WorkPost* post = s.post != 0 ? findPost(g, s.post) : nullptr; post && !post->paused) {
        std::vector<Task>& own = g.settlers.scratchTasks;
        own.clear();
        buildTasksForPost(g, *post, own);
        const bool seeds = !noSeeds(g);
        const Task* best = nullptr;
        double bestPrio = 0, bestDist = 0;
        for (const Task& t : own) {
            if (t.type == TaskType::Plant && !seeds) continue;
            const double d = dist2(s, t);
            if (best != nullptr && !better(t.priority, d, bestPrio, bestDist)) continue;
            // The reservation and unreachable lookups run only for a task that would beat the
            // current best. A task that fails them leaves the best unchanged.
            if (!freeFor(g, s, t) || isUnreachable(g, taskCell(t))) continue;
            best = &t;
            bestPrio = t.priority;
            bestDist = d;
        }
        if (best != nullptr) {
            // The choice is copied out before it is reserved, because the pointer refers to a
            // scratch list that the next pick clears.
            out = *best;
            reserveCell(g, s, taskCell(out));
            return true;
        }
    }
    if (pickDesignation(g, s, out)) return true;
    return pickAnyPostTask(g, s, out);
}

bool pickAnyPostTask(Game& g, Settler& s, Task& out) {
    const bool seeds = !noSeeds(g);
    const Task* best = nullptr;
    double bestPrio = 0, bestDist = 0;
    // Tasks of one post lie next to each other in the list, so the last answer is kept and the
    // post is looked up once per run. The start value -1 makes the first task trigger a lookup,
    // even for post 0.
    int lastPost = -1;
    bool lastPaused = false;
    for (const Task& t : g.settlers.tasks) {
        // A settler's own post was already tried, or is paused, by the time pickTask gets here.
        if (s.post != 0 && t.post == s.post) continue;
        if (t.type == TaskType::Plant && !seeds) continue;
        const double d = dist2(s, t);
        if (best != nullptr && !better(t.priority, d, bestPrio, bestDist)) continue;
        if (t.post != lastPost) {
            lastPost = t.post;
            const WorkPost* p = t.post != 0 ? findPost(g, t.post) : nullptr;
            // A post that has vanished since the last rebuild is treated like a paused one.
            lastPaused = t.post != 0 && (p == nullptr || p->paused);
        }
        // The lookups last: only a task that would win is checked.
        if (lastPaused || !freeFor(g, s, t) || !taskValid(g, t)) continue;
        best = &t;
        bestPrio = t.priority;
        bestDist = d;
    }
    if (best == nullptr) return false;
    out = *best;
    reserveCell(g, s, taskCell(out));
    return true;
}

bool taskValid(const Game& g, const Task& t) {
    // This comes first so that marking a target unreachable ends the work of any settler already
    // holding a task on it.
    if (isUnreachable(g, taskCell(t))) return false;
    if (t.post != 0) {
        const WorkPost* p = findPost(g, t.post);
        if (p == nullptr || p->paused) return false;
    }
    // Tasks made from an order are judged by that order alone and never reach the switch below. If
    // the order has been removed, the task is void.
    if (t.desig != 0) {
        for (const Designation& d : g.settlers.designations)
            if (d.id == t.desig) {
                const Settler* holder = t.reservedBy != 0 ? findSettler(g, t.reservedBy) : nullptr;
                return desigValid(g, d, holder);
            }
        return false;
    }
    switch (t.type) {
    case TaskType::Gather: {
        const ResourceNode* n = nodeAt(g, t.node);
        return n != nullptr && harvestable(g, *n);
    }
    case TaskType::Pump: {
        // Pumping depends on its post for more than priority: the post must still exist, still do
        // water work, and the water must still be needed.
        const WorkPost* p = findPost(g, t.post);
        return p != nullptr && p->job == "water" && pumpWanted(g);
    }
    case TaskType::Harvest: {
        const Plot* p = g.findPlot(t.plotCx, t.plotCz);
        return p != nullptr && p->ready;
    }
    case TaskType::Water: {
        const Plot* p = g.findPlot(t.plotCx, t.plotCz);
        return p != nullptr && p->planted() && p->moisture < DRY_MOISTURE;
    }
    case TaskType::Plant: {
        if (noSeeds(g)) return false;
        // A plant task without a plot needs its bare cell to be free; one with a plot needs that
        // plot to exist and be unplanted.
        if (!t.hasPlot) return !g.world.occupiedCells.contains(t.cx, t.cz);
        const Plot* p = g.findPlot(t.plotCx, t.plotCz);
        return p != nullptr && !p->planted();
    }
    // Terraforming and surveying are valid only through an order, which was handled above.
    default:
        return false;
    }
}

// The old reservation goes first, which keeps each settler to one entry in the map. The new entry
// overwrites any other holder, so callers check that the target is free beforehand.
void reserveCell(Game& g, Settler& s, const TaskKey& key) {
    releaseReservation(g, s);
    s.reservedCell = key;
    g.settlers.reserved[key] = s.id;
}

void releaseReservation(Game& g, Settler& s) {
    if (s.reservedCell.empty()) return;
    auto& map = g.settlers.reserved;
    // The entry is erased only if it still carries this settler's id, so a target since taken over
    // by someone else stays reserved for them.
    if (const auto it = map.find(s.reservedCell); it != map.end() && it->second == s.id)
        map.erase(it);
    s.reservedCell = {};
}

int reservedBy(const Game& g, const TaskKey& key) {
    const auto& map = g.settlers.reserved;
    if (map.empty()) return 0;
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// A key appears at most once. Marking it again replaces the remaining time and does not add to it:
// 5 seconds left and a new mark of 20 gives 20.
void markUnreachable(Game& g, const TaskKey& key, double secs) {
    for (auto& [k, t] : g.settlers.unreachable)
        if (k == key) {
            t = secs;
            return;
        }
    g.settlers.unreachable.emplace_back(key, secs);
}

bool isUnreachable(const Game& g, const TaskKey& key) {
    for (const auto& entry : g.settlers.unreachable)
        if (entry.first == key) return true;
    return false;
}

void tickUnreachable(Game& g, double dt) {
    auto& list = g.settlers.unreachable;
    // The grid is asked for only when there is something to clear, and before the countdown so
    // that stale entries go first.
    if (!list.empty()) navGrid(g); // a changed walking grid clears the list

    for (auto& entry : list) entry.second -= dt;
    std::erase_if(list, [](const auto& e) { return e.second <= 0; });
    // The hint timers run down whether or not the list is empty, and they may pass below zero.
    g.settlers.unreachableHintTimer -= dt;
    g.settlers.strandedHintTimer -= dt;
    g.settlers.storageFullHintTimer -= dt;
}

void clearUnreachable(Game& g) {
    g.settlers.unreachable.clear();
}

} // namespace settlers
} // namespace bramble
