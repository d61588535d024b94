// Carriers: to the best storage's door, unloading there, what does not fit sold or carried on,
// ground items fetched, and the chain into the next nearby work after a haul.
#include "game/settlers/hauling.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"

#include <cmath>
#include <limits>

namespace bramble::settlers {

namespace {

// Takes goods from a settler's hands to a storage, a sale or the loose stock. claimGroundItem
// reserves an item and onToPickup collects it; onToStorage walks the load to a door, and
// onDepositing hands over to depositToStorage once the unloading time is up. What is left over is
// sold or sent round through ToStorage again, and finishHaul picks what the carrier does next. The
// load is the pair carrying and carryQty, which has to be stored, sold or added to the stock
// before dropCarry wipes it.
constexpr const char* STORAGE_FULL = "📦 Storage full — build more storage to keep up!";
constexpr double STORAGE_FULL_HINT_SECS = 20; // the warning is not repeated sooner

std::string oneDecimal(double v) {
    return formatNumber(std::round(v * 10) / 10);
}

const Building* storageBuilding(const Game& g, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= g.storage.storages.size()) return nullptr;
    return buildings::buildingById(g, g.storage.storages[std::size_t(index)].buildingId);
}

void releaseGroundTarget(Game& g, Settler& s) {
    // The claimedBy check leaves alone an item that another settler has reserved in the meantime.
    for (GroundItem& gi : g.buildings.groundItems)
        if (gi.id == s.groundTarget && gi.claimedBy == s.id) gi.claimedBy = 0;
    s.groundTarget = 0;
}

} // namespace

// Discards the load without crediting it anywhere, so callers account for the goods first. The
// wait for room starts afresh with the next load.
void dropCarry(Settler& s) {
    s.carrying.clear();
    s.carryQty = 0;
    s.haulWaitT = 0;
}

void setDownLoad(Game& g, Settler& s) {
    if (!s.carrying.empty() && s.carryQty > 0) {
        if (s.carrying != "water") {
            g.economy.inventory.add(s.carrying, s.carryQty);
        } else if (Well* w = s.well != 0 ? buildings::findWell(g, s.well) : nullptr) {
            // Capped at the well's capacity: 5 units returned to a well holding 18 of 20 leave it
            // at 20, and the other 3 are gone.
            w->water = std::min(w->capacity, w->water + s.carryQty);
        }
    }
    dropCarry(s);
}

// The item must not be a view of s.carrying itself, because setDownLoad clears that string before
// the new name is copied.
void takeLoad(Game& g, Settler& s, std::string_view item, double qty) {
    setDownLoad(g, s);
    s.carrying = std::string(item);
    s.carryQty = qty;
}

double sellOverflow(Game& g, std::string_view item, double qty, double x, double z) {
    // The market buys whole units; a fraction left over joins the loose stock.
    const double sold = economy::sellOverflow(g, item, qty, x, z);
    // Zero means nothing was touched and the caller still has the goods. Otherwise the whole
    // quantity is accounted for: with 4 sold out of 4.6, the 0.6 goes to the loose stock and 4.6
    // is returned, so the caller can drop the load.
    if (sold <= 0) return 0;
    g.economy.inventory.add(item, qty - sold);
    g.farm.overflowSold.add(item, sold);
    return qty;
}

bool claimGroundItem(Game& g, Settler& s) {
    auto& items = g.buildings.groundItems;
    if (items.empty() || !s.carrying.empty() || g.storage.storages.empty()) return false;
    GroundItem* best = nullptr;
    double bestD = PICKUP_RANGE;
    for (GroundItem& gi : items) {
        // An item the settler already holds a claim on stays in the running.
        if (gi.claimedBy != 0 && gi.claimedBy != s.id) continue;
        const double d = std::hypot(gi.x - s.x, gi.z - s.z);
        // Within reach, and of two equally near the earlier entry wins.
        if (best == nullptr ? d <= bestD : d < bestD) {
            bestD = d;
            best = &gi;
        }
    }
    if (best == nullptr) return false;
    // The old claim goes first. If the best item is the one already claimed, releasing it
    // afterwards would wipe the new claim.
    releaseGroundTarget(g, s);
    best->claimedBy = s.id;
    s.groundTarget = best->id;
    setState(s, Activity::ToPickup);
    return true;
}

void onToPickup(Game& g, Settler& s, double dt, double v) {
    GroundItem* target = nullptr;
    for (GroundItem& gi : g.buildings.groundItems)
        if (gi.id == s.groundTarget) target = &gi;
    // The item can vanish while the settler is on its way, and then there is no claim left to
    // release.
    if (target == nullptr) {
        s.groundTarget = 0;
        setState(s, Activity::Idle, 0.2);
        return;
    }
    if (!navTo(g, s, target->x, target->z, v, dt)) return;
    // The load is read through target, so it must be taken before removeGroundItem takes the item
    // out of the list that target points into.
    takeLoad(g, s, target->item, target->qty);
    const int id = target->id;
    s.groundTarget = 0;
    buildings::removeGroundItem(g, id);
    g.outbox.sound("click");
    setState(s, Activity::ToStorage);
}

void onToStorage(Game& g, Settler& s, double dt, double v) {
    if (s.carrying.empty() || s.carryQty <= 0) {
        dropCarry(s);
        setState(s, Activity::Returning);
        return;
    }
    if (g.storage.storages.empty()) {
        // Nowhere to carry it: the goods join the loose stock rather than vanish.
        g.economy.inventory.add(s.carrying, s.carryQty);
        dropCarry(s);
        setState(s, Activity::Idle);
        return;
    }
    // Chosen anew on each step, so a carrier changes course if its storage fills up or a better
    // one appears.
    const int idx = buildings::bestStorageFor(g, s.x, s.z, s.carrying);
    if (idx < 0) {
        if (sellOverflow(g, s.carrying, s.carryQty, s.x, s.z) > 0) {
            dropCarry(s);
            setState(s, Activity::Returning);
            return;
        }
        // Unsellable and no room anywhere: wait a little for room, then leave it in the
        // loose stock so the carrier can see to its needs.
        s.walking = false;
        s.haulWaitT += dt;
        if (s.haulWaitT >= FULL_STORAGE_WAIT) {
            g.economy.inventory.add(s.carrying, s.carryQty);
            dropCarry(s);
            setState(s, Activity::Returning);
        }
        return;
    }
    // Only an unbroken wait counts towards FULL_STORAGE_WAIT: after 5 s without room, a storage
    // that opens up briefly sets the count back to zero.
    s.haulWaitT = 0;
    const Building* b = storageBuilding(g, idx);
    if (b == nullptr) return;
    const auto door = buildings::doorApproach(b->cells, b->doorRot);
    if (navTo(g, s, door[0], door[1], v, dt)) setState(s, Activity::Depositing, DEPOSIT_SECS);
}

void onDepositing(Game& g, Settler& s, double dt) {
    if (standUntilDone(s, dt)) depositToStorage(g, s);
}

void depositToStorage(Game& g, Settler& s) {
    if (s.carrying.empty() || s.carryQty <= 0) {
        dropCarry(s);
        setState(s, Activity::Returning);
        return;
    }
    const buildings::StoreResult r = buildings::storeCrop(g, s.carrying, s.carryQty, s.x, s.z);
    if (r.stored > 0) {
        // No save for each deposit: goods only moved from hands to shelves, and a busy
        // village unloads several times a second. The periodic save keeps them.
        s.carryQty -= r.stored;
        g.outbox.burst("sparkle", s.x, s.z);
        g.floatText(s.x, s.y + 2.2, s.z,
                    joinText({"+", oneDecimal(r.stored), " ", describeItem(s.carrying).emoji}));
    }
    // The tolerance keeps a rounding remainder of the subtraction from passing for goods still in
    // hand.
    if (s.carryQty > 1e-9) {
        if (sellOverflow(g, s.carrying, s.carryQty, s.x, s.z) > 0) {
            dropCarry(s);
            finishHaul(g, s);
            g.autosave("haul");
            return;
        }
        // Warns only when part of the load went in and the rest did not, and at most once per hint
        // period.
        if (r.stored > 0 && g.settlers.storageFullHintTimer <= 0) {
            g.settlers.storageFullHintTimer = STORAGE_FULL_HINT_SECS;
            g.alert(STORAGE_FULL, "warn");
        }
        // The remainder goes through onToStorage again, which looks for another storage and does
        // the waiting if there is none.
        setState(s, Activity::ToStorage);
        return;
    }
    dropCarry(s);
    finishHaul(g, s);
}

// Tries nearby construction, then a task within CHAIN_RANGE, then a ground item, then the walk
// back. Cooks, settlers with a workplace and those working a well skip the first two, as do tired
// settlers and everyone outside work hours.
void finishHaul(Game& g, Settler& s) {
    setState(s, Activity::Idle);
    const bool cooking = s.role == "Cook" || s.workplace != 0;
    if (g.isWorkHour() && s.energy > TIRED_ENERGY && !cooking && s.well == 0) {
        if (buildings::assignToNearbyBuild(g, s)) return;
        Task t;
        if (pickTask(g, s, t)) {
            if (std::hypot(t.x - s.x, t.z - s.z) <= CHAIN_RANGE) {
                startTask(g, s, t);
                return;
            }
            // The task picked was too far to chain, say 30 away against a range of 24, so its
            // reservation is given back for others to take.
            releaseReservation(g, s);
        }
    }
    if (!claimGroundItem(g, s)) setState(s, Activity::Returning);
}

} // namespace bramble::settlers
