// Placement on the build grid: footprints, who stands where, the refusal reasons, the ghost's
// verdict, the build click (decor at once, a blueprint for everything settlers raise) and the
// bookkeeping every finished building shares.
#include "game/buildings/placement.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_kinds.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/water.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/posts.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace bramble::buildings {

bool insideBuildCircle(double x, double z) {
    // Measured from the world's origin; a point exactly on the radius is outside.
    return std::hypot(x, z) < BUILD_R;
}

namespace {

constexpr int TOWN_HALL_MIN_ADULTS = 12;
// Compared with the straight distance between hall centres: with a hall at the origin, (20, 27) is
// about 33.6 away and refused, while (20, 28) is about 34.4 and allowed.
constexpr double TOWN_HALL_MIN_GAP = 34;
constexpr double FOUNDATION_STEP = 0.3; // ground varying more than this gets a foundation

// Creates the owner table on first use, one empty entry per terrain cell. ownerAt cannot create it
// and treats a missing table as no owner.
std::vector<CellOwner>& ownersOf(Game& g) {
    if (g.buildings.cellOwners.empty()) g.buildings.cellOwners.assign(TERRAIN_CELLS, {});
    return g.buildings.cellOwners;
}

// The job of a work post's kind; empty for kinds that are no post.
// Adults of the settlement, for founding a second district.
int settlementAdults(const Game& g) {
    return static_cast<int>(std::count_if(g.settlers.workers.begin(), g.settlers.workers.end(),
                                          [](const Settler& s) { return !s.child; }));
}

// A further Town Hall: the settlement must be big enough and the new hall far enough from
// every hall standing or being raised. The first hall has no limits.
BuildRefusal townHallRefusal(const Game& g, double x, double z, int& adults) {
    bool any = false, near = false;
    const auto consider = [&](double hx, double hz) {
        any = true;
        near = near || std::hypot(hx - x, hz - z) < TOWN_HALL_MIN_GAP;
    };
    // Sites count like finished halls, so a second hall cannot slip in close by while the first is
    // still being raised.
    for (const Site& s : g.buildings.sites)
        if (s.key == "townhall") consider(s.x, s.z);
    for (const Building& b : g.buildings.finished)
        if (b.key == "townhall") consider(b.x, b.z);
    if (!any) return BuildRefusal::None;
    // The count is filled in only when another hall exists; the refusal texts show it to the
    // player.
    adults = settlementAdults(g);
    // Size is judged before distance, so a small settlement is told to grow even when the spot is
    // also too close.
    if (adults < TOWN_HALL_MIN_ADULTS) return BuildRefusal::TooFewAdults;
    return near ? BuildRefusal::TooCloseToHall : BuildRefusal::None;
}

bool needsWater(std::string_view key) {
    return key == "pumphouse" || key == "watermill";
}

} // namespace

// ---- Footprints ----------------------------------------------------------------------------

std::vector<Cell> cellsFor(double x, double z, int w, int d) {
    // Both edges are rounded to cell borders, and the last cell lies one before the upper border.
    // Around x = 3 tiles, a width of 1 gives borders 3 and 4, so cell 3; a width of 2 gives
    // borders 2 and 4, so cells 2 and 3. The edges are w tiles apart, so the count stays w.
    const int x0 = static_cast<int>(roundHalfUp((x - w * TILE / 2) / TILE));
    const int x1 = static_cast<int>(roundHalfUp((x + w * TILE / 2) / TILE)) - 1;
    const int z0 = static_cast<int>(roundHalfUp((z - d * TILE / 2) / TILE));
    const int z1 = static_cast<int>(roundHalfUp((z + d * TILE / 2) / TILE)) - 1;
    std::vector<Cell> out;
    for (int cx = x0; cx <= x1; ++cx)
        for (int cz = z0; cz <= z1; ++cz) out.push_back({cx, cz});
    return out;
}

// The given cell is the lowest corner and the footprint grows towards higher cx and cz. A size of
// zero or less gives an empty list.
std::vector<Cell> cellsForAnchor(int cx, int cz, int fw, int fd) {
    std::vector<Cell> out;
    out.reserve(static_cast<std::size_t>(std::max(0, fw * fd)));
    for (int i = 0; i < fw; ++i)
        for (int j = 0; j < fd; ++j) out.push_back({cx + i, cz + j});
    return out;
}

// The smallest cx and the smallest cz are taken separately, so the order of the cells does not
// matter. For a rectangle this is its lowest corner, the counterpart of cellsForAnchor; an empty
// list gives a default cell.
Cell anchorOf(std::span<const Cell> cells) {
    if (cells.empty()) return {};
    Cell a = cells.front();
    for (const Cell& c : cells) {
        a.cx = std::min(a.cx, c.cx);
        a.cz = std::min(a.cz, c.cz);
    }
    return a;
}

std::array<double, 2> cellsCenter(std::span<const Cell> cells) {
    // Guards the division by the number of cells below.
    if (cells.empty()) return {0, 0};
    double x = 0, z = 0;
    for (const Cell& c : cells) {
        x += cellToWorld(c.cx);
        z += cellToWorld(c.cz);
    }
    return {x / static_cast<double>(cells.size()), z / static_cast<double>(cells.size())};
}

// Only houses change size with their level. A post, and a key not in the catalog, take one cell.
std::pair<int, int> footFor(std::string_view key, int level, int rot) {
    int fw = 1, fd = 1;
    if (key == "house") {
        fw = houseTier(level).fw;
        fd = houseTier(level).fd;
    } else if (key != "post") {
        if (const BuildDef* def = buildDefByKey(key)) {
            fw = def->w;
            fd = def->d;
        }
    }
    // Odd quarter turns swap the sides: a Cottage of 2 by 4 becomes 4 by 2 at rotations 1 and 3.
    if (rot % 2 != 0) std::swap(fw, fd);
    return {fw, fd};
}

// Samples nine points, the corners, the middles of the sides and the centre, and returns the
// lowest and highest ground. Callers stand a building on the highest and use the gap to the lowest
// to decide on a foundation.
std::pair<double, double> groundExtent(const Game& g, double x, double z, int w, int d) {
    const double hw = w * TILE / 2, hd = d * TILE / 2;
    double lo = INFINITY, hi = -INFINITY;
    for (const double sx : {-hw, 0.0, hw})
        for (const double sz : {-hd, 0.0, hd}) {
            const double h = g.heightAt(x + sx, z + sz);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    return {lo, hi};
}

// ---- Who stands where ------------------------------------------------------------------------

CellOwner ownerAt(const Game& g, Cell c) {
    const auto& owners = g.buildings.cellOwners;
    if (owners.empty() || !inTerrain(c.cx, c.cz)) return {};
    return owners[terrainIndex(c.cx, c.cz)];
}

void claimCells(Game& g, std::span<const Cell> cells, CellOwner owner) {
    auto& owners = ownersOf(g);
    for (const Cell& c : cells) {
        // When the insert reports false, the cell's owner entry is left as it was.
        if (!g.world.occupiedCells.insert(c.cx, c.cz)) continue;
        owners[terrainIndex(c.cx, c.cz)] = owner;
    }
}

// The owner's record may still list these cells during the call: commitGrownFootprint and
// rotatePlaced store the new ones only afterwards. Call it just for cells the owner really holds,
// because occupancy is lowered whoever the entry names.
void releaseCells(Game& g, std::span<const Cell> cells, CellOwner owner) {
    auto& owners = ownersOf(g);
    for (const Cell& c : cells) {
        if (!inTerrain(c.cx, c.cz)) continue;
        g.world.occupiedCells.erase(c.cx, c.cz);
        CellOwner& o = owners[terrainIndex(c.cx, c.cz)];
        // The entry names someone else, who goes on answering for the cell.
        if (o.kind != owner.kind || o.id != owner.id) continue;
        o = {};
        // Another owner may still hold the cell (a heart over a shell): it answers from now on.
        if (!g.world.occupiedCells.contains(c.cx, c.cz)) continue;
        const auto holds = [&](const Placed& p) {
            return std::find(p.cells.begin(), p.cells.end(), c) != p.cells.end();
        };
        // The lists are searched in turn and a later match overwrites an earlier one, so a
        // building wins over decor and decor over a site. The releasing owner is passed over, or
        // its old record would claim the cell straight back.
        for (const Site& s : g.buildings.sites)
            if (s.id != owner.id || owner.kind != OwnerKind::Site)
                if (holds(s)) o = {OwnerKind::Site, s.id};
        for (const DecorItem& d : g.buildings.decor)
            if (d.id != owner.id || owner.kind != OwnerKind::Decor)
                if (holds(d)) o = {OwnerKind::Decor, d.id};
        for (const Building& b : g.buildings.finished)
            if (b.id != owner.id || owner.kind != OwnerKind::Building)
                if (holds(b)) o = {OwnerKind::Building, b.id};
    }
}

const DecorItem* decorById(const Game& g, int id) {
    for (const DecorItem& d : g.buildings.decor)
        if (d.id == id) return &d;
    return nullptr;
}

ObjectBox footprintBox(const Placed& p, double height) {
    // The box starts inside out, so the first cell sets all four sides and later ones can only
    // widen it.
    ObjectBox box{1e9, p.baseY, 1e9, -1e9, p.baseY + height, -1e9};
    for (const Cell& c : p.cells) {
        box.minX = std::min(box.minX, cellToWorld(c.cx) - TILE / 2);
        box.maxX = std::max(box.maxX, cellToWorld(c.cx) + TILE / 2);
        box.minZ = std::min(box.minZ, cellToWorld(c.cz) - TILE / 2);
        box.maxZ = std::max(box.maxZ, cellToWorld(c.cz) + TILE / 2);
    }
    return box;
}

const Building* buildingById(const Game& g, int id) {
    for (const Building& b : g.buildings.finished)
        if (b.id == id) return &b;
    return nullptr;
}

const Site* siteById(const Game& g, int id) {
    for (const Site& s : g.buildings.sites)
        if (s.id == id) return &s;
    return nullptr;
}

// ---- Refusals ------------------------------------------------------------------------------

std::string blockerLabel(const Game& g, Cell c) {
    const CellOwner owner = ownerAt(g, c);
    if (owner.kind == OwnerKind::Site) return "a building site";
    if (owner.kind == OwnerKind::Building)
        if (const Building* b = buildingById(g, owner.id)) {
            // The tests run from particular to general: key first, then any building with a job,
            // then storage and workshops. Whatever matches none of them falls through to the last
            // line.
            if (b->key == "well") return "the Well";
            if (b->key == "house") return "a house";
            if (!b->job.empty()) return "a Farming Hut";
            if (isStorageKind(b->key)) return "the Storage";
            if (findProducer(b->key) != nullptr) return "a workshop";
        }
    // An occupied cell without an owner entry is looked up among the farm's plots, which are kept
    // in a mask of their own.
    if (owner.kind == OwnerKind::None && g.farm.plotCells.contains(c.cx, c.cz)) return "a plot";
    return "another building";
}

// Returns the first problem found, cell by cell, and within a cell in the order path, edge, water,
// occupant. The texts are sentence parts that refusalToast puts after a dash, so they carry no
// capital or full stop.
std::optional<std::string> placeBlockReason(const Game& g, std::span<const Cell> cells) {
    for (const Cell& c : cells) {
        const double x = cellToWorld(c.cx), z = cellToWorld(c.cz);
        if (g.world.pathCells.contains(c.cx, c.cz)) return "it overlaps a path";
        if (!insideBuildCircle(x, z)) return "it reaches past the buildable edge";
        if (g.heightAt(x, z) < DRY_GROUND_Y) return "it's too close to the water";
        if (g.world.occupiedCells.contains(c.cx, c.cz))
            return "it's blocked by " + blockerLabel(g, c);
    }
    return std::nullopt;
}

// The check for decor. The edge and the water are tested at the centre point only, while every
// cell is tested for occupants and paths; placeBlockReason tests all four for each cell.
PlaceCheck canPlace(const Game& g, double x, double z, int w, int d) {
    PlaceCheck out;
    out.cells = cellsFor(x, z, w, d);
    out.ok = insideBuildCircle(x, z) && g.heightAt(x, z) >= DRY_GROUND_Y;
    // The cells are returned even when the answer is no, since the ghost still has to be drawn
    // there.
    for (const Cell& c : out.cells)
        if (g.world.occupiedCells.contains(c.cx, c.cz) || g.world.pathCells.contains(c.cx, c.cz))
            out.ok = false;
    return out;
}

// ---- Costs ---------------------------------------------------------------------------------

bool canAfford(const Game& g, const BuildDef& def) {
    for (const MatAmount& m : matCost(def))
        if (economy::stockOf(g, m.key) < m.n) return false;
    return true;
}

void spendFor(Game& g, const BuildDef& def) {
    // Takes without checking, so canAfford must have passed first; checkBuild sees to that for the
    // build click.
    for (const MatAmount& m : matCost(def)) economy::takeStock(g, m.key, m.n);
}

std::string refundBuildMats(Game& g, std::string_view key, std::optional<int> level) {
    const BuildDef* def = buildDefByKey(key, level);
    if (def == nullptr) return {};
    std::string text;
    for (const MatAmount& m : matCost(*def)) {
        // Half of each material, rounded down: 5 gives 2 back, and 1 gives nothing and is left out
        // of the text.
        const int n = m.n / 2;
        if (n <= 0) continue;
        g.economy.inventory.add(m.key, n);
        // Each part begins with a space so that the result can be appended to a message; it stays
        // empty when nothing is refunded.
        text += " +";
        text += std::to_string(n);
        text += describeItem(m.key).emoji;
    }
    return text;
}

// ---- The build click -----------------------------------------------------------------------

std::string_view ghostStateName(GhostState s) {
    switch (s) {
    case GhostState::Ok:
        return "ok";
    case GhostState::Red:
        return "red";
    case GhostState::Amber:
        return "amber";
    }
    return "ok";
}

// Changes nothing in the game, so the ghost can ask it as often as it likes. The order of the
// tests decides which reason the player sees: the place first, the price last.
BuildCheck checkBuild(const Game& g, const BuildDef& def, int cx, int cz, int rot) {
    BuildCheck c;
    // Brings any turn into 0 to 3, negative ones included: 5 becomes 1, and -1 becomes 3.
    c.rot = ((rot % 4) + 4) % 4;
    // Position, cells and ground are filled in before the first refusal, so a refused check still
    // tells where the ghost stands.
    const auto refuse = [&](BuildRefusal why) {
        c.refusal = why;
        return c;
    };
    if (isDecorKind(def.key)) {
        // Decor stands centred on the pointer's cell.
        const auto [w, d] = effWD(def, c.rot);
        c.fw = w;
        c.fd = d;
        c.x = cellToWorld(cx);
        c.z = cellToWorld(cz);
        const PlaceCheck place = canPlace(g, c.x, c.z, w, d);
        c.cells = place.cells;
        // The pair comes as lowest then highest, so baseY gets the highest ground.
        std::tie(c.groundLow, c.baseY) = groundExtent(g, c.x, c.z, w, d);
        if (!place.ok) return refuse(BuildRefusal::DecorBlocked);
        if (!canAfford(g, def)) return refuse(BuildRefusal::CantAfford);
        return c;
    }
    // Site-built kinds: the pointer's cell is the footprint's lowest corner.
    std::tie(c.fw, c.fd) = footFor(def.key, def.level, c.rot);
    c.cells = cellsForAnchor(cx, cz, c.fw, c.fd);
    const auto centre = cellsCenter(c.cells);
    c.x = centre[0];
    c.z = centre[1];
    std::tie(c.groundLow, c.baseY) = groundExtent(g, c.x, c.z, c.fw, c.fd);
    if (auto reason = placeBlockReason(g, c.cells)) {
        // Set before refuse is called, because refuse returns a copy of c.
        c.reason = std::move(*reason);
        return refuse(BuildRefusal::Footprint);
    }
    if (def.key == "townhall")
        if (const BuildRefusal why = townHallRefusal(g, c.x, c.z, c.adults);
            why != BuildRefusal::None)
            return refuse(why);
    if (needsWater(def.key) && !nearWaterSource(g, c.x, c.z)) return refuse(BuildRefusal::NoWater);
    if (!canAfford(g, def)) return refuse(BuildRefusal::CantAfford);
    return c;
}

// The short words beside the ghost; refusalToast says the same at the click in full sentences. A
// new BuildRefusal needs a case in both, or the player is refused with an empty text.
std::string ghostWords(const BuildDef& def, const BuildCheck& c) {
    switch (c.refusal) {
    case BuildRefusal::None:
        return {};
    case BuildRefusal::DecorBlocked:
        return "can't build there";
    case BuildRefusal::Footprint:
        return c.reason;
    case BuildRefusal::TooFewAdults:
        // The limit is printed from the constant the rule uses, so text and rule cannot drift
        // apart.
        return "grow to " + std::to_string(TOWN_HALL_MIN_ADULTS) + " settlers first (you have " +
               std::to_string(c.adults) + ")";
    case BuildRefusal::TooCloseToHall:
        return "too close to a Town Hall (" + formatNumber(TOWN_HALL_MIN_GAP) + "m apart)";
    case BuildRefusal::NoWater:
        return "a " + std::string(def.name) + " must touch a river or lake";
    case BuildRefusal::CantAfford:
        return "need " + costStr(def);
    }
    return {};
}

std::string refusalToast(const BuildDef& def, const BuildCheck& c) {
    const std::string name(def.name);
    switch (c.refusal) {
    case BuildRefusal::None:
        return {};
    case BuildRefusal::DecorBlocked:
        return "🚫 Can’t build there";
    case BuildRefusal::Footprint:
        return "🚫 Can’t build a " + name + " here — " + c.reason + ".";
    case BuildRefusal::TooFewAdults:
        return "🏛️ Your settlement is too small to found a new district — grow to " +
               std::to_string(TOWN_HALL_MIN_ADULTS) + " settlers first (you have " +
               std::to_string(c.adults) + ").";
    case BuildRefusal::TooCloseToHall:
        return "🏛️ Too close to an existing Town Hall — found a new district farther out "
               "(at "
               "least " +
               formatNumber(TOWN_HALL_MIN_GAP) + "m away).";
    case BuildRefusal::NoWater:
        return "🚫 A " + name + " must be placed next to a river or lake.";
    case BuildRefusal::CantAfford:
        return "Need " + costStr(def) + " to build a " + name;
    }
    return {};
}

GhostVerdict ghostAt(const Game& g, const BuildDef& def, int cx, int cz, int rot) {
    // This is the same check commitBuildAt makes, so a red ghost and a refused click agree.
    const BuildCheck c = checkBuild(g, def, cx, cz, rot);
    GhostVerdict v;
    v.rot = rot;
    v.cells = c.cells;
    v.x = c.x;
    v.z = c.z;
    v.baseY = c.baseY;
    if (!c.ok()) {
        v.state = GhostState::Red;
        v.text = ghostWords(def, c);
    } else if (isHeartKind(def.key)) {
        // Shells come later: a heart kind stands on no shell yet.
        v.state = GhostState::Amber;
        v.text = "place a Heart inside a shell";
    }
    return v;
}

// The id travels with the BuildingFinished event, so the object must already have its id;
// placeDecor also stores the item and claims its cells before calling this.
void afterBuild(Game& g, const BuildDef& def, int id, double x, double z,
                std::span<const Cell> cells) {
    g.clearGrassCells(cells);
    g.outbox.sound("fanfare");
    g.outbox.burst("sparkle", x, z);
    g.toast(std::string(def.emoji) + " " + std::string(def.name) + " built!");
    g.events.push(SimEventKind::BuildingFinished, id, def.key);
    g.outbox.analytics("building_placed", {{"kind", std::string(def.key)},
                                           {"name", std::string(def.name)},
                                           {"rank", std::string(rankName(g.economy.rankIdx))}});
    g.autosave("build");
}

namespace {

PlaceResult refuse(Game& g, std::string message) {
    g.outbox.sound("click");
    // The toast comes first because the message is moved into the result below.
    g.toast(message);
    PlaceResult r;
    r.message = std::move(message);
    return r;
}

// Expects a check that passed: it spends the materials at once without asking again.
PlaceResult placeDecor(Game& g, const BuildDef& def, const BuildCheck& c) {
    spendFor(g, def);
    DecorItem item;
    item.id = g.buildings.nextDecorId++;
    item.key = std::string(def.key);
    item.x = c.x;
    item.z = c.z;
    item.baseY = c.baseY;
    item.rot = c.rot;
    item.cells = c.cells;
    item.cost = def.cost;
    // Half the cost rounded down, so 15 gives 7; it is stored with the item for later.
    item.refund = std::floor(def.cost / 2.0);
    item.groundLow = c.groundLow;
    // With the lowest ground at 2.0, a base of 2.2 needs no foundation and one of 2.4 gets it.
    item.foundation = c.baseY - c.groundLow > FOUNDATION_STEP;
    // Taken before the item is moved into the list; everything below uses this copy of the id.
    const CellOwner owner{OwnerKind::Decor, item.id};
    g.buildings.decor.push_back(std::move(item));
    claimCells(g, c.cells, owner);
    afterBuild(g, def, owner.id, c.x, c.z, c.cells);
    PlaceResult r;
    r.placed = true;
    r.kind = OwnerKind::Decor;
    r.id = owner.id;
    r.message = std::string(def.emoji) + " " + std::string(def.name) + " built!";
    return r;
}

} // namespace

PlaceResult commitBuildAt(Game& g, const BuildDef& def, int cx, int cz, int rot) {
    // Paths are laid block by block through commitPath, so a path card does nothing here.
    if (isPathCard(def.key)) return {};
    // The check is made afresh at the click, since stock or ground may have changed since the
    // ghost was last drawn.
    BuildCheck c = checkBuild(g, def, cx, cz, rot);
    if (!c.ok()) return refuse(g, refusalToast(def, c));
    if (isDecorKind(def.key)) return placeDecor(g, def, c);
    Site plan;
    plan.x = c.x;
    plan.z = c.z;
    plan.baseY = c.baseY;
    // A square footprint turns, model and door alike, to face a path beside it; a long one
    // keeps the player's rotation.
    plan.doorRot = c.fw == c.fd ? doorRotForPathCells(g, c.cells, c.rot) : c.rot;
    plan.rot = plan.doorRot;
    plan.job = std::string(settlers::jobOfKind(def.key));
    plan.fw = c.fw;
    plan.fd = c.fd;
    // The cells were checked under c.rot and stay right under doorRot, because only a square
    // footprint may turn and it covers the same cells either way. Don't read c.cells after this
    // move.
    plan.cells = std::move(c.cells);
    const Site& s = startConstruction(g, def, std::move(plan));
    PlaceResult r;
    r.placed = true;
    r.kind = OwnerKind::Site;
    r.id = s.id;
    return r;
}

// Lets a kind with a record of its own copy the building's new place; kinds without such a hook
// need nothing.
void followPlaced(Game& g, const Building& b) {
    if (const BuildingKind* kind = buildingKindOf(b.key); kind && kind->follow) kind->follow(g, b);
}

bool rotatePlaced(Game& g, int buildingId) {
    auto& list = g.buildings.finished;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Building& b) { return b.id == buildingId; });
    if (it == list.end()) return false;
    // One quarter turn per call, with 3 going back to 0.
    const int rot = (it->rot + 1) % 4;
    const auto [fw, fd] = footFor(it->key, it->level, rot);
    // A single cell or a square covers the same ground after a turn, so only the rotation changes
    // and nothing can refuse it.
    if (it->cells.size() > 1 && fw != fd) {
        // The swapped footprint from the same corner: every cell it adds must be free land.
        std::vector<Cell> cells =
            cellsForAnchor(anchorOf(it->cells).cx, anchorOf(it->cells).cz, fw, fd);
        for (const Cell& c : cells) {
            // The building's own cells are occupied by itself and must not count against it. A
            // Cottage turning from 2 by 4 to 4 by 2 keeps 4 cells around its corner and needs 4
            // new ones.
            if (std::find(it->cells.begin(), it->cells.end(), c) != it->cells.end()) continue;
            const double x = cellToWorld(c.cx), z = cellToWorld(c.cz);
            if (g.world.occupiedCells.contains(c.cx, c.cz) ||
                g.world.pathCells.contains(c.cx, c.cz) || !insideBuildCircle(x, z) ||
                g.heightAt(x, z) < DRY_GROUND_Y) {
                g.alert("🚫 No room to rotate it here.", "warn");
                // Returns before anything has been changed, so a refused turn leaves the building
                // as it stood.
                return false;
            }
        }
        const CellOwner owner{OwnerKind::Building, it->id};
        // Release first, as the old and new footprints share cells; the other order would wipe the
        // owner from the shared ones. it->cells has to keep the old list until this is done.
        releaseCells(g, it->cells, owner);
        claimCells(g, cells, owner);
        g.clearGrassCells(cells);
        const auto centre = cellsCenter(cells);
        it->x = centre[0];
        it->z = centre[1];
        it->cells = std::move(cells);
    }
    it->rot = rot;
    it->doorRot = rot;
    // Comes after position, cells and rotation are set, because the kind's own record copies them
    // from the building.
    followPlaced(g, *it);
    g.outbox.sound("click");
    g.autosave("rotate");
    return true;
}

} // namespace bramble::buildings
