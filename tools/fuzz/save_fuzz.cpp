// libFuzzer target for the save loader: any bytes go through parseSave, and every document
// it accepts through applyFarm into one long-lived game, as a damaged or hand-edited save
// would on a player's machine. Beyond "no crash, no sanitizer report", the loaded farm must be
// within its ranges and must save again as a document that loads.
//
// Generating a map is most of a load's cost, and a changed seed regenerates it; almost every
// mutated document carries its own seed. So most inputs load on the farm's standing map (their
// seed is set to it before applying), and one in SEED_SAMPLE keeps its own: the seed reader
// is still fuzzed, and the rest of the loader gets many times the inputs per second.
//
//   make fuzz                      (builds in build-fuzz with clang and runs for a while)
//   build-fuzz/bin/bramble_save_fuzz CORPUS_DIR tools/fuzz/corpus -dict=tools/fuzz/save.dict
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using bramble::Game;

constexpr std::uint32_t STANDING_SEED = 424242;
constexpr std::uint32_t SEED_SAMPLE = 32;

// FNV-1a: which inputs keep their own seed, stable for an input across runs.
std::uint32_t inputHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A broken promise of the loader: report it as a crash so libFuzzer keeps the input.
void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "save loader invariant broken: %s\n", what);
    std::abort();
}

void checkRanges(const Game& g) {
    require(g.farmActive && g.worldReady, "a loaded farm is active");
    require(g.clock.dayNum >= 1 && g.clock.dayNum <= bramble::SEASON_DAYS, "dayNum in 1..28");
    require(g.clock.seasonIdx >= 0 && g.clock.seasonIdx < bramble::SEASON_COUNT,
            "seasonIdx in 0..3");
    require(std::isfinite(g.clock.gameHour) && g.clock.gameHour >= 0 && g.clock.gameHour < 24,
            "gameHour in [0,24)");
    require(g.settlers.workStart >= 0 && g.settlers.workStart <= 23 && g.settlers.workEnd >= 0 &&
                g.settlers.workEnd <= 23,
            "work hours in 0..23");
    require(std::isfinite(g.economy.coins) && g.economy.coins >= 0,
            "coins finite and not negative");
    require(std::isfinite(g.economy.rep) && g.economy.rep >= 0 && std::isfinite(g.economy.rp) &&
                g.economy.rp >= 0,
            "reputation and research finite");
    require(g.economy.rankIdx >= 0 && g.economy.rankIdx <= 6, "rankIdx in 0..6");
    require(g.playerName.size() <= bramble::PLAYER_NAME_MAX * 4 &&
                g.farmName.size() <= bramble::FARM_NAME_MAX * 4,
            "names within their limits");
    for (const auto& [key, n] : g.economy.inventory)
        require(std::isfinite(n) && n >= 0, "inventory counts finite and not negative");
    for (const bramble::Plot& p : g.farm.plots) {
        require(std::abs(p.cx) <= bramble::THALF && std::abs(p.cz) <= bramble::THALF,
                "plots on the map");
        require(std::isfinite(p.growth) && std::isfinite(p.moisture) && std::isfinite(p.fertility),
                "plot numbers finite");
    }
    for (const bramble::ResourceNode& n : g.world.nodes)
        require(std::isfinite(n.x) && std::isfinite(n.z) && std::isfinite(n.amount) && n.amount > 0,
                "nodes placed with something left");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One game for the whole run, as a player's game loads one save after another: state left
    // behind by an earlier document is part of what is being tested.
    static Game* game = [] {
        auto* g = new Game(1);
        g->freshStart(STANDING_SEED);
        g->newFarmLand();
        return g;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = bramble::parseSave(text);
    if (!doc) return 0;
    if (doc->is_object() && doc->contains("worldSeed") && inputHash(text) % SEED_SAMPLE != 0)
        (*doc)["worldSeed"] = STANDING_SEED;
    if (!bramble::applyFarm(*game, *doc)) return 0;
    checkRanges(*game);
    // What was loaded saves again as a document that loads.
    const std::string again = bramble::saveText(bramble::serializeFarm(*game, 1.7e12));
    const auto reread = bramble::parseSave(again);
    require(reread.has_value() && bramble::isLoadableSave(*reread), "a loaded farm saves again");
    return 0;
}
