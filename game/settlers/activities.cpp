// The activity table. The steps live with what they do: behaviour.cpp (deciding, working,
// eating, drinking, sleeping, cooking), free_time.cpp, hauling.cpp and water_duty.cpp.
#include "game/settlers/activities.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/water_duty.hpp"

#include <array>

namespace bramble::settlers {

namespace {

// The pose a task is worked in, chosen by what is worked: a tree is chopped, a rock mined.
std::string_view taskPose(const Game& g, const Settler& s) {
    const Task& t = s.task;
    switch (t.type) {
    case TaskType::Plant:
        return "plant";
    case TaskType::Water:
        return "water";
    case TaskType::Pump:
        return "pump";
    case TaskType::Survey:
        return "mine";
    case TaskType::Terraform:
        return t.blockType != 0 ? "build" : "mine";
    case TaskType::Harvest: {
        const Plot* p = g.findPlot(t.plotCx, t.plotCz);
        return p != nullptr && isTree(p->cropType) ? "chop" : "harvest";
    }
    case TaskType::Gather:
        for (const ResourceNode& n : g.world.nodes)
            if (n.id == t.node) return n.kind == "tree" || n.kind == "hardwood" ? "chop" : "mine";
        return "chop";
    }
    return "harvest";
}

// A cook's pose is its workplace's: the saw at a sawmill, the hammer at a forge, else the ladle.
std::string_view cookPose(const Game& g, const Settler& s) {
    const Producer* p = s.workplace != 0 ? buildings::producerById(g, s.workplace) : nullptr;
    return p != nullptr ? buildings::cookAction(p->kind) : std::string_view{};
}

// Indoors a sleeper is out of sight and plays nothing; in the open it sleeps where it lies.
std::string_view sleepPose(const Game& g, const Settler& s) {
    return s.home != 0 && buildings::findHouse(g, s.home) != nullptr ? "" : "sleep";
}

std::string_view drinkPose(const Game&, const Settler&) {
    return "drink";
}

std::string_view eatPose(const Game&, const Settler&) {
    return "eat";
}

std::string_view pumpPose(const Game&, const Settler&) {
    return "pump";
}

std::string_view hammerPose(const Game&, const Settler&) {
    return "hammer";
}

// A settler left in an activity no duty drives any more (a site's, say) stands idle.
void standIdle(Game&, Settler& s, double, double) {
    setState(s, Activity::Idle);
}

using A = Activity;

constexpr std::array<ActivityRow, 26> ACTIVITIES{{
    {A::Idle, "idle", "Idle", onIdle, true, nullptr},
    {A::Living, "living", "🌼 Enjoying the day", livingStep, true, nullptr},
    {A::ToTask, "toTask", "Heading to work", onToTask, true, nullptr},
    {A::ToFetch, "toFetch", "🧱 Fetching a block", onToFetch, false, nullptr},
    {A::Working, "working", "Working",
     [](Game& g, Settler& s, double dt, double) { onWorking(g, s, dt); }, true, taskPose},
    {A::ToPickup, "toPickup", "🪵 Collecting logs", onToPickup, true, nullptr},
    {A::ToStorage, "toStorage", "Hauling",
     [](Game& g, Settler& s, double dt, double v) { onToStorage(g, s, dt, HAUL_SPEED_FACTOR * v); },
     false, nullptr},
    {A::Depositing, "depositing", "Unloading",
     [](Game& g, Settler& s, double dt, double) { onDepositing(g, s, dt); }, false, nullptr},
    {A::ToReservoir, "toReservoir", "💧 Hauling water",
     [](Game& g, Settler& s, double dt, double v) {
         onToReservoir(g, s, dt, HAUL_SPEED_FACTOR * v);
     },
     false, nullptr},
    {A::FillingReservoir, "fillingReservoir", "Filling tower",
     [](Game& g, Settler& s, double dt, double) { onFillingReservoir(g, s, dt); }, false, nullptr},
    {A::ToTrough, "toTrough", "🪣 Filling trough",
     [](Game& g, Settler& s, double dt, double v) { onToTrough(g, s, dt, HAUL_SPEED_FACTOR * v); },
     false, nullptr},
    {A::FillingTrough, "fillingTrough", "Filling trough",
     [](Game& g, Settler& s, double dt, double) { onFillingTrough(g, s, dt); }, false, nullptr},
    {A::Returning, "returning", "Returning", onReturning, true, nullptr},
    {A::GoingHome, "goingHome", "Heading home", onGoingHome, true, nullptr},
    {A::Sleeping, "sleeping", "💤 Sleeping",
     [](Game& g, Settler& s, double, double) { onSleeping(g, s); }, false, sleepPose},
    {A::GoingToDrink, "goingToDrink", "Going to drink", onGoingToDrink, true, nullptr},
    {A::Drinking, "drinking", "Drinking",
     [](Game& g, Settler& s, double dt, double) { onDrinking(g, s, dt); }, false, drinkPose},
    {A::GoingToEat, "goingToEat", "Going to eat", onGoingToEat, true, nullptr},
    {A::Eating, "eating", "Eating",
     [](Game& g, Settler& s, double dt, double) { onEating(g, s, dt); }, false, eatPose},
    {A::ToCook, "toCook", "Heading to cook", onToCook, true, nullptr},
    {A::Cooking, "cooking", "Cooking",
     [](Game& g, Settler& s, double dt, double) { onCooking(g, s, dt); }, true, cookPose},
    {A::ToPump, "toPump", "💧 Heading to the well", onToPump, true, nullptr},
    {A::Pumping, "pumping", "💪 Pumping the well",
     [](Game& g, Settler& s, double dt, double) { onPumping(g, s, dt); }, true, pumpPose},
    // A builder's activity while its duty steps it; without the duty it stands idle.
    {A::Building, "building", "🔨 Building", standIdle, true, hammerPose},
    // LATER(landmarks): a scout's duty steps these two; until then they stand idle.
    {A::Scouting, "scouting", "🧭 Scouting", standIdle, true, nullptr},
    {A::ExpeditionReturn, "expeditionReturn", "🧭 Returning from expedition", standIdle, true,
     nullptr},
}};

constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < ACTIVITIES.size(); ++i)
        if (static_cast<std::size_t>(ACTIVITIES[i].activity) != i) return false;
    return true;
}
static_assert(rowsInEnumOrder(), "the activity table is indexed by the enum");
static_assert(static_cast<std::size_t>(A::ExpeditionReturn) + 1 == ACTIVITIES.size(),
              "every activity has its row");

} // namespace

std::span<const ActivityRow> activityTable() {
    return ACTIVITIES;
}

const ActivityRow& activityRow(Activity a) {
    return ACTIVITIES[static_cast<std::size_t>(a)];
}

std::string_view activityKey(Activity a) {
    return activityRow(a).key;
}

std::optional<Activity> findActivity(std::string_view key) {
    for (const ActivityRow& r : ACTIVITIES)
        if (r.key == key) return r.activity;
    return std::nullopt;
}

Activity activityFromKey(std::string_view key) {
    return findActivity(key).value_or(Activity::Idle);
}

std::string_view activityPose(const Game& g, const Settler& s, Activity a) {
    const auto pose = activityRow(a).pose;
    return pose != nullptr ? pose(g, s) : std::string_view{};
}

} // namespace bramble::settlers
