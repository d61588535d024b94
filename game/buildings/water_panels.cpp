// The water buildings' inspectors as documents.
#include "game/buildings/water_panels.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::buildings {

namespace {

// Water amounts read rounded down, so a tower never claims a drop it cannot give.
std::string whole(double v) {
    return formatNumber(std::floor(v));
}

// Rounds to the nearest whole percent, unlike the amounts, which round down: 49.8 of 50 reads "49
// / 50" beside "100%". A capacity of zero or less gives "0%" instead of dividing by it.
std::string percent(double water, double capacity) {
    return std::to_string(capacity > 0 ? std::lround(water / capacity * 100) : 0) + "%";
}

// The link is kept on two sides, so both are checked: the well's own worker list first, then each
// settler whose `well` holds this id. A settler may be pumping here without being in the list.
bool pumperAt(const Game& g, const Well& w) {
    if (!w.workers.empty()) return true;
    return std::any_of(g.settlers.workers.begin(), g.settlers.workers.end(),
                       [&](const Settler& s) { return s.well == w.id; });
}

// The first match wins: someone at the crank, then water in the well, then water in the towers.
// The tower total is therefore computed only for an unmanned, empty well.
std::string wellSupply(const Game& g, const Well& w) {
    if (pumperAt(g, w)) return "💪 Being pumped now";
    if (w.water > 0) return "Serving pumped water";
    const double towers = totalReservoirWater(g);
    if (towers > 0) return whole(towers) + "💧 from towers";
    return "⚠ Settlers will crank it when towers run low";
}

void wellRows(const Game& g, const Building& b, const Well& w, PanelDocument& doc) {
    doc.title = "💧 Well";
    doc.field("Well water", whole(w.water) + " / " + whole(w.capacity) + " (" +
                                percent(w.water, w.capacity) + ")");
    doc.field("Supply", wellSupply(g, w));
    doc.field("Path access", pathAccessText(g, b));
    doc.muted("Settlers man the crank themselves whenever the village needs water — no "
              "assignment needed.");
}

void upgradeButton(const Game& g, const Reservoir& r, PanelDocument& doc) {
    // Tiers count from 1, so tier 3 equals the table's size and is the last one. Returning here
    // also keeps the lookup below inside the array.
    if (r.tier >= static_cast<int>(RESERVOIR_TIERS.size())) {
        doc.button("⭐ Max Size", nullptr, false);
        return;
    }
    // The table counts from 0, so a tower's own tier is already the index of the next entry: tier
    // 1 picks entry 1, the Big Tank at 320. The lower bound of 1 stops a tier of 0 from offering
    // the first entry, which has no upgrade capacity or price.
    const ReservoirTier& next = RESERVOIR_TIERS[static_cast<std::size_t>(std::max(1, r.tier))];
    if (g.economy.rankIdx < next.rank) {
        doc.button("🔒 " + std::string(next.name) + " — reach " + std::string(rankName(next.rank)),
                   nullptr, false);
        return;
    }
    // The button runs later, when the towers' vector may have grown or shrunk, so it keeps the id
    // and not a reference to the record.
    const int id = r.id;
    doc.button("⬆ " + std::string(next.name) + " · " + formatNumber(next.cap) + "💧 · " +
                   tierMats(next),
               [id](Game& game) { upgradeReservoir(game, id); });
}

void reservoirRows(const Game& g, const Building& b, const Reservoir& r, PanelDocument& doc) {
    // Held to 1 to 3 so that `tier - 1` stays a valid index even for an out-of-range tier.
    const std::size_t tier =
        static_cast<std::size_t>(std::clamp(r.tier, 1, static_cast<int>(RESERVOIR_TIERS.size())));
    doc.title = r.rainBarrel ? "🌧️ Rain Barrel"
                             : "🛢️ " + std::string(RESERVOIR_TIERS[tier - 1].name);
    doc.field("Water", whole(r.water) + " / " + whole(r.capacity));
    doc.field("Fill", percent(r.water, r.capacity));
    doc.field("Status", reservoirStatusText(g, r));
    doc.field("Path access", pathAccessText(g, b));
    // Barrels stay at tier 1, so without this test they would be offered the Big Tank.
    if (!r.rainBarrel) upgradeButton(g, r, doc);
}

void troughRows(const Game& g, const Trough& t, PanelDocument& doc) {
    doc.title = "🪣 Trough";
    doc.field("Water", whole(t.water) + " / " + whole(t.capacity));
    doc.field("Fill", percent(t.water, t.capacity));
    doc.field("Animals nearby", std::to_string(animalsNearTrough(g, t)));
    doc.field("Status", t.water > 0 ? "Animals well-watered" : "⚠ Dry — production slowed");
}

void autoWatererRows(const Game& g, const AutoWaterer& a, PanelDocument& doc) {
    doc.title = a.kind == "sprinkler" ? "💦 Sprinkler" : "🟦 Irrigation Channel";
    doc.field("Auto-waters", "plots within " + formatNumber(a.range) + "m");
    const double towers = totalReservoirWater(g);
    doc.field("Supply", towers > 0 ? whole(towers) + "💧 in towers" : "⚠ No water");
    doc.field("Status", g.water.reservoirs.empty() ? "⚠ Needs a Water Tower"
                        : towers > 0               ? "Running"
                                                   : "Idle (dry)");
}

} // namespace

std::string reservoirStatusText(const Game& g, const Reservoir& r) {
    if (r.rainBarrel) return g.weather.raining ? "🌧️ Catching the rain!" : "Waiting for rain";
    // Tested before the full and empty cases: in a dry spell a full tier 1 tower reads as
    // evaporating, while an empty one falls through to "Empty".
    if (g.weather.drySpell && r.tier == 1 && r.water > 0)
        return "☀️ Evaporating — open top (upgrade to seal it)";
    if (r.water >= r.capacity) return "Full";
    if (r.water <= 0) return "Empty — needs a Pump House";
    return "Storing water";
}

std::string pumpDeliveryText(const Game& g) {
    bool anyTower = false;
    for (const Reservoir& r : g.water.reservoirs) {
        if (r.rainBarrel) continue;
        // One tower with room settles the answer, so the loop stops there; no distance is
        // measured. `anyTower` is set only by full towers, which separates "Towers full" from
        // having none.
        if (r.water < r.capacity) return "🛢️ nearest tower";
        anyTower = true;
    }
    return anyTower ? "Towers full" : "⚠ Build a Water Tower";
}

std::optional<PanelDocument> renderWaterInspect(const Game& g, const Building& b) {
    PanelDocument doc;
    // The record found for the building's id decides the panel, not the building's kind. With no
    // record the function returns before the Rotate button is added.
    if (const Well* w = wellOfBuilding(g, b.id))
        wellRows(g, b, *w, doc);
    else if (const Reservoir* r = reservoirOfBuilding(g, b.id))
        reservoirRows(g, b, *r, doc);
    else if (const Trough* t = troughOfBuilding(g, b.id))
        troughRows(g, *t, doc);
    else if (const AutoWaterer* a = autoWatererOfBuilding(g, b.id))
        autoWatererRows(g, *a, doc);
    else
        return std::nullopt;
    const int id = b.id;
    doc.button("🔄 Rotate", [id](Game& game) { rotatePlaced(game, id); });
    return doc;
}

} // namespace bramble::buildings
