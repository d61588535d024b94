// The settlers' state on `Game`: the roster, the work hours, the routes' shared state and the
// player's standing orders. A settler is a flat record in one dense list; links to posts,
// homes, workplaces, wells, sites and friends are ids (0: none), looked up when used and
// resolved after a load once every record exists.
#pragma once

#include "game/settlers/designation.hpp"
#include "game/settlers/nav_grid.hpp"
#include "game/settlers/task.hpp"
#include "game/settlers/work_post.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bramble {

// The walk watch: where the settler's last walk was headed and whether it got there (set by
// every walk), and the goal being watched with the best remaining walk towards it and the
// seconds since it last got closer. Not saved: a loaded walk starts a fresh watch.
struct WalkWatch {
    bool asked = false, reached = false;
    double toX = 0, toZ = 0;
    bool watching = false;
    double goalX = 0, goalZ = 0;
    double best = 0, stallT = 0, checkT = 0;
};

// A builder's step in raising a site: fetch from stock, carry it over, hammer.
enum class BuildPhase : std::uint8_t { None, Fetch, Deliver, Build };

// What a settler is doing. Each activity has one row in the activity table (activities.hpp):
// its saved key, its status words, its step, whether needs may interrupt it and its pose.
enum class Activity : std::uint8_t {
    Idle,
    Living,
    ToTask,
    ToFetch,
    Working,
    ToPickup,
    ToStorage,
    Depositing,
    ToReservoir,
    FillingReservoir,
    ToTrough,
    FillingTrough,
    Returning,
    GoingHome,
    Sleeping,
    GoingToDrink,
    Drinking,
    GoingToEat,
    Eating,
    ToCook,
    Cooking,
    ToPump,
    Pumping,
    Building, // raising a site, while the builder duty holds it
    Scouting,
    ExpeditionReturn,
};

// What steps a settler instead of an adult's ordinary work: raising a site, growing up. Each
// duty has one row in the duty table (duties.hpp) with its enter, step and exit; the exit
// releases what the duty held.
enum class Duty : std::uint8_t { None, Builder, Child };

struct Settler {
    // ---- Identity and character ----
    int id = 0;
    std::string name;
    std::string charKey;             // "kc/kc_female_a" ... "kc/kc_male_f"
    char gender = 'f';               // 'm' or 'f'
    std::vector<std::string> traits; // one or two keys of the trait table
    std::string favoriteCrop;        // only with the green thumb, else empty
    int joinedDay = -1;              // the farm's absolute day it joined; -1 until assigned

    // ---- Assignment (ids, 0 for none) ----
    std::string role = "Settler"; // Settler, Farmhand, Child, Cook, Pumper, Guard
    std::string pinnedRole;       // "", "Farmer" or "Builder"
    int post = 0;
    int slot = 0;
    int home = 0;
    int workplace = 0;
    int well = 0;
    bool tempWell = false;
    double idleX = 0, idleZ = 0; // where it stands with nothing to do

    // ---- Needs and health ----
    double hunger = 100, thirst = 100, energy = 100, happiness = 100;
    double comfort = 0;
    std::string comfortReason;
    bool sick = false, parched = false;
    double sickTimer = 0, starveTimer = 0;

    // ---- Activity ----
    Activity state = Activity::Idle;
    Duty duty = Duty::None; // taken up and left only through the duty table
    double timer = 0;
    std::string carrying; // item key in its hands, empty for none
    double carryQty = 0;
    int friendId = 0;
    std::string lifeKind; // free time: "chat", "stroll", "visit", "home" or empty
    int lifePartner = 0;
    double lifeT = 0;
    // Construction work: the site held (0: none) and the step of the cycle.
    int buildSite = 0;
    BuildPhase buildPhase = BuildPhase::None;
    std::string action;     // the work pose being played ("hammer"), empty when none
    double actionPhase = 0; // how far through its loop the pose is, 0 to 1
    // The task taken (a copy; the shared list is rebuilt under it) and the one reservation held.
    bool hasTask = false;
    Task task;
    TaskKey reservedCell;
    // The walk-to-task progress watch: seconds without progress, seconds in all, the best
    // remaining route length so far.
    double taskWatchT = 0, taskWatchTotal = 0, taskWatchBest = 0;
    double taskBudget = 0; // seconds the walk may take, set when it starts (0: not yet)
    double idleHintT = 0;  // idle seconds counted towards the "stuck" thought bubble
    int groundTarget = 0;  // the ground item it walks to pick up (0: none)
    double haulWaitT = 0;  // seconds stood with a load no storage has room for
    int trough = 0;        // the trough its water is for (0: none)
    // Free time: where the activity leads, whether it has arrived and lingers, the next look
    // for work, and chats had per partner (not saved).
    double lifeX = 0, lifeZ = 0;
    bool lifeLinger = false;
    double lifeScanT = 0;
    std::vector<std::pair<int, int>> chatCounts;

    // Guard equipment (kept for the night watch).
    // LATER(guards): saved and loaded, but nothing arms a settler or reads these yet.
    bool hasSword = false, hasShield = false, hasHelmet = false, hasStarBlade = false;

    // ---- Movement ----
    double x = 0, y = 0, z = 0; // position; y follows the ground
    double speed = 2.4;         // base walking speed, m/s (children 2)
    double facing = 0;          // heading, radians
    bool onPath = false;
    bool walking = false; // moved on its last step (the view plays the walk clip)
    std::vector<NavPoint> navPath;
    bool hasNavGoal = false;
    double navGoalX = 0, navGoalZ = 0;
    int navStuck = 0, navPartials = 0, stuck = 0;
    WalkWatch walkWatch;

    // ---- Children ----
    bool child = false;
    double growth01 = 1;
    double restScale = 0.586;
    bool hasWanderTarget = false;
    double wanderX = 0, wanderZ = 0;

    // ---- Presentation ----
    double spawnAnim = 0.6; // pop-in seconds left
    std::string emote;      // emote bubble text, empty for none
    double emoteT = 0;      // seconds the bubble still shows
    bool hidden = false;    // asleep indoors
    double lastComfort = 0; // comfort at the previous recount (the "💚" when it rises)
};

// A building the reachability check found no route to, with its warning marker.
struct RouteWarning {
    int buildingId = 0;
    std::string kind, label;
    double x = 0, z = 0, y = 0; // the marker, above the door approach
};

// The card shown at dawn about the day that ended.
struct DaySummary {
    int day = 1;
    int season = 0;
    double harvested = 0;
    std::string title; // "🌙 Day 3 — Life at ..."
    std::string heroName, heroPhrase, heroTrait, heroCharKey;
    std::vector<std::string> lines; // counts and names in **bold**
    std::string footer = "A new dawn breaks 🌅";
};

// The needs pass's timers and the settlement's charm, kept as a running value: the path cells
// inside the hall's circle are counted as they are laid and lifted; decor and buildings are
// recounted at each charm tick (a few hundred records at most).
struct NeedsState {
    double comfortTimer = 0, charmTimer = 0, sickRollTimer = 0, sickWarnTimer = 0;
    double needWarnTimer = 0, seedWarnTimer = 0, starveWarnTimer = 0;
    int charmTier = 0;
    bool charmSeeded = false;
    // What the charm is made of now: scores per kind and the path cells inside the circle.
    double charmDecor = 0, charmPaths = 0, charmBuildings = 0;
    int charmPathCells = 0;
    // The circle the path count was taken for (a moved or grown circle recounts).
    double charmX = 0, charmZ = 0, charmRadius = -1;
    std::vector<int> lost; // settlers to lose after the pass (scratch)
    std::optional<DaySummary> daySummary;
};

struct SettlerState {
    std::vector<Settler> workers; // the roster, in creation order
    int nextWorkerId = 1;
    int workStart = 6;
    int workEnd = 20;
    std::map<std::string, int> settlerJoinDays; // name -> day joined (older saves count on it)
    std::vector<Designation> designations;      // creation order
    int nextDesigId = 1;
    int hoveredMarker = 0; // the order whose marker the pointer rests on (0: none)

    // Work posts and their tasks.
    std::vector<WorkPost> posts; // placement order
    int nextPostId = 1;
    std::vector<Task> tasks; // the shared list, rebuilt every half second
    int nextTaskId = 1;
    double taskGenTimer = 0;
    std::unordered_map<TaskKey, int, TaskKeyHash> reserved; // target -> settler id
    std::vector<std::pair<TaskKey, double>> unreachable;    // target -> seconds skipped
    double unreachableHintTimer = 0;
    double strandedHintTimer = 0;    // seconds until a carrier giving up a load is told again
    double storageFullHintTimer = 0; // seconds until "Storage full" may be said again
    std::vector<Task> scratchTasks;  // a post's own tasks built for a picking settler
    // While a save loads: settler id -> its friend's name, linked once everyone is back.
    std::vector<std::pair<int, std::string>> loadFriends;
    double separationT = 0; // game seconds to the next push-apart pass
    double lastSpeechT = -1e9;
    bool traitsExplained = false;
    int renamePrompt = 0; // the settler whose rename prompt is open, 0 for none

    // Routes and the reachability check.
    std::vector<RouteWarning> routeWarnings; // buildings without a route, with markers
    std::vector<int> routeWarnedOnce;        // building ids already announced
    double routeCheckTimer = 0;
    bool routeDirty = true;
    NavCache nav; // the walking grid and the route search's memory (not saved)
    NeedsState needs;
};

} // namespace bramble
