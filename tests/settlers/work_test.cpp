// Work posts, tasks, reservations, standing orders and the settlers' day.
#include "game/buildings/founding.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/work_actions.hpp"
#include "game/world/blocks.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <set>

namespace bramble {
namespace {

using settlers::findPost;

// Places a one-cell post at terrain height under (x, z), without a building: the 0 stands where a
// building's id would go. Callers hold the id and look the post up again through findPost when
// they need its state after an upgrade or a priority change.
WorkPost& addPost(Game& g, double x, double z, std::string job = "farm", int priority = 2) {
    PostOptions o;
    o.job = std::move(job);
    o.priority = priority;
    const Cell c{worldToCell(x), worldToCell(z)};
    return settlers::placeWorkerPost(g, 0, x, z, g.heightAt(x, z), {c}, 30, o);
}

// Adds a settler standing at (x, z) and makes that same spot its idle place, so it has nowhere to
// walk until a test moves idleX and idleZ. With `post` 0 it belongs to no post; otherwise the post
// needs a free slot, since a full one yields no settler.
Settler& adult(Game& g, double x, double z, int post = 0) {
    settlers::FarmhandOptions o;
    o.silent = true;
    o.posX = x;
    o.posZ = z;
    Settler* s = settlers::addFarmhand(g, post, o);
    EXPECT_NE(s, nullptr);
    s->idleX = x;
    s->idleZ = z;
    return *s;
}

// `ripe` implies sown: the plot goes through sowPlot first so that it carries a crop, and then
// growth and readiness are set by hand, because no game time passes here. With neither flag the
// plot stays empty and offers planting.
Plot& plot(Game& g, int cx, int cz, bool sown = false, bool ripe = false) {
    Plot& p = g.addPlotAt(cx, cz);
    if (sown || ripe) g.sowPlot(p);
    if (ripe) {
        p.growth = 1;
        p.ready = true;
    }
    return p;
}

// Gives the first task for the plot, or null when the list holds none. The pointer leads into the
// live task list, so read it before the next rebuild.
const Task* taskAt(const Game& g, int cx, int cz) {
    for (const Task& t : g.settlers.tasks)
        if (t.hasPlot && t.plotCx == cx && t.plotCz == cz) return &t;
    return nullptr;
}

// Regenerates the shared task list at once. Clearing the generation timer makes the tick due, and
// the zero time step keeps anything else from ageing. Call it after changing plots, posts or
// blocks, or the list still describes the old state.
void rebuild(Game& g) {
    g.settlers.taskGenTimer = 0;
    settlers::tickTasks(g, 0);
}

// ---- Posts --------------------------------------------------------------------------------

TEST(WorkPosts, TiersGiveWorkersRadiusAndUpgradeCost) {
    struct Row {
        int level, workers;
        double radius;
        int upgradeCost;
    };
    // The price climbs by 6 a level: 14, 20, 26. Level 3 has a price too, although upgradePost
    // refuses to go past that level.
    for (const Row& r : {Row{1, 2, 10, 14}, Row{2, 3, 11, 20}, Row{3, 4, 12.5, 26}}) {
        EXPECT_EQ(postTier(r.level).maxWorkers, r.workers) << r.level;
        EXPECT_DOUBLE_EQ(postTier(r.level).radius, r.radius) << r.level;
        EXPECT_EQ(postUpgradeCost(r.level), r.upgradeCost) << r.level;
    }
}

TEST(WorkPosts, UpgradesTakeWoodOneTierAtATimeAndStopAtThree) {
    auto g = test::stockedVillage();
    // Exactly 40 wood pays for both upgrades and leaves too little for a third: 40 - 14 = 26, then
    // 26 - 20 = 6.
    g->economy.inventory.set("wood", 40);
    const int id = addPost(*g, 8, 8).id;
    ASSERT_TRUE(settlers::upgradePost(*g, id));
    EXPECT_EQ(findPost(*g, id)->level, 2);
    EXPECT_DOUBLE_EQ(findPost(*g, id)->radius, 11);
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wood"), 26);
    EXPECT_GT(findPost(*g, id)->upgradeAnim, 0);
    ASSERT_TRUE(settlers::upgradePost(*g, id));
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wood"), 6);
    // The 6 wood left would not cover the level 3 price of 26 either, so the toast matters: it
    // shows that the level limit is reported ahead of the shortage.
    EXPECT_FALSE(settlers::upgradePost(*g, id)) << "level 3 is the top";
    EXPECT_EQ(g->toastQueue.back(), "🧑‍🌾 Farming Hut is already at max level.");

    // A second post starts at level 1, where the same 6 wood falls short of 14. The refusal has to
    // leave the level alone.
    const int poor = addPost(*g, 30, 8).id;
    EXPECT_FALSE(settlers::upgradePost(*g, poor));
    EXPECT_EQ(g->toastQueue.back(), "🧑‍🌾 Need 🪵14 to upgrade the Farming Hut.");
    EXPECT_EQ(findPost(*g, poor)->level, 1);
}

TEST(WorkPosts, StaffingFillsTheNearestOpenPostAndAFullPostTakesNobody) {
    auto g = test::stockedVillage();
    const int near = addPost(*g, 10, 0).id, far = addPost(*g, 40, 0).id;
    adult(*g, 10, 2, near);
    adult(*g, 10, 2, near);
    // Called directly, because adult() expects a settler back and this call has to return null.
    settlers::FarmhandOptions o;
    o.silent = true;
    EXPECT_EQ(settlers::addFarmhand(*g, near, o), nullptr) << "a Farming Hut holds two";
    // From (9, 0) the full post is 1 m away and the open one 31 m, so choosing the far one proves
    // that free slots are checked before distance.
    EXPECT_EQ(settlers::postWithOpenSlot(*g, std::array<double, 2>{9, 0})->id, far);

    // Starts without a post. Taking the farmhand role has to find one, and the far post is the
    // single one with room.
    Settler& s = adult(*g, 0, 0);
    settlers::makeFarmhandRole(*g, s);
    EXPECT_EQ(s.post, far);
    EXPECT_EQ(s.role, "Farmhand");
    // Membership is held on both sides, the settler's post and the post's worker list, and leaving
    // has to clear both or the slot would stay taken.
    settlers::leaveHut(*g, s);
    EXPECT_EQ(s.post, 0);
    EXPECT_TRUE(findPost(*g, far)->workers.empty());
}

TEST(WorkPosts, PriorityClampsAndPauseSendsItsWorkersIdleAndFreesTheirTargets) {
    auto g = test::stockedVillage();
    WorkPost& p = addPost(*g, 8, 8);
    const int id = p.id;
    // Posts from addPost start at priority 2, so one step up reaches 3 and the next is refused
    // with false while the value stays put.
    EXPECT_TRUE(settlers::setPostPriority(*g, id, +1));
    EXPECT_FALSE(settlers::setPostPriority(*g, id, +1)) << "3 is the highest";
    EXPECT_EQ(findPost(*g, id)->priority, 3);

    // Cells are 2 m wide, so cell (4, 5) begins at (8, 10), well inside the post's radius of 10.
    plot(*g, 4, 5);
    Settler& s = adult(*g, 8, 10, id);
    rebuild(*g);
    Task t;
    // pickTask both chooses and reserves; startTask then sends the settler off. The task is handed
    // back as a copy, so its key can still be looked up after the settler has lost the task.
    ASSERT_TRUE(settlers::pickTask(*g, s, t));
    settlers::startTask(*g, s, t);
    ASSERT_EQ(settlers::reservedBy(*g, settlers::taskCell(t)), s.id);
    settlers::togglePostPause(*g, id);
    EXPECT_EQ(s.state, Activity::Idle);
    EXPECT_FALSE(s.hasTask);
    EXPECT_EQ(settlers::reservedBy(*g, settlers::taskCell(t)), 0);
    // The plot is still empty and would get a planting task if no farm post existed at all.
    // Getting none here shows that a paused farm post still counts as one.
    rebuild(*g);
    EXPECT_EQ(taskAt(*g, 4, 5), nullptr) << "a paused post makes no tasks";
}

// ---- Tasks --------------------------------------------------------------------------------

TEST(Tasks, PlotRulesAndPrioritiesFollowThePostsPriority) {
    auto g = test::stockedVillage();
    // Posts are placed in metres and plots in cells of 2 m, so the post at z = 40 stands by cell
    // 20 and the one at z = -40 by cell -20.
    addPost(*g, 0, 40, "farm", 3);  // High
    addPost(*g, 0, -40, "farm", 1); // Low
    plot(*g, 0, 20);                // empty, by the High post
    plot(*g, 0, 21, false, true);   // ripe, by the High post
    plot(*g, 0, -20, false, true);  // ripe, by the Low post
    plot(*g, 1, -20, true);         // growing and dry: no water task while the towers are empty
    g->findPlot(1, -20)->moisture = 5;
    rebuild(*g);
    struct Row {
        int cx, cz;
        TaskType type;
        double priority;
    };
    // Planting starts from 2 and harvesting from 4; a High post adds 0.5 and a Low one takes 0.5
    // off. That gives 2 + 0.5 = 2.5, 4 + 0.5 = 4.5 and 4 - 0.5 = 3.5, so a Low post's harvest
    // still outranks a High post's planting.
    for (const Row& r : {Row{0, 20, TaskType::Plant, 2.5}, Row{0, 21, TaskType::Harvest, 4.5},
                         Row{0, -20, TaskType::Harvest, 3.5}}) {
        const Task* t = taskAt(*g, r.cx, r.cz);
        ASSERT_NE(t, nullptr) << r.cx << "," << r.cz;
        EXPECT_EQ(t->type, r.type) << r.cx << "," << r.cz;
        EXPECT_DOUBLE_EQ(t->priority, r.priority) << r.cx << "," << r.cz;
    }
    // A sown but unripe plot offers neither planting nor harvest, so with watering ruled out it
    // has no task left.
    EXPECT_EQ(taskAt(*g, 1, -20), nullptr);
}

TEST(Tasks, WithoutAFarmPostEveryPlotStillGetsWork) {
    auto g = test::stockedVillage();
    // A lumber post does not count as a farm post, so the rule for a camp without one still
    // applies.
    addPost(*g, 60, 60, "lumber");
    plot(*g, 3, 3);
    // Some 180 m out along each axis, which shows that no radius limits the camp's own plots. Such
    // tasks carry the plain priorities 2 and 4 and post 0.
    plot(*g, 90, 90, false, true);
    rebuild(*g);
    ASSERT_NE(taskAt(*g, 3, 3), nullptr);
    EXPECT_DOUBLE_EQ(taskAt(*g, 3, 3)->priority, 2);
    ASSERT_NE(taskAt(*g, 90, 90), nullptr);
    EXPECT_DOUBLE_EQ(taskAt(*g, 90, 90)->priority, 4);
    EXPECT_EQ(taskAt(*g, 90, 90)->post, 0);
}

TEST(Tasks, PickingTakesPriorityThenDistanceAndTiesGoToTheNearer) {
    auto g = test::stockedVillage();
    // A Low farm post's harvest (3.5) ties with a High lumber camp's gather (3.5).
    addPost(*g, 0, 20, "farm", 1);
    WorkPost& camp = addPost(*g, 0, -20, "lumber", 3);
    plot(*g, 0, 10, false, true);
    const ResourceNode& tree = g->spawnNode("tree", 0, -20);
    plot(*g, 1, 10); // a plant task (1.5) ranks below both
    rebuild(*g);
    // Both targets stand at 3.5, so distance decides: the tree is 5 m off and the plot about 36 m.
    Settler& nearTree = adult(*g, 0, -15);
    Task t;
    ASSERT_TRUE(settlers::pickTask(*g, nearTree, t));
    EXPECT_EQ(t.type, TaskType::Gather);
    EXPECT_EQ(t.node, tree.id);
    EXPECT_EQ(t.post, camp.id);
    // The tree is reserved by now, and the harvest is also the nearer of the two for this settler.
    Settler& nearPlot = adult(*g, 0, 15);
    ASSERT_TRUE(settlers::pickTask(*g, nearPlot, t));
    EXPECT_EQ(t.type, TaskType::Harvest);
    // With both 3.5 targets reserved, the planting at 2 - 0.5 = 1.5 is what remains.
    Settler& third = adult(*g, 0, 0);
    ASSERT_TRUE(settlers::pickTask(*g, third, t));
    EXPECT_EQ(t.type, TaskType::Plant) << "the two better targets are taken";
}

TEST(Tasks, ReservationsNeverDoubleBookAndOnlyTheHolderReleases) {
    auto g = test::stockedVillage();
    for (int i = 0; i < 5; ++i) plot(*g, i, 4);
    rebuild(*g);
    std::vector<Settler*> crew;
    // The pointers are kept while more settlers join, so this relies on the roster not moving its
    // settlers in memory.
    for (int i = 0; i < 7; ++i) crew.push_back(&adult(*g, 2, 10));
    std::set<std::string> taken;
    int picked = 0;
    for (Settler* s : crew) {
        Task t;
        // A successful pick reserves its target at once, without startTask, which is how the next
        // settler in the loop finds it taken.
        if (!settlers::pickTask(*g, *s, t)) continue;
        ++picked;
        // Inserting a key that is already in the set returns false in `second`, so a repeated
        // target fails here.
        EXPECT_TRUE(taken.insert(settlers::taskCell(t).text()).second) << "double-booked";
    }
    EXPECT_EQ(picked, 5) << "five plots, five takers, two go without";
    // Releasing a key someone else holds now leaves it alone.
    Settler& first = *crew[0];
    // Both keys are copied up front: releasing may clear the settler's own key, and crew[2] must
    // not be read after it has been removed.
    const TaskKey key = first.reservedCell, secondKey = crew[2]->reservedCell;
    // Hands the first settler's target to crew[1] in the table alone. The first settler still
    // remembers the key, so its release has to compare holders before erasing anything.
    g->settlers.reserved[key] = crew[1]->id;
    settlers::releaseReservation(*g, first);
    EXPECT_EQ(settlers::reservedBy(*g, key), crew[1]->id);
    settlers::removeWorker(*g, crew[2]->id);
    EXPECT_EQ(settlers::reservedBy(*g, secondKey), 0) << "a settler who leaves frees its target";
}

TEST(Tasks, AnUnreachableTargetIsSkippedForAWhile) {
    auto g = test::stockedVillage();
    plot(*g, 3, 3);
    plot(*g, 6, 3);
    rebuild(*g);
    Settler& s = adult(*g, 6, 6);
    // Both plots are marked, otherwise the settler would just take the other one.
    settlers::markUnreachable(*g, TaskKey::cell(3, 3), settlers::UNREACHABLE_SECS);
    settlers::markUnreachable(*g, TaskKey::cell(6, 3), settlers::UNREACHABLE_SECS);
    Task t;
    EXPECT_FALSE(settlers::pickTask(*g, s, t));
    // Ticking the full duration in one go expires both marks. The task list is not rebuilt in
    // between, so the marks themselves are what kept the plots from being picked.
    settlers::tickUnreachable(*g, settlers::UNREACHABLE_SECS);
    EXPECT_TRUE(settlers::pickTask(*g, s, t));
}

TEST(Orders, AnUnreachableOrderWaitsForTheGroundToChange) {
    auto g = test::stockedVillage();
    const ResourceNode& rock = g->spawnNode("stone", 20, 20);
    DesignationTarget t;
    t.node = rock.id;
    t.x = rock.x;
    t.z = rock.z;
    t.silent = true;
    settlers::addDesignation(*g, "mine", t);
    Settler& s = adult(*g, 10, 10);
    // Fills the walking grid before the mark is set, so that the path cell added further down
    // counts as a change to it.
    settlers::navGrid(*g);
    settlers::markUnreachable(*g, TaskKey::node(rock.id), settlers::UNREACHABLE_UNTIL_CHANGE);
    // A whole hour passes without lifting the mark, so it does not run on a timer as the
    // UNREACHABLE_SECS marks do.
    settlers::tickUnreachable(*g, 3600);
    Task task;
    EXPECT_FALSE(settlers::pickTask(*g, s, task)) << "still skipped an hour later";
    g->world.pathCells.insert(20, 20); // any change of the walking grid's cells refills it
    // The step is far too short for any wait to run out, which leaves the changed grid as the
    // reason the order is on offer again.
    settlers::tickUnreachable(*g, 0.05);
    EXPECT_TRUE(settlers::pickTask(*g, s, task));
}

TEST(Tasks, PlantTasksWaitForSeeds) {
    auto g = test::stockedVillage();
    plot(*g, 3, 3);
    // An empty plot offers nothing but planting, so with no seeds in stock the settler finds no
    // work at all.
    g->economy.inventory.set("seeds", 0);
    rebuild(*g);
    Settler& s = adult(*g, 6, 6);
    Task t;
    EXPECT_FALSE(settlers::pickTask(*g, s, t));
}

// ---- Standing orders ------------------------------------------------------------------------

TEST(Orders, TwoSettlersNeverWorkOneOrderAndSceneryBecomesANodeWhenTaken) {
    auto g = test::stockedVillage();
    // Calling front() on an empty list is undefined, so the test stops here if the world has no
    // trees.
    ASSERT_FALSE(g->world.trees.empty());
    // Copied rather than referenced, so the position stays usable after the tree has been turned
    // into a node.
    const SceneryItem tree = g->world.trees.front();
    DesignationTarget near;
    // Scenery has no node id, so the order identifies the tree by a key made from its position.
    near.ambient = decorKey(tree.x, tree.z);
    near.ambientKind = "tree";
    near.x = tree.x;
    near.z = tree.z;
    near.silent = true;
    settlers::addDesignation(*g, "chop", near);
    // Spawned 30 m further along x, so the tree is clearly nearer for both settlers.
    const ResourceNode& rock = g->spawnNode("stone", tree.x + 30, tree.z);
    DesignationTarget far;
    far.node = rock.id;
    far.x = rock.x;
    far.z = rock.z;
    far.silent = true;
    settlers::addDesignation(*g, "mine", far);
    // Counted after the rock was spawned, so that the one extra node seen later can only be the
    // promoted tree. Giving the order alone leaves the tree as scenery.
    const std::size_t nodesBefore = g->world.nodes.size();
    EXPECT_TRUE(g->settlers.designations.front().onScenery());

    Settler& a = adult(*g, tree.x + 2, tree.z);
    Settler& b = adult(*g, tree.x + 3, tree.z);
    Task ta, tb;
    ASSERT_TRUE(settlers::pickTask(*g, a, ta));
    EXPECT_EQ(g->world.nodes.size(), nodesBefore + 1) << "promoted when taken";
    EXPECT_TRUE(g->settlers.designations.front().onNode());
    EXPECT_EQ(ta.type, TaskType::Gather);
    // An order's 6 stands above the 4.5 of a High post's harvest, so orders are taken before the
    // posts' tasks.
    EXPECT_DOUBLE_EQ(ta.priority, 6);
    // This settler is 3 m from the tree and 27 m from the rock, so it goes to the rock only
    // because the tree is reserved.
    ASSERT_TRUE(settlers::pickTask(*g, b, tb));
    EXPECT_EQ(tb.node, rock.id) << "the second settler takes the next nearest";
}

TEST(Orders, CancellingAWorkedOrderStopsItsSettlerAndTheMarkerClickSaysSo) {
    auto g = test::stockedVillage();
    const ResourceNode& rock = g->spawnNode("stone", 20, 20);
    DesignationTarget t;
    t.node = rock.id;
    t.x = rock.x;
    t.z = rock.z;
    const int id = settlers::addDesignation(*g, "mine", t).id;
    Settler& s = adult(*g, 22, 20);
    Task task;
    ASSERT_TRUE(settlers::pickTask(*g, s, task));
    settlers::startTask(*g, s, task);
    // The click acts on whichever marker is hovered, so the hover has to be set first.
    settlers::setHoveredMarker(*g, id);
    ASSERT_TRUE(settlers::clickHoveredMarker(*g));
    EXPECT_EQ(g->toastQueue.back(), "✖ Order cancelled");
    // Cancelling has to undo every trace of the order: the order itself, the settler's task and
    // state, the reservation, and the hover, which would otherwise keep the id of an order that is
    // gone.
    EXPECT_TRUE(g->settlers.designations.empty());
    EXPECT_FALSE(s.hasTask);
    EXPECT_EQ(s.state, Activity::Idle);
    EXPECT_TRUE(g->settlers.reserved.empty());
    EXPECT_EQ(g->settlers.hoveredMarker, 0);
}

TEST(Orders, BlockOrdersAreCleanedUpKeptByASaveAndChopOrdersAreNot) {
    auto g = test::stockedVillage();
    const int bx = 30, bz = 30;
    // colTopY gives the first free height above the ground, so one below it is the topmost solid
    // block, the one that can be dug.
    const int top = g->world.voxel.colTopY(bx, bz) - 1;
    DesignationTarget dig;
    dig.hasBlock = true;
    dig.bx = bx;
    dig.by = top;
    dig.bz = bz;
    dig.x = bx + 0.5;
    dig.z = bz + 0.5;
    ASSERT_TRUE(settlers::markDig(*g, dig));
    EXPECT_FALSE(settlers::markDig(*g, dig)) << "one order per block";
    const ResourceNode& rock = g->spawnNode("stone", 20, 20);
    DesignationTarget mine;
    mine.node = rock.id;
    mine.silent = true;
    settlers::addDesignation(*g, "mine", mine);

    // Goes through text and back into a fresh game, as a real save would. Two orders go in, and
    // the dig order alone comes out, because the other one points at a node.
    const SaveDocument doc = SaveDocument::parse(serializeFarm(*g, 0).dump());
    Game loaded(9);
    ASSERT_TRUE(applyFarm(loaded, doc));
    ASSERT_EQ(loaded.settlers.designations.size(), 1u);
    EXPECT_EQ(loaded.settlers.designations[0].kind, "dig");
    EXPECT_EQ(loaded.settlers.designations[0].by, top);

    // A cave-in (or anything) empties the block: the order is dropped on the next rebuild.
    g->world.voxel.set(bx, top, bz, Block::Air);
    rebuild(*g);
    // Saving left both orders in the original game. The rebuild drops the dig order, whose block
    // is now air, and keeps the one on the rock.
    ASSERT_EQ(g->settlers.designations.size(), 1u);
    EXPECT_EQ(g->settlers.designations[0].kind, "mine");
}

// ---- The settler's day ----------------------------------------------------------------------

struct NeedCase {
    const char* name;
    // Needs run down from 100, so a low number is the urgent one: thirst 10 means very thirsty.
    double hour, energy, thirst, hunger;
    bool meals;
    Activity state;    // before the step
    Activity expected; // after one step
};

TEST(Behaviour, NeedsOverrideWorkInTheirOrder) {
    // The rows pin the limits as well as the order. Energy 15, thirst 30 and hunger 20 are each
    // low enough to act on, and a sleeper at dawn gets up at 85 but not at 84.
    const NeedCase cases[] = {
        {"evening sends everyone home", 21, 100, 100, 100, true, Activity::ToTask,
         Activity::GoingHome},
        {"exhaustion beats thirst", 10, 15, 10, 10, true, Activity::Working, Activity::GoingHome},
        {"thirst beats hunger", 10, 80, 30, 20, true, Activity::Idle, Activity::GoingToDrink},
        {"hunger with meals", 10, 80, 90, 20, true, Activity::Living, Activity::GoingToEat},
        {"hunger without meals works on", 10, 80, 90, 20, false, Activity::Idle, Activity::Idle},
        {"a block fetch is not cut short", 21, 100, 100, 100, true, Activity::ToFetch,
         Activity::ToTask},
        {"a drinker finishes drinking", 21, 100, 100, 100, true, Activity::Drinking,
         Activity::Drinking},
        {"asleep at dawn short of 85", 7, 84, 100, 100, true, Activity::Sleeping,
         Activity::Sleeping},
        {"awake at dawn from 85", 7, 85, 100, 100, true, Activity::Sleeping, Activity::Idle},
    };
    for (const NeedCase& c : cases) {
        auto g = test::stockedVillage();
        buildings::placeFoundingCamp(*g); // the barrel to drink from
        g->setHour(c.hour);
        g->economy.inventory.set("meals", c.meals ? 5 : 0);
        Settler& s = adult(*g, 4, 4);
        s.energy = c.energy;
        s.thirst = c.thirst;
        s.hunger = c.hunger;
        s.state = c.state;
        // Five seconds against a step of 0.01, so no state ends merely because its time ran out.
        s.timer = 5;
        // Fetching needs a real task behind it, so this case gets one through the usual pick and
        // start instead of a bare state. A block to place has to be collected first, which is why
        // startTask leads to ToFetch.
        if (s.state == Activity::ToFetch) { // a place order on open ground, stone in stock
            // Unlike a dig order, a place order aims at the first free height itself, just above
            // the ground.
            const int top = g->world.voxel.colTopY(40, 40);
            DesignationTarget d;
            d.hasBlock = true;
            d.bx = d.bz = 40;
            d.by = top;
            d.x = d.z = 40.5;
            d.blockType = static_cast<int>(Block::Stone);
            d.silent = true;
            settlers::addDesignation(*g, "place", d);
            Task t;
            ASSERT_TRUE(settlers::pickTask(*g, s, t));
            settlers::startTask(*g, s, t);
            ASSERT_EQ(s.state, Activity::ToFetch);
        }
        s.idleX = s.idleZ = 40; // far from its standing place: nobody arrives in one step
        settlers::stepAdult(*g, s, 0.01, s.speed);
        EXPECT_EQ(s.state, c.expected) << c.name;
    }
}

TEST(Behaviour, AFarAwayTaskIsWalkedToNotDroppedOnTheWay) {
    // The budget comes from the whole walk at its start, so work 60 m off is reached.
    auto g = test::stockedVillage();
    // A morning hour, so the evening rule does not send the settler home during the walk.
    g->setHour(9);
    Settler& s = adult(*g, 0, 0);
    int cz = 25;
    // Searches outward from cell 25, 50 m away, for a cell the terrain leaves fully reachable. The
    // route aims 0.9 m short of the cell's near edge: for cell 25 that is 50 - 0.9 = 49.1.
    while (cz < 45 && settlers::findRoute(*g, 0, 0, 0, cz * TILE - 0.9).status != RouteStatus::Full)
        ++cz;
    ASSERT_LT(cz, 45) << "no reachable cell 50 m or more away";
    plot(*g, 0, cz);
    rebuild(*g);
    Task t;
    ASSERT_TRUE(settlers::pickTask(*g, s, t));
    settlers::startTask(*g, s, t);
    // At most 1200 steps of 0.05, a minute of walking; the loop ends as soon as the settler stops
    // heading for its task.
    for (int i = 0; i < 20 * 60 && s.state == Activity::ToTask; ++i)
        settlers::stepAdult(*g, s, 0.05, s.speed);
    // Arriving is the one good way out of the loop. A settler that gave up would be in another
    // state, and its target would be among the unreachable ones.
    EXPECT_EQ(s.state, Activity::Working);
    EXPECT_TRUE(g->settlers.unreachable.empty());
}

TEST(Behaviour, GoingHomeKeepsTheGoodsInHand) {
    auto g = test::stockedVillage();
    g->setHour(22);
    Settler& s = adult(*g, 5, 5);
    // Far enough away that the settler is still walking home after two short steps, so the goods
    // must be credited on the way and not on arrival.
    s.idleX = s.idleZ = 30;
    s.carrying = "wood";
    s.carryQty = 3;
    s.state = Activity::ToTask;
    const double before = g->economy.inventory.get("wood");
    settlers::stepAdult(*g, s, 0.05, s.speed);
    settlers::stepAdult(*g, s, 0.05, s.speed);
    EXPECT_EQ(s.state, Activity::GoingHome);
    EXPECT_TRUE(s.carrying.empty());
    EXPECT_DOUBLE_EQ(g->economy.inventory.get("wood"), before + 3) << "back in the stock";
}

TEST(Behaviour, FreeTimeVisitsGoToWellsToo) {
    auto g = test::stockedVillage();
    Well& w = buildings::placeWell(*g, test::standBuilding(*g, "well", 5, 5), true);
    g->farm.plots.clear();
    g->buildings.townHalls.clear(); // the well is the only spot to visit
    Settler& s = adult(*g, w.x + 10, w.z);
    int visits = 0;
    // Activities are picked at random. At about one visit in eight, 300 picks give some 37, so
    // seeing none would be extraordinary.
    for (int i = 0; i < 300; ++i) {
        // Ends the previous activity first, so that each round is a fresh pick.
        settlers::endLife(*g, s);
        settlers::pickLifeActivity(*g, s);
        if (s.lifeKind != "visit") continue;
        ++visits;
        // A visitor stands at a fixed offset beside the well, not on the well itself.
        EXPECT_DOUBLE_EQ(s.lifeX, w.x + 1.6);
        EXPECT_DOUBLE_EQ(s.lifeZ, w.z + 1.4);
    }
    EXPECT_GT(visits, 0) << "about one pick in eight is a visit";
}

// `a` ends its third chat with `b` this step.
void endThirdChat(Game& g, Settler& a, Settler& b) {
    // Two chats are already counted, so the one that ends now is the third. The count is set on
    // `a` alone; `b` needs none for the friendship to form on both sides.
    a.chatCounts = {{b.id, 2}};
    a.lifeKind = b.lifeKind = "chat";
    a.lifePartner = b.id;
    b.lifePartner = a.id;
    a.state = b.state = Activity::Living;
    // Less time is left than the step of 0.05 takes, so the chat ends within this single call,
    // while the scan timer stays well clear of running out.
    a.lifeT = 0.01;
    a.lifeLinger = true;
    a.lifeScanT = 5;
    settlers::livingStep(g, a, 0.05, a.speed);
}

TEST(Behaviour, ThreeChatsMakeFriendsOnlyWhenNeitherHasOne) {
    auto g = test::stockedVillage();
    Settler& a = adult(*g, 0, 0);
    Settler& b = adult(*g, 1, 0);
    endThirdChat(*g, a, b);
    EXPECT_EQ(a.friendId, b.id);
    EXPECT_EQ(b.friendId, a.id);
    EXPECT_TRUE(test::hasToast(*g, "🤝 " + a.name + " and " + b.name + " have become friends!"));
    Settler& c = adult(*g, 2, 0);
    // The third settler now reaches three chats with someone who is already taken, and must come
    // away without a friend.
    endThirdChat(*g, c, a);
    EXPECT_EQ(c.friendId, 0) << "a already has a friend";
}

TEST(Behaviour, WorkActionsSoundAndBurstOncePerLoopWhereTheSettlerStands) {
    struct Row {
        const char* action;
        const char* sound; // the contact's sound
        double seconds;    // played for
        int contacts;
    };
    for (const Row& r : {Row{"chop", "chop", 2.7, 3}, Row{"hammer", "hammer", 1.3, 2},
                         Row{"pump", "splash", 3.05, 3}, Row{"water", "waterPour", 1.6, 1}}) {
        auto g = test::stockedVillage();
        Settler& s = adult(*g, 12, 7);
        s.action = r.action;
        // Drops whatever the setup sent out, so that the counts cover the work action alone.
        g->outbox.clear();
        // Steps of 0.05 turn 2.7 seconds into 54 calls. The small margin keeps rounding in the
        // running sum from adding one more.
        for (double t = 0; t < r.seconds - 1e-9; t += 0.05) settlers::tickWorkAction(*g, s, 0.05);
        int sounds = 0, bursts = 0;
        for (const OutboxEvent& e : g->outbox.events()) {
            if (e.kind == OutboxKind::Sound && e.name == r.sound) {
                ++sounds;
                // A placed sound carries two values, the first being the settler's x. The count is
                // checked before the first is read.
                ASSERT_EQ(e.props.size(), 2u) << "placed, so it fades with distance";
                EXPECT_DOUBLE_EQ(std::get<double>(e.props[0].value), 12);
            }
            // Bursts are counted whatever their name, whereas sounds count only under the
            // contact's name, so other sounds would not upset the test.
            bursts += e.kind == OutboxKind::Burst ? 1 : 0;
        }
        EXPECT_EQ(sounds, r.contacts) << r.action;
        EXPECT_EQ(bursts, r.contacts) << r.action;
    }
}

// A Farming Hut with three farmhands and twelve plots, played for a game day in frames.
TEST(Behaviour, AFarmDayOfWorkMealsDrinksAndSleep) {
    auto g = test::stockedVillage();
    buildings::placeFoundingCamp(*g);
    g->setHour(6);
    g->economy.inventory.set("meals", 12);
    g->economy.inventory.set("seeds", 30);
    WorkPost& hut = addPost(*g, 8, 8);
    // Set directly, without paying for an upgrade. At level 1 the hut holds two, and the third
    // farmhand would be refused.
    hut.level = 2; // three slots
    const int hutId = hut.id;
    for (int i = 0; i < 3; ++i) adult(*g, 8, 10, hutId);
    for (int cx = 1; cx <= 6; ++cx)
        for (int cz = 6; cz <= 7; ++cz) plot(*g, cx, cz);
    const double mealsBefore = g->economy.inventory.get("meals");
    int idleWithWork = 0, slept = 0, drank = 0;
    std::vector<double> lastThirst;
    std::vector<bool> wasIdle(g->settlers.workers.size(), false);
    for (const Settler& s : g->settlers.workers) lastThirst.push_back(s.thirst);
    const int frames = static_cast<int>(DAY_SECS / MAX_REAL_STEP); // a whole day at speed 1
    for (int f = 0; f < frames; ++f) {
        g->frame(MAX_REAL_STEP);
        // Looks at every twentieth frame; the counters below therefore count samples, not separate
        // naps or drinks.
        if (f % 20 != 0) continue;
        bool openWork = false;
        // A listed task can be reserved or no longer valid, so neither kind counts as work
        // somebody is neglecting.
        for (const Task& t : g->settlers.tasks)
            openWork = openWork || (settlers::reservedBy(*g, settlers::taskCell(t)) == 0 &&
                                    settlers::taskValid(*g, t));
        for (std::size_t i = 0; i < g->settlers.workers.size(); ++i) {
            const Settler& s = g->settlers.workers[i];
            if (s.state == Activity::Sleeping) ++slept;
            // Thirst runs down by itself, so a rise of more than 1 between two samples means a
            // drink.
            if (s.thirst > lastThirst[i] + 1) ++drank;
            lastThirst[i] = s.thirst;
            // Idle after a decision (its timer restarted) while unreserved work waits, on two
            // samples a game second apart: it has looked for work three times since.
            const bool idleNow = openWork && g->isWorkHour() && s.state == Activity::Idle &&
                                 s.timer > 0 && s.timer < 0.3 && s.energy > 15 && s.thirst > 30;
            // A single idle sample may fall between two tasks, so it takes two in a row to count.
            if (idleNow && wasIdle[i]) ++idleWithWork;
            wasIdle[i] = idleNow;
        }
    }
    int sown = 0;
    for (const Plot& p : g->farm.plots) sown += p.planted() ? 1 : 0;
    // All 6 x 2 = 12 plots must hold a crop by the end; the 30 seeds cover them with some to
    // spare.
    EXPECT_EQ(sown, 12);
    EXPECT_EQ(idleWithWork, 0);
    EXPECT_GT(slept, 0);
    EXPECT_GT(drank, 0);
    EXPECT_LT(g->economy.inventory.get("meals"), mealsBefore) << "somebody ate";
}

} // namespace
} // namespace bramble
