// libFuzzer target for loading a save: bytes that parseSave accepts as a loadable document go
// through applyFarm, as a damaged or hand-edited save would on a player's machine. Beyond
// "no crash, no sanitizer report", the loaded farm must be within its ranges and must save
// again as a document that loads. (The reader alone, and large documents, are fuzzed much
// faster by bramble_save_parse_fuzz.)
//
// Generating a map costs far more than loading a farm onto it, so the target generates a few
// maps once, at start, and never again: a document whose seed names one of them loads onto it
// with its seed untouched, any other seed is replaced by one of theirs. Every load starts from
// the same state: the map's game as it stood after its new farm was laid, put back after each
// document (block edits undone the way the loader undoes them). Text that is not a loadable
// document returns before touching a game, so it costs only its parsing.
//
// BRAMBLE_FUZZ_RECHECK=1 in the environment loads every document a second time, after loading
// the previous one, and requires the same saved farm: the check that each load starts clean.
//
//   make fuzz                      (builds in build-fuzz with clang and runs for a while)
//   build-fuzz/bin/bramble_save_fuzz CORPUS_DIR tools/fuzz/corpus -dict=tools/fuzz/save.dict
#include "fuzz_require.hpp"

#include "game/base/json_depth.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/world/terrain.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bramble::Game;
using bramble::SaveDocument;
using bramble::fuzz::require;

// The maps of the committed seed corpus, so those documents load onto their own map.
constexpr std::array<std::uint32_t, 3> MAP_SEEDS = {12345, 777, 2024};
constexpr double SAVED_AT_MS = 1.7e12;

// Everything of a game that a load reads or writes, except the map's blocks (the loader puts
// those back itself) and its generated levels (fixed by the seed). A member added to `Game` or
// `WorldState` belongs here too; one missed that changes what a load saves fails
// BRAMBLE_FUZZ_RECHECK=1.
// clang-format off
#define BRAMBLE_GAME_FIELDS(X)                                                                     \
    X(clock) X(weather) X(farm) X(settlers) X(buildings) X(storage) X(water) X(housing)            \
    X(production) X(economy) X(timeScale) X(paused) X(timeAcc) X(farmActive) X(worldReady)         \
    X(launcherShowing) X(saveSlot) X(playerName) X(farmName) X(gameMode) X(difficulty)             \
    X(tutorialDone) X(pendingAutosave) X(frontEnd) X(switches) X(mode) X(selected)                 \
    X(selectionPulses) X(escMenuOpen) X(escMenuWasPaused) X(bookOpen) X(plantGhost) X(gatherHover) \
    X(plantPanelPage) X(buildPanelCategory) X(openBuildPanel) X(lastRealStep) X(lastGameStep)      \
    X(lastFlushMs) X(lighting) X(clockText) X(weatherFx) X(seasonLook) X(frameMeter) X(effectsOn)  \
    X(showFps) X(buildGridVisible) X(toastShowing) X(toastTimer) X(toastQueue) X(floaters)         \
    X(outbox) X(events) X(rng)
#define BRAMBLE_WORLD_FIELDS(X)                                                                    \
    X(worldSeed) X(seedSX) X(seedSZ) X(terraLevelOverride) X(streamingWorld) X(riverMesh)          \
    X(riverTime) X(oreHints) X(nodes) X(nextNodeId) X(nodeRespawns) X(removedDecor)                \
    X(frontierSeeded) X(trees) X(rocks) X(grass) X(grassReach) X(forest) X(forestGaps)             \
    X(occupiedCells) X(pathCells) X(critters)
#define BRAMBLE_DECLARE_GAME(f) decltype(Game::f) f;
#define BRAMBLE_DECLARE_WORLD(f) decltype(bramble::WorldState::f) world_##f;
#define BRAMBLE_TAKE_GAME(f) f = g.f;
#define BRAMBLE_TAKE_WORLD(f) world_##f = g.world.f;
#define BRAMBLE_PUT_GAME(f) g.f = f;
#define BRAMBLE_PUT_WORLD(f) g.world.f = world_##f;
// clang-format on

struct CleanState {
    BRAMBLE_GAME_FIELDS(BRAMBLE_DECLARE_GAME)
    BRAMBLE_WORLD_FIELDS(BRAMBLE_DECLARE_WORLD)

    void take(const Game& g) {
        BRAMBLE_GAME_FIELDS(BRAMBLE_TAKE_GAME)
        BRAMBLE_WORLD_FIELDS(BRAMBLE_TAKE_WORLD)
    }

    void restore(Game& g) const {
        BRAMBLE_GAME_FIELDS(BRAMBLE_PUT_GAME)
        BRAMBLE_WORLD_FIELDS(BRAMBLE_PUT_WORLD)
        // The previous document's block edits go, as they do when a save loads on its own map.
        if (g.world.voxel.editCount() > 0)
            g.world.voxel.applyEdits(std::vector<bramble::BlockEdit>{});
    }
};

#undef BRAMBLE_GAME_FIELDS
#undef BRAMBLE_WORLD_FIELDS
#undef BRAMBLE_DECLARE_GAME
#undef BRAMBLE_DECLARE_WORLD
#undef BRAMBLE_TAKE_GAME
#undef BRAMBLE_TAKE_WORLD
#undef BRAMBLE_PUT_GAME
#undef BRAMBLE_PUT_WORLD

struct StandingMap {
    std::unique_ptr<Game> game;
    std::unique_ptr<CleanState> clean;
};

StandingMap buildMap(std::uint32_t seed) {
    auto g = std::make_unique<Game>(1);
    g->freshStart(seed);
    g->newFarmLand();
    auto clean = std::make_unique<CleanState>();
    clean->take(*g);
    return {std::move(g), std::move(clean)};
}

std::array<StandingMap, MAP_SEEDS.size()>& standingMaps() {
    static auto maps = [] {
        std::array<StandingMap, MAP_SEEDS.size()> m;
        for (std::size_t i = 0; i < MAP_SEEDS.size(); ++i) m[i] = buildMap(MAP_SEEDS[i]);
        return m;
    }();
    return maps;
}

// The map a document loads onto: the one its seed names (read as the loader reads it), else
// one chosen by the seed, which then replaces the document's.
StandingMap& mapFor(SaveDocument& doc) {
    auto& maps = standingMaps();
    const auto it = doc.find("worldSeed");
    const bool numeric = it != doc.end() && it->is_number() && std::isfinite(it->get<double>());
    const std::uint32_t seed = numeric ? bramble::wrapSeed(std::floor(it->get<double>())) : 0;
    for (StandingMap& m : maps)
        if (m.game->world.worldSeed == seed) return m;
    StandingMap& chosen = maps[seed % maps.size()];
    doc["worldSeed"] = chosen.game->world.worldSeed;
    return chosen;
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

// A document loaded onto its map, which is put back to its clean state when the load goes out
// of scope: every input leaves the map as it found it.
class Load {
  public:
    Load(StandingMap& map, const SaveDocument& doc)
        : map_(map), loaded_(bramble::applyFarm(*map.game, doc)) {}
    ~Load() { map_.clean->restore(*map_.game); }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    bool loaded() const { return loaded_; }
    const Game& game() const { return *map_.game; }

  private:
    StandingMap& map_;
    bool loaded_;
};

// What was loaded saves again as a document that loads: text the reader accepts (within the
// size cap and the nesting limit, valid JSON), holding the collections every save has and a
// finite dayNum (a non-finite number is written as null). Checked without building the
// document again from its text, which would cost as much as the load itself; that accepted
// text reads back as itself is bramble_save_parse_fuzz's check.
void requireReadable(const nlohmann::ordered_json& saved, const std::string& text) {
    require(text.size() <= bramble::MAX_SAVE_BYTES, "a loaded farm saves within the size cap");
    require(bramble::jsonNestingWithin(text, bramble::MAX_SAVE_DEPTH),
            "a loaded farm saves within the nesting limit");
    require(nlohmann::json::accept(text), "a loaded farm saves as valid JSON");
    require(saved.is_object(), "a loaded farm saves as an object");
    for (const char* key : {"storages", "posts", "plots"}) {
        const auto it = saved.find(key);
        require(it != saved.end() && it->is_array(), "a loaded farm saves its lists");
    }
    const auto day = saved.find("dayNum");
    require(day != saved.end() && day->is_number() && std::isfinite(day->get<double>()),
            "a loaded farm saves a numeric dayNum");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standingMaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool recheck = [] {
        const char* v = std::getenv("BRAMBLE_FUZZ_RECHECK");
        return v != nullptr && *v != '\0' && *v != '0';
    }();
    static std::optional<SaveDocument> previous;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Most mutations break the text's syntax. Which text the reader refuses, and how, is
    // bramble_save_parse_fuzz's business; here it is told apart without building anything (the
    // same grammar the reader parses with).
    if (!nlohmann::json::accept(text.begin(), text.end())) return 0;
    auto doc = bramble::parseSave(text);
    if (!doc || !bramble::isLoadableSave(*doc)) return 0;
    StandingMap& map = mapFor(*doc);
    std::string savedText;
    {
        const Load load(map, *doc);
        if (!load.loaded()) return 0;
        checkRanges(load.game());
        const auto saved = bramble::serializeFarm(load.game(), SAVED_AT_MS);
        savedText = bramble::saveText(saved);
        requireReadable(saved, savedText);
    }

    if (recheck) {
        if (previous) {
            const Load before(mapFor(*previous), *previous); // and put back
        }
        const Load again(map, *doc);
        require(again.loaded() && bramble::saveText(bramble::serializeFarm(
                                      again.game(), SAVED_AT_MS)) == savedText,
                "a load does not depend on the load before it");
        previous = std::move(doc);
    }
    return 0;
}
