// The needs pass: drift, happiness and its target, comfort, starvation, thirst, warnings and
// the loss of a settler.
#include "game/settlers/needs.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/base/catalog/items.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::settlers {

namespace {

// Runs one step of every settler's needs through tickNeeds. It first refreshes comfort and charm
// when their timers run out, because happinessTarget reads those stored values instead of working
// them out again. It then walks the workers once, moving hunger, thirst, energy and happiness and
// counting starvation time. Settlers whose grace has run out are only noted by id during that walk
// and are removed after it, before the player warnings are considered. The timers, the charm tier
// and the list of the lost live in the shared NeedsState.
constexpr const char* STARVE_REASON =
    "succumbed to hunger. Keep meals stocked — grow Wheat + staff a Cookhouse.";

std::string nameOr(const Settler& s) {
    return s.name.empty() ? std::string("A settler") : s.name;
}

// A whole-number bonus that fades from `most` at distance 0 to nothing at `reach`.
double fading(double most, double d, double reach) {
    // With most 10 and reach 16, a distance of 4 gives 7.5, rounded to 8. Rounding also makes the
    // bonus vanish slightly before the reach: at 15.5 it is 0.31, so 0. An infinite distance fails
    // the test and gives 0.
    return d < reach ? std::round(most * (1 - d / reach)) : 0;
}

// Infinity when no plot grows the crop, which fading turns into no bonus, so callers need no
// separate check.
double nearestPlotOf(const Game& g, std::string_view crop, double x, double z) {
    double best = std::numeric_limits<double>::infinity();
    for (const Plot& p : g.farm.plots)
        if (p.cropType == crop) best = std::min(best, std::hypot(p.x - x, p.z - z));
    return best;
}

double nearestTownHall(const Game& g, double x, double z) {
    double best = std::numeric_limits<double>::infinity();
    for (const TownHall& h : g.buildings.townHalls)
        if (const Building* b = buildings::buildingById(g, h.buildingId))
            best = std::min(best, std::hypot(b->x - x, b->z - z));
    return best;
}

bool waterNear(const Game& g, double x, double z, double reach) {
    for (const Well& w : g.water.wells)
        if (std::hypot(w.x - x, w.z - z) < reach) return true;
    // Rain barrels are left out, so a barrel by the house does not count as living by the water.
    for (const Reservoir& r : g.water.reservoirs)
        if (!r.rainBarrel && std::hypot(r.x - x, r.z - z) < reach) return true;
    return false;
}

bool hasMonument(const Game& g) {
    return std::any_of(g.production.producers.begin(), g.production.producers.end(),
                       [](const Producer& p) { return p.kind == "monument"; });
}

// LATER(town-goals): the settlement's honours are the accolade level; none until then.
constexpr double HONOURS_LEVEL = 0;

void tickComfort(Game& g) {
    for (Settler& s : g.settlers.workers) {
        const Comfort c = computeComfort(g, s);
        // The rise is measured against the previous refresh, so a slow climb from 0 to 2 to 4
        // shows nothing while a jump from 0 to 4 may. The random draw stands last and is made only
        // when the other conditions hold.
        if (!s.child && c.value - s.lastComfort >= 3 && c.value >= 4 && s.emoteT <= 0 &&
            g.rng.random() < 0.6)
            showEmote(s, "💚");
        s.comfort = c.value;
        s.lastComfort = c.value;
        s.comfortReason = c.reason;
    }
}

void tickCharm(Game& g) {
    NeedsState& n = g.settlers.needs;
    const int charm = charmScore(g);
    g.economy.charm = charm;
    const int tier = charm >= 40 ? 3 : charm >= 18 ? 2 : charm > 0 ? 1 : 0;
    // charmSeeded keeps the first pass from announcing a tier that was already there. The tier is
    // stored even when nothing is shown, so a drop is silent and climbing back is announced again.
    if (tier > n.charmTier && g.farmActive && n.charmSeeded) {
        static constexpr const char* RISE[] = {
            "", "✨ Your bramblecroft is starting to charm — keep decorating!",
            "✨ Your settlement is looking cozy and cared-for.",
            "✨ Your bramblecroft is a DELIGHT to behold — everyone's spirits lift!"};
        g.toast(RISE[tier]);
    }
    n.charmTier = tier;
    n.charmSeeded = true;
}

} // namespace

Comfort computeComfort(const Game& g, const Settler& s) {
    Comfort out;
    if (s.child || s.traits.empty()) return out;
    const House* home = s.home != 0 ? buildings::findHouse(g, s.home) : nullptr;
    // Places are measured from the home, or from where the settler stands when it has none, so a
    // homeless settler's comfort shifts as it walks.
    const double ax = home ? home->x : s.x, az = home ? home->z : s.z;
    double sum = 0, best = 0;
    for (const std::string& trait : s.traits) {
        double bonus = 0;
        std::string reason;
        if (trait == "greenthumb" && !s.favoriteCrop.empty()) {
            bonus = fading(10, nearestPlotOf(g, s.favoriteCrop, ax, az), 16);
            reason = "loves the " + describeItem(s.favoriteCrop).name + " growing nearby";
        } else if (trait == "homebody" && home != nullptr && (s.post != 0 || s.workplace != 0)) {
            double wx = 0, wz = 0;
            bool found = false;
            // A post that is found wins over the workplace; if neither is found the bonus stays 0.
            // A home 11 from the work gives half of 8, so 4.
            if (const WorkPost* p = s.post != 0 ? findPost(g, s.post) : nullptr) {
                wx = p->x;
                wz = p->z;
                found = true;
            } else if (const Producer* w = buildings::producerById(g, s.workplace)) {
                wx = w->x;
                wz = w->z;
                found = true;
            }
            if (found) bonus = fading(8, std::hypot(wx - home->x, wz - home->z), 22);
            reason = "a short walk to work";
        } else if (trait == "sociable") {
            const Settler* f = s.friendId != 0 ? findSettler(g, s.friendId) : nullptr;
            // Friendship is judged by where both stand now, not by their homes. A housemate counts
            // equally, and having both still gives a single 8.
            bool company = f != nullptr && std::hypot(f->x - s.x, f->z - s.z) < 12;
            if (home != nullptr && home->residents.size() > 1) company = true;
            bonus = company ? 8 : 0;
            reason = "good company close by";
        } else if (trait == "bookish" && !g.buildings.townHalls.empty()) {
            bonus = fading(7, nearestTownHall(g, ax, az), 24);
            reason = "lives near the Town Hall";
        } else if (trait == "angler") {
            bonus = waterNear(g, ax, az, 12) ? 7 : 0;
            reason = "lives by the water";
        }
        if (bonus <= 0) continue;
        sum += bonus;
        // Only the strongest trait supplies the reason, and on a tie the earlier one keeps it.
        // Bonuses of 8, 7 and 7 sum to 22, are capped at 20, and report the reason for the 8.
        if (bonus > best) {
            best = bonus;
            out.reason = std::move(reason);
        }
    }
    out.value = std::min(MAX_COMFORT, sum);
    return out;
}

double happinessTarget(const Game& g, const Settler& s) {
    // Needs of 60, 90 and 60 average 70. Without a home that is 48; charm 36 adds 3 and comfort 10
    // brings it to 61. The charm share stops growing at charm 96.
    double t = (s.hunger + s.thirst + s.energy) / 3;
    if (s.home == 0) t -= HOMELESS_PENALTY;
    if (hasMonument(g)) t += MONUMENT_BONUS;
    t += std::min(MAX_HONOURS_BONUS, HONOURS_LEVEL);
    t += std::min(MAX_CHARM_BONUS, g.economy.charm / CHARM_PER_BONUS);
    t += s.comfort;
    return std::clamp(t, 0.0, 100.0);
}

void tickParched(Game& g, Settler& s) {
    const bool parched = s.thirst < PARCHED_THIRST && s.state != Activity::Sleeping;
    // The text appears only on the step the flag turns on. Sleep clears the flag, so a settler who
    // wakes still thirsty shows it again.
    if (parched && !s.parched) g.floatText(s.x, s.y + 2.2, s.z, "💧 parched");
    s.parched = parched;
}

void tickNeeds(Game& g, double dt) {
    NeedsState& n = g.settlers.needs;
    const DifficultyDef& diff = g.diff();
    const double m = diff.needDecayMult;
    n.comfortTimer -= dt;
    if (n.comfortTimer <= 0) {
        n.comfortTimer = COMFORT_SECS;
        tickComfort(g);
    }
    n.charmTimer -= dt;
    if (n.charmTimer <= 0) {
        n.charmTimer = CHARM_SECS;
        tickCharm(g);
    }
    n.lost.clear();
    for (Settler& s : g.settlers.workers) {
        // Sleepers skip the happiness pull and the starvation check, so their starvation timer
        // stands still until they wake. Energy returns at 7 a second with a home and 2.8 without.
        if (s.state == Activity::Sleeping) {
            const bool home = s.home != 0;
            s.energy =
                std::min(100.0, s.energy + SLEEP_ENERGY * (home ? 1 : SLEEP_OPEN_FACTOR) * dt);
            s.hunger = std::max(0.0, s.hunger - HUNGER_DECAY * SLEEP_NEED_FACTOR * m * dt);
            s.thirst = std::max(0.0, s.thirst - THIRST_DECAY * SLEEP_NEED_FACTOR * m * dt);
            if (home) s.happiness = std::min(100.0, s.happiness + SLEEP_HAPPINESS * dt);
            tickParched(g, s);
            continue;
        }
        const bool working = s.state == Activity::Working || s.state == Activity::Cooking;
        s.hunger = std::max(0.0, s.hunger - HUNGER_DECAY * m * dt);
        s.thirst = std::max(0.0, s.thirst - THIRST_DECAY * m * dt);
        s.energy =
            std::max(0.0, s.energy - (ENERGY_DECAY + (working ? WORK_ENERGY_DECAY : 0)) * dt);
        const double target = happinessTarget(g, s);
        // The share is capped at 1 so a long step lands on the target instead of passing it. From
        // 40 towards 80, a step of 0.1 adds 1.
        s.happiness += (target - s.happiness) * std::min(1.0, HAPPINESS_PULL * dt);
        // This loss works against the pull, so in small steps a parched settler settles about 8.8
        // (2.2 / 0.25) below its target.
        if (s.thirst < PARCHED_THIRST) s.happiness -= PARCHED_LOSS * dt;
        s.happiness = std::clamp(s.happiness, 0.0, 100.0);
        // Starvation: children are fed by their play and a Guard never dies.
        if (s.hunger <= 0 && diff.canStarve && !s.child && s.role != "Guard") {
            s.starveTimer += dt;
            if (s.starveTimer >= diff.starveGraceSec) {
                // Only the id is kept, because removing the settler here would change the list
                // this loop is walking.
                n.lost.push_back(s.id);
            } else if (n.starveWarnTimer <= 0) {
                // One timer serves all settlers, so several starving at once raise one alert per
                // period, for the first reached in the list.
                n.starveWarnTimer = STARVE_WARN_SECS;
                // Rounded up, so 12.3 seconds left reads as 13 and the alert cannot show 0.
                const int left = static_cast<int>(std::ceil(diff.starveGraceSec - s.starveTimer));
                g.alert("🍖 " + nameOr(s) + " is STARVING — get a meal to them now (" +
                            std::to_string(left) + "s left)! Grow 🌾 Wheat → staff a 🍲 Cookhouse.",
                        "error");
            }
        } else if (s.hunger > 0) {
            // Starvation time unwinds three times as fast as it builds: 30 seconds of it take 10
            // seconds with hunger above zero to clear, so a brief meal does not restore the full
            // grace.
            s.starveTimer = std::max(0.0, s.starveTimer - STARVE_UNWIND * dt);
        }
        tickParched(g, s);
    }
    for (const int id : n.lost) loseSettler(g, id, STARVE_REASON);
    tickNeedWarnings(g, dt);
}

void tickNeedWarnings(Game& g, double dt) {
    NeedsState& n = g.settlers.needs;
    n.starveWarnTimer = std::max(0.0, n.starveWarnTimer - dt);
    n.seedWarnTimer -= dt;
    // The timer restarts only when the alert is raised. Once it has run out, the check repeats
    // every step and warns as soon as all the conditions meet.
    if (n.seedWarnTimer <= 0 && g.economy.inventory.get("seeds") < 1) {
        const bool farmPost = std::any_of(g.settlers.posts.begin(), g.settlers.posts.end(),
                                          [](const WorkPost& p) { return p.job == "farm"; });
        const bool emptyPlot = std::any_of(g.farm.plots.begin(), g.farm.plots.end(),
                                           [](const Plot& p) { return !p.planted(); });
        if (farmPost && emptyPlot) {
            const bool ripe = std::any_of(g.farm.plots.begin(), g.farm.plots.end(),
                                          [](const Plot& p) { return p.ready; });
            g.alert(ripe ? "🌱 Out of seeds — harvest a ripe crop to gather more."
                         : "🌱 Out of seeds — your fields are growing; harvest them for more seeds.",
                    "warn");
            n.seedWarnTimer = SEED_WARN_SECS;
        }
    }
    n.needWarnTimer -= dt;
    // Thirst and hunger share this timer, and the thirst alert returns early, so hunger is
    // reported only when no thirst alert was due.
    if (n.needWarnTimer > 0) return;
    if (g.totalReservoirWater() <= 0)
        for (const Settler& s : g.settlers.workers)
            if (s.parched && s.state != Activity::Sleeping) {
                g.alert(g.water.wells.empty()
                            ? "💧 " + nameOr(s) + " is parched — build a Well."
                            : "💧 " + nameOr(s) +
                                  " is parched — your water has run dry. Refill the tower (Pump "
                                  "House + Water Carrier).",
                        "warn");
                n.needWarnTimer = NEED_WARN_SECS;
                return;
            }
    const bool hungry = std::any_of(g.settlers.workers.begin(), g.settlers.workers.end(),
                                    [](const Settler& s) { return s.hunger < HUNGER_WARN; });
    if (hungry && economy::stockOf(g, "meals") <= 0) {
        g.alert(g.production.producers.empty()
                    ? "🍲 A settler is hungry — build a Cookhouse."
                    : "🍽️ No meals — the Cookhouse needs Wheat + a Cook.",
                "warn");
        n.needWarnTimer = NEED_WARN_SECS;
    }
}

void loseSettler(Game& g, int settlerId, std::string_view reason) {
    Settler* s = findSettler(g, settlerId);
    if (s == nullptr) return;
    // The name is copied before removal, since the pointer must not be relied on once removeWorker
    // has run.
    const std::string name = nameOr(*s);
    g.floatText(s->x, s->y + 2.4, s->z, "🕯️ " + name);
    g.alert("🕯️ " + name + " " + std::string(reason), "error");
    g.outbox.sound("click");
    removeWorker(g, settlerId);
}

} // namespace bramble::settlers
