// Automation operations of work: the posts and their actions, the task list, the standing
// orders, one settler's working detail, and `run`, which plays the whole game headless.
#include "tools/sim/automation.hpp"

#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/world/blocks.hpp"
#include "game/world/picking.hpp"

#include <chrono>
#include <cmath>

namespace bramble {

namespace {

constexpr double RUN_FRAME = 1.0 / 60; // real seconds per frame of `run`
// Upper limit of one `run` request, in game seconds: thirty game days.
constexpr double MAX_RUN_SECONDS = 30 * DAY_SECS;
constexpr double ORDER_PICK_RADIUS = 1.5;

// Finds the post named by argument 0 or throws, so callers need no null test. The reference is to
// the live post.
WorkPost& postArg(Game& g, const Args& args) {
    WorkPost* p = settlers::findPost(g, intArg(args, 0, "id"));
    if (p == nullptr) throw AutomationError("no post with that id");
    return *p;
}

// An id of 0 means "no link" for nodes, posts and reservations, and is reported as null so a
// script cannot take it for a real id.
Json link(int id) {
    return id != 0 ? Json(id) : Json(nullptr);
}

// The newest message a call left in the toast channel, or null, once the listeners have heard
// what the call did.
class MessageWatch {
  public:
    // Has to be built before the call it watches, because only the queue's length at this moment
    // is kept. If the queue then grows from 1 to 3, latest() returns the third message and not the
    // second.
    explicit MessageWatch(Game& g) : g_(g), before_(g.toastQueue.size()) {}
    Json latest() const {
        hearEvents(g_);
        if (g_.toastQueue.size() > before_) return g_.toastQueue.back();
        return nullptr;
    }

  private:
    Game& g_;
    std::size_t before_;
};

// Walks the whole task list, once for each post reported by postJson.
int openTasksOf(const Game& g, int postId) {
    int n = 0;
    for (const Task& t : g.settlers.tasks)
        if (t.post == postId) ++n;
    return n;
}

Json postJson(const Game& g, const WorkPost& p) {
    Json cells = Json::array();
    for (const Cell& c : p.cells) cells.push_back({c.cx, c.cz});
    return {{"id", p.id},
            {"job", p.job},
            {"level", p.level},
            {"x", p.x},
            {"z", p.z},
            {"cells", cells},
            {"radius", p.radius},
            {"cropKey", p.cropKey},
            {"workers", p.workers},
            {"priority", p.priority},
            {"paused", p.paused},
            {"tasks", openTasksOf(g, p.id)}};
}

// Reservations are looked up by a key, not by task id: taskCell gives the key for a task, as
// desigKey does for an order. The plot pair is given only when hasPlot says the task has one.
Json taskJson(const Game& g, const Task& t) {
    return {{"id", t.id},
            {"type", taskTypeName(t.type)},
            {"x", t.x},
            {"z", t.z},
            {"cx", t.cx},
            {"cz", t.cz},
            {"plot", t.hasPlot ? Json::array({t.plotCx, t.plotCz}) : Json(nullptr)},
            {"node", link(t.node)},
            {"post", link(t.post)},
            {"priority", t.priority},
            {"reservedBy", link(settlers::reservedBy(g, settlers::taskCell(t)))}};
}

Json designationJson(const Game& g, const Designation& d) {
    return {{"id", d.id},
            {"kind", d.kind},
            {"x", d.x},
            {"z", d.z},
            {"node", link(d.node)},
            {"reservedBy", link(settlers::reservedBy(g, settlers::desigKey(d)))}};
}

// The chop and mine target a click at (x, z) picks: the nearest scenery tree, rock or node
// within reach.
std::optional<Selection> orderTargetAt(const Game& g, double x, double z) {
    std::optional<Selection> best;
    double bestD2 = ORDER_PICK_RADIUS * ORDER_PICK_RADIUS;
    // One running best is shared by trees, rocks and nodes, so the nearest wins whatever its kind.
    // The limit starts at 2.25: a tree 1.2 away (1.44) is taken, then a node 0.5 away (0.25)
    // replaces it. On a tie the earlier one stays, which puts trees before rocks and rocks before
    // nodes.
    const auto consider = [&](double px, double pz, Selection s) {
        const double d2 = (px - x) * (px - x) + (pz - z) * (pz - z);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = s;
        }
    };
    for (const SceneryItem& s : g.world.trees)
        consider(s.x, s.z, {SelectionKind::Tree, decorKey(s.x, s.z)});
    for (const SceneryItem& s : g.world.rocks)
        consider(s.x, s.z, {SelectionKind::Rock, decorKey(s.x, s.z)});
    for (const ResourceNode& n : g.world.nodes) consider(n.x, n.z, {SelectionKind::Node, n.id});
    return best;
}

// Places an order as a click at (x, z) would. Chop and mine go through the selection, while dig,
// place and survey are aimed at the block column under the point. An order that cannot be placed
// is reported with `placed` false; bad arguments throw.
Json designate(Automation& a, const Args& args) {
    Game& g = a.game();
    const std::string kind = stringArg(args, 0, "kind");
    const double x = numberArg(args, 1, "x"), z = numberArg(args, 2, "z");
    const MessageWatch watch(g);
    // The next free order id. Comparing it afterwards tells whether an order was added, without
    // relying on what the different settlers calls return.
    const int before = g.settlers.nextDesigId;
    if (kind == "chop" || kind == "mine") {
        if (const auto target = orderTargetAt(g, x, z)) {
            // designateSelected works on the current selection, so the target must be selected
            // first. It stays selected after the call.
            g.setSelected(*target);
            settlers::designateSelected(g, kind);
        }
    } else if (kind == "dig" || kind == "place" || kind == "survey") {
        // Rounds down so that negative positions fall in the right column: -0.5 is block -1. The
        // extent test comes before the column is read.
        const int bx = static_cast<int>(std::floor(x)), bz = static_cast<int>(std::floor(z));
        if (!VoxelWorld::inExtent(bx, bz)) throw AutomationError("x, z lie off the map");
        const int top = g.world.voxel.colTopY(bx, bz); // the first air above the column
        DesignationTarget t;
        t.hasBlock = true;
        t.bx = bx;
        t.bz = bz;
        // Aims at the middle of the block, so a click at 3.7 is stored as 3.5.
        t.x = bx + 0.5;
        t.z = bz + 0.5;
        if (kind == "dig") {
            // The column's top is air, so the block to dig is one below it: with top 12, block 11
            // is dug and baseY is 12.
            t.by = top - 1;
            t.baseY = top;
            settlers::markDig(g, t);
        } else {
            // The block is named by the material it is laid from ("dirt"); scripts recorded
            // before that named it by its block ("Dirt"), and still play. Only a placement has
            // one.
            int blockType = 0;
            if (kind == "place") {
                const std::string block = args.size() > 3 && !args[3].is_null()
                                              ? stringArg(args, 3, "block")
                                              : std::string("dirt");
                // The material name is tried first. A block's own name is the fallback, and it
                // counts only if placeMaterial returns something for that block, so a block that
                // cannot be laid is refused even when its name is known.
                auto b = fillBlockFor(block);
                if (!b)
                    if (const auto named = blockByName(block);
                        named && !settlers::placeMaterial(static_cast<int>(*named)).empty())
                        b = named;
                if (!b) throw AutomationError("block must be dirt, sand, gravel or stone");
                blockType = static_cast<int>(*b);
            }
            // A placement fills the first air block, while a survey refers to the ground block
            // under it: with top 12 these are 12 and 11.
            t.by = kind == "place" ? top : top - 1;
            t.baseY = top;
            t.blockType = blockType;
            // An invalid order is skipped without an error, so the id counter stays put and the
            // reply says `placed` false.
            if (settlers::desigValid(g, settlers::orderFor(kind, t)))
                settlers::addDesignation(g, kind, t);
        }
    } else {
        throw AutomationError("kind must be chop, mine, dig, place or survey");
    }
    const bool placed = g.settlers.nextDesigId > before;
    // The id just handed out is one below the counter: if it went from 5 to 6, the new order is 5.
    return Json{{"placed", placed},
                {"message", watch.latest()},
                {"id", placed ? Json(g.settlers.nextDesigId - 1) : Json(nullptr)}};
}

// Plays whole game frames until the asked game time has passed. The length is in game seconds,
// while frames are measured in real seconds and converted by timeScale.
Json run(Automation& a, const Args& args) {
    Game& g = a.game();
    const double seconds = numberArg(args, 0, "gameSeconds");
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(seconds >= 0 && seconds <= MAX_RUN_SECONDS))
        throw AutomationError("gameSeconds must be 0 to 30 game days");
    if (!g.farmActive || g.launcherShowing) throw AutomationError("no farm is being played");
    if (g.paused) throw AutomationError("the game is paused");
    const auto start = std::chrono::steady_clock::now();
    double done = 0;
    // The small tolerance keeps rounding left over from adding many steps from causing one more
    // tiny frame. Asking for 0 seconds plays no frame.
    while (done < seconds - 1e-9) {
        // The last frame is shortened so the run ends on the asked time.
        const double left = (seconds - done) / g.timeScale;
        // `left` is in real seconds: with a timeScale of 2 and 0.01 game seconds to go, the frame
        // lasts 0.005 instead of 1/60.
        g.frame(std::min(RUN_FRAME, left));
        // A frame that moved no game time would leave `done` unchanged and the loop endless, so
        // the run stops early here.
        if (g.lastGameStep <= 0) break;
        // Adds the step the game really took, not the one asked for, so a shorter step is made up
        // by further frames.
        done += g.lastGameStep;
    }
    // Real time the run took, from a steady clock that adjustments of the system time do not
    // disturb.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return Json{{"gameHour", g.clock.gameHour}, {"dayNum", g.clock.dayNum}, {"ms", ms}};
}

} // namespace

void registerPostOps(OpTable& ops) {
    ops.add("posts", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const WorkPost& p : a.game().settlers.posts) out.push_back(postJson(a.game(), p));
        return out;
    });
    ops.add("tasks", [](Automation& a, const Args& args) {
        const Game& g = a.game();
        // 0 stands for "no filter", which fits its meaning of "no post" elsewhere. An unknown id
        // throws, so a mistyped one is not mistaken for a post without tasks.
        int only = 0;
        if (args.is_array() && !args.empty() && !args[0].is_null()) {
            only = intArg(args, 0, "postId");
            if (settlers::findPost(g, only) == nullptr)
                throw AutomationError("no post with that id");
        }
        Json out = Json::array();
        for (const Task& t : g.settlers.tasks)
            if (only == 0 || t.post == only) out.push_back(taskJson(g, t));
        return out;
    });
    ops.add("upgradePost", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // Keeps the id, not the reference, and finds the post again for the reply, so nothing
        // depends on a reference staying valid across the upgrade.
        const int id = postArg(g, args).id;
        const MessageWatch watch(g);
        const bool up = settlers::upgradePost(g, id);
        return Json{{"upgraded", up},
                    {"message", watch.latest()},
                    {"level", settlers::findPost(g, id)->level}};
    });
    ops.add("setPostPriority", [](Automation& a, const Args& args) {
        Game& g = a.game();
        WorkPost& p = postArg(g, args);
        const int want = intArg(args, 1, "priority");
        if (want < 1 || want > 3) throw AutomationError("priority must be 1, 2 or 3");
        // setPostPriority takes a change, not a value: going from 1 to 3 passes 2, and asking for
        // the present priority passes 0.
        settlers::setPostPriority(g, p.id, want - p.priority);
        return Json{{"priority", p.priority}};
    });
    ops.add("togglePostPause", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = postArg(g, args).id;
        // Flips the state, so calling it twice undoes it. A script that needs a certain state
        // should look at the `paused` value returned.
        settlers::togglePostPause(g, id);
        return Json{{"paused", settlers::findPost(g, id)->paused}};
    });
    ops.add("setPostCrop", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = postArg(g, args).id;
        // A refusal is raised as an error here, whereas upgradePost reports one as `upgraded`
        // false.
        if (!settlers::setPostCrop(g, id, stringArg(args, 1, "crop")))
            throw AutomationError("crop must be a crop unlocked at this rank, on a farm post");
        return Json{{"cropKey", settlers::findPost(g, id)->cropKey}};
    });
    ops.add("designate", designate);
    ops.add("designations", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const Designation& d : a.game().settlers.designations)
            out.push_back(designationJson(a.game(), d));
        return out;
    });
    ops.add("undesignate", [](Automation& a, const Args& args) {
        // Success answers null, as there is nothing left to describe; an id that matches no order
        // is an error.
        if (!settlers::undesignate(a.game(), intArg(args, 0, "id")))
            throw AutomationError("no order with that id");
        return Json(nullptr);
    });
    ops.add("run", run);
}

} // namespace bramble
