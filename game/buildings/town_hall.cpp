// Town halls: records, radius, animation and panel.
#include "game/buildings/town_hall.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::buildings {

namespace {

// Keeps a hall record beside each town hall building, linked by building id, and derives its
// radius, motion and panel rows from the game's state. Placing makes a record once, the frame tick
// animates all of them, and removal drops the record by building id. Radius and panel both read
// the rank index clamped to the ladder, so they agree on the rank.
constexpr double RING_EASE = 1.6;
// Heights at which a loaded hall is taken to float and is set down.
constexpr double FLOAT_MIN = 0.06, FLOAT_MAX = 8;

// Counts only the finished buildings whose key is listed here or has a producer; a new kind stays
// out of the panel's number until it is added.
int buildingCount(const Game& g) {
    int n = 0;
    for (const Building& b : g.buildings.finished)
        if (b.key == "post" || b.key == "lumbercamp" || b.key == "miningcamp" ||
            b.key == "pumphouse" || b.key == "house" || isStorageKind(b.key) ||
            findProducer(b.key) != nullptr || b.key == "well" || b.key == "reservoir" ||
            b.key == "rain_barrel" || b.key == "townhall")
            ++n;
    return n;
}

} // namespace

// The clamp keeps an out-of-range rank index on the ladder. Index 0 gives 22 and index 2 gives 22
// + 5 * 2 = 32.
double townHallRadius(const Game& g) {
    return 22 + 5 * std::clamp(g.economy.rankIdx, 0, static_cast<int>(rankLadder().size()) - 1);
}

TownHall* townHallOf(Game& g, int buildingId) {
    for (TownHall& h : g.buildings.townHalls)
        if (h.buildingId == buildingId) return &h;
    return nullptr;
}

const TownHall* townHallOf(const Game& g, int buildingId) {
    for (const TownHall& h : g.buildings.townHalls)
        if (h.buildingId == buildingId) return &h;
    return nullptr;
}

TownHall* placeTownHall(Game& g, int buildingId, bool silent) {
    if (buildingById(g, buildingId) == nullptr) return nullptr;
    // A second call for the same building returns the existing record with no new toast, so a
    // building never gets two from here.
    if (TownHall* h = townHallOf(g, buildingId)) return h;
    TownHall h;
    h.buildingId = buildingId;
    // Starts at the full radius, so the easing in tickTownHall has nothing to close until the rank
    // changes.
    h.ringScale = townHallRadius(g);
    g.buildings.townHalls.push_back(h);
    if (!silent) {
        g.toast(
            g.buildings.townHalls.size() == 1
                ? "🏛️ Town Hall raised — your settlement is founded! You can build anywhere "
                  "inside its golden ring."
                : "🏛️ New district founded! A fresh Town Hall extends where you can build.");
        g.outbox.sound("sparkleChime");
    }
    return &g.buildings.townHalls.back();
}

void removeTownHall(Game& g, int buildingId) {
    std::erase_if(g.buildings.townHalls,
                  [&](const TownHall& h) { return h.buildingId == buildingId; });
}

void tickTownHall(Game& g, double dt) {
    const double t = g.timeAcc;
    const double radius = townHallRadius(g);
    for (TownHall& h : g.buildings.townHalls) {
        h.flagYaw = 0.15 + 0.4 * std::sin(2.2 * t);
        h.flagRoll = 0.05 * std::sin(3.3 * t);
        h.bellSwing = std::max(0.0, h.bellSwing - dt);
        // The remaining seconds drive both the swing and its fade: over the last second the
        // amplitude shrinks with them, so the bell comes to rest without a jump.
        h.bellAngle =
            h.bellSwing > 0 ? 0.45 * std::sin(24 * h.bellSwing) * std::min(1.0, h.bellSwing) : 0;
        // Closes a share of the gap per step: from 22 towards 27 with dt 0.1 the share is 0.16,
        // giving 22.8. The cap at 1 stops a long frame from overshooting.
        h.ringScale += (radius - h.ringScale) * std::min(1.0, RING_EASE * dt);
    }
}

void ringBells(Game& g, double seconds) {
    for (TownHall& h : g.buildings.townHalls) h.bellSwing = seconds;
}

void settleTownHalls(Game& g) {
    for (const TownHall& h : g.buildings.townHalls)
        for (Building& b : g.buildings.finished)
            if (b.id == h.buildingId) {
                // Only a lift from 0.06 to 8 is corrected; a hall sunk into the ground or higher
                // up keeps its height.
                const double lift = b.baseY - g.heightAt(b.x, b.z);
                if (lift >= FLOAT_MIN && lift <= FLOAT_MAX) b.baseY = g.heightAt(b.x, b.z);
            }
}

void townHallRows(const Game& g, PanelDocument& doc) {
    doc.title = "🏛️ Town Hall";
    const auto ladder = rankLadder();
    const int idx = std::clamp(g.economy.rankIdx, 0, static_cast<int>(ladder.size()) - 1);
    doc.field("Rank", "🏅 " + std::string(rankName(idx)));
    const double rep = std::floor(g.economy.rep);
    // The last rank has no next entry to read, so it shows a full bar instead.
    if (idx + 1 < static_cast<int>(ladder.size())) {
        const double next = ladder[static_cast<std::size_t>(idx + 1)].rep;
        doc.bar("Prosperity ⭐ " + formatNumber(rep) + "/" + formatNumber(next), rep, next,
                0xE8B64A);
        doc.field("Next rank", std::string(rankName(idx + 1)));
    } else {
        doc.bar("Prosperity ⭐ " + formatNumber(rep) + " · MAX", 1, 1, 0xE8B64A);
    }
    const auto snap = settlers::workforceSnapshot(g);
    doc.field("Population",
              "👥 " + std::to_string(snap.settlers) +
                  (snap.beds > 0 ? " / " + std::to_string(snap.beds) + " beds" : std::string()));
    double happy = 0;
    for (const Settler& s : g.settlers.workers) happy += s.happiness;
    const double mean = g.settlers.workers.empty() ? 0 : happy / double(g.settlers.workers.size());
    doc.field("Happiness", "😊 " + std::to_string(std::lround(mean)) + "%");
    doc.field("Build range", "🌍 The whole map — build anywhere");
    doc.field("Districts", "🏛️ " + std::to_string(g.buildings.townHalls.size()));
    doc.field("Buildings", "🏚️ " + std::to_string(buildingCount(g)));
    // LATER(town-goals): the goals list closes the panel.
}

} // namespace bramble::buildings
