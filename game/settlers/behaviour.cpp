// An adult's step: the need overrides, then the step of its activity. Free time lives in
// free_time.cpp, what a finished task produces in task_effects.cpp, the activity table in
// activities.cpp.
#include "game/settlers/behaviour.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/water_duty.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bramble::settlers {

namespace {

// Runs one adult settler's step. stepAdult lets needOverrides swap the activity for going home,
// drinking or eating, calls the table's step function for the resulting state, and then gives up a
// walk that walkStalled reports. The steps hand over to one another through setState: work goes
// from onIdle by way of ToFetch or ToTask to Working, while a need walks to its place, acts there
// and ends in Idle. The states share s.timer, which setState sets anew at each change. A job given
// up early goes through divert or abandonTask, which free its reservation before the state
// changes.
constexpr double DRINK_SECS = 1.2;
constexpr double EAT_SECS = 1.5;
constexpr double DRINK_RING = 1.45;
// In radians. Multiples of it spread evenly round a circle, so settlers with neighbouring ids do
// not stand on top of each other.
constexpr double GOLDEN_ANGLE = 2.399963;
constexpr double EMOTE_SECS = 1.6;
constexpr double FIRST_EMOTE_AT_HOME_RANGE = 6;
constexpr double MEAL_COMPANY_RANGE = 5.5;
// Both hint timers, the one for unreachable work and the one for stranded loads, are set to this,
// so each alert is spaced separately.
constexpr double REACH_HINT_SECS = 30;
constexpr double IDLE_HINT_SECS = 20;
constexpr const char* REACH_HINT = "🛣️ A settler can’t reach some work — build a path to "
                                   "connect it (crops or buildings cut "
                                   "off by water/walls need a route).";

// Activities a need does not interrupt (their rows say so): carrying goods or water, fetching
// a block, and the middle of drinking, eating or sleeping.
bool needsWait(const Settler& s) {
    // A water carrier waiting for room at full towers is not busy: its needs come first.
    if (s.state == Activity::ToReservoir && s.haulWaitT > 0) return false;
    return !activityRow(s.state).needsFirst;
}

// The nearest well with water (a tap on the towers while they hold some), else the barrel.
std::optional<std::array<double, 2>> drinkingPlace(Game& g, const Settler& s) {
    if (const Well* w = buildings::nearestWellWithWater(g, s.x, s.z))
        return std::array<double, 2>{w->x, w->z};
    return buildings::foundingDrinkSource(g);
}

bool hasMeals(const Game& g) {
    return g.economy.inventory.get("meals") > 0;
}

// Starts the walk watch afresh. A budget of 0 means "not measured yet" and makes onToTask work one
// out; `best` is the remaining distance that the next progress has to beat.
void resetWatch(Settler& s, double best) {
    s.taskWatchT = 0;
    s.taskWatchTotal = 0;
    s.taskWatchBest = best;
    s.taskBudget = 0;
}

// ---- Need overrides ---------------------------------------------------------------------

void needOverrides(Game& g, Settler& s) {
    if (needsWait(s)) return;
    // The order of the branches is the order of precedence: night or exhaustion, then thirst, then
    // hunger. A thirsty settler with nowhere to drink falls through to the hunger test instead of
    // being held up.
    if (!g.isWorkHour() || s.energy <= TIRED_ENERGY) {
        // Tested so that divert runs once, on the change; a settler already on its way keeps its
        // state and route from step to step.
        if (s.state != Activity::GoingHome) {
            divert(g, s);
            setState(s, Activity::GoingHome);
        }
    } else if (s.thirst <= THIRSTY && drinkingPlace(g, s)) {
        if (s.state != Activity::GoingToDrink) {
            divert(g, s);
            setState(s, Activity::GoingToDrink);
        }
    } else if (s.hunger <= HUNGRY && hasMeals(g)) {
        if (s.state != Activity::GoingToEat) {
            divert(g, s);
            setState(s, Activity::GoingToEat);
        }
    }
}

// Looks the workplace up by id on each call, since the building may be gone. When it is, the
// settler is turned into a farmhand here and the caller has only to return on nullptr.
Producer* workplaceOf(Game& g, Settler& s) {
    Producer* p = s.workplace != 0 ? buildings::producerById(g, s.workplace) : nullptr;
    if (p == nullptr) makeFarmhandRole(g, s);
    return p;
}

// A recipe without a time counts as 8 seconds; a timer of 0 would finish a meal at every step.
double recipeSecs(const Producer& p) {
    const RecipeDef& r = buildings::currentRecipe(p);
    return r.secs > 0 ? r.secs : 8;
}

} // namespace

// ---- Activity steps ---------------------------------------------------------------------

void onIdle(Game& g, Settler& s, double dt, double v) {
    // Left standing inside a building (a site it raised, say): out along a route.
    if (!walkableCell(g, worldToCell(s.x), worldToCell(s.z)))
        navTo(g, s, s.idleX, s.idleZ, v, dt);
    else
        stepFarmhand(g, s, s.idleX, s.idleZ, v, dt);
    // Decisions are spaced by the timer, while the standing or walking above goes on at every
    // step. A state set with the default timer of 0 decides in its first idle step.
    s.timer -= dt;
    if (s.timer > 0) return;
    s.timer = IDLE_DECIDE_SECS;
    if (s.workplace != 0 && buildings::producerById(g, s.workplace) != nullptr) {
        setState(s, Activity::ToCook);
        return;
    }
    // A well of its own is kept at any water level, a temporary one only while some tower is below
    // 75% of its capacity. Past this line the settler has no well or a temporary one no longer
    // needed, so the release below cannot take a lasting duty away.
    if (s.well != 0 && !(s.tempWell && !needsWellWater(g, 0.75))) {
        setState(s, Activity::ToPump);
        return;
    }
    releaseWellDuty(g, s);
    // Urgent water and nearby building sites come before ordinary tasks; the same well pick
    // without urgency is tried only after tasks and ground items.
    if (pickWellDuty(g, s, true) || buildings::assignToNearbyBuild(g, s)) return;
    // A settler pinned as Builder stops here: with no site to join it takes free time, not
    // gathering or hauling tasks.
    if (s.pinnedRole == "Builder") {
        pickLifeActivity(g, s);
        return;
    }
    Task t;
    if (pickTask(g, s, t)) {
        startTask(g, s, t);
        return;
    }
    if (claimGroundItem(g, s) || pickWellDuty(g, s, false)) return;
    // Counts only decisions that found no work, and startTask sets it back to 0. At 0.35 s a
    // decision, 57 of them make 19.95 and the 58th makes 20.3, which passes the limit of 20.
    s.idleHintT += IDLE_DECIDE_SECS;
    if (s.idleHintT > IDLE_HINT_SECS && !g.settlers.unreachable.empty()) {
        s.idleHintT = 0;
        showEmote(s, "💭");
    }
    pickLifeActivity(g, s);
}

void onToTask(Game& g, Settler& s, double dt, double v) {
    if (!s.hasTask || !taskValid(g, s.task)) {
        abandonTask(g, s);
        return;
    }
    double sx = 0, sz = 0;
    taskStandPoint(g, s.task, sx, sz);
    // Progress is the remaining walk shrinking (a detour round a river is progress too); the
    // budget is set from the walk's length at its start.
    const double left = remainingWalk(s, sx, sz);
    // On the first step the route may not be planned yet, since navTo runs further down. The
    // budget therefore waits for a path or for a second step, and the minimum budget applies until
    // then.
    if (s.taskBudget <= 0 && (!s.navPath.empty() || s.taskWatchTotal > 0)) {
        // Allows 1.6 times the plain walking time plus 8 s. 40 m at speed 2 gives 20 * 1.6 + 8 =
        // 40 s; 8 m gives 14.4 s, which is raised to the minimum of 16. Speeds below 1 count as 1.
        s.taskBudget = std::max(TASK_MIN_BUDGET, left / std::max(1.0, v) * 1.6 + 8);
        s.taskWatchBest = left;
    }
    // Less than 0.12 gained on the best distance is not progress, so a settler jittering on the
    // spot still runs up its stall time.
    if (left < s.taskWatchBest - 0.12) {
        s.taskWatchBest = left;
        s.taskWatchT = 0;
    } else {
        s.taskWatchT += dt;
    }
    s.taskWatchTotal += dt;
    const double budget = s.taskBudget > 0 ? s.taskBudget : TASK_MIN_BUDGET;
    if (s.taskWatchT > TASK_STALL_SECS || s.taskWatchTotal > budget) {
        // An order is skipped until the ground changes; post work comes round again soon.
        markUnreachable(g, taskCell(s.task),
                        s.task.desig != 0 ? UNREACHABLE_UNTIL_CHANGE : UNREACHABLE_SECS);
        resetWatch(s, left);
        // The alert is for work with no route at all, not for a walk that was merely slow. The
        // timer is tested first, so the route search is skipped while the hint is still held back.
        if (g.settlers.unreachableHintTimer <= 0 &&
            findRoute(g, s.x, s.z, s.task.x, s.task.z).status == RouteStatus::None) {
            g.settlers.unreachableHintTimer = REACH_HINT_SECS;
            g.alert(REACH_HINT, "warn");
        }
        abandonTask(g, s);
        return;
    }
    if (navTo(g, s, sx, sz, v, dt)) {
        setState(s, Activity::Working, taskWorkSecs(s.task.type));
        // Chosen once, not looked up each step.
        s.action = std::string(activityPose(g, s, Activity::Working));
    }
}

void onToFetch(Game& g, Settler& s, double dt, double v) {
    const std::string_view mat = s.hasTask ? placeMaterial(s.task.blockType) : std::string_view{};
    if (!s.hasTask || !taskValid(g, s.task) || mat.empty()) {
        abandonTask(g, s);
        return;
    }
    const auto takeOne = [&] {
        // The stock is checked again on arrival because others may have used the last unit during
        // the walk; the order is then given up before anything is loaded.
        if (economy::takeStock(g, mat, 1) < 1) {
            abandonTask(g, s);
            return;
        }
        takeLoad(g, s, mat, 1);
        setState(s, Activity::ToTask);
        // The walk to the site is a new one. With infinity as the best distance, its first
        // measurement counts as progress whatever its length.
        resetWatch(s, std::numeric_limits<double>::infinity());
    };
    // Looked up at each step, so the settler turns to another storage if this one runs out of the
    // material on the way.
    const int idx = buildings::nearestStorageWith(g, mat, s.x, s.z);
    const Building* b =
        idx >= 0 ? buildings::buildingById(g, g.storage.storages[std::size_t(idx)].buildingId)
                 : nullptr;
    // Stock that no storage building accounts for is taken where the settler stands, without a
    // walk.
    if (b == nullptr) {
        takeOne();
        return;
    }
    const auto door = buildings::doorApproach(b->cells, b->doorRot);
    if (navTo(g, s, door[0], door[1], v, dt)) takeOne();
}

void onWorking(Game& g, Settler& s, double dt) {
    if (!s.hasTask) {
        setState(s, Activity::Idle);
        return;
    }
    s.timer -= dt;
    if (s.timer > 0) return;
    s.action.clear();
    performTask(g, s);
}

void onReturning(Game& g, Settler& s, double dt, double v) {
    if (navTo(g, s, s.idleX, s.idleZ, v, dt)) setState(s, Activity::Idle);
}

void onGoingHome(Game& g, Settler& s, double dt, double v) {
    // Also covers a settler that came into this state without divert; nobody goes to bed with a
    // load.
    setDownLoad(g, s);
    // Scaling the chance by dt keeps the rate independent of the step length: about one try in
    // four seconds, and it shows something only if another homebound settler is near.
    if (s.emoteT <= 0 && g.rng.random() < 0.25 * dt)
        for (const Settler& o : g.settlers.workers)
            if (o.id != s.id && o.state == Activity::GoingHome &&
                std::hypot(o.x - s.x, o.z - s.z) < FIRST_EMOTE_AT_HOME_RANGE) {
                static constexpr std::string_view PICK[] = {"💬", "🌙", "🙂"};
                showEmote(s, PICK[std::size_t(g.rng.random() * 3) % 3]);
                break;
            }
    const House* home = s.home != 0 ? buildings::findHouse(g, s.home) : nullptr;
    // A settler without a house, or whose house is gone, beds down at its idle spot and stays
    // visible.
    const auto door =
        home ? buildings::houseDoor(g, *home) : std::array<double, 2>{s.idleX, s.idleZ};
    if (!navTo(g, s, door[0], door[1], v, dt)) return;
    setState(s, Activity::Sleeping);
    if (home != nullptr) {
        // Indoors: out of sight at the house's centre until morning.
        s.x = home->x;
        s.z = home->z;
        s.hidden = true;
        // The position has just jumped from the door to the centre, so what is left of the route
        // no longer starts at the settler.
        s.navPath.clear();
    }
}

void onSleeping(Game& g, Settler& s) {
    const House* home = s.home != 0 ? buildings::findHouse(g, s.home) : nullptr;
    s.action = std::string(activityPose(g, s, Activity::Sleeping));
    // The house may vanish overnight; its sleeper must not stay invisible.
    if (home == nullptr) s.hidden = false;
    // Both conditions are needed. A settler sent home at energy 15 sleeps on into the working day
    // until it reaches 85, and that gap keeps it from going straight back to bed.
    if (g.isWorkHour() && s.energy >= WAKE_ENERGY) {
        s.action.clear();
        // Only a settler that slept indoors is moved to the door, so that it does not reappear
        // inside the walls. One that gave up the walk home wakes where it lay.
        if (home != nullptr && s.hidden) {
            const auto door = buildings::houseDoor(g, *home);
            s.x = door[0];
            s.z = door[1];
        }
        s.hidden = false;
        setState(s, Activity::Idle);
    }
}

void onGoingToDrink(Game& g, Settler& s, double dt, double v) {
    const auto place = drinkingPlace(g, s);
    if (!place) {
        setState(s, Activity::Idle);
        return;
    }
    // The angle depends on the id alone, so the target stays put from step to step. Id 1 stands at
    // 2.40 rad, id 2 at 4.80 and id 3 at 7.20 - 6.28 = 0.92.
    const double a = std::fmod(s.id * GOLDEN_ANGLE, 2 * std::numbers::pi);
    const double x = (*place)[0] + DRINK_RING * std::cos(a);
    const double z = (*place)[1] + DRINK_RING * std::sin(a);
    if (navTo(g, s, x, z, v, dt)) setState(s, Activity::Drinking, DRINK_SECS);
}

void onDrinking(Game& g, Settler& s, double dt) {
    s.action = std::string(activityPose(g, s, Activity::Drinking));
    s.timer -= dt;
    if (s.timer > 0) return;
    s.action.clear();
    double got = 0;
    Well* well = buildings::nearestWellWithWater(g, s.x, s.z);
    // Three sources in turn: a well with its own water, a well that is dry itself but serves as a
    // tap on the towers, and the barrel when there is no well. The minimum keeps a well from going
    // below zero.
    if (well != nullptr && well->water > 0) {
        got = std::min(buildings::WATER_PER_DRINK, well->water);
        well->water -= got;
    } else if (well != nullptr) {
        got = buildings::drawReservoirWater(g, s.x, s.z, buildings::WATER_PER_DRINK);
    }
    // Any amount above zero quenches the thirst completely, even the last drops of a well. With
    // nothing drawn the thirst stays as it was and the player is nudged.
    if (got > 0 || (well == nullptr && buildings::drinkFromBarrel(g))) {
        s.thirst = 100;
        g.floatText(s.x, s.y + 2.2, s.z, "💧 Drank");
    } else {
        g.noWaterNudge();
    }
    setState(s, Activity::Idle);
}

void onGoingToEat(Game& g, Settler& s, double dt, double v) {
    if (!hasMeals(g)) {
        setState(s, Activity::Idle);
        return;
    }
    // Beside the nearest kitchen or workshop, else before the home, else where it stands.
    double x = s.idleX, z = s.idleZ;
    if (const Producer* p = buildings::nearestCookhouse(g, s.x, s.z)) {
        // Six seats about 60 degrees apart on an ellipse beside the building. Id 7 takes seat 1,
        // at 1.047 rad: 1.7 + 0.575 = 2.275 along x and 1.5 + 0.82 = 2.32 along z. Ids that differ
        // by 6 share a seat.
        const double a = static_cast<double>(s.id % 6) * 1.047;
        x = p->x + 1.7 + 1.15 * std::cos(a);
        z = p->z + 1.5 + 0.95 * std::sin(a);
    } else if (const House* h = s.home != 0 ? buildings::findHouse(g, s.home) : nullptr) {
        x = h->x;
        z = h->z + 1.4;
    }
    if (stepFarmhand(g, s, x, z, v, dt)) setState(s, Activity::Eating, EAT_SECS);
}

// ---- Cooks ------------------------------------------------------------------------------

void onToCook(Game& g, Settler& s, double dt, double v) {
    const Producer* p = workplaceOf(g, s);
    if (p == nullptr) return;
    const auto spot = buildings::cookSpot(*p, buildings::cookIndex(*p, s.id));
    if (navTo(g, s, spot[0], spot[1], v, dt)) {
        setState(s, Activity::Cooking, recipeSecs(*p));
        // The arguments are x then z, so 0 faces +z and a building due +x gives a quarter turn.
        s.facing = std::atan2(p->x - s.x, p->z - s.z);
    }
}

void onCooking(Game& g, Settler& s, double dt) {
    Producer* p = workplaceOf(g, s);
    if (p == nullptr) return;
    s.walking = false;
    // While cooking is impossible the timer is held at the full recipe time, so a meal cut short
    // starts over rather than resuming.
    if (!buildings::canCookhouseCook(g, *p)) {
        s.action.clear();
        s.timer = recipeSecs(*p);
        return;
    }
    s.action = std::string(activityPose(g, s, Activity::Cooking));
    // The power factor scales the speed of work: at 0.5 a recipe of 8 s takes 16 s.
    s.timer -= dt * buildings::powerFactor(*p);
    if (s.timer > 0) return;
    buildings::cookMeal(g, *p);
    // The cook stays in this state and begins the next meal at once, without passing through Idle.
    s.timer = recipeSecs(*p);
}

void onEating(Game& g, Settler& s, double dt) {
    s.action = std::string(activityPose(g, s, Activity::Eating));
    bool company = false;
    // The first match in roster order will do, not the nearest. A settler still walking to its
    // meal counts as company too.
    for (const Settler& o : g.settlers.workers)
        if (o.id != s.id && (o.state == Activity::Eating || o.state == Activity::GoingToEat) &&
            std::hypot(o.x - s.x, o.z - s.z) <= MEAL_COMPANY_RANGE) {
            s.facing = std::atan2(o.x - s.x, o.z - s.z);
            company = true;
            break;
        }
    if (company && s.emoteT <= 0 && g.rng.random() < 0.5 * dt) {
        static constexpr std::string_view PICK[] = {"😋", "💬", "🙂"};
        showEmote(s, PICK[std::size_t(g.rng.random() * 3) % 3]);
    }
    s.timer -= dt;
    if (s.timer > 0) return;
    s.action.clear();
    // The meal is taken only now, so several eaters may have sat down for the same last one.
    // Whoever finishes too late goes idle with its hunger unchanged.
    if (hasMeals(g)) {
        g.economy.inventory.add("meals", -1);
        s.hunger = 100;
        if (company) s.happiness = std::min(100.0, s.happiness + 3);
        g.floatText(s.x, s.y + 2.2, s.z, "🍖 Ate");
    }
    setState(s, Activity::Idle);
}

// ---- Shared steps -----------------------------------------------------------------------

double walkSpeed(const Game& g, Settler& s) {
    // Happiness of exactly 25 or 75 is neutral. A healthy settler at 80 on a path walks at 1.12 *
    // 1.6 = 1.79 times its base speed, a sick one at half that. The path test is also stored in
    // s.onPath.
    double mood = s.happiness < 25 ? 0.7 : s.happiness > 75 ? 1.12 : 1.0;
    if (s.sick) mood *= 0.5;
    s.onPath = g.world.pathCells.contains(worldToCell(s.x), worldToCell(s.z));
    return s.speed * mood * (s.onPath ? 1.6 : 1.0) * g.economy.grants.haulSpeedMult;
}

void taskStandPoint(const Game& g, const Task& t, double& x, double& z) {
    if (t.type == TaskType::Terraform && t.hasBlock) {
        const auto p = blockStandPoint(g, t.block[0], t.block[1], t.block[2]);
        x = p[0];
        z = p[1];
        return;
    }
    if (t.type == TaskType::Pump)
        if (const WorkPost* post = findPost(g, t.post)) {
            // The pump stands on the bank: back from the water towards the Pump House.
            const double dx = post->x - t.x, dz = post->z - t.z;
            const double len = std::hypot(dx, dz);
            // Goes from the water towards the post in half-metre steps and stops at the first
            // walkable cell. For an offset of (3, 4) the length is 5 and each step adds (0.3,
            // 0.4). A post exactly on the target skips the loop, which avoids a division by zero,
            // and the default below applies.
            for (double d = 0; len > 0 && d <= len; d += 0.5) {
                const double px = t.x + dx / len * d, pz = t.z + dz / len * d;
                if (walkableCell(g, worldToCell(px), worldToCell(pz))) {
                    x = px;
                    z = pz;
                    return;
                }
            }
        }
    x = t.x;
    z = t.z - 0.9;
}

void startTask(Game&, Settler& s, const Task& t) {
    s.task = t;
    s.hasTask = true;
    s.idleHintT = 0;
    // Only an order that places a block needs a fetch first, and not when the settler already
    // carries that material.
    const bool fetch = t.type == TaskType::Terraform && t.desig != 0 && t.blockType != 0 &&
                       !placeMaterial(t.blockType).empty() &&
                       s.carrying != placeMaterial(t.blockType);
    setState(s, fetch ? Activity::ToFetch : Activity::ToTask);
    // The straight line is a first estimate; onToTask replaces it with the measured walk when it
    // sets the budget.
    resetWatch(s, std::hypot(t.x - s.x, t.z - s.z));
}

// Leaves the state alone, so the caller has to set the next one. Ground items claimed by the
// settler are freed as well; otherwise the claim would outlast the job.
void divert(Game& g, Settler& s) {
    setDownLoad(g, s); // what it carried is set down, never carried into the next job
    releaseReservation(g, s);
    releaseWellDuty(g, s);
    if (!s.lifeKind.empty() || s.lifePartner != 0) endLife(g, s);
    for (GroundItem& gi : g.buildings.groundItems)
        if (gi.claimedBy == s.id) gi.claimedBy = 0;
    s.groundTarget = 0;
    s.hasTask = false;
    s.action.clear();
}

void abandonTask(Game& g, Settler& s) {
    releaseReservation(g, s);
    s.hasTask = false;
    // This must come before the change to Idle, because the test below reads the old state. In
    // states other than those three the load is kept.
    s.action.clear();
    // A block fetched for a place order goes back to the loose stock.
    if (s.state == Activity::ToTask || s.state == Activity::ToFetch || s.state == Activity::Working)
        setDownLoad(g, s);
    setState(s, Activity::Idle);
}

bool standUntilDone(Settler& s, double dt) {
    s.walking = false;
    s.timer -= dt;
    return s.timer <= 0;
}

// Changes nothing but the state and the timer. Pose, task, load and reservations stay as they are,
// and the caller clears what the new activity must not inherit.
void setState(Settler& s, Activity state, double timer) {
    s.state = state;
    s.timer = timer;
}

void showEmote(Settler& s, std::string_view emoji) {
    s.emote = std::string(emoji);
    s.emoteT = EMOTE_SECS;
}

void stepAdult(Game& g, Settler& s, double dt, double v) {
    needOverrides(g, s);
    // Read after the overrides, so a settler just diverted takes the first step of its new
    // activity in this same call. The comparison below tells walkStalled whether that step kept
    // the activity.
    const Activity was = s.state;
    activityRow(was).step(g, s, dt, v);
    if (walkStalled(s, dt, s.state == was)) giveUpWalk(g, s);
}

void giveUpWalk(Game& g, Settler& s) {
    s.walking = false;
    if (s.state == Activity::ToStorage) {
        // The load joins the loose stock where the settler stands, so nothing is lost and the
        // carrier is free to see to its needs and its work.
        const double qty = s.carryQty;
        const std::string item = s.carrying;
        setDownLoad(g, s);
        s.haulWaitT = 0;
        if (g.settlers.strandedHintTimer <= 0 && qty > 0) {
            g.settlers.strandedHintTimer = REACH_HINT_SECS;
            // Rounded to a tenth for the message: 2.34 becomes 23.4, then 23, then 2.3. Only the
            // alert is held back by the timer; the load is set down either way.
            g.alert(joinText({"🚧 ", s.name, " can’t reach a storage and left ",
                              formatNumber(std::round(qty * 10) / 10), " ", itemLabel(item),
                              " in the village stock."}),
                    "warn");
        }
        setState(s, Activity::Idle, IDLE_DECIDE_SECS);
        return;
    }
    if (s.state == Activity::ToReservoir || s.state == Activity::ToTrough) {
        giveUpWaterRun(g, s);
        return;
    }
    if (s.state == Activity::GoingHome) {
        // A home out of reach: it sleeps where it stands.
        setState(s, Activity::Sleeping);
        return;
    }
    if (s.state == Activity::ToFetch || s.state == Activity::ToTask) {
        abandonTask(g, s);
        return;
    }
    // The remaining walks, such as those to food or water, drop what they hold. The short timer
    // puts off the next decision, so the same walk is not chosen again at once.
    divert(g, s);
    setState(s, Activity::Idle, IDLE_DECIDE_SECS);
}

} // namespace bramble::settlers
