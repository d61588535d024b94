// The buildings' state on `Game`: decor placed at once, blueprints laid for site-built kinds,
// the path blocks, and who stands on each build cell. Records only; the rules live in
// placement.cpp, paths.cpp and demolish.cpp (namespace `buildings`).
#pragma once

#include "game/base/grid.hpp"
#include "game/base/interaction.hpp"
#include "game/base/item_counts.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

// What every placed thing on the build grid shares: where it stands and what it covers.
struct Placed {
    int id = 0;
    std::string key;
    int level = 0;       // house rows only
    double x = 0, z = 0; // centre of its cells, metres
    double baseY = 0;    // height it stands at
    int rot = 0;         // quarter turns; 0 has the door towards +z
    std::vector<Cell> cells;
    int cost = 0; // the catalog's coin price, kept with the record (never charged)
};

// A decoration: placed at once, standing on a stone foundation where the ground is uneven.
struct DecorItem : Placed {
    double refund = 0;       // half its coin price, rounded down (saved; nothing pays it out)
    double groundLow = 0;    // lowest ground under it: the foundation reaches 0.4 m below
    bool foundation = false; // the ground under it varies by more than 0.3 m
};

// A site's phase: materials outstanding, being raised, or (only from old saves) shrinking away.
enum class SiteState : std::uint8_t { Await, Building, Dismantling };

// A blueprint laid by placement for a site-built kind; settlers supply and raise it.
struct Site : Placed {
    int doorRot = 0;
    std::string job; // work posts: "farm", "lumber", "mining", "water"
    int fw = 1, fd = 1;
    ItemCounts need;        // the kind's material cost, fixed when the blueprint is laid
    ItemCounts delivered;   // materials hauled to it so far (a cancel returns them in full)
    double buildSecs = 150; // builder-seconds of work
    double progress = 0;    // 0 to 1
    SiteState state = SiteState::Await;
    int priority = 2;  // 1 Low, 2 Normal, 3 High
    double refund = 0; // half the coin price, rounded down (saved; nothing pays it out)
    // The label over it, redrawn twice a game second with a smoothed rate for the time left.
    double rateEma = 0, lastProgress = 0, timerT = 0;
    std::string label;
};

// A finished building raised from a blueprint. The kinds with a life of their own (houses,
// storages, wells, producers, posts) grow their own records as their subsystems land; until
// then each stands here with what every building shares.
struct Building : Placed {
    int doorRot = 0;
    std::string job; // work posts: "farm", "lumber", "mining", "water"
};

// A town hall beside its building record (linked by the building's id): the settlement's
// centre, its bell and the golden ring shown while it is selected.
struct TownHall {
    int buildingId = 0;
    double bellSwing = 0; // seconds of swinging left
    double ringScale = 0; // the ring's drawn radius, easing towards the hall radius
    double flagYaw = 0, flagRoll = 0, bellAngle = 0;
};

// The founding camp: the wagon and its water barrel, from a new farm's first day on.
struct FoundingCamp {
    double x = 0, z = 6;
    double barrelWater = 20;
};

// Goods lying on the ground for settlers to carry in.
struct GroundItem {
    int id = 0;
    std::string item;
    double qty = 0;
    double x = 0, z = 0;
    int claimedBy = 0; // the settler fetching it, 0 for none
};

// Who stands on a cell, as one small handle: the kind of record and its id.
enum class OwnerKind : std::uint8_t { None, Decor, Site, Building };

struct CellOwner {
    OwnerKind kind = OwnerKind::None;
    int id = 0;
};

// A path block column, in laying order (saved in this order).
struct PathBlock {
    int bx = 0, bz = 0;
    int block = 0; // block kind id
};

// The ghost of build mode: where the building would stand for the pointer's cell, and whether
// it may (green), may not (red, with the reason) or may with a note (amber).
enum class GhostState { Ok, Red, Amber };

struct GhostVerdict {
    GhostState state = GhostState::Ok;
    std::string text; // the reason or note, empty when placeable without a note
    std::vector<Cell> cells;
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
};

struct BuildingState {
    std::vector<DecorItem> decor;    // placement order
    std::vector<Site> sites;         // placement order
    std::vector<Building> finished;  // completion order
    std::vector<TownHall> townHalls; // founding order
    std::optional<FoundingCamp> founding;
    std::vector<GroundItem> groundItems;
    int nextGroundItemId = 1;
    // The reminders that lead a new farm to found its town and to mine stone (not saved).
    bool foundingNudgeShown = false;
    double foundingNudgeTimer = 10;
    int stoneTeachShown = 0;
    double stoneTeachTimer = 12;
    // LATER(tutorial): the tutorial's arrow points here; nothing draws it yet.
    std::optional<std::array<double, 2>> hintAnchor; // where the tutorial arrow may point
    double hintAnchorT = 0;
    int nextDecorId = 1;
    int nextSiteId = 1;
    int nextBuildingId = 1;
    // The latest owner of every build cell, flat over the map; empty until something stands.
    std::vector<CellOwner> cellOwners;
    // Path blocks in laying order, and the block kind of every column (0: none), flat over the
    // block world, so a drag asks in constant time.
    std::vector<PathBlock> pathBlocks;
    std::vector<std::uint8_t> pathColumn;
    bool autoConnecting = false;            // a door's connecting path is being laid (no re-entry)
    std::optional<GhostVerdict> ghost;      // while placing and over the ground
    std::optional<ObjectBox> demolishHover; // demolish mode: the box over the pointer's target
    double siteAlertT = 0;                  // until the "waiting for materials" alert may repeat
    // Scratch lists of the construction tick, kept so a frame allocates nothing.
    std::vector<int> siteOrder, sitesDone, sitesGone;
};

} // namespace bramble
