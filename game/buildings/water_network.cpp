// The water network's stores and their rules.
#include "game/buildings/water_network.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/economy/ranks.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::buildings {

namespace {

// Runs the settlement's water: records for wells, reservoirs, troughs and auto-waterers sit in
// four lists on g.water, each tied to its building by id. Placing, moving or removing a building
// goes through placeWaterRecord, followBuilding and removeWaterRecord, which keep the lists in
// step. tickWells is the periodic entry: rain fills barrels, dry spells lower first-tier towers,
// troughs drain and auto-waterers draw on the reservoirs. Drawing takes from towers and barrels
// alike, while filling, upgrades and shortage checks leave barrels out.
constexpr double RAIN_CATCH_SECS = 3, RAIN_CATCH = 2;
constexpr double EVAP_SECS = 6, EVAP = 1;
constexpr double TROUGH_DRAIN_SECS = 8;
// Summed time steps can land a hair under a period; this slack lets the beat fire on the step
// where it is due.
constexpr double TIME_EPS = 1e-9;
constexpr double SPRINKLER_RANGE = 6, CHANNEL_RANGE = 4;
constexpr double SPRINKLER_SECS = 2, CHANNEL_SECS = 3;
constexpr double SPRAY_SECS = 0.5;
constexpr double TEACH_QUIET_SECS = 60;
constexpr int TEACH_TIMES = 3;
constexpr const char* EVAPORATING =
    "☀️ The Dry Spell is evaporating your open Water Towers — a "
    "Big Tank is sealed against it.";
constexpr const char* DRAINING =
    "💧 Your Water Tower is draining! Build a Pump House by a river, then assign a Water Carrier "
    "(👷 Workers) — they haul buckets to keep your water flowing.";

// Squared distance, enough for comparing; a range must be squared too before it is tested against
// this.
double dist2(double ax, double az, double bx, double bz) {
    return (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
}

// Copies only the link and the placement, leaving id, water and timers alone, which is what lets
// followBuilding reuse it on a live record.
template <class T>
void placeOn(T& rec, const Building& b) {
    rec.buildingId = b.id;
    rec.x = b.x;
    rec.z = b.z;
    rec.baseY = b.baseY;
    rec.rot = b.rot;
}

// The record nearest to (x, z) that passes `keep` (list order on equal distance), or nullptr.
template <class T, class Keep>
T* nearestOf(std::vector<T>& list, double x, double z, Keep keep) {
    T* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (T& r : list)
        if (keep(r))
            if (const double d = dist2(r.x, r.z, x, z); d < bestD) {
                bestD = d;
                best = &r;
            }
    return best;
}

template <class T>
const T* ofBuilding(const std::vector<T>& list, int buildingId) {
    for (const T& r : list)
        if (r.buildingId == buildingId) return &r;
    return nullptr;
}

// Other critters neither count at a trough nor make it drain.
bool isAnimalKind(std::string_view kind) {
    return kind == "chicken" || kind == "cow" || kind == "sheep";
}

void tickAutoWaterers(Game& g, double dt) {
    for (AutoWaterer& a : g.water.autoWaterers) {
        a.sprayT = std::max(0.0, a.sprayT - dt);
        a.timer -= dt;
        if (a.timer > 0) continue;
        // Set afresh whether or not anything gets watered, so a device with no dry plot or no
        // water waits a full period before it looks again.
        a.timer = a.kind == "sprinkler" ? SPRINKLER_SECS : CHANNEL_SECS;
        Plot* driest = nullptr;
        const double r2 = a.range * a.range;
        // Picks one plot per period: planted, not ready, not a tree, below the dry mark and in
        // range. The lowest moisture wins, and the earlier plot on a tie.
        for (Plot& p : g.farm.plots) {
            if (!p.planted() || p.ready || isTree(p.cropType) || p.moisture >= DRY_MOISTURE)
                continue;
            if (dist2(p.x, p.z, a.x, a.z) > r2) continue;
            if (driest == nullptr || p.moisture < driest->moisture) driest = &p;
        }
        // The plot is looked for first, so no water is drawn when nothing needs it. Any amount
        // drawn above zero then fills the plot to 100.
        if (driest == nullptr || drawReservoirWater(g, a.x, a.z, WATER_PER_PLOT) <= 0) continue;
        driest->moisture = 100;
        driest->thirsty = false;
        g.outbox.sound("splash");
        g.outbox.burst("splash", driest->x, driest->z);
        if (a.kind == "sprinkler") a.sprayT = SPRAY_SECS;
    }
}

void tickTroughs(Game& g, double dt) {
    for (Trough& t : g.water.troughs) {
        // The timer stands still while the trough is empty or has no animals near, so only
        // attended time counts. The number of animals does not change the pace: one unit per 8
        // seconds.
        if (t.water <= 0 || animalsNearTrough(g, t) == 0) continue;
        t.drainTimer -= dt;
        if (t.drainTimer > 0) continue;
        // Adding the period keeps the overrun: a timer at -0.1 restarts at 7.9.
        t.drainTimer += TROUGH_DRAIN_SECS;
        t.water = std::max(0.0, t.water - 1);
    }
}

} // namespace

// Count before emoji, entries parted by a space. Slots with an empty key are unused and skipped,
// here as in upgradeReservoir.
std::string tierMats(const ReservoirTier& t) {
    std::string out;
    for (const auto& [k, n] : t.mats) {
        if (k.empty()) continue;
        if (!out.empty()) out += " ";
        out += std::to_string(n) + std::string(describeItem(k).emoji);
    }
    return out;
}

// These are the same six keys that placeWaterRecord handles; a new water building has to be added
// in both.
bool isWaterKind(std::string_view key) {
    return key == "well" || key == "reservoir" || key == "rain_barrel" || key == "trough" ||
           key == "sprinkler" || key == "channel";
}

Well& placeWell(Game& g, const Building& b, bool silent) {
    Well w;
    placeOn(w, b);
    // Ids come from a running counter rather than the list position, so they still match after
    // other wells are erased. Settlers refer to a well by this id.
    w.id = g.water.nextWellId++;
    g.water.wells.push_back(w);
    if (!silent)
        g.toast("💧 Well built — assign a 💪 Pumper to fill it (or it draws from a Water Tower). "
                "Connect it with a path.");
    // The reference points into the vector, so a later placement or removal may invalidate it;
    // keep the id instead.
    return g.water.wells.back();
}

Reservoir& placeReservoir(Game& g, const Building& b, bool rainBarrel, bool silent) {
    Reservoir r;
    placeOn(r, b);
    r.id = g.water.nextReservoirId++;
    r.rainBarrel = rainBarrel;
    // The capacity is copied into the record here, so a tower takes the value for the rank at
    // which it was placed.
    r.capacity = rainBarrel ? RAIN_BARREL_CAP : reservoirCap(g);
    g.water.reservoirs.push_back(r);
    if (!silent)
        g.toast(rainBarrel
                    ? "🌧️ Rain Barrel set out — it fills whenever it rains (watering + "
                      "drinking can draw from it)."
                    : "🛢️ Water Tower built — Carriers fill it; Wells, watering + "
                      "irrigation draw from it.");
    return g.water.reservoirs.back();
}

Trough& placeTrough(Game& g, const Building& b, bool silent) {
    Trough t;
    placeOn(t, b);
    t.id = g.water.nextTroughId++;
    g.water.troughs.push_back(t);
    if (!silent)
        g.toast("🪣 Trough built — keep it filled and nearby animals produce at full rate.");
    return g.water.troughs.back();
}

AutoWaterer& placeAutoWaterer(Game& g, const Building& b, std::string_view kind, bool silent) {
    AutoWaterer a;
    placeOn(a, b);
    a.id = g.water.nextAutoWaterId++;
    const bool sprinkler = kind == "sprinkler";
    // Every kind other than "sprinkler" is stored as a channel, which gives it the shorter range
    // and the slower period.
    a.kind = sprinkler ? "sprinkler" : "channel";
    a.range = sprinkler ? SPRINKLER_RANGE : CHANNEL_RANGE;
    // Starting with a full period means the first watering comes after 2 seconds for a sprinkler,
    // 3 for a channel.
    a.timer = sprinkler ? SPRINKLER_SECS : CHANNEL_SECS;
    g.water.autoWaterers.push_back(a);
    if (!silent)
        g.toast(sprinkler ? "💦 Sprinkler built — auto-waters a wide patch from your Reservoir."
                          : "🟦 Irrigation Channel built — auto-waters nearby plots from your "
                            "Reservoir.");
    return g.water.autoWaterers.back();
}

// At most one branch matches a key, and a building of another kind adds nothing, so callers need
// not test the key first.
void placeWaterRecord(Game& g, const Building& b, bool silent) {
    if (b.key == "well") placeWell(g, b, silent);
    if (b.key == "reservoir" || b.key == "rain_barrel")
        placeReservoir(g, b, b.key == "rain_barrel", silent);
    if (b.key == "trough") placeTrough(g, b, silent);
    if (b.key == "sprinkler" || b.key == "channel") placeAutoWaterer(g, b, b.key, silent);
}

namespace {

// A well gone from under its own Pumper: what it carries is dropped and it stands as an
// unassigned Settler, idle at the village idle spot.
void releasePumper(Game& g, Settler& s) {
    settlers::divert(g, s);
    settlers::leaveHut(g, s);
    // Clears every water link together, so no later step finds this settler tied to the removed
    // well.
    s.well = 0;
    s.tempWell = false;
    s.trough = 0;
    settlers::dropCarry(s);
    s.role = "Settler";
    settlers::setState(s, Activity::Idle);
    const auto spot = settlers::villageIdleSpot(g);
    s.idleX = spot[0];
    s.idleZ = spot[1];
}

} // namespace

// Settlers are let go before the records are erased, because they are found through the well's id
// and worker list. After that the building id is dropped from all four lists, so the caller need
// not know the kind.
void removeWaterRecord(Game& g, int buildingId) {
    WaterState& w = g.water;
    const auto gone = [buildingId](const auto& r) { return r.buildingId == buildingId; };
    for (const Well& well : w.wells) {
        if (well.buildingId != buildingId) continue;
        for (Settler& s : g.settlers.workers) {
            // A settler belongs to the well if the well lists it, or if it points there without
            // the temporary flag; either side alone is enough. Those lose the role, while
            // temporary helpers keep theirs.
            const bool listed =
                std::find(well.workers.begin(), well.workers.end(), s.id) != well.workers.end();
            if (listed || (s.well == well.id && !s.tempWell)) {
                releasePumper(g, s);
            } else if (s.well == well.id) {
                // A settler on temporary duty there simply stops and goes back to its own spot.
                settlers::releaseWellDuty(g, s);
                // Only a helper still walking to the pump or pumping is stopped; one already doing
                // something else carries on.
                if (s.state == Activity::ToPump || s.state == Activity::Pumping) {
                    s.action.clear();
                    settlers::setState(s, Activity::Idle);
                }
            }
        }
    }
    std::erase_if(w.wells, gone);
    std::erase_if(w.reservoirs, gone);
    std::erase_if(w.troughs, gone);
    std::erase_if(w.autoWaterers, gone);
}

// Call after a building has moved or changed height: the records hold their own copy of its
// position, and the distance searches read that copy.
void followBuilding(Game& g, const Building& b) {
    const auto follow = [&](auto& list) {
        for (auto& r : list)
            if (r.buildingId == b.id) placeOn(r, b);
    };
    follow(g.water.wells);
    follow(g.water.reservoirs);
    follow(g.water.troughs);
    follow(g.water.autoWaterers);
}

// Looks up by the well's own id, not the building's; wellOfBuilding takes the building id.
Well* findWell(Game& g, int id) {
    for (Well& w : g.water.wells)
        if (w.id == id) return &w;
    return nullptr;
}

const Well* findWell(const Game& g, int id) {
    for (const Well& w : g.water.wells)
        if (w.id == id) return &w;
    return nullptr;
}

Reservoir* findReservoir(Game& g, int id) {
    for (Reservoir& r : g.water.reservoirs)
        if (r.id == id) return &r;
    return nullptr;
}

const Reservoir* reservoirOfBuilding(const Game& g, int id) {
    return ofBuilding(g.water.reservoirs, id);
}
const Well* wellOfBuilding(const Game& g, int id) {
    return ofBuilding(g.water.wells, id);
}
const Trough* troughOfBuilding(const Game& g, int id) {
    return ofBuilding(g.water.troughs, id);
}
const AutoWaterer* autoWatererOfBuilding(const Game& g, int id) {
    return ofBuilding(g.water.autoWaterers, id);
}

double reservoirCap(const Game& g) {
    return g.economy.rankIdx >= 1 ? 250 : 120;
}

// Rain barrels are included here and in the capacity total, so the ratio of the two covers the
// same stores.
double totalReservoirWater(const Game& g) {
    double n = 0;
    for (const Reservoir& r : g.water.reservoirs) n += r.water;
    return n;
}

double totalReservoirCapacity(const Game& g) {
    double n = 0;
    for (const Reservoir& r : g.water.reservoirs) n += r.capacity;
    return n;
}

// Barrels are passed over because they fill from rain alone; the result is null when every tower
// is full.
Reservoir* nearestReservoirWithSpace(Game& g, double x, double z) {
    return nearestOf(g.water.reservoirs, x, z,
                     [](const Reservoir& r) { return !r.rainBarrel && r.water < r.capacity; });
}

// Empties the nearest store before moving to the next. With 3 units in the nearest and 10 in the
// next, a draw of 5 takes 3, then 2. The result falls short of n when the stores run dry, so
// callers must use what is returned.
double drawReservoirWater(Game& g, double x, double z, double n) {
    double taken = 0;
    while (taken < n) {
        Reservoir* best =
            nearestOf(g.water.reservoirs, x, z, [](const Reservoir& r) { return r.water > 0; });
        if (best == nullptr) break;
        const double take = std::min(best->water, n - taken);
        best->water -= take;
        taken += take;
    }
    return taken;
}

// Takes from the fullest store first, wherever it stands. With stores of 30 and 50, a draw of 60
// takes 50 from the second and 10 from the first, and `from` lists their ids in that order.
WaterDraw drawReservoirWaterAny(Game& g, double n) {
    WaterDraw out;
    while (out.taken < n) {
        Reservoir* fullest = nullptr;
        for (Reservoir& r : g.water.reservoirs)
            if (r.water > 0 && (fullest == nullptr || r.water > fullest->water)) fullest = &r;
        if (fullest == nullptr) break;
        const double take = std::min(fullest->water, n - out.taken);
        fullest->water -= take;
        out.taken += take;
        out.from.push_back(fullest->id);
    }
    return out;
}

Well* nearestWell(Game& g, double x, double z) {
    return nearestOf(g.water.wells, x, z, [](const Well&) { return true; });
}

Well* nearestWellWithWater(Game& g, double x, double z) {
    // Wells can draw on the reservoirs, so while any of these holds water the nearest well will
    // do, even an empty one. Otherwise the well itself must have some.
    if (totalReservoirWater(g) > 0) return nearestWell(g, x, z);
    return nearestOf(g.water.wells, x, z, [](const Well& w) { return w.water > 0; });
}

// One low tower is enough, however full the others are. With a fraction of 0.5, a tower of 120
// counts as low under 60, not at 60.
bool needsWellWater(const Game& g, double fraction) {
    // Towers only: nobody hauls to a rain barrel, so a dry barrel would call for well duty
    // that can never end.
    for (const Reservoir& r : g.water.reservoirs)
        if (!r.rainBarrel && r.capacity > 0 && r.water < fraction * r.capacity) return true;
    return false;
}

// Exactly half full does not qualify, and anyTroughBelowHalf uses the same test; change them
// together, or a need could be reported with no trough to go to.
Trough* nearestTroughBelowHalf(Game& g, double x, double z) {
    return nearestOf(g.water.troughs, x, z,
                     [](const Trough& t) { return t.water < t.capacity / 2; });
}

bool anyTroughBelowHalf(const Game& g) {
    return std::any_of(g.water.troughs.begin(), g.water.troughs.end(),
                       [](const Trough& t) { return t.water < t.capacity / 2; });
}

int animalsNearTrough(const Game& g, const Trough& t) {
    int n = 0;
    for (const Critter& c : g.world.critters)
        if (isAnimalKind(c.kind) && dist2(c.x, c.z, t.x, t.z) <= TROUGH_RANGE * TROUGH_RANGE) ++n;
    return n;
}

// Any trough in range with water will do, and the edge of the range counts, as it does in
// animalsNearTrough.
bool animalWatered(const Game& g, double x, double z) {
    return std::any_of(g.water.troughs.begin(), g.water.troughs.end(), [&](const Trough& t) {
        return t.water > 0 && dist2(t.x, t.z, x, z) <= TROUGH_RANGE * TROUGH_RANGE;
    });
}

// A base of 4 at factor 1 gives 4, or 6 when powered. The floor of 1 means a small yield factor
// never rounds a pump down to nothing.
double pumpAmount(const Game& g, double base, bool powered) {
    return std::max(1.0, roundHalfUp(base * g.pumpYieldFactor() * (powered ? 1.5 : 1.0)));
}

// Every check comes before any change, so a refused upgrade costs nothing. An unknown id or a rain
// barrel returns without a message; the other refusals explain themselves in an alert.
UpgradeOutcome upgradeReservoir(Game& g, int id) {
    UpgradeOutcome out;
    Reservoir* r = findReservoir(g, id);
    if (r == nullptr || r->rainBarrel) return out;
    if (r->tier >= 3) {
        out.message = "🛢️ Already a Grand Cistern — max size.";
        g.alert(out.message, "warn");
        return out;
    }
    // Tiers count from 1 and the table from 0, so the current tier is the index of the next one:
    // tier 1 reads entry 1, the second tier. The check above keeps tier 3 from reading further.
    const ReservoirTier& next = RESERVOIR_TIERS[static_cast<std::size_t>(r->tier)];
    if (g.economy.rankIdx < next.rank) {
        out.message = "🛢️ The " + std::string(next.name) + " unlocks at " +
                      std::string(rankName(next.rank)) + " rank.";
        g.alert(out.message, "warn");
        return out;
    }
    // All materials are checked before the first is taken, so a shortage of the second never uses
    // up the first.
    for (const auto& [k, n] : next.mats)
        if (!k.empty() && economy::stockOf(g, k) < n) {
            out.message =
                "🛢️ Need " + tierMats(next) + " to build the " + std::string(next.name) + ".";
            g.alert(out.message, "error");
            return out;
        }
    double lift = r->baseY + 4;
    for (const auto& [k, n] : next.mats) {
        if (k.empty()) continue;
        economy::takeStock(g, k, n);
        g.floatText(r->x, lift, r->z, joinText({"-", std::to_string(n), describeItem(k).emoji}));
        // Raises each label by half a unit so that the costs do not overlap.
        lift += 0.5;
    }
    r->tier += 1;
    // Replaces the capacity and leaves the stored water as it was. The higher tier also ends
    // evaporation, which affects tier 1 only.
    r->capacity = next.cap;
    r->scaleW = r->tier == 2 ? 1.08 : 1.22;
    r->scaleH = r->tier == 2 ? 1.5 : 1.95;
    g.outbox.sound("fanfare");
    g.outbox.burst("sparkle", r->x, r->z);
    out.upgraded = true;
    out.message = "🛢️ " + std::string(next.name) + " — banks " + formatNumber(next.cap) +
                  "💧 for Dry Spells!";
    g.alert(out.message, "good");
    g.autosave("res-up");
    return out;
}

// The hint appears when the stores are at 40% or less and no "water" post has a worker. With one
// tower of 120, that means 48 or below. It shows three times at most, and stays quiet while the
// nudge timer runs.
void maybeTeachWaterLoop(Game& g) {
    WaterState& w = g.water;
    if (w.waterTeachShown >= TEACH_TIMES || g.farm.noWaterNudgeTimer > 0) return;
    const double cap = totalReservoirCapacity(g);
    if (w.reservoirs.empty() || cap <= 0 || totalReservoirWater(g) > 0.4 * cap) return;
    for (const WorkPost& p : g.settlers.posts)
        if (p.job == "water" && !p.workers.empty()) return;
    g.farm.noWaterNudgeTimer = TEACH_QUIET_SECS;
    ++w.waterTeachShown;
    g.toast(DRAINING);
}

// Rain is caught before the auto-waterers run, so water gained in this step can be used in it.
// Each weather beat fires at most once per call, with leftover time carried to the next.
void tickWells(Game& g, double dt) {
    WaterState& w = g.water;
    maybeTeachWaterLoop(g);
    tickAutoStaff(g, dt);
    economy::tickGoals(g, dt); // the town's goal tick: renown and the rank check
    if (g.weather.raining) {
        w.rainCatchT += dt;
        // The period is taken off rather than reset, so the beat keeps time over many steps.
        if (w.rainCatchT >= RAIN_CATCH_SECS - TIME_EPS) {
            w.rainCatchT -= RAIN_CATCH_SECS;
            for (Reservoir& r : w.reservoirs)
                if (r.rainBarrel && r.water < r.capacity)
                    r.water = std::min(r.capacity, r.water + RAIN_CATCH);
        }
    }
    if (g.weather.drySpell) {
        w.evapT += dt;
        if (w.evapT >= EVAP_SECS - TIME_EPS) {
            w.evapT -= EVAP_SECS;
            bool lost = false;
            for (Reservoir& r : w.reservoirs)
                if (!r.rainBarrel && r.tier == 1 && r.water > 0) {
                    r.water = std::max(0.0, r.water - EVAP);
                    lost = true;
                }
            // The toast needs a tower that really lost water, so a dry spell over empty or
            // upgraded towers does not use up the lesson.
            if (lost && !w.evapTaught) {
                w.evapTaught = true;
                g.toast(EVAPORATING);
            }
        }
    }
    tickTroughs(g, dt);
    tickAutoWaterers(g, dt);
    // LATER(cave-ins): the pending cave-ins count down here (tickCaveIns).
    // LATER(power): then the power sources drive what they are linked to.
}

} // namespace bramble::buildings

namespace bramble {

// Forwards to the free function, so both forms give the same sum, barrels included.
double Game::totalReservoirWater() const {
    return buildings::totalReservoirWater(*this);
}

} // namespace bramble
