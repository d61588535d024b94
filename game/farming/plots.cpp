// Plots: where one can go, placing one (the Plant click and drag), seed packs, sowing, soil
// fertility and the season rest, and restoring a plot from outside numbers.
#include "game/farming/plots.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/farming/plot_actions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace bramble {

namespace {

// Keeps the farm's plots from tilling to clearing. checkPlot judges a cell without changing
// anything, placePlot pays and lays the plot, sowPlot turns a seed into a crop, and the fertility
// methods wear and rest the soil. A plot lives in three places that must change together: the
// record in `farm.plots`, its cell in `farm.plotCells` and its cell in `world.occupiedCells`.
// Loading takes the same road through addPlotAt, then sanitizePlot brings the outside numbers into
// range.
constexpr double PLOT_GROUND_MARGIN = 0.4; // above RIVER_Y: not in the river bed

constexpr std::array<CareGrade, 4> CARE_GRADES = {{
    {"Premium", "🌟", 3},
    {"Great", "✨", 2},
    {"Good", "⭐", 1},
    {"Normal", "", 0},
}};
// Entry i is the least share for CARE_GRADES[i], so the order must stay falling and the list one
// shorter than the grades; the last grade catches the rest. A share of 0.80 misses 0.93 but
// reaches 0.78, which gives Great and a bonus of 2.
constexpr std::array<double, 3> CARE_THRESHOLDS = {0.93, 0.78, 0.55};

constexpr std::array<SoilState, 4> SOIL_STATES = {{
    {"🟤 Rich", 0x54391E},
    {"🟫 Healthy", 0x6E4A2A},
    {"🟡 Tired", 0x8A6A45},
    {"⚪ Exhausted", 0xA08D70},
}};

// A number from outside: the value when it is a finite number, else nothing.
std::optional<double> finite(std::optional<double> v) {
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

} // namespace

const CareGrade& careGradeFor(double share) {
    for (std::size_t i = 0; i < CARE_THRESHOLDS.size(); ++i)
        if (share >= CARE_THRESHOLDS[i]) return CARE_GRADES[i];
    return CARE_GRADES.back();
}

// Each bound belongs to the better state: 80 is Healthy, 79.9 is Tired. A NaN fails all three
// tests and ends as Exhausted.
const SoilState& soilStateFor(double fertility) {
    if (fertility >= 110) return SOIL_STATES[0];
    if (fertility >= 80) return SOIL_STATES[1];
    if (fertility >= 50) return SOIL_STATES[2];
    return SOIL_STATES[3];
}

const Plot* Game::findPlot(int cx, int cz) const {
    // The cell mask answers for bare ground at once, so the list is walked only when a plot holds
    // the cell.
    if (!farm.plotCells.contains(cx, cz)) return nullptr;
    for (const Plot& p : farm.plots)
        if (p.cx == cx && p.cz == cz) return &p;
    return nullptr;
}

Plot* Game::findPlot(int cx, int cz) {
    // `as_const` picks the const overload; without it this method would call itself forever.
    // Casting const away is allowed because the Game here is not const.
    return const_cast<Plot*>(std::as_const(*this).findPlot(cx, cz));
}

// A cell must be free in all three masks, high enough above the river, and strictly inside the
// circle of radius BUILD_R around the map's origin. Coins and crop are checkPlot's concern.
bool Game::canPlant(int cx, int cz) const {
    if (world.occupiedCells.contains(cx, cz) || world.pathCells.contains(cx, cz) ||
        farm.plotCells.contains(cx, cz))
        return false;
    const double x = cx * TILE, z = cz * TILE;
    return heightAt(x, z) >= RIVER_Y + PLOT_GROUND_MARGIN && std::hypot(x, z) < BUILD_R;
}

bool Game::cropUnlocked(std::string_view key) const {
    const CropDef* c = findCrop(key);
    return c != nullptr && economy.rankIdx >= c->unlockRank;
}

// Marks only `farm.plotCells`; the caller still has to take the cell in `world.occupiedCells` and
// clear the grass, as placePlot and restorePlot do. The returned reference points into the vector,
// so adding or removing a plot can leave it dangling. An unknown crop key makes an undedicated
// plot.
Plot& Game::addPlotAt(int cx, int cz, std::string_view assigned) {
    Plot p;
    p.cx = cx;
    p.cz = cz;
    p.x = cx * TILE;
    p.z = cz * TILE;
    p.baseY = heightAt(p.x, p.z);
    p.assigned = findCrop(assigned) ? std::string(assigned) : std::string();
    farm.plots.push_back(std::move(p));
    farm.plotCells.insert(cx, cz);
    outbox.narrator("plot");
    return farm.plots.back();
}

namespace farming {

namespace {

// "plot" or nothing: an undedicated plot, the farm post picks its crop.
bool autoPlot(std::string_view cropKey) {
    return cropKey.empty() || cropKey == "plot";
}

} // namespace

// The first failure wins, so a locked crop is reported even over a blocked cell. Undedicated plots
// skip both crop tests. Exactly PLOT_COIN_COST coins is enough.
PlotRefusal checkPlot(const Game& g, int cx, int cz, std::string_view cropKey) {
    if (!autoPlot(cropKey)) {
        if (findCrop(cropKey) == nullptr) return PlotRefusal::UnknownCrop;
        if (!g.cropUnlocked(cropKey)) return PlotRefusal::Locked;
    }
    if (!g.canPlant(cx, cz)) return PlotRefusal::Blocked;
    if (g.economy.coins < PLOT_COIN_COST) return PlotRefusal::NoCoins;
    return PlotRefusal::None;
}

std::string plotRefusalText(const Game&, PlotRefusal why, std::string_view cropKey) {
    switch (why) {
    case PlotRefusal::None:
    case PlotRefusal::UnknownCrop:
        return {};
    case PlotRefusal::Locked: {
        // `c` is used without a null test: Locked comes from checkPlot only after the crop was
        // found, so pass the same key to both.
        const CropDef* c = findCrop(cropKey);
        return "🔒 " + std::string(c->name) + " unlocks at " + std::string(rankName(c->unlockRank));
    }
    case PlotRefusal::Blocked:
        return "🚫 Can’t place a plot there.";
    case PlotRefusal::NoCoins:
        // The price is written out in the text and has to change together with PLOT_COIN_COST.
        return "Need 🪙5 coins to till a plot.";
    }
    return {};
}

} // namespace farming

bool Game::placePlot(int cx, int cz, std::string_view cropKey, bool dragging) {
    using farming::PlotRefusal;
    const PlotRefusal why = farming::checkPlot(*this, cx, cz, cropKey);
    if (why != PlotRefusal::None) {
        // A drag lays a row of plots and passes over the cells that fail, silently.
        if (!dragging && why != PlotRefusal::UnknownCrop)
            alert(farming::plotRefusalText(*this, why, cropKey),
                  why == PlotRefusal::Blocked ? "warn" : "error");
        return false;
    }
    // The result can be ignored because checkPlot has just seen enough coins, and nothing was
    // spent in between.
    economy::spendCoins(*this, PLOT_COIN_COST);
    const Plot& p = addPlotAt(cx, cz, farming::autoPlot(cropKey) ? std::string_view() : cropKey);
    world.occupiedCells.insert(cx, cz);
    const Cell cell{cx, cz};
    clearGrassCells({&cell, 1});
    outbox.sound("plant");
    outbox.burst("soil", p.x, p.z);
    // A drag places many cells in a row, so it does not save after each one.
    if (!dragging) autosave("plot");
    return true;
}

bool Game::removePlot(int cx, int cz) {
    auto it = std::find_if(farm.plots.begin(), farm.plots.end(),
                           [&](const Plot& p) { return p.cx == cx && p.cz == cz; });
    if (it == farm.plots.end()) return false;
    // The burst needs the plot's position, so it comes before the erase. Erasing shifts the later
    // plots down, which spoils pointers to them.
    outbox.burst("soil", it->x, it->z);
    farm.plots.erase(it);
    farm.plotCells.erase(cx, cz);
    world.occupiedCells.erase(cx, cz);
    toast("🧹 Cleared plot");
    // The cleared plot may have been ripe, so the HUD count is taken again.
    updateRipeCount();
    return true;
}

bool Game::buySeeds() {
    if (!economy::spendCoins(*this, SEED_PACK_COST)) {
        alert("Seed packs cost 🪙10 — sell surplus at a 📦 Storage to earn coins.", "error");
        return false;
    }
    economy.inventory.add("seeds", SEED_PACK_SIZE);
    alert("🌱 Bought 5 seeds for 🪙10.", "good");
    autosave("seeds");
    return true;
}

bool Game::sowPlot(Plot& p, std::string_view postCrop) {
    if (p.planted()) return false;
    if (economy.inventory.get("seeds") < 1) return false;
    // The plot's own crop comes first, then the post's if the catalogue knows it, then the first
    // crop in the catalogue's order.
    std::string_view crop = p.assigned;
    if (crop.empty() && findCrop(postCrop)) crop = postCrop;
    if (crop.empty()) crop = cropOrder().front();
    p.cropType = std::string(crop);
    p.stage = 0;
    resetCropProgress(p);
    economy.inventory.set("seeds", std::max(0.0, economy.inventory.get("seeds") - 1));
    outbox.sound("plant");
    outbox.burst("soil", p.x, p.z);
    outbox.narrator("plant");
    return true;
}

double Game::fertilityOf(const Plot& p) const {
    return std::isfinite(p.fertility) ? p.fertility : 100;
}

// Soil at 100 gives 1. The limits hold at both ends: fertility 30 still gives 0.5, and
// FERTILITY_MAX of 140 gives 1.4.
double Game::fertilityMult(const Plot& p) const {
    return std::clamp(fertilityOf(p) / 100, 0.5, 1.4);
}

void Game::applyFertility(Plot& p, double delta, double cap) {
    if (!std::isfinite(delta)) return;
    p.fertility = std::clamp(fertilityOf(p) + delta, 0.0, cap);
}

void Game::seasonSoilRest() {
    for (Plot& p : farm.plots) {
        // Planted soil does not rest. Soil at or above the cap is skipped because applyFertility
        // would pull it down: 130 would fall to 120. Below it, 115 gains 10 and stops at 120.
        if (p.planted() || fertilityOf(p) >= REST_FERTILITY_CAP) continue;
        applyFertility(p, REST_FERTILITY_GAIN, REST_FERTILITY_CAP);
    }
}

void Game::sanitizePlot(Plot& p) {
    p.moisture = std::isfinite(p.moisture) ? std::clamp(p.moisture, 0.0, 100.0) : 100;
    p.fertility = std::isfinite(p.fertility) ? std::clamp(p.fertility, 0.0, FERTILITY_MAX) : 100;
    p.growth = std::isfinite(p.growth) ? std::clamp(p.growth, 0.0, 1.0) : 0;
    p.careAll = std::isfinite(p.careAll) ? std::max(0.0, p.careAll) : 0;
    // careGood is part of careAll, so careAll must be cleaned first to serve as its upper limit.
    p.careGood = std::isfinite(p.careGood) ? std::clamp(p.careGood, 0.0, p.careAll) : 0;
    if (!p.assigned.empty() && findCrop(p.assigned) == nullptr) p.assigned.clear();
    const CropDef* c = findCrop(p.cropType);
    if (c == nullptr || p.stage < 0) {
        // Unknown crop or no stage: an empty plot.
        p.cropType.clear();
        p.stage = -1;
        p.growth = 0;
        p.ready = false;
        p.careAll = 0;
        p.careGood = 0;
    } else {
        p.stage = std::min(p.stage, c->stageCount - 1);
        if (p.ready) p.growth = 1;
    }
    // Worked out from the other fields, so it must come after they are settled. Trees and ripe
    // crops never show thirst.
    p.thirsty = p.planted() && !p.ready && c != nullptr && !c->tree && p.moisture < DRY_MOISTURE;
}

Plot& Game::restorePlot(const PlotState& s, bool recount) {
    Plot& p = addPlotAt(s.cx, s.cz, s.assigned);
    world.occupiedCells.insert(s.cx, s.cz);
    const Cell cell{s.cx, s.cz};
    clearGrassCells({&cell, 1});
    p.cropType = s.cropType;
    const auto stage = finite(s.stage);
    // Clamped before the cast, since casting a double too large for an int is undefined. A stage
    // of 2.7 becomes 2; sanitizePlot then lowers it to the crop's last stage if needed.
    p.stage = stage ? static_cast<int>(std::clamp(std::floor(*stage), -1.0, 8.0)) : -1;
    p.growth = finite(s.growth).value_or(0);
    p.ready = s.ready;
    p.moisture = finite(s.moisture).value_or(100);
    p.fertility = finite(s.fertility).value_or(100);
    p.careAll = finite(s.careAll).value_or(0);
    p.careGood = finite(s.careGood).value_or(0);
    sanitizePlot(p);
    // A caller restoring many plots can pass false and count once at the end.
    if (recount) updateRipeCount();
    return p;
}

} // namespace bramble
