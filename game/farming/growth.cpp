// Crop growth every frame, ripeness and the HUD ripe count, care grades and the harvest
// shared by settlers and the player.
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/farming/plots.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {
constexpr double RAIN_GROWTH = 1.5;
constexpr double THIRSTY_GROWTH = 0.4;
constexpr double CARE_MIN_SECS = 0.5;
} // namespace

double Game::growthMult() const {
    return economy.grants.growthMult;
}

double Game::drainReduction() const {
    return economy.grants.drainReduction;
}

void Game::growCrops(double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const double r = weather.raining ? RAIN_GROWTH : 1.0;
    const double mult = growthMult();
    for (Plot& p : farm.plots) {
        if (p.stage < 0 || p.ready || !p.planted()) continue;
        const CropDef* c = findCrop(p.cropType);
        if (c == nullptr) continue;
        double m = 1;
        if (!c->tree) {
            if (weather.raining)
                p.moisture = std::min(100.0, p.moisture + RAIN_MOISTURE_GAIN * dt);
            else
                p.moisture = std::max(0.0, p.moisture - MOISTURE_DRAIN_PER_SEC * dt);
            p.thirsty = p.moisture < DRY_MOISTURE;
            m = p.moisture < PARCHED_MOISTURE ? 0
                                              : (p.moisture < DRY_MOISTURE ? THIRSTY_GROWTH : 1);
            p.careAll += dt;
            if (p.moisture >= DRY_MOISTURE) p.careGood += dt;
        }
        p.growth = std::min(1.0, p.growth + dt * mult * r * m / c->growSecs);
        // Sixty steps of 1/60 do not add up to exactly 1 in binary: a crop that has had its
        // full time is ripe, not a rounding error short of it.
        if (p.growth >= 1 - 1e-9) p.growth = 1;
        const int n = c->stageCount;
        p.stage = std::min(n - 1, static_cast<int>(std::floor(p.growth * n)));
        if (p.growth >= 1) {
            p.ready = true;
            p.thirsty = false; // a ripe crop waits for the harvest, not for water
            outbox.burst("ripe", p.x, p.z);
            if (farm.ripeChimeCooldown <= 0) {
                outbox.sound("ripe");
                farm.ripeChimeCooldown = RIPE_CHIME_GAP;
            }
        }
    }
    farm.ripeChimeCooldown -= dt;
}

void Game::updateRipeCount() {
    int n = 0;
    for (const Plot& p : farm.plots) n += p.ready ? 1 : 0;
    if (n == farm.ripeCount) return;
    if (n > farm.ripeCount) ++farm.ripePops;
    farm.ripeCount = n;
    farm.ripeText = n > 0 ? "🌾 " + std::to_string(n) + " ready" : std::string();
}

CareGrade Game::cropQuality(const Plot& p) const {
    const double share = p.careAll > CARE_MIN_SECS ? p.careGood / p.careAll : 1.0;
    return careGradeFor(share);
}

HarvestOutcome Game::resolveHarvest(Plot& p) {
    HarvestOutcome out;
    const CropDef* c = findCrop(p.cropType);
    const bool tree = c != nullptr && c->tree;
    out.goods = tree ? "wood" : p.cropType;
    if (tree) {
        out.yield = c->woodYield > 0 ? c->woodYield : 4;
    } else {
        const CareGrade g = cropQuality(p);
        out.grade = g;
        out.yield = std::max(1.0, roundHalfUp((HARVEST_BASE_YIELD + g.bonus) * fertilityMult(p)));
        const double drain = c ? c->drain : 0;
        applyFertility(p, -drain * (1 - std::min(0.9, drainReduction())));
    }
    p.cropType.clear();
    p.stage = -1;
    resetCropProgress(p);
    farm.cropsHarvested += 1;
    events.push(SimEventKind::CropHarvested, 0, out.goods, farm.cropsHarvested);
    farm.harvestedGoods.add(out.goods, out.yield);
    if (!tree) economy.inventory.add("seeds", SEEDS_PER_HARVEST);
    outbox.sound("harvest");
    outbox.burst(tree ? "harvestTree" : "harvestCrop", p.x, p.z);
    updateRipeCount();
    return out;
}

bool Game::manualHarvest(int cx, int cz) {
    Plot* p = findPlot(cx, cz);
    if (p == nullptr || !p->ready || !p->planted()) return false;
    const std::string cropKey = p->cropType;
    const double px = p->x, py = p->baseY + 2.4, pz = p->z;
    const HarvestOutcome h = resolveHarvest(*p);
    // No storage building exists on the farm yet, so the whole yield is what did not fit.
    if (isSellable(h.goods)) {
        // What does not sell (a fraction, a lot worth less than a coin) stays in the loose stock.
        const double sold = economy::sellOverflow(*this, h.goods, h.yield, px, pz);
        economy.inventory.add(h.goods, h.yield - sold);
    } else {
        // Wood with nowhere to go stays in the loose stock rather than being lost.
        economy.inventory.add(h.goods, h.yield);
        floatText(px, py, pz, joinText({"+", formatNumber(h.yield), "🪵"}));
    }
    if (h.grade && h.grade->bonus > 0) {
        const ItemDescription d = describeItem(cropKey);
        floatText(px, py, pz,
                  std::string(h.grade->emoji) + " " + std::string(h.grade->name) + "! +" +
                      formatNumber(h.yield) + " " + d.emoji);
    }
    autosave("harvest");
    return true;
}

} // namespace bramble
