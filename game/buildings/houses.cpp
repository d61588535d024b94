// Houses: the record beside a finished house, beds handed out in house order, the door, the
// upgrade's footprint search and demolition.
#include "game/buildings/houses.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bramble::buildings {

namespace {

// Bounds the ring search in relocateFootprint: the anchor may shift at most 30 cells along either
// axis, which is 61 × 61 - 1 = 3720 places to try before giving up.
constexpr int RELOCATE_RINGS = 30;

// Null when no finished building has the id; commitGrownFootprint then updates the house record
// alone.
Building* buildingOf(Game& g, int id) {
    for (Building& b : g.buildings.finished)
        if (b.id == id) return &b;
    return nullptr;
}

bool holds(std::span<const Cell> cells, Cell c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

// Residents asleep inside (or on their way in) stand up outside it.
void wakeResidents(Game& g, const House& h, bool atCentre) {
    // upgradeHouse calls this twice when a house moves: first to get the sleepers up, then with
    // atCentre set to bring everyone to the new spot.
    for (const int id : h.residents) {
        Settler* s = settlers::findSettler(g, id);
        if (s == nullptr) continue;
        if (s->state == Activity::Sleeping || s->state == Activity::GoingHome) {
            s->hidden = false;
            s->action.clear();
            settlers::setState(*s, Activity::Idle);
        }
        // This applies to every resident found, not just sleepers: one who was out working is also
        // put at the house's centre and loses its current route.
        if (atCentre) {
            s->hidden = false;
            s->x = h.x;
            s->z = h.z;
            s->navPath.clear();
        }
    }
}

} // namespace

// The passed x and z count only when there are no cells; otherwise the centre is worked out from
// the footprint. The house joins the end of the list, so its beds are the last to be handed out.
House* placeHouse(Game& g, int buildingId, double x, double z, double baseY,
                  const std::vector<Cell>& cells, int cost, const HouseOptions& o) {
    House h;
    h.id = g.housing.nextHouseId++;
    h.buildingId = buildingId;
    // An out-of-range level is pulled to the nearest tier, so 0 is stored as 1 and 9 as 5.
    h.level = std::clamp(o.level, 1, HOUSE_MAX_LEVEL);
    h.rot = o.rot.value_or(g.mode.buildRot);
    h.cells = cells;
    const auto centre = cells.empty() ? std::array<double, 2>{x, z} : cellsCenter(cells);
    h.x = centre[0];
    h.z = centre[1];
    h.baseY = baseY;
    h.cost = cost;
    g.housing.houses.push_back(std::move(h));
    const int id = g.housing.houses.back().id;
    rehouseSettlers(g);
    if (!o.silent) {
        g.toast("🏠 Home built — sleeps " + std::to_string(houseTier(o.level).slots) +
                " settlers (they rest + recover here).");
        g.autosave("house");
    }
    return findHouse(g, id);
}

// The pointer leads into the vector of houses, so it holds only until a house is added or removed.
// Keep the id for anything longer.
House* findHouse(Game& g, int id) {
    for (House& h : g.housing.houses)
        if (h.id == id) return &h;
    return nullptr;
}

const House* findHouse(const Game& g, int id) {
    for (const House& h : g.housing.houses)
        if (h.id == id) return &h;
    return nullptr;
}

const House* houseOfBuilding(const Game& g, int buildingId) {
    for (const House& h : g.housing.houses)
        if (h.buildingId == buildingId) return &h;
    return nullptr;
}

int houseSlots(const Game& g) {
    int n = 0;
    for (const House& h : g.housing.houses) n += houseTier(h.level).slots;
    return n;
}

int housedCount(const Game& g) {
    return static_cast<int>(std::count_if(g.settlers.workers.begin(), g.settlers.workers.end(),
                                          [](const Settler& s) { return s.home != 0; }));
}

// A home is stored on both sides, as Settler::home and in House::residents, and both must change
// together. The bed count is checked against the residents list: a Cottage with two residents
// turns a third away.
bool assignToHouse(Game& g, Settler& s, House& h) {
    if (static_cast<int>(h.residents.size()) >= houseTier(h.level).slots) return false;
    if (s.home == h.id) return true;
    // Leaving first takes the id off the old house's list; otherwise two houses would count the
    // same settler against their beds.
    leaveHome(g, s);
    s.home = h.id;
    h.residents.push_back(s.id);
    return true;
}

// Takes the first house in list order with a free bed. False means either that the settler already
// has a home or that every house is full.
bool assignHomelessToHouse(Game& g, Settler& s) {
    if (s.home != 0) return false;
    for (House& h : g.housing.houses)
        if (assignToHouse(g, s, h)) return true;
    return false;
}

// Settlers who have a home keep it, so this can be run after any change that frees or adds beds.
void rehouseSettlers(Game& g) {
    for (Settler& s : g.settlers.workers) assignHomelessToHouse(g, s);
}

void leaveHome(Game& g, Settler& s) {
    if (s.home == 0) return;
    // The home is cleared even when its house is no longer found, so the settler can be housed
    // again.
    if (House* h = findHouse(g, s.home)) std::erase(h->residents, s.id);
    s.home = 0;
}

std::array<double, 2> houseDoor(const Game&, const House& h) {
    return doorApproach(h.cells, h.rot);
}

bool cellsFreeExcept(const Game& g, std::span<const Cell> cells, std::span<const Cell> own) {
    for (const Cell& c : cells) {
        // The house's own cells are marked occupied by the house itself, so without this skip no
        // footprint overlapping the old one could pass.
        if (holds(own, c)) continue;
        const double x = cellToWorld(c.cx), z = cellToWorld(c.cz);
        if (!inTerrain(c.cx, c.cz) || g.world.occupiedCells.contains(c.cx, c.cz) ||
            g.world.pathCells.contains(c.cx, c.cz) || !insideBuildCircle(x, z) ||
            g.heightAt(x, z) < DRY_GROUND_Y)
            return false;
    }
    return true;
}

// Slides the bigger footprint back over the old one so that it always covers it. From a Tent (1 by
// 1) to a Cottage (2 by 4) at rotation 0, p runs 0 to 3 and dx 0 to 1: eight positions, starting
// with the one that keeps the same lowest corner.
std::optional<std::vector<Cell>> growFootprint(const Game& g, const House& h, int level) {
    const Cell anchor = anchorOf(h.cells);
    const auto [fw, fd] = footFor("house", level, h.rot);
    int maxX = anchor.cx, maxZ = anchor.cz;
    for (const Cell& c : h.cells) {
        maxX = std::max(maxX, c.cx);
        maxZ = std::max(maxZ, c.cz);
    }
    const int c = maxX - anchor.cx + 1, d = maxZ - anchor.cz + 1;
    // With an unchanged size there is nothing to search, and the present cells are the answer.
    if (fw == c && fd == d) return h.cells;
    for (int p = 0; p <= fd - d; ++p)
        for (int dx = 0; dx <= fw - c; ++dx) {
            std::vector<Cell> cells = cellsForAnchor(anchor.cx - dx, anchor.cz - p, fw, fd);
            if (cellsFreeExcept(g, cells, h.cells)) return cells;
        }
    return std::nullopt;
}

std::optional<std::vector<Cell>> relocateFootprint(const Game& g, const House& h, int fw, int fd) {
    const Cell anchor = anchorOf(h.cells);
    for (int o = 1; o <= RELOCATE_RINGS; ++o)
        for (int n = -o; n <= o; ++n)
            for (int a = -o; a <= o; ++a) {
                // Only the rim of the square is tried, since its inside belonged to smaller rings.
                // Ring 1 tests 8 anchors, ring 2 tests 16, so the first hit lies on the nearest
                // ring that has room.
                if (std::max(std::abs(a), std::abs(n)) != o) continue;
                std::vector<Cell> cells = cellsForAnchor(anchor.cx + a, anchor.cz + n, fw, fd);
                if (cellsFreeExcept(g, cells, h.cells)) return cells;
            }
    return std::nullopt;
}

// The caller must already have set h.level to the new tier, because the footprint used to sample
// the ground is read from it.
void commitGrownFootprint(Game& g, House& h, std::vector<Cell> cells) {
    Building* b = buildingOf(g, h.buildingId);
    const CellOwner owner{OwnerKind::Building, h.buildingId};
    // Release comes before claim because the two footprints may share cells; in the other order
    // the release would strip the house's ownership from cells it had just claimed.
    releaseCells(g, h.cells, owner);
    claimCells(g, cells, owner);
    g.clearGrassCells(cells);
    const auto centre = cellsCenter(cells);
    const auto [fw, fd] = footFor("house", h.level, h.rot);
    h.x = centre[0];
    h.z = centre[1];
    // The house stands on the highest of the sampled ground points.
    h.baseY = groundExtent(g, h.x, h.z, fw, fd).second;
    h.cells = std::move(cells);
    if (b != nullptr) {
        b->x = h.x;
        b->z = h.z;
        b->baseY = h.baseY;
        // The list is copied from the house, as `cells` has been moved from by now.
        b->cells = h.cells;
        b->level = h.level;
    }
    settlers::invalidateNav(g);
}

// Everything that can refuse (top tier, room, materials) is tested before any stock is taken or a
// record changed, so a refused upgrade leaves the house as it was.
HouseUpgrade upgradeHouse(Game& g, int houseId) {
    HouseUpgrade r;
    House* h = findHouse(g, houseId);
    if (h == nullptr) return r;
    r.level = h->level;
    const auto refuse = [&](std::string message, std::string_view kind) {
        g.alert(message, kind);
        r.message = std::move(message);
        return r;
    };
    if (h->level >= HOUSE_MAX_LEVEL) return refuse("🏠 Home is already at max size.", "warn");
    const int next = h->level + 1;
    // Growing over the old spot is preferred; the wider search runs only when that finds no room.
    std::optional<std::vector<Cell>> cells = growFootprint(g, *h, next);
    if (!cells) {
        const auto [fw, fd] = footFor("house", next, h->rot);
        cells = relocateFootprint(g, *h, fw, fd);
        r.moved = cells.has_value();
    }
    if (!cells)
        return refuse("🏠 No room to expand anywhere nearby — clear some space first.", "warn");
    // What the next tier's row takes beyond the current tier's.
    const BuildDef* from = buildDefByKey("house", h->level);
    const BuildDef* to = buildDefByKey("house", next);
    std::vector<std::pair<std::string, int>> need;
    if (to != nullptr)
        for (const MatAmount& m : matCost(*to)) {
            // Only the difference is charged: if a material goes from 10 to 25, 15 are due. One
            // new to this tier is due in full, and one that drops gives nothing back.
            int have = 0;
            if (from != nullptr)
                for (const MatAmount& f : matCost(*from))
                    if (f.key == m.key) have = f.n;
            if (m.n - have > 0) need.emplace_back(std::string(m.key), m.n - have);
        }
    std::string list;
    bool short_ = false;
    for (const auto& [key, n] : need) {
        list += joinText({list.empty() ? "" : " ", std::to_string(n), describeItem(key).emoji});
        // The loop goes on after a shortage so that the message lists the whole price.
        if (economy::stockOf(g, key) < n) short_ = true;
    }
    if (short_) return refuse("🏠 Need " + list + " to expand this house.", "error");
    std::string spent;
    for (const auto& [key, n] : need) {
        economy::takeStock(g, key, n);
        spent += (spent.empty() ? "-" : " -") + std::to_string(n) + describeItem(key).emoji;
    }
    if (!spent.empty()) g.floatText(h->x, h->baseY + 3, h->z, spent);
    if (r.moved) wakeResidents(g, *h, false);
    h->level = next;
    commitGrownFootprint(g, *h, std::move(*cells));
    // This must follow commitGrownFootprint, since it places the residents at the h.x and h.z set
    // there.
    if (r.moved) wakeResidents(g, *h, true);
    h->upgradeAnim = HOUSE_BOUNCE_SECS;
    // The higher tier may have free beds now, for instance one more from Tent to Cottage.
    rehouseSettlers(g);
    g.outbox.sound("fanfare");
    g.outbox.burst("sparkle", h->x, h->z);
    if (r.moved) g.toast("🏠 Moved the house to make room for its bigger footprint.");
    const HouseTier& tier = houseTier(h->level);
    r.message = "🏠 " + std::string(tier.name) + " — sleeps " + std::to_string(tier.slots) + "!";
    g.alert(r.message, "good");
    g.autosave("house-up");
    r.upgraded = true;
    r.level = h->level;
    return r;
}

// houseDoor works from the house's own cells and rotation, so these copies must follow the
// building or settlers would walk to the old door.
void followHouse(Game& g, const Building& b) {
    for (House& h : g.housing.houses)
        if (h.buildingId == b.id) {
            h.x = b.x;
            h.z = b.z;
            h.rot = b.rot;
            h.cells = b.cells;
        }
}

void removeHouseOfBuilding(Game& g, int buildingId) {
    auto& list = g.housing.houses;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const House& h) { return h.buildingId == buildingId; });
    if (it == list.end()) return;
    for (const int id : it->residents)
        if (Settler* s = settlers::findSettler(g, id)) {
            // A hidden settler is indoors and has to be shown again, at the centre of the house
            // that is going.
            if (s->hidden) {
                s->hidden = false;
                s->x = it->x;
                s->z = it->z;
            }
            if (s->state == Activity::Sleeping || s->state == Activity::GoingHome)
                settlers::setState(*s, Activity::Idle);
            // The home is cleared directly because leaveHome would erase from the residents list
            // this loop is walking.
            s->home = 0;
        }
    list.erase(it);
    // Runs after the erase so that nobody is given a bed in the house being removed.
    rehouseSettlers(g);
}

// Counts the bounce down and stops at exactly 0: from 1.3 with steps of 0.5 it goes 0.8, 0.3, 0.
void tickHouses(Game& g, double dt) {
    for (House& h : g.housing.houses)
        if (h.upgradeAnim > 0) h.upgradeAnim = std::max(0.0, h.upgradeAnim - dt);
}

} // namespace bramble::buildings
