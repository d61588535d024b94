// Building inspectors as documents: finished buildings, storages and construction sites.
#include "game/buildings/building_panels.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_kinds.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"

#include <cmath>

namespace bramble {

namespace {

// Builds the side panels for finished buildings and construction sites as lists of rows and
// buttons. renderBuildingInspect looks the building up by id, lets its kind's own inspector answer
// first, and falls back to a plain panel from the catalog row; renderSiteInspect does the same job
// for a blueprint. Rendering only reads the game, and changes happen later, when a button's
// callback runs with a mutable game. Callbacks therefore capture ids, not pointers or indexes.
// Quantities are rounded down, so 9.7 shows as 9.
std::string whole(double v) {
    return formatNumber(std::floor(v));
}

void storageRows(const Game& game, const Building& b, const Storage& s, PanelDocument& doc) {
    const int cap = buildings::storageCap(game, s);
    const double used = buildings::storageUsed(s);
    doc.title = std::string(buildings::storageTitle(s.kind));
    doc.field("Stored", whole(used) + " / " + std::to_string(cap));
    // The divisor is at least 1, so a capacity of 0 can't divide by zero. The percentage is
    // rounded but the FULL mark compares the raw amounts: 199.5 of 200 shows 100% without the
    // mark.
    const long pct = std::lround(used / std::max(1, cap) * 100);
    doc.field("Fill", std::to_string(pct) + "%" + (used >= cap ? " ⚠ FULL" : ""));
    doc.field("Path access", buildings::pathAccessText(game, b));
    doc.separator();
    bool any = false;
    for (const auto& [k, n] : s.stored) {
        // Entries at zero or below are skipped, and a storage holding only such entries still
        // reads as empty.
        if (n <= 0) continue;
        any = true;
        const ItemDescription d = describeItem(k);
        doc.field("{{" + k + "}} " + d.name + (isSellable(k) ? "" : " · build"), whole(n));
    }
    if (!any) doc.field("Contents", "empty");
    doc.separator();
    // The callbacks outlive this call, so they keep the building's id and look up the storage's
    // index when clicked, as an index taken now could be out of date by then.
    const int id = b.id;
    const double sellable = buildings::storageSellCount(s);
    if (s.kind == StorageKind::TradingPost) {
        doc.field("Trade rate", "85% · colony-wide");
        const double colony = economy::colonySurplusCount(game);
        // The sale needs at least one whole unit and an estimate above zero; otherwise the button
        // is shown disabled with no callback.
        if (colony >= 1 && economy::estimateColonySale(game) > 0)
            doc.button(
                "🏪 Sell colony surplus (" + whole(colony) + ") → 🪙" +
                    whole(economy::estimateColonySale(game)),
                [id](Game& g) { economy::barterColony(g, buildings::storageIndexOf(g, id)); });
        else
            doc.button("No colony surplus to sell", nullptr, false);
    } else if (sellable >= 1) {
        doc.button("💰 Sell surplus (" + whole(sellable) + ") → 🪙" +
                       whole(buildings::estimateStorageSale(game, s)),
                   [id](Game& g) { buildings::sellStorage(g, buildings::storageIndexOf(g, id)); });
    } else {
        doc.button("No surplus to sell", nullptr, false);
    }
    doc.text("Accepts");
    // An empty accept list means the storage takes anything, so this button is highlighted exactly
    // when no material below it is.
    doc.button(
        std::string(s.accept.empty() ? "✓ " : "") + "🟢 Anything",
        [id](Game& g) { buildings::clearStorageFilter(g, buildings::storageIndexOf(g, id)); }, true,
        {}, s.accept.empty() ? PanelRow::Style::Primary : PanelRow::Style::Secondary);
    for (const std::string_view m : materialKeys()) {
        const bool on = std::find(s.accept.begin(), s.accept.end(), m) != s.accept.end();
        // An owned copy of the key, because the callback needs a string of its own after the loop
        // has moved on.
        const std::string key(m);
        doc.button(
            "{{" + key + "}}",
            [id, key](Game& g) {
                buildings::toggleStorageFilter(g, buildings::storageIndexOf(g, id), key);
            },
            true, describeItem(key).name,
            on ? PanelRow::Style::Primary : PanelRow::Style::Secondary);
    }
}

} // namespace

std::string buildings::pathAccessText(const Game& game, const Building& b) {
    // Uses the door's own turn, which is kept apart from the building's rot, to find the spot in
    // front of the door that a path must reach.
    const auto door = doorApproach(b.cells, b.doorRot);
    return hasPathAccess(game, door[0], door[1]) ? "✓ Connected" : "⚠ No nearby path";
}

void buildings::addRotateButton(PanelDocument& doc, int buildingId) {
    doc.button("🔄 Rotate", [buildingId](Game& g) { buildings::rotatePlaced(g, buildingId); });
}

std::optional<PanelDocument> buildings::renderStorageInspect(const Game& game, const Building& b) {
    const Storage* s = storageOfBuilding(game, b.id);
    // Without a storage record there is no document, and renderBuildingInspect goes on to the
    // plain panel.
    if (s == nullptr) return std::nullopt;
    PanelDocument doc;
    storageRows(game, b, *s, doc);
    addRotateButton(doc, b.id);
    return doc;
}

std::optional<PanelDocument> buildings::renderTownHallInspect(const Game& game, const Building& b) {
    if (townHallOf(game, b.id) == nullptr) return std::nullopt;
    PanelDocument doc;
    townHallRows(game, doc);
    doc.field("Path", pathAccessText(game, b));
    addRotateButton(doc, b.id);
    return doc;
}

PanelDocument renderBuildingInspect(const Game& game, int id) {
    const Building* b = buildings::buildingById(game, id);
    if (b == nullptr) return {};
    // A kind may lack an inspector, or its inspector may return nothing because the record is
    // missing. Both cases fall through to the plain panel, so an existing building always gets a
    // document.
    if (const BuildingKind* kind = buildingKindOf(b->key); kind && kind->inspect)
        if (auto doc = kind->inspect(game, *b)) return std::move(*doc);
    // A plain building: what its catalog row says of it.
    const BuildDef* def =
        buildDefByKey(b->key, b->level > 0 ? std::optional<int>(b->level) : std::nullopt);
    PanelDocument doc;
    // A key the catalog no longer knows is shown as it is, without a description.
    doc.title = def ? std::string(def->emoji) + " " + std::string(def->name) : b->key;
    if (def != nullptr) doc.text(std::string(def->desc));
    doc.field("Path", buildings::pathAccessText(game, *b));
    buildings::addRotateButton(doc, id);
    return doc;
}

PanelDocument renderSiteInspect(const Game& game, int id) {
    const Site* s = buildings::siteById(game, id);
    // An empty document tells the caller that the site is gone, for example finished or cancelled
    // while its panel was open.
    if (s == nullptr) return {};
    const BuildDef* def =
        buildDefByKey(s->key, s->level > 0 ? std::optional<int>(s->level) : std::nullopt);
    PanelDocument doc;
    doc.title = "🏗️ " + (def ? std::string(def->name) : std::string("Building"));
    doc.field("Status", buildings::siteStatusText(game, *s));
    doc.bar("Progress " + std::to_string(std::lround(s->progress * 100)) + "%", s->progress, 1.0,
            0x7ED957);
    doc.field("Builders", std::to_string(buildings::siteBuilders(game, id)) + " / " +
                              std::to_string(buildings::MAX_BUILDERS));
    doc.separator();
    if (s->need.size() == 0) {
        doc.field("Materials", "none needed");
    } else {
        doc.text("Materials · " + std::to_string(std::lround(buildings::siteMatFrac(*s) * 100)) +
                 "%");
        for (const auto& [k, n] : s->need) {
            // Capped at the need, so the row can't read more than full. The mark compares
            // unrounded amounts: 3.5 of 4 shows 3/4 and still waits.
            const double got = std::min(n, s->delivered.get(k));
            doc.field("{{" + k + "}} " + describeItem(k).name,
                      whole(got) + "/" + whole(n) + (got < n ? " ⏳" : " ✓"));
        }
    }
    doc.separator();
    static constexpr const char* PRIORITY_NAMES[] = {"Low", "Normal", "High"};
    // Priorities run from 1 to 3 and the names from 0 to 2. The clamp keeps a stray value from
    // reading outside the array.
    doc.field("⚡ Priority", PRIORITY_NAMES[std::clamp(s->priority, 1, 3) - 1]);
    // The two priority buttons are disabled at the ends of the range, and setSitePriority clamps
    // as well, so a late click can't push the value out.
    doc.button(
        "−", [id](Game& g) { buildings::setSitePriority(g, id, -1); }, s->priority > 1, {},
        PanelRow::Style::Secondary);
    doc.button(
        "+", [id](Game& g) { buildings::setSitePriority(g, id, +1); }, s->priority < 3, {},
        PanelRow::Style::Secondary);
    doc.button(
        "🧹 Cancel (refund)", [id](Game& g) { buildings::cancelSite(g, id); }, true, {},
        PanelRow::Style::Cancel);
    return doc;
}

} // namespace bramble
