// Automation operations of construction sites and storage: the sites and their work, the
// settlement's stock, storing, taking, spoilage and storage preferences.
#include "tools/sim/automation.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/economy/stock.hpp"

#include <cmath>

namespace bramble {

namespace {

// Exposes construction sites and stored goods as named operations. The site handlers find a site
// by id, check the numbers and pass them to the construction functions; the storage handlers do
// the same for storing, taking, spoilage and preferences. Goods live in two places, the loose
// inventory and the separate storages, and the stock answer adds them together. Handlers that
// change a site or storage mostly answer with its state afterwards, so a caller can follow each
// step.
int idArg(const Args& args, std::size_t i) {
    const double v = numberArg(args, i, "id");
    if (std::abs(v) > 1e9) throw AutomationError("id is out of range");
    return static_cast<int>(std::floor(v));
}

// Gives back the game's own record, not a copy, so changes made through it take effect. The
// reference should not be used after a call that may remove sites.
Site& siteArg(Game& g, const Args& args) {
    Site* s = buildings::findSite(g, idArg(args, 0));
    if (s == nullptr) throw AutomationError("no site with that id");
    return *s;
}

Json siteJson(const Game& g, const Site& s) {
    Json cells = Json::array();
    for (const Cell& c : s.cells) cells.push_back({c.cx, c.cz});
    return {{"id", s.id},
            {"kind", s.key},
            {"level", s.level},
            {"x", s.x},
            {"z", s.z},
            {"cells", cells},
            {"need", countsJson(s.need)},
            {"delivered", countsJson(s.delivered)},
            {"buildSecs", s.buildSecs},
            {"progress", s.progress},
            {"state", buildings::siteStateName(s.state)},
            {"priority", s.priority},
            {"builders", buildings::siteBuilders(g, s.id)}};
}

Json storageJson(const Game& g, const Storage& s) {
    // A storage is known to callers by the id of its building, the same id that the preference
    // operation takes.
    return {{"id", s.buildingId},
            {"kind", buildings::storageKeyOf(s.kind)},
            {"capacity", s.capacity},
            {"cap", buildings::storageCap(g, s)},
            {"used", buildings::storageUsed(s)},
            {"stored", countsJson(s.stored)},
            {"accept", s.accept}};
}

Json stockJson(const Game& g) {
    ItemCounts totals;
    for (const auto& [k, n] : g.economy.inventory) totals.add(k, n);
    for (const Storage& s : g.storage.storages)
        for (const auto& [k, n] : s.stored) totals.add(k, n);
    // Water is what the towers and barrels hold, as every rule that spends it counts it.
    totals.set("water", economy::stockOf(g, "water"));
    Json storages = Json::array();
    for (const Storage& s : g.storage.storages) storages.push_back(storageJson(g, s));
    return {{"totals", countsJson(totals)},
            {"loose", countsJson(g.economy.inventory)},
            {"storages", storages}};
}

} // namespace

void registerConstructionOps(OpTable& ops) {
    ops.add("sites", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const Site& s : a.game().buildings.sites) out.push_back(siteJson(a.game(), s));
        return out;
    });
    ops.add("deliverToSite", [](Automation& a, const Args& args) {
        Game& g = a.game();
        Site& s = siteArg(g, args);
        const std::string material = stringArg(args, 1, "material");
        if (findMaterial(material) == nullptr) throw AutomationError("no material " + material);
        const double qty = numberArg(args, 2, "qty");
        if (!(qty > 0) || qty > 1e6) throw AutomationError("qty must be a positive amount");
        // Answers with the amount deliverToSite reports, which the caller should read instead of
        // assuming the whole quantity went in.
        return Json{{"delivered", buildings::deliverToSite(g, s, material, qty)}};
    });
    ops.add("workSite", [](Automation& a, const Args& args) {
        Game& g = a.game();
        Site& s = siteArg(g, args);
        const double secs = numberArg(args, 1, "seconds");
        const double builders = optionalNumberArg(args, 2, "builders").value_or(1);
        // Zero seconds is allowed: it adds no time, but a site already at full progress is still
        // finished below.
        if (!(secs >= 0) || secs > 1e7) throw AutomationError("seconds out of range");
        if (!(builders >= 1) || builders > buildings::MAX_BUILDERS)
            throw AutomationError("builders must be 1 to 3");
        const int id = s.id;
        // Builders hammer only once every material has arrived.
        if (s.state == SiteState::Building)
            buildings::workOnSite(g, s, secs, static_cast<int>(builders));
        // The state is tested again after the work. A site still waiting for materials skips both
        // steps and answers with its progress unchanged.
        if (s.state == SiteState::Building && s.progress >= 1) {
            // Nothing reads s after this call, so the answer does not depend on the site record
            // still being there.
            const int building = buildings::finishConstruction(g, id);
            Json out = {{"progress", 1.0}, {"finished", true}};
            // Id 0 means there is no building to name, so the key is left out.
            if (building != 0) out["buildingId"] = building;
            return out;
        }
        return Json{{"progress", s.progress}, {"finished", false}};
    });
    ops.add("cancelSite", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const Site& s = siteArg(g, args);
        // Copied before the cancel, because s refers to the live site and its delivered goods are
        // needed for the answer.
        const ItemCounts refund = s.delivered;
        const auto message = buildings::cancelSite(g, s.id);
        return Json{{"refund", countsJson(refund)}, {"message", orNull(message)}};
    });
    ops.add("setSitePriority", [](Automation& a, const Args& args) {
        Game& g = a.game();
        Site& s = siteArg(g, args);
        const double p = numberArg(args, 1, "p");
        if (p != std::floor(p) || p < 1 || p > 3) throw AutomationError("priority must be 1 to 3");
        // The function takes a step, not a target: going from 1 to 3 passes 2, from 3 to 1 passes
        // -2, and an unchanged priority passes 0.
        buildings::setSitePriority(g, s.id, static_cast<int>(p) - s.priority);
        return siteJson(g, *buildings::findSite(g, s.id));
    });
    ops.add("stock", [](Automation& a, const Json&) { return stockJson(a.game()); });
    ops.add("storeItem", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const std::string item = stringArg(args, 0, "item");
        const double qty = numberArg(args, 1, "qty");
        if (!(qty > 0) || qty > 1e6) throw AutomationError("qty must be a positive amount");
        const double x = optionalNumberArg(args, 2, "x").value_or(0);
        const double z = optionalNumberArg(args, 3, "z").value_or(0);
        const auto r = buildings::storeCrop(g, item, qty, x, z);
        // Storing 10 with 6 taken in leaves an overflow of 4. If 3 of those sell, 1 goes to the
        // loose stock, and the answer still reports 4 as overflow.
        const double overflow = qty - r.stored;
        // What found no room is sold when it sells, else kept in the loose stock.
        if (overflow > 0)
            g.economy.inventory.add(item,
                                    overflow - economy::sellOverflow(g, item, overflow, x, z));
        // A negative index means no storage was chosen; it becomes id 0 here and null in the
        // answer.
        const int storageId =
            r.index >= 0 ? g.storage.storages[static_cast<std::size_t>(r.index)].buildingId : 0;
        return Json{{"stored", r.stored},
                    {"storageId", storageId > 0 ? Json(storageId) : Json(nullptr)},
                    {"overflow", overflow}};
    });
    ops.add("takeStock", [](Automation& a, const Args& args) {
        const double qty = numberArg(args, 1, "qty");
        if (!(qty >= 0) || qty > 1e12) throw AutomationError("qty out of range");
        return Json{{"taken", economy::takeStock(a.game(), stringArg(args, 0, "item"), qty)}};
    });
    ops.add("tickSpoilage", [](Automation& a, const Args& args) {
        const double secs = numberArg(args, 0, "seconds");
        if (!(secs >= 0) || secs > 1e7) throw AutomationError("seconds out of range");
        // Spoilage runs first, so the stock in the answer is what remains after the given time.
        buildings::tickSpoilage(a.game(), secs);
        return stockJson(a.game());
    });
    ops.add("toggleStorageFilter", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // The position in the list is kept instead of a reference, since both the toggle and the
        // answer below are addressed by it.
        const int index = buildings::storageIndexOf(g, idArg(args, 0));
        if (index < 0) throw AutomationError("no storage with that id");
        const std::string item = stringArg(args, 1, "item");
        if (findMaterial(item) == nullptr) throw AutomationError("only materials can be preferred");
        buildings::toggleStorageFilter(g, index, item);
        return storageJson(g, g.storage.storages[static_cast<std::size_t>(index)]);
    });
}

} // namespace bramble
