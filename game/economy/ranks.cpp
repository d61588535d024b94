// Renown, the rank ladder's climb, the rank display and milestones.
#include "game/economy/ranks.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/research.hpp"
#include "game/base/format.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/economy/research.hpp"
#include "game/economy/stock.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::economy {

namespace {

// Turns workshop output into reputation and reputation into ranks, and builds the texts that show
// the progress. tickGoals() paces the work: renownStep() pays reputation first, then checkRankUp()
// latches needs and promotes, so reputation earned in a tick counts in that same tick. Promotion
// reads the latched needs, while the display functions read the current stock and settlers. Ranks
// are indices into the ladder, from 0 to the value returned here.
int lastRank() {
    return static_cast<int>(rankLadder().size()) - 1;
}

// Clamped, so an index outside the ladder yields its first or last rank and never reads out of
// bounds.
const RankDef& rank(int idx) {
    return rankLadder()[static_cast<std::size_t>(std::clamp(idx, 0, lastRank()))];
}

// Rounds down so that a count just short of its target never looks complete: 169.8 of 170 shows as
// 169.
std::string whole(double v) {
    return formatNumber(std::floor(v));
}

void announceRank(Game& g, int idx) {
    const std::string name(rank(idx).name);
    g.toast("🎉 Rank up → " + name + "!");
    g.outbox.analytics("rank_up", {{"rank", name},
                                   {"rank_index", static_cast<double>(idx)},
                                   {"day", static_cast<double>(g.clock.dayNum)}});
    g.outbox.sound("fanfare");
    g.outbox.sound("sparkleChime");
    buildings::ringBells(g, 1.6);
    g.outbox.burst("confetti", 0, 0);
    g.outbox.burst("confetti", 0, 0);
    for (const std::string_view key : cropOrder())
        if (const CropDef* c = findCrop(key); c && c->unlockRank == idx)
            g.toast(joinText({"🌱 New crop unlocked: ", c->emoji, " ", c->name, "!"}));
    std::string builds;
    int count = 0;
    // Builds are joined into a single toast, which takes one place in the short message queue
    // however many unlock.
    for (const BuildDef& d : buildDefs())
        if (d.unlockRank == idx) {
            if (count++ > 0) builds += " · ";
            builds += joinText({d.emoji, " ", d.name});
        }
    if (count > 0)
        g.toast((count == 1 ? "🔨 New build unlocked: " : "🔨 New builds unlocked: ") + builds);
}

} // namespace

void renownStep(Game& g) {
    EconomyState& e = g.economy;
    // One call stands for one goal tick, so the cooldown drops by the tick length: 24 seconds last
    // 30 calls.
    if (e.prodRepToastTimer > 0) e.prodRepToastTimer -= GOAL_TICK_SECS;
    if (e.prodSinceRep < RENOWN_UNITS) return;
    const double batches = std::floor(e.prodSinceRep / RENOWN_UNITS);
    // All full batches are used up even when the daily cap cuts the grant, so output above the cap
    // is not banked. With 47 units, 3 batches are taken and 2 units remain; at 10 already earned
    // today the grant is min(6, 12 - 10) = 2.
    e.prodSinceRep -= batches * RENOWN_UNITS;
    const double grant =
        std::max(0.0, std::min(batches * RENOWN_PER_BATCH, RENOWN_DAILY_CAP - e.prodRepToday));
    if (grant <= 0) return;
    e.prodRepToday += grant;
    e.rep += grant;
    // The cap is tested first, so no random number is drawn once the day's points are used up.
    if (e.rpFromProdToday < RENOWN_RP_DAILY_CAP && g.rng.random() < 0.5) {
        e.rpFromProdToday += 1;
        addRp(g, 1);
    }
    if (e.prodRepToastTimer <= 0) {
        e.prodRepToastTimer = RENOWN_TOAST_SECS;
        g.toast("🏭 Your workshops earn the town renown — +⭐" + formatNumber(grant));
    }
}

void tickGoals(Game& g, double dt) {
    if (g.buildings.townHalls.empty()) return;
    g.economy.goalTickT -= dt;
    if (g.economy.goalTickT > 0) return;
    // Adding keeps the overshoot, so the pace stays even: -0.2 becomes 0.6. If the timer is still
    // not positive after a long frame, it restarts in full and the missed ticks are dropped.
    g.economy.goalTickT += GOAL_TICK_SECS;
    if (g.economy.goalTickT <= 0) g.economy.goalTickT = GOAL_TICK_SECS;
    // LATER(town-goals): the goals are paid first, and accolades announced after the rank check.
    renownStep(g);
    checkRankUp(g);
}

int popCap(const Game& g) {
    return std::min(buildings::houseSlots(g), rank(g.economy.rankIdx).popCap);
}

bool rankNeedMet(const Game& g, int idx) {
    const RankDef& r = rank(idx);
    // A rank that asks for nothing is met at once, whatever the settlement holds.
    if (r.needPop <= 0 && r.needGoods.empty() && r.needResearch.empty()) return true;
    return static_cast<int>(g.settlers.workers.size()) >= r.needPop &&
           isResearched(g, r.needResearch) &&
           (r.needGoods.empty() || stockOf(g, r.needGoods) >= r.needGoodsCount);
}

void latchRankReq(Game& g) {
    // Looks at every rank above the current one, not just the next, so goods held early still
    // count after they are spent.
    for (int i = g.economy.rankIdx + 1; i <= lastRank(); ++i)
        if (!g.economy.rankReqMet.contains(i) && rankNeedMet(g, i)) g.economy.rankReqMet.insert(i);
}

void checkRankUp(Game& g) {
    latchRankReq(g);
    EconomyState& e = g.economy;
    // Ranks are climbed one at a time: a latched rank 3 does not help while rank 2 is unlatched.
    // Latching once before the loop is enough, as it covered all the higher ranks.
    while (e.rankIdx < lastRank() && e.rep >= rank(e.rankIdx + 1).rep &&
           e.rankReqMet.contains(e.rankIdx + 1)) {
        e.rankIdx += 1;
        announceRank(g, e.rankIdx);
        g.events.push(SimEventKind::RankUp, 0, {}, e.rankIdx);
    }
}

RankDisplay rankDisplay(const Game& g) {
    const int idx = std::clamp(g.economy.rankIdx, 0, lastRank());
    RankDisplay d;
    d.name = joinText({"🏅 ", rank(idx).name});
    // Must return before the next rank is read: rank() would clamp to this same rank and the
    // progress below would divide by zero.
    if (idx >= lastRank()) {
        d.rep = "⭐ " + whole(g.economy.rep) + " · MAX";
        d.progress = 1;
        return d;
    }
    const double from = rank(idx).rep, to = rank(idx + 1).rep;
    d.rep = "⭐ " + whole(g.economy.rep) + "/" + whole(to);
    // Progress is measured between the two thresholds, not from zero: with 80 and 170, a
    // reputation of 125 gives 45 / 90 = 0.5.
    d.progress = std::clamp((g.economy.rep - from) / (to - from), 0.0, 1.0);
    return d;
}

std::vector<RankNeed> rankNeeds(const Game& g) {
    const int idx = g.economy.rankIdx;
    if (idx >= lastRank()) return {};
    const RankDef& next = rank(idx + 1);
    std::vector<RankNeed> needs;
    needs.push_back({"⭐ " + whole(g.economy.rep) + "/" + whole(next.rep) + " reputation",
                     g.economy.rep >= next.rep});
    const double settlers = static_cast<double>(g.settlers.workers.size());
    needs.push_back({"👥 " + whole(settlers) + "/" + std::to_string(next.needPop) + " settlers",
                     settlers >= next.needPop});
    if (!next.needGoods.empty()) {
        const double have = stockOf(g, next.needGoods);
        const ItemDescription d = describeItem(next.needGoods);
        needs.push_back(
            {d.emoji + " " + whole(have) + "/" + whole(next.needGoodsCount) + " " + d.name,
             have >= next.needGoodsCount});
    }
    if (!next.needResearch.empty()) {
        const ResearchDef* r = findResearch(next.needResearch);
        // Falls back to the raw key when the catalogue has no such entry, so the line still names
        // something.
        needs.push_back({"🔬 Research: " + std::string(r != nullptr ? r->name : next.needResearch),
                         isResearched(g, next.needResearch)});
    }
    return needs;
}

std::vector<std::string> rankNeedTooltip(const Game& g) {
    if (g.economy.rankIdx >= lastRank())
        return {"Highest rank reached — the whole valley knows your name."};
    std::vector<std::string> lines;
    lines.push_back(joinText({"Next rank: ", rank(g.economy.rankIdx + 1).name}));
    for (const RankNeed& n : rankNeeds(g)) lines.push_back((n.met ? "✓ " : "✗ ") + n.text);
    return lines;
}

void checkMilestone(Game& g, double count, std::span<const int> list, std::string_view label) {
    const auto hit = std::find(list.begin(), list.end(), static_cast<int>(count));
    // The cast drops fractions, so 10.5 would match 10; the floor test rejects it. Only an exact
    // hit counts: going from 9 to 11 does not raise 10.
    if (hit == list.end() || count != std::floor(count)) return;
    if (count == 1)
        g.toast(label == "crops harvested"
                    ? "🌾 Your first harvest! Haul crops to Storage, or cook them into hearty meals."
                    : joinText({"🎉 Your first ", label, "!"}));
    else
        g.toast(joinText({"🎉 ", formatNumber(count), " ", label, "!"}));
    g.outbox.sound("fanfare");
}

} // namespace bramble::economy
