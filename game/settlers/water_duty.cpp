// Well duty, bucket runs and water deliveries.
#include "game/settlers/water_duty.hpp"

#include "game/base/format.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace bramble::settlers {

namespace {

// How far from the centre of each structure a settler stands. The well's distance follows its
// rotation, while towers and troughs are approached from the positive z side.
constexpr double WELL_FRONT = 1.3, TOWER_FRONT = 2, TROUGH_FRONT = 1.2;
constexpr double DUTY_SPOT_X = -1.4, DUTY_SPOT_Z = 1.6;

// A well gone from under its pumper: a temporary hand just stops, its own Pumper finds a post.
void lostWell(Game& g, Settler& s) {
    // Ownership must be read before the flag is cleared below, or a Pumper would be mistaken for a
    // temporary hand.
    const bool own = !s.tempWell;
    s.well = 0;
    s.tempWell = false;
    if (own)
        makeFarmhandRole(g, s);
    else
        setState(s, Activity::Idle);
}

std::array<double, 2> wellFront(const Well& w) {
    const double a = w.rot * 1.5707963267948966;
    return {w.x + WELL_FRONT * std::sin(a), w.z + WELL_FRONT * std::cos(a)};
}

// The release affects only temporary hands. A Pumper keeps its well and simply idles, with the
// timer set to 1.
void endDuty(Game& g, Settler& s) {
    s.walking = false;
    releaseWellDuty(g, s);
    setState(s, Activity::Idle, 1);
}

} // namespace

bool needsWellWater(const Game& g, double fraction) {
    return buildings::needsWellWater(g, fraction);
}

// Puts a free settler on temporary duty at the nearest well. An urgent call uses the lower
// threshold, 0.25 instead of 0.75. The check for an empty well list must stay ahead of the lookup,
// whose result is used without a null check.
bool pickWellDuty(Game& g, Settler& s, bool urgent) {
    if (s.well != 0 || g.water.wells.empty()) return false;
    if (!needsWellWater(g, urgent ? URGENT_WELL_FILL : WELL_DUTY_FILL)) return false;
    const Well* w = buildings::nearestWell(g, s.x, s.z);
    s.well = w->id;
    s.tempWell = true;
    // The idle spot moves beside the well for the length of the duty; releaseWellDuty puts it
    // back.
    s.idleX = w->x + DUTY_SPOT_X;
    s.idleZ = w->z + DUTY_SPOT_Z;
    setState(s, Activity::ToPump);
    return true;
}

void releaseWellDuty(Game& g, Settler& s) {
    if (!s.tempWell) return;
    s.well = 0;
    s.tempWell = false;
    // The settler returns to its slot at its post, or to a village spot if it has no post.
    if (s.post != 0) {
        const auto spot = postHome(g, s.post, s.slot);
        s.idleX = spot[0];
        s.idleZ = spot[1];
    } else {
        const auto spot = villageIdleSpot(g);
        s.idleX = spot[0];
        s.idleZ = spot[1];
    }
}

double towerRoomLeft(const Game& g) {
    double room = 0;
    // Rain barrels are left out, and each tower is clamped at zero so that an overfull one cannot
    // cancel room elsewhere.
    for (const Reservoir& r : g.water.reservoirs)
        if (!r.rainBarrel) room += std::max(0.0, r.capacity - r.water);
    for (const Settler& o : g.settlers.workers)
        if (o.carrying == "water" &&
            (o.state == Activity::ToReservoir || o.state == Activity::FillingReservoir))
            room -= o.carryQty;
    return room;
}

bool tryWellHaul(Game& g, Settler& s, Well& well) {
    if (well.water < buildings::WELL_HAUL_MIN ||
        buildings::nearestReservoirWithSpace(g, well.x, well.z) == nullptr)
        return false;
    // Water already on its way counts against the room, so a crowd of carriers never brings
    // a tower more than it holds.
    const double bucket = std::min(
        {well.water - buildings::WELL_HAUL_LEAVE, buildings::WELL_HAUL_MAX, towerRoomLeft(g)});
    if (bucket <= 0) return false;
    well.water -= bucket;
    takeLoad(g, s, "water", bucket);
    // From this state on, the load is counted by towerRoomLeft, so the next carrier sees less
    // room.
    setState(s, Activity::ToReservoir);
    return true;
}

// Walks to the well's front, then chooses by its level. A full well is not pumped: the settler
// hauls from it, or ends the duty if no run can start.
void onToPump(Game& g, Settler& s, double dt, double v) {
    Well* w = buildings::findWell(g, s.well);
    if (w == nullptr) {
        lostWell(g, s);
        return;
    }
    const auto front = wellFront(*w);
    if (!navTo(g, s, front[0], front[1], v, dt)) return;
    if (w->water >= w->capacity) {
        if (!tryWellHaul(g, s, *w)) endDuty(g, s);
        return;
    }
    setState(s, Activity::Pumping, PUMP_STROKE_SECS);
}

void onPumping(Game& g, Settler& s, double dt) {
    // The well is looked up by id on every step, as it may disappear in the middle of a stroke.
    Well* w = buildings::findWell(g, s.well);
    if (w == nullptr) {
        s.action.clear();
        lostWell(g, s);
        return;
    }
    s.action = std::string(activityPose(g, s, Activity::Pumping));
    if (!standUntilDone(s, dt)) return;
    const double n = buildings::pumpAmount(g, buildings::WELL_STROKE);
    const double before = w->water;
    w->water = std::min(w->capacity, w->water + n);
    // The text shows what was really gained, cut to a whole number. A stroke of 5 into a well
    // holding 38 of 40 shows +2.
    g.floatText(w->x, w->baseY + 2.2, w->z,
                joinText({"+", std::to_string(int(w->water - before)), "💧"}));
    s.action.clear();
    // Hauling is tried before the full check, so a well with enough water sends a bucket off even
    // when it is not full.
    if (tryWellHaul(g, s, *w)) return;
    if (w->water >= w->capacity) {
        endDuty(g, s);
        return;
    }
    // The state stays at pumping, so resetting the timer and the pose starts the next stroke.
    s.timer = PUMP_STROKE_SECS;
    s.action = std::string(activityPose(g, s, Activity::Pumping));
}

void onToReservoir(Game& g, Settler& s, double dt, double v) {
    if (g.water.reservoirs.empty()) {
        dropCarry(s);
        setState(s, Activity::Returning);
        return;
    }
    // The target is chosen afresh on each step. If a tower fills up while the settler walks, it
    // turns to another one with room.
    const Reservoir* r = buildings::nearestReservoirWithSpace(g, s.x, s.z);
    if (r == nullptr) {
        // Every tower full. Well water goes back into its well; river water waits for room,
        // and a need that comes up meanwhile is seen to (the wait does not hold needs off).
        if (const Well* w = s.well != 0 ? buildings::findWell(g, s.well) : nullptr) {
            const auto front = wellFront(*w);
            if (navTo(g, s, front[0], front[1], v, dt)) giveUpWaterRun(g, s);
            return;
        }
        s.walking = false;
        s.haulWaitT += dt;
        return;
    }
    // Any tower with room ends the wait, and the count starts from zero next time.
    s.haulWaitT = 0;
    if (navTo(g, s, r->x, r->z + TOWER_FRONT, v, dt)) {
        setState(s, Activity::FillingReservoir, TOWER_POUR_SECS);
        g.outbox.sound("waterPour");
    }
}

// Also clears the trough id, so that a later trip does not inherit the old target.
void giveUpWaterRun(Game& g, Settler& s) {
    setDownLoad(g, s);
    s.trough = 0;
    s.walking = false;
    setState(s, Activity::Idle, 1);
}

void onFillingReservoir(Game& g, Settler& s, double dt) {
    if (!standUntilDone(s, dt)) return;
    Reservoir* r = buildings::nearestReservoirWithSpace(g, s.x, s.z);
    // Other carriers may have filled the tower during the pour. Going back to the walking state
    // lets onToReservoir find another tower or handle the wait.
    if (r == nullptr || s.carrying != "water") {
        setState(s, Activity::ToReservoir);
        return;
    }
    // Only what fits is added: a load of 20 into 12 of room raises the tower by 12, and the text
    // shows that figure.
    const double n = std::min(s.carryQty, r->capacity - r->water);
    r->water += n;
    g.outbox.burst("splash", r->x, r->z);
    g.floatText(r->x, r->baseY + 3.5, r->z,
                joinText({"+", std::to_string(int(std::round(n))), "💧"}));
    g.outbox.sound("coin");
    dropCarry(s);
    finishHaul(g, s);
}

void onToTrough(Game& g, Settler& s, double dt, double v) {
    Trough* t = nullptr;
    // The trough is searched by id because it may have been removed, or filled by someone else,
    // during the walk. In either case the load is dropped and the trip ends.
    for (Trough& tr : g.water.troughs)
        if (tr.id == s.trough) t = &tr;
    if (t == nullptr || t->water >= t->capacity) {
        dropCarry(s);
        s.trough = 0;
        setState(s, Activity::Returning);
        return;
    }
    if (navTo(g, s, t->x, t->z + TROUGH_FRONT, v, dt)) {
        setState(s, Activity::FillingTrough, TROUGH_POUR_SECS);
        g.outbox.sound("waterPour");
    }
}

void onFillingTrough(Game& g, Settler& s, double dt) {
    if (!standUntilDone(s, dt)) return;
    for (Trough& t : g.water.troughs)
        if (t.id == s.trough && s.carrying == "water") {
            // The amount added is capped at the room left, so the trough does not rise past its
            // capacity.
            t.water += std::min(s.carryQty, t.capacity - t.water);
            g.outbox.burst("splash", t.x, t.z);
        }
    // These steps run even if the trough is gone, so the settler does not stay stuck in the
    // pouring state.
    dropCarry(s);
    s.trough = 0;
    finishHaul(g, s);
}

} // namespace bramble::settlers
