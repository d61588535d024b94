// Construction sites: laying a blueprint, recruiting builders, the builder's cycle, finishing,
// cancelling and the label over a site. Goods never vanish here: whatever a builder holds when
// it lets go, and whatever a delivery brings beyond the need, goes to the loose stock.
#include "game/buildings/construction.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_kinds.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/duties.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bramble::buildings {

namespace {

// Takes a blueprint from its laying to a finished building. startConstruction records the site and
// claims its cells; each tick tickConstruction sends at most one new settler to each site, while
// updateBuilder walks a builder through fetching, delivering and building. The last delivery moves
// a site from Await to Building, and once progress reaches 1 the next tick calls
// finishConstruction, which swaps the site for a building record and runs its kind's hook. Sites
// sit in a vector that finishing and cancelling erase from, so settlers hold a site's id and look
// it up again, and a reference to a site must not be kept across a removal.
constexpr double DELIVER_SPEED = 0.85; // of base speed, with a box in the arms
constexpr double DISMANTLE_SECS = 0.4; // of the build time, to shrink away
constexpr std::size_t SMALL_TOWN = 5;  // settlers below which builders come from afar

// Level 0 means the kind has no levels and is looked up by key alone. The result is null when the
// catalog has no such row, which callers have to handle.
const BuildDef* defOf(const Site& s) {
    return buildDefByKey(s.key, s.level > 0 ? std::optional<int>(s.level) : std::nullopt);
}

// Delivered goods back to the loose stock, listed as " 4🪵 2🪨".
std::string refundDelivered(Game& g, const ItemCounts& delivered) {
    // Each entry starts with a space, so callers drop the first character, and only after checking
    // that the list isn't empty. The counts passed in are left untouched: the caller must discard
    // the site afterwards, or the same goods could be paid back twice.
    std::string list;
    for (const auto& [k, n] : delivered) {
        if (n <= 0) continue;
        g.economy.inventory.add(k, n);
        list += ' ';
        list += formatNumber(n);
        list += describeItem(k).emoji;
    }
    return list;
}

// Decides whether finishConstruction lays a path to the new door. A non-empty job marks a work
// post.
bool connectsDoor(const Building& b) {
    return b.key == "house" || !b.job.empty() || b.key == "well" || isStorageKind(b.key) ||
           findProducer(b.key) != nullptr;
}

std::string_view narratorWord(std::string_view key) {
    if (key == "townhall") return "townhall";
    // A trading post is left out here and falls through to the empty word, which
    // finishConstruction takes as nothing to narrate.
    if (isStorageKind(key) && key != "trading_post") return "stockpile";
    if (key == "house") return "house";
    if (key == "well") return "well";
    return {};
}

} // namespace

double buildSecsFor(const BuildDef& def, int cells, bool tutorialRunning) {
    // Four cells with no multiplier take 90 + 60 × 4 = 330 builder-seconds, and a multiplier of
    // 1.5 makes that 495. A multiplier of zero or less counts as 1. A town hall of the same size
    // takes 132 while the tutorial runs.
    const double secs = (90.0 + 60.0 * cells) * (def.buildMult > 0 ? def.buildMult : 1.0);
    return def.key == "townhall" && tutorialRunning ? secs * 0.4 : secs;
}

// The caller's plan supplies the place, cells, turns, footprint and job; identity, cost, materials
// and progress are set here, whatever the plan held. The returned reference points into the sites
// vector and is good only until that vector next changes.
Site& startConstruction(Game& g, const BuildDef& def, Site plan) {
    Site s = std::move(plan);
    s.id = g.buildings.nextSiteId++;
    s.key = std::string(def.key);
    s.level = def.level;
    s.cost = def.cost;
    s.refund = std::floor(def.cost / 2.0);
    s.need.clear();
    for (const MatAmount& m : matCost(def))
        if (m.n > 0) s.need.set(m.key, m.n);
    s.delivered.clear();
    s.buildSecs = buildSecsFor(def, static_cast<int>(s.cells.size()), !g.tutorialDone);
    s.progress = 0;
    // A kind that costs no materials skips the hauling phase and can be built at once.
    s.state = s.need.size() > 0 ? SiteState::Await : SiteState::Building;
    s.priority = 2;
    // The label is made after the state and the needs are set, because its text is read from both.
    s.label = siteLabelText(s);
    // The cells and the id are used here, before the site is moved into the vector and the local
    // copy is emptied.
    claimCells(g, s.cells, {OwnerKind::Site, s.id});
    g.clearGrassCells(s.cells);
    g.layFoundation(s.cells, s.baseY);
    g.buildings.sites.push_back(std::move(s));
    g.toast(std::string(def.emoji) + " " + std::string(def.name) +
            " — blueprint laid. Settlers will haul " + costStr(def) + " and build it.");
    if (def.key == "townhall") g.outbox.narrator("hall_laid");
    g.outbox.sound("click");
    g.autosave("blueprint");
    return g.buildings.sites.back();
}

bool siteMaterialsDone(const Site& s) {
    return !neededMat(s).has_value();
}

// Gives the first material still short, in the order the need list is walked, so builders work on
// one shortage at a time. No result means everything has arrived, which is also the answer for a
// site that needs nothing.
std::optional<std::string> neededMat(const Site& s) {
    for (const auto& [k, n] : s.need)
        if (s.delivered.get(k) < n) return k;
    return std::nullopt;
}

double siteMatFrac(const Site& s) {
    double need = 0, have = 0;
    for (const auto& [k, n] : s.need) {
        need += n;
        // Surplus of one material can't make up for another. With 10 wood and 5 stone needed, 10
        // wood and no stone give 10/15, about 0.67.
        have += std::min(n, s.delivered.get(k));
    }
    return need > 0 ? have / need : 1.0;
}

bool neededMatSourceable(const Game& g, const Site& s) {
    const auto m = neededMat(s);
    // Asks only about the first material still short: a site can be held up by it even when a
    // later one is in stock. At least one whole unit must be there.
    return m && economy::stockOf(g, *m) >= 1;
}

int siteBuilders(const Game& g, int siteId) {
    int n = 0;
    // Counted from the settlers on every call, so there is no separate tally to keep in step when
    // a builder leaves.
    for (const Settler& w : g.settlers.workers)
        if (w.buildSite == siteId) ++n;
    return n;
}

Site* findSite(Game& g, int siteId) {
    for (Site& s : g.buildings.sites)
        if (s.id == siteId) return &s;
    return nullptr;
}

bool canPitchIn(const Settler& s) {
    // These floors match the ones at which updateBuilder drops the duty, so a settler recruited
    // here isn't let go at once for hunger, thirst or tiredness. Exactly at the floor is still
    // enough.
    return s.hunger >= NEED_FLOOR && s.thirst >= NEED_FLOOR && s.energy >= NEED_FLOOR &&
           s.state == Activity::Idle && !s.child && s.role != "Guard" && s.role != "Cook" &&
           s.role != "Pumper" && s.buildSite == 0 &&
           (s.pinnedRole.empty() || s.pinnedRole == "Builder");
}

bool assignToNearbyBuild(Game& g, Settler& s, double radius) {
    // In a small town the caller's radius is replaced, not widened, so the argument has no effect
    // there.
    if (g.settlers.workers.size() < SMALL_TOWN) radius = JOIN_RADIUS_SMALL_TOWN;
    if (s.child || s.buildSite != 0 || !s.carrying.empty() || s.role == "Guard" ||
        s.role == "Cook" || s.role == "Pumper" ||
        (!s.pinnedRole.empty() && s.pinnedRole != "Builder"))
        return false;
    const Site* best = nullptr;
    double bestD = radius;
    for (const Site& site : g.buildings.sites) {
        if (site.state == SiteState::Dismantling || siteBuilders(g, site.id) >= MAX_BUILDERS)
            continue;
        // A site whose next material is out of stock is passed over, since a builder sent there
        // would find nothing to fetch and lose the duty.
        if (site.state == SiteState::Await && !neededMatSourceable(g, site)) continue;
        const double d = std::hypot(site.x - s.x, site.z - s.z);
        // Only a strictly shorter distance wins: a site exactly at the radius is out of reach, and
        // of two equally near the earlier one is kept. Priority plays no part here, unlike in
        // tickConstruction.
        if (d < bestD) {
            bestD = d;
            best = &site;
        }
    }
    if (best == nullptr) return false;
    settlers::takeDuty(g, s, Duty::Builder, best->id);
    return true;
}

void tickConstruction(Game& g, double dt) {
    auto& sites = g.buildings.sites;
    g.buildings.siteAlertT -= dt;
    // Recruiting, the highest priority first (equal priorities keep their order).
    std::vector<int>& order = g.buildings.siteOrder;
    // The sort is done on indexes, so the sites themselves stay in placement order. The indexes
    // hold because no site is erased until the recruiting loop is over.
    order.resize(sites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sites[a].priority > sites[b].priority; });
    for (const int i : order) {
        const Site& site = sites[static_cast<std::size_t>(i)];
        if (site.state == SiteState::Dismantling || siteBuilders(g, site.id) >= MAX_BUILDERS)
            continue;
        if (site.state == SiteState::Await && !neededMatSourceable(g, site)) {
            const auto m = neededMat(site);
            // One timer serves all sites, so a single alert silences the others until it runs out.
            // As sites are visited by priority, the most urgent one waiting is normally the one
            // named.
            if (g.buildings.siteAlertT <= 0 && m) {
                g.alert("⏳ A blueprint is waiting for " + itemLabel(*m) +
                            " — gather or craft some and your settlers will build it.",
                        "warn");
                g.buildings.siteAlertT = WAITING_ALERT_SECS;
            }
            continue;
        }
        Settler* pick = nullptr;
        for (Settler& w : g.settlers.workers) {
            if (!canPitchIn(w)) continue;
            // The first free settler without a post ends the search. One with a post is only
            // remembered, and is taken if nobody better turns up.
            if (w.post == 0) { // settlers without a post first
                pick = &w;
                break;
            }
            if (pick == nullptr) pick = &w;
        }
        if (pick != nullptr) settlers::takeDuty(g, *pick, Duty::Builder, site.id);
    }
    // Labels, finished sites and old dismantling ones.
    std::vector<int>& finished = g.buildings.sitesDone;
    std::vector<int>& gone = g.buildings.sitesGone;
    // Ids are collected first and acted on after the loop, because finishing or removing a site
    // erases from the vector being walked.
    finished.clear();
    gone.clear();
    for (Site& site : sites) {
        updateSiteTimer(site, dt);
        if (site.state == SiteState::Building && site.progress >= 1) {
            finished.push_back(site.id);
        } else if (site.state == SiteState::Dismantling) {
            // Progress runs backwards here. A site of 150 build seconds goes from 1 to 0 in 0.4 ×
            // 150 = 60 seconds, with no builder needed.
            site.progress -= dt / (DISMANTLE_SECS * std::max(1.0, site.buildSecs));
            if (site.progress <= 0) gone.push_back(site.id);
        }
    }
    for (const int id : finished) finishConstruction(g, id);
    for (const int id : gone) removeSite(g, id);
}

void enterBuilder(Game& g, Settler& s, int siteId) {
    const Site* site = findSite(g, siteId);
    s.buildSite = siteId;
    // A site that can't be found also gives the Build phase; updateBuilder then finds no site and
    // ends the duty.
    s.buildPhase =
        site != nullptr && site->state == SiteState::Await ? BuildPhase::Fetch : BuildPhase::Build;
    s.state = Activity::Building;
}

void exitBuilder(Game& g, Settler& s) {
    settlers::setDownLoad(g, s); // the materials in its hands go back to the loose stock
    s.action.clear();
    s.buildSite = 0;
    s.buildPhase = BuildPhase::None;
    s.state = Activity::Idle;
}

void workOnSite(Game& g, Site& s, double dt, int builders) {
    // Written as a negated test so that a NaN time step is turned away too.
    if (!(dt > 0) || builders <= 0) return;
    const double pace = g.weather.raining ? RAIN_BUILD_FACTOR : 1.0;
    // One builder on a 330-second site adds 1/330 per second in dry weather. Progress stops at
    // exactly 1, the value tickConstruction checks for.
    s.progress = std::min(1.0, s.progress + dt * builders * pace / std::max(1.0, s.buildSecs));
}

double deliverToSite(Game& g, Site& s, const std::string& material, double qty) {
    if (!(qty > 0)) return 0;
    // With 10 needed and 8 delivered, a load of 5 records 2 and the other 3 go to the loose stock.
    // Several builders may carry for the same shortage, so such leftovers are normal.
    const double shortBy = std::max(0.0, s.need.get(material) - s.delivered.get(material));
    const double recorded = std::min(qty, shortBy);
    if (recorded > 0) s.delivered.add(material, recorded);
    if (qty > recorded) g.economy.inventory.add(material, qty - recorded); // not wanted here
    g.outbox.burst("dust", s.x, s.z);
    // This is the step that opens the site for building. The check on the state keeps a late load
    // from changing a site that has already moved on.
    if (s.state == SiteState::Await && siteMaterialsDone(s)) s.state = SiteState::Building;
    return recorded;
}

void updateBuilder(Game& g, Settler& s, double dt) {
    // The site is looked up on every call, since it may have been finished or cancelled since the
    // last one.
    Site* site = findSite(g, s.buildSite);
    if (site == nullptr || site->state == SiteState::Dismantling || s.hunger < NEED_FLOOR ||
        s.thirst < NEED_FLOOR || s.energy < NEED_FLOOR) {
        settlers::endDuty(g, s);
        return;
    }
    if (site->state == SiteState::Await) {
        // Only a builder already delivering keeps its phase; any other phase is turned back to
        // fetching while materials are short.
        if (s.buildPhase != BuildPhase::Deliver) s.buildPhase = BuildPhase::Fetch;
        if (s.buildPhase == BuildPhase::Fetch) {
            // Asked again on each tick of the walk, so the target can change when another
            // builder's delivery fills the need first.
            const auto m = neededMat(*site);
            if (!m) {
                site->state = SiteState::Building;
                s.buildPhase = BuildPhase::Build;
                return;
            }
            const double stock = economy::stockOf(g, *m);
            if (stock < 1) {
                settlers::endDuty(g, s);
                return;
            }
            // The walk goes to the door of the nearest storage with the material, or to the
            // village's idle spot when no storage has it, as with loose goods.
            std::array<double, 2> at = settlers::villageIdleSpot(g);
            if (const int i = nearestStorageWith(g, *m, s.x, s.z); i >= 0) {
                const Storage& st = g.storage.storages[static_cast<std::size_t>(i)];
                if (const Building* b = buildingById(g, st.buildingId))
                    at = doorApproach(b->cells, b->doorRot);
            }
            if (!settlers::navTo(g, s, at[0], at[1], s.speed, dt)) return;
            const double shortBy = site->need.get(*m) - site->delivered.get(*m);
            // The load is the least of one trip, the shortage and the whole units in stock, but
            // never under 1. A shortage of 0.5 still fetches 1, and deliverToSite sends the spare
            // half to the loose stock. Loads already on the way aren't subtracted.
            const double q = std::max(1.0, std::min({CARRY_PER_TRIP, shortBy, std::floor(stock)}));
            settlers::takeLoad(g, s, *m, economy::takeStock(g, *m, q));
            s.buildPhase = BuildPhase::Deliver;
            return;
        }
        // Deliver.
        if (!settlers::navWithin(g, s, site->x, site->z, s.speed * DELIVER_SPEED, dt,
                                 WORK_DISTANCE))
            return;
        deliverToSite(g, *site, s.carrying, s.carryQty);
        // deliverToSite has accounted for the whole load, so the hands are simply emptied. Setting
        // the load down as well would count it twice.
        s.carrying.clear();
        s.carryQty = 0;
        // Read after the delivery, which may just have moved the site to Building.
        s.buildPhase = site->state == SiteState::Building ? BuildPhase::Build : BuildPhase::Fetch;
        return;
    }
    // Building.
    s.buildPhase = BuildPhase::Build;
    if (std::hypot(site->x - s.x, site->z - s.z) <= WORK_DISTANCE) {
        // The x difference comes first, so an angle of 0 faces +z: a site straight along +x gives
        // a quarter turn.
        s.facing = std::atan2(site->x - s.x, site->z - s.z);
        s.action = std::string(settlers::activityPose(g, s, Activity::Building));
        // Each builder adds its own share as one worker, so three at the site build three times as
        // fast, while one still walking adds nothing.
        workOnSite(g, *site, dt, 1);
    } else {
        s.action.clear();
        settlers::navWithin(g, s, site->x, site->z, s.speed, dt, WORK_DISTANCE);
    }
}

namespace {

void releaseBuildersOf(Game& g, int siteId) {
    for (Settler& w : g.settlers.workers)
        if (w.buildSite == siteId) settlers::endDuty(g, w);
}

bool siteSelected(const Game& g, int siteId) {
    return g.selected && g.selected->kind == SelectionKind::Site && g.selected->id == siteId;
}

} // namespace

// Returns the new building's id, or 0 when nothing was raised; building ids start at 1, so 0 is
// free for that.
int finishConstruction(Game& g, int siteId) {
    auto& sites = g.buildings.sites;
    const auto it =
        std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.id == siteId; });
    if (it == sites.end()) return 0;
    // Builders are released while the site still exists, before it is erased.
    releaseBuildersOf(g, siteId);
    const BuildDef* def = defOf(*it);
    if (def == nullptr) {
        // The kind is gone: nothing to raise, so the hauled materials come back.
        refundUnbuildable(g, it->key, it->delivered);
        if (siteSelected(g, siteId)) g.clearSelection();
        releaseCells(g, it->cells, {OwnerKind::Site, it->id});
        sites.erase(it);
        return 0;
    }
    Building b;
    // Copies the part that sites and buildings share. The id and cost are then replaced, because
    // buildings have their own id counter, and the door turn and job are copied by hand as they
    // lie outside the shared part.
    static_cast<Placed&>(b) = *it;
    b.id = g.buildings.nextBuildingId++;
    b.cost = def->cost;
    b.doorRot = it->doorRot;
    b.job = it->job;
    // The site gives up the cells before the building claims them, so the ownership map ends with
    // the building as owner.
    releaseCells(g, it->cells, {OwnerKind::Site, it->id});
    sites.erase(it);
    claimCells(g, b.cells, {OwnerKind::Building, b.id});
    // Copies taken before the record is moved into the vector, so that afterBuild gets values that
    // don't depend on where the record lives.
    const double x = b.x, z = b.z;
    const std::vector<Cell> cells = b.cells;
    const int id = b.id;
    g.buildings.finished.push_back(std::move(b));
    const Building& done = g.buildings.finished.back();
    // A player watching the site goes on to the new building instead of losing the selection.
    if (siteSelected(g, siteId)) g.selected = Selection{SelectionKind::Building, id};
    // LATER(power): a finished power building gets its power record from a row of its own.
    if (const BuildingKind* kind = buildingKindOf(done.key); kind && kind->finished)
        kind->finished(g, done);
    if (const std::string_view word = narratorWord(def->key); !word.empty())
        g.outbox.narrator(word);
    afterBuild(g, *def, id, x, z, cells);
    if (!cells.empty())
        if (Building* first = buildingAt(g, cells.front()); first && connectsDoor(*first))
            connectDoorToPath(g, *first);
    return id;
}

// Pays nothing back. cancelSite returns the delivered goods before calling this, and an unknown id
// is ignored.
void removeSite(Game& g, int siteId) {
    auto& sites = g.buildings.sites;
    const auto it =
        std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.id == siteId; });
    if (it == sites.end()) return;
    if (siteSelected(g, siteId)) g.clearSelection();
    releaseBuildersOf(g, siteId);
    releaseCells(g, it->cells, {OwnerKind::Site, it->id});
    sites.erase(it);
}

std::optional<std::string> cancelSite(Game& g, int siteId) {
    Site* s = findSite(g, siteId);
    if (s == nullptr) return std::nullopt;
    // The refund, the name and the position are all read before removeSite, after which the
    // pointer to the site is no longer valid.
    const std::string list = refundDelivered(g, s->delivered);
    const BuildDef* def = defOf(*s);
    const std::string name = def ? std::string(def->name) : "building";
    g.outbox.burst("dust", s->x, s->z);
    removeSite(g, siteId);
    g.outbox.sound("coin");
    std::string message = "🧹 Cancelled the " + name + " (" +
                          (list.empty() ? std::string("no materials hauled yet") : list.substr(1)) +
                          ")";
    g.toast(message);
    g.autosave("demolish");
    return message;
}

void refundUnbuildable(Game& g, const std::string& key, const ItemCounts& delivered) {
    const std::string list = refundDelivered(g, delivered);
    g.alert("🧹 A " + key + " blueprint can no longer be built — its site was cleared" +
                (list.empty() ? std::string() : " (" + list.substr(1) + ")"),
            "warn");
}

bool setSitePriority(Game& g, int siteId, int delta) {
    Site* s = findSite(g, siteId);
    if (s == nullptr) return false;
    // At the end of the range the value stays put, yet the call still returns true: false means
    // only that the site is gone.
    s->priority = std::clamp(s->priority + delta, 1, 3);
    g.outbox.sound("click");
    g.autosave("priority");
    return true;
}

double scaffoldHeight(const Site& s) {
    // A 2 by 3 site at level 1 gives 1.2 + 1.05 + 0.25 = 2.5, and a 4 by 4 one at level 2 would
    // reach 3.1 and is held at 3.0. Level 0 counts as 1.
    return std::clamp(1.2 + 0.35 * std::max(s.fw, s.fd) + 0.25 * std::max(1, s.level), 1.3, 3.0);
}

std::string siteLabelText(const Site& s) {
    if (s.state == SiteState::Await) {
        const auto m = neededMat(s);
        return m ? "⏳ needs " + itemLabel(*m) : "⏳ waiting…";
    }
    std::string text = "🔨 " + std::to_string(static_cast<int>(std::lround(s.progress * 100))) + "%";
    // A site with almost no measured progress shows the percentage alone, which also keeps the
    // division away from zero. At progress 0.4 and a rate of 0.005 per second, 0.6 / 0.005 leaves
    // 120 seconds, shown as 2m 00s.
    if (s.rateEma > 0.00001) {
        const long secs = std::lround((1 - s.progress) / s.rateEma);
        if (secs >= 60) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " · %ldm %02lds", secs / 60, secs % 60);
            text += buf;
        } else {
            text += " · " + std::to_string(secs) + "s";
        }
    }
    return text;
}

void updateSiteTimer(Site& s, double dt) {
    s.timerT += dt;
    if (s.timerT < SITE_LABEL_SECS) return;
    s.timerT = 0;
    // Progress that fell, as on a dismantling site, counts as a rate of zero and not a negative
    // one.
    const double rate = std::max(0.0, s.progress - s.lastProgress) / SITE_LABEL_SECS;
    // Each new sample weighs 30%, so the time left doesn't jump when a builder comes or goes. From
    // a standstill, a steady rate of 0.01 reads 0.003 after one sample and 0.0051 after two.
    s.rateEma = 0.7 * s.rateEma + 0.3 * rate;
    s.lastProgress = s.progress;
    s.label = siteLabelText(s);
}

std::string_view siteStateName(SiteState s) {
    switch (s) {
    case SiteState::Building:
        return "building";
    case SiteState::Dismantling:
        return "dismantling";
    case SiteState::Await:
        break;
    }
    return "await";
}

std::string siteStatusText(const Game& g, const Site& s) {
    switch (s.state) {
    case SiteState::Await:
        // Uses the same test as recruiting, so the panel reports missing materials exactly when
        // tickConstruction would send nobody for lack of them.
        return neededMatSourceable(g, s) ? "📦 Hauling materials" : "⛔ Missing materials";
    case SiteState::Building:
        return "🔨 Building";
    case SiteState::Dismantling:
        break;
    }
    return "🧹 Dismantling";
}

} // namespace bramble::buildings
