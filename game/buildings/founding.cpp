// The founding camp, the wagon barrel and the early reminders.
#include "game/buildings/founding.hpp"

#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::buildings {

namespace {

// A quarter of the barrel, so 20 drinks' worth gives a mark of 5.
constexpr double LOW_BARREL = BARREL_CAPACITY / 4;
constexpr double STONE_TEACH_GAP = 80;
constexpr double STONE_HINT_SECS = 32;
constexpr double LOW_STONE = 12;

bool hasKind(const Game& g, std::string_view key) {
    // Finished buildings alone count here, not sites under construction.
    return std::any_of(g.buildings.finished.begin(), g.buildings.finished.end(),
                       [&](const Building& b) { return b.key == key; });
}

bool hasPost(const Game& g) {
    return std::any_of(g.buildings.finished.begin(), g.buildings.finished.end(),
                       [](const Building& b) { return !b.job.empty(); });
}

bool wellExists(const Game& g) {
    return !g.water.wells.empty();
}

// A well settlers can drink at: one holding water, or any while the towers hold some.
bool wellWithWater(const Game& g) {
    // Without a well the answer is no, even when the towers hold water, since there is nowhere to
    // draw it.
    if (g.water.wells.empty()) return false;
    return g.totalReservoirWater() > 0 || std::any_of(g.water.wells.begin(), g.water.wells.end(),
                                                      [](const Well& w) { return w.water > 0; });
}

} // namespace

bool placeFoundingCamp(Game& g) {
    // Any of these signs of an existing settlement stops the set-up, so a second call changes
    // nothing and cannot hand out the purse and materials again.
    if (g.buildings.founding || !g.buildings.townHalls.empty() || !g.storage.storages.empty() ||
        hasKind(g, "house") || hasPost(g))
        return false;
    FoundingCamp camp;
    g.buildings.founding = camp;
    const Cell wagon{worldToCell(camp.x), worldToCell(camp.z)};
    g.clearGrassCells(std::span<const Cell>(&wagon, 1));
    for (const auto& [x, z] : {std::array<double, 2>{-2.2, 8}, std::array<double, 2>{2.4, 7.6}}) {
        settlers::FarmhandOptions o;
        o.posX = x;
        o.posZ = z;
        o.silent = true;
        settlers::addFarmhand(g, 0, o);
    }
    // The purse is set, not added to, so whatever coins were there before are replaced. The
    // materials below are added to the inventory.
    g.economy.coins = FOUNDING_COINS;
    g.economy.inventory.add("wood", 12);
    g.economy.inventory.add("stone", 4);
    // Lying on the ground are 8 wood and 4 stone more, which with the 12 and 4 above makes 20 wood
    // and 8 stone.
    spawnGroundItem(g, "wood", 4, -3.4, 4.4);
    spawnGroundItem(g, "wood", 4, -2.3, 3.3);
    spawnGroundItem(g, "stone", 4, 3.1, 4.1);
    return true;
}

std::optional<std::array<double, 2>> foundingDrinkSource(const Game& g) {
    const auto& camp = g.buildings.founding;
    // A dry well does not retire the barrel: settlers keep drinking here until some well can serve
    // them. The gauge differs, as it goes away once a well stands at all.
    if (!camp || camp->barrelWater <= 0 || wellWithWater(g)) return std::nullopt;
    return std::array<double, 2>{camp->x - 1.15, camp->z + 0.95};
}

bool drinkFromBarrel(Game& g) {
    auto& camp = g.buildings.founding;
    if (!camp || camp->barrelWater <= 0) return false;
    const double before = camp->barrelWater;
    camp->barrelWater = std::max(0.0, before - 1);
    // The warning fires on the drink that crosses the mark. Going from 6 to 5 passes both tests;
    // the next, from 5 to 4, fails the first, so it is not repeated.
    if (before > LOW_BARREL && camp->barrelWater <= LOW_BARREL && !wellExists(g))
        g.alert("💧 The wagon barrel is running low — build a 💧 Well before it runs dry!", "warn");
    return true;
}

bool foundingGaugeVisible(const Game& g) {
    return g.buildings.founding && g.buildings.founding->barrelWater > 0 && !wellExists(g);
}

void maybeNudgeFounding(Game& g, double dt) {
    auto& b = g.buildings;
    // The gates come before the countdown, so the timer stands still until the farm is active and
    // the tutorial done. A town hall already under construction holds it as well.
    if (b.foundingNudgeShown || !b.townHalls.empty() || !g.farmActive || !g.tutorialDone) return;
    if (std::any_of(b.sites.begin(), b.sites.end(),
                    [](const Site& s) { return s.key == "townhall"; }))
        return;
    b.foundingNudgeTimer -= dt;
    if (b.foundingNudgeTimer > 0) return;
    b.foundingNudgeShown = true;
    g.toast(
        "🏛️ Found your settlement! Open 🔨 Build → Civic → Town Hall and raise it — "
        "it "
        "homes "
        "your Rank, Goals + Population.");
}

int nearestStoneNode(const Game& g) {
    double ox = 0, oz = 0;
    // The origin stays the reference point when there is no hall or its building is not found.
    if (!g.buildings.townHalls.empty())
        if (const Building* h = buildingById(g, g.buildings.townHalls.front().buildingId)) {
            ox = h->x;
            oz = h->z;
        }
    int best = 0;
    double bestD = 0;
    for (const ResourceNode& n : g.world.nodes) {
        if ((n.kind != "stone" && n.kind != "quarry") || n.amount <= 0) continue;
        const double d = std::hypot(n.x - ox, n.z - oz);
        // Id 0 means nothing found yet, so the first usable node is taken whatever its distance.
        // Node ids must therefore not be 0. On equal distances the earlier node stays.
        if (best == 0 || d < bestD) {
            best = n.id;
            bestD = d;
        }
    }
    return best;
}

void maybeTeachStone(Game& g, double dt) {
    auto& b = g.buildings;
    // This timer runs even while the conditions below fail, and may go below zero. If it ran out
    // while stone stood at 15, the reminder comes as soon as stone drops under 12, then waits
    // another 80. It is shown twice at most.
    b.stoneTeachTimer -= dt;
    if (b.stoneTeachShown >= 2 || b.stoneTeachTimer > 0 || !g.farmActive || b.townHalls.empty())
        return;
    if (g.economy.inventory.get("stone") >= LOW_STONE || hasKind(g, "miningcamp")) return;
    b.stoneTeachTimer = STONE_TEACH_GAP;
    ++b.stoneTeachShown;
    g.toast("🪨 Low on stone? Rocky outcrops + quarries dot the land. Place a ⛏️ Mining Camp "
            "(🔨 "
            "Build → Camps) beside one — with a path leading home — and your miners quarry stone "
            "for you.");
    // With no stone left on the map the id is 0, and the toast goes out without a hint marker.
    if (const int id = nearestStoneNode(g))
        for (const ResourceNode& n : g.world.nodes)
            if (n.id == id) {
                b.hintAnchor = std::array<double, 2>{n.x, n.z};
                b.hintAnchorT = STONE_HINT_SECS;
            }
}

GroundItem& spawnGroundItem(Game& g, std::string_view item, double qty, double x, double z) {
    GroundItem gi;
    // Ids come from a running counter and are not handed out again here, so a removed item's id
    // does not come to mean another one. Use the id to name the item later.
    gi.id = g.buildings.nextGroundItemId++;
    gi.item = std::string(item);
    gi.qty = qty;
    gi.x = x;
    gi.z = z;
    g.buildings.groundItems.push_back(std::move(gi));
    return g.buildings.groundItems.back();
}

void removeGroundItem(Game& g, int id) {
    // An id that is no longer in the list is ignored.
    std::erase_if(g.buildings.groundItems, [&](const GroundItem& gi) { return gi.id == id; });
}

} // namespace bramble::buildings
