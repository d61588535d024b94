// Demolition: finished buildings (town halls only when named directly), decor, blueprints,
// plots and path blocks, with their refunds and words.
#include "game/buildings/demolish.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_kinds.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace bramble::buildings {

namespace {

// What the inventory gained between two snapshots.
ItemCounts gained(const ItemCounts& before, const ItemCounts& after) {
    // Only `after` is walked, so a material that shrank or vanished is simply absent from the
    // result: 4 wood before and 9 after gives 5.
    ItemCounts out;
    for (const auto& [k, n] : after)
        if (n > before.get(k)) out.set(k, n - before.get(k));
    return out;
}

// Refund texts put a space before every entry, so " +5 +2" becomes "+5 +2": only the first space
// goes. The empty test has to come first, as front() on an empty string is undefined.
std::string withoutLeadingBlank(const std::string& text) {
    return !text.empty() && text.front() == ' ' ? text.substr(1) : text;
}

// Shared ending for decor and finished buildings. It takes plain coordinates because both callers
// have already erased the record. With nothing refunded the floating text is skipped, but the
// burst, sound and autosave still happen.
void removedBurst(Game& g, double x, double z, const std::string& refundText) {
    if (!refundText.empty())
        g.floatText(x, g.heightAt(x, z) + 1.5, z, withoutLeadingBlank(refundText));
    g.outbox.burst("demolish", x, z);
    g.outbox.sound("coin");
    g.autosave("demolish");
}

// Tiers count from 1 and the table from 0. The clamp keeps a tier outside the table usable: 0 or 1
// gives row 0, and anything past the end gives the last row.
std::size_t tierIndex(const Reservoir& r) {
    return static_cast<std::size_t>(
        std::clamp(r.tier, 1, static_cast<int>(RESERVOIR_TIERS.size())) - 1);
}

// What the removal toast calls a finished building: a tower by the tier it reached.
std::string removedName(const Game& g, const Building& b) {
    // The kind's own wording wins, but the hook may return nothing, and then the general names
    // below apply.
    if (const BuildingKind* kind = buildingKindOf(b.key); kind && kind->removalName)
        if (auto name = kind->removalName(g, b)) return std::move(*name);
    // LATER(shells): shell pieces get a row of their own with their name.
    if (isShellPiece(b.key)) return "shell piece";
    // A level of 0 means the building has none, so the lookup is made without one. An unknown key
    // ends as plain "building".
    const BuildDef* def =
        buildDefByKey(b.key, b.level > 0 ? std::optional<int>(b.level) : std::nullopt);
    return def ? std::string(def->name) : "building";
}

// Half of the building's materials back to the loose stock, and the refund text (" +5🪵 ...").
// A water tower also returns half of what each upgrade into a tier it reached took, every
// amount halved (rounded down) on its own and one material shown once.
std::string refundOf(Game& g, const Building& b) {
    const std::optional<int> level = b.level > 0 ? std::optional<int>(b.level) : std::nullopt;
    const Reservoir* tower = reservoirOfBuilding(g, b.id);
    const BuildDef* def = buildDefByKey(b.key, level);
    // Only a tower with a known definition goes on to the per-tier sums. Buildings without a
    // reservoir, rain barrels and unknown kinds take the common refund.
    if (tower == nullptr || tower->rainBarrel || def == nullptr)
        return refundBuildMats(g, b.key, level);
    std::vector<std::pair<std::string_view, int>> back;
    // Halving happens before amounts are merged, so two costs of 5 give back 2 + 2 = 4, not 5. A
    // single unit halves to 0 and is dropped, which keeps "+0" out of the text.
    const auto add = [&](std::string_view key, int n) {
        if (key.empty() || n / 2 <= 0) return;
        const auto it =
            std::find_if(back.begin(), back.end(), [&](const auto& m) { return m.first == key; });
        if (it != back.end())
            it->second += n / 2;
        else
            back.emplace_back(key, n / 2);
    };
    for (const MatAmount& m : matCost(*def)) add(m.key, m.n);
    // Starts at row 1 because row 0 is the tier a tower begins with, already covered by its
    // building cost. A tier 3 tower adds rows 1 and 2; a tier 1 tower adds none.
    for (std::size_t t = 1; t <= tierIndex(*tower); ++t)
        for (const auto& [key, n] : RESERVOIR_TIERS[t].mats) add(key, n);
    std::string text;
    // Stock and text are filled from the same merged list, so the two agree, in the order the
    // materials first appeared.
    for (const auto& [key, n] : back) {
        g.economy.inventory.add(key, n);
        text += " +";
        text += std::to_string(n);
        text += describeItem(key).emoji;
    }
    return text;
}

// 5 % larger about its centre, and never thinner than 0.6 m.
ObjectBox hoverGrown(ObjectBox b) {
    // Each axis grows from its own midpoint: a 2 m side becomes 2.1 m, while a 0.1 m side is
    // raised to 0.6 m by the 0.3 minimum on the half length.
    const auto grow = [](double& lo, double& hi) {
        const double mid = (lo + hi) / 2, half = std::max(0.3, (hi - lo) * 1.05 / 2);
        lo = mid - half;
        hi = mid + half;
    };
    grow(b.minX, b.maxX);
    grow(b.minY, b.maxY);
    grow(b.minZ, b.maxZ);
    return b;
}

constexpr double STOREY_H = 3.2; // a storey and a roof above a building's base
constexpr double DECOR_H = 1.2;

} // namespace

// The cell's owner is asked first; plots and path blocks count only when no site, building or
// decor owns the cell.
DemolishTarget demolishTargetAt(const Game& g, double x, double z) {
    using Kind = DemolishTarget::Kind;
    DemolishTarget t;
    t.cell = Cell{worldToCell(x), worldToCell(z)};
    // Path blocks lie on a finer grid than cells. floor, unlike a plain cast, keeps negative
    // coordinates in the right column: -0.5 gives -1, not 0.
    t.bx = static_cast<int>(std::floor(x));
    t.bz = static_cast<int>(std::floor(z));
    const CellOwner owner = ownerAt(g, t.cell);
    t.id = owner.id;
    if (owner.kind == OwnerKind::Site) {
        // The kind is set only once the record has been found, here and for buildings and decor.
        // Callers rely on this when they use the id without testing the lookup again.
        if (siteById(g, owner.id) != nullptr) t.kind = Kind::Site;
    } else if (owner.kind == OwnerKind::Building) {
        if (const Building* b = buildingById(g, owner.id))
            t.kind = b->key == "townhall" ? Kind::TownHall : Kind::Building;
    } else if (owner.kind == OwnerKind::Decor) {
        if (decorById(g, owner.id) != nullptr) t.kind = Kind::Decor;
    } else if (g.farm.plotCells.contains(t.cell.cx, t.cell.cz)) {
        t.kind = Kind::Plot;
    } else if (pathBlockAt(g, t.bx, t.bz) != 0) {
        t.kind = Kind::PathBlock;
    }
    return t;
}

std::optional<ObjectBox> demolishHoverBox(const Game& g, double x, double z) {
    using Kind = DemolishTarget::Kind;
    const DemolishTarget t = demolishTargetAt(g, x, z);
    switch (t.kind) {
    case Kind::Site:
        // The lookup is dereferenced untested because demolishTargetAt has just found this record;
        // the same holds for the next two cases.
        return hoverGrown(footprintBox(*siteById(g, t.id), STOREY_H));
    case Kind::Building:
        return hoverGrown(footprintBox(*buildingById(g, t.id), STOREY_H));
    case Kind::Decor:
        return hoverGrown(footprintBox(*decorById(g, t.id), DECOR_H));
    case Kind::Plot:
        if (auto box = g.objectBounds({SelectionKind::Plot, packCell(t.cell.cx, t.cell.cz)}))
            return hoverGrown(*box);
        return std::nullopt;
    case Kind::None:
    case Kind::TownHall:  // halls go only when named directly
    case Kind::PathBlock: // a path block is taken by the click without a box
        return std::nullopt;
    }
    return std::nullopt;
}

DemolishResult demolishAt(Game& g, double x, double z) {
    using Kind = DemolishTarget::Kind;
    DemolishResult r;
    const DemolishTarget t = demolishTargetAt(g, x, z);
    // Handed over before the snapshot, as demolishBuilding takes its own and also separates stored
    // goods from the refund.
    if (t.kind == Kind::Building) return demolishBuilding(g, t.id);
    // A copy, taken before any case pays out. The refund is read at the end as the difference, so
    // no case has to count what it returned.
    const ItemCounts before = g.economy.inventory;
    switch (t.kind) {
    case Kind::Site:
        r.removed = true;
        r.kind = "site";
        // Delivered materials come back in full here, not by half as for decor.
        r.message = cancelSite(g, t.id);
        break;
    case Kind::Decor: {
        auto& decor = g.buildings.decor;
        const auto it = std::find_if(decor.begin(), decor.end(),
                                     [&](const DecorItem& d) { return d.id == t.id; });
        // Half the materials come back, as for every other building.
        const std::string refund = refundBuildMats(g, it->key, it->level);
        // Position and cells are needed from the record, so both are used before erase makes `it`
        // invalid.
        const double dx = it->x, dz = it->z;
        releaseCells(g, it->cells, CellOwner{OwnerKind::Decor, t.id});
        decor.erase(it);
        removedBurst(g, dx, dz, refund);
        r.removed = true;
        r.kind = "decor";
        r.message = "🧹 Demolished";
        g.toast(*r.message);
        break;
    }
    case Kind::Plot:
        r.removed = g.removePlot(t.cell.cx, t.cell.cz); // toasts "🧹 Cleared plot"
        r.kind = "plot";
        r.message = "🧹 Cleared plot";
        g.outbox.sound("click");
        g.autosave("demolish");
        break;
    case Kind::PathBlock:
        removePathBlock(g, t.bx, t.bz);
        r.removed = true;
        r.kind = "path";
        r.message = "🧹 Removed path block";
        g.autosave("demolish");
        g.toast(*r.message);
        break;
    // Nothing is taken: `removed` stays false and `kind` empty. Building has already returned
    // above and is listed only to complete the switch.
    case Kind::None:
    case Kind::TownHall: // halls go only when named directly, never by the demolish click
    case Kind::Building:
        r.message = "Hover something to demolish it";
        g.toast(*r.message);
        break;
    }
    r.refund = gained(before, g.economy.inventory);
    return r;
}

DemolishResult demolishBuilding(Game& g, int buildingId) {
    DemolishResult r;
    const Building* b = buildingById(g, buildingId);
    if (b == nullptr) return r;
    // Taken before the refund and before the kind's hook, so the final difference holds both
    // materials and stored goods; the goods are subtracted at the end.
    const ItemCounts before = g.economy.inventory;
    // Must precede the kind's `removed` hook: a tower's refund depends on its reservoir's tier,
    // and the hook drops the kind's own records.
    const std::string refund = refundOf(g, *b);
    // Position, name and the hall flag are copied now because `b` points into the list that is
    // erased from below.
    const double bx = b->x, bz = b->z;
    const std::string name = removedName(g, *b);
    const bool hall = b->key == "townhall";
    const CellOwner owner{OwnerKind::Building, buildingId};
    // Its own record goes; what it keeps (a storage's goods) went to the loose stock.
    const BuildingKind* kind = buildingKindOf(b->key);
    const ItemCounts kept = kind && kind->removed ? kind->removed(g, buildingId) : ItemCounts{};
    rehouseSettlers(g);
    // Clears the selection if it names this building, so it does not keep an id whose record is
    // about to go.
    if (g.selected && g.selected->kind == SelectionKind::Building && g.selected->id == buildingId)
        g.clearSelection();
    auto& list = g.buildings.finished;
    // erase needs an iterator, so the record is found again by id. This relies on the hook leaving
    // the finished list's entry in place.
    const auto gone = std::find_if(list.begin(), list.end(),
                                   [&](const Building& x) { return x.id == buildingId; });
    // The cells are listed in the record itself, so they are released before it is erased.
    releaseCells(g, gone->cells, owner);
    list.erase(gone);
    removedBurst(g, bx, bz, refund);
    r.removed = true;
    r.kind = "building";
    const std::string text = withoutLeadingBlank(refund);
    if (!hall)
        r.message = "🧹 Removed " + name + " (" + text + ")";
    else if (!g.buildings.townHalls.empty())
        r.message = "🧹 District removed (" + text + ").";
    else
        r.message = "🧹 Town Hall removed — your settlement is unfounded. Raise a new one to "
                    "re-found it.";
    if (kept.size() > 0) *r.message += " · its goods moved to the village stock";
    g.toast(*r.message);
    r.refund = gained(before, g.economy.inventory);
    for (const auto& [k, n] : kept) {
        // Moved goods are not a refund. If the stock gained 30 wood and 25 of it was stored here,
        // 5 remains; if all 30 was stored, the entry is erased instead of staying at zero.
        const double left = r.refund.get(k) - n;
        if (left > 0)
            r.refund.set(k, left);
        else
            r.refund.erase(k);
    }
    return r;
}

} // namespace bramble::buildings
