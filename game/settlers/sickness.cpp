// Sickness: a roll every 6 s for new illness, contagion and recovery; Healers cure with
// medicine; on the fatal setting a long illness takes the settler.
#include "game/base/catalog/difficulty.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::settlers {

namespace {

// Starts with a verb because it is handed to loseSettler as the reason, to be read after a name.
constexpr const char* ILLNESS_REASON =
    "was lost to illness. Treat the sick sooner — staff a ⚕️ Healer with 💊 Medicine.";

// Each staffed healer cures at most one settler per roll, the first sick one in roster order
// within reach, not the nearest or longest ill.
void healPass(Game& g) {
    for (const Producer& p : g.production.producers) {
        if (p.kind != "healer" || p.cooks.empty()) continue;
        // Stock is shared, so once it runs out no later healer could cure either and the whole
        // pass ends.
        if (economy::stockOf(g, "medicine") < 1) return;
        for (Settler& s : g.settlers.workers)
            if (s.sick && std::hypot(s.x - p.x, s.z - p.z) <= HEALER_REACH) {
                economy::takeStock(g, "medicine", 1);
                cure(g, s, true);
                break;
            }
    }
}

// The order matters: those cured first no longer spread illness in this roll, though they can
// catch it again.
void rollPass(Game& g, double sickness, bool fatal) {
    healPass(g);
    auto& roster = g.settlers.workers;
    if (g.clock.dayNum >= SICK_FREE_DAYS) {
        // At sickness 1 the chance per roll is 0.006, or 0.026 with the reservoirs dry; happiness
        // below 25 lifts that to 0.038.
        const double p0 = 0.006 * sickness + (g.totalReservoirWater() <= 0 ? 0.02 * sickness : 0.0);
        for (Settler& s : roster) {
            if (s.child || s.sick || s.state == Activity::Sleeping) continue;
            const double p = p0 + (s.happiness < 25 ? 0.012 * sickness : 0.0);
            if (g.rng.random() < p) fallIll(g, s);
        }
    }
    // Contagion, in roster order: a settler caught earlier in the pass spreads it too.
    for (std::size_t i = 0; i < roster.size(); ++i) {
        // Every sick neighbour in reach rolls separately, so at sickness 1 two of them infect with
        // a chance of 1 - 0.86 * 0.86, about 0.26.
        if (!roster[i].sick) continue;
        for (Settler& o : roster)
            if (&o != &roster[i] && !o.child && !o.sick &&
                std::hypot(o.x - roster[i].x, o.z - roster[i].z) <= CONTAGION_REACH &&
                g.rng.random() < 0.14 * sickness)
                fallIll(g, o);
    }
    const double recover = fatal ? 0.06 : 0.16;
    for (Settler& s : roster)
        if (s.sick && s.sickTimer > RECOVER_AFTER && g.rng.random() < recover) cure(g, s, false);
}

} // namespace

// Call only for a healthy settler, as both callers here do; a second call would restart the
// illness timer.
void fallIll(Game& g, Settler& s) {
    s.sick = true;
    s.sickTimer = 0;
    g.floatText(s.x, s.y + 2.2, s.z, "🤒 sick");
    NeedsState& n = g.settlers.needs;
    // The timer is shared by the whole village, so an outbreak raises one alert while each settler
    // still gets the floating text.
    if (n.sickWarnTimer <= 0) {
        n.sickWarnTimer = SICK_WARN_SECS;
        g.alert("🤒 " + (s.name.empty() ? std::string("A settler") : s.name) +
                    " fell ill — build a ⚕️ Healer + brew 💊 Medicine to treat the sick.",
                "warn");
    }
}

// byMedicine only picks the text; healPass has already taken the medicine.
void cure(Game& g, Settler& s, bool byMedicine) {
    s.sick = false;
    s.sickTimer = 0;
    g.floatText(s.x, s.y + 2.2, s.z, byMedicine ? "💊 cured" : "✨ recovered");
}

void tickSickness(Game& g, double dt) {
    const DifficultyDef& diff = g.diff();
    if (diff.sickness <= 0) {
        for (Settler& s : g.settlers.workers) {
            s.sick = false;
            s.sickTimer = 0;
        }
        return;
    }
    NeedsState& n = g.settlers.needs;
    n.sickWarnTimer = std::max(0.0, n.sickWarnTimer - dt);
    n.lost.clear();
    for (Settler& s : g.settlers.workers) {
        if (!s.sick) continue;
        s.sickTimer += dt;
        s.happiness = std::max(0.0, s.happiness - SICK_HAPPINESS_LOSS * dt);
        if (diff.sicknessFatal && s.sickTimer > FATAL_AFTER && s.role != "Guard")
            n.lost.push_back(s.id);
    }
    // Ids are gathered first because removing a record inside the loop above would invalidate its
    // iteration.
    for (const int id : n.lost) loseSettler(g, id, ILLNESS_REASON);
    n.sickRollTimer -= dt;
    if (n.sickRollTimer > 0) return;
    // Set afresh, not added to, so a long frame still makes just one roll.
    n.sickRollTimer = SICK_ROLL_SECS;
    rollPass(g, diff.sickness, diff.sicknessFatal);
}

} // namespace bramble::settlers
