// The save document's table of keys: each top-level key with its writer and its reader, in
// writing order. Records of subsystems that do not exist yet are written as empty collections
// (or their starting counter) so every document has the full shape; when a subsystem lands,
// its entry here gets a real writer and reader and nothing else changes.
//
// Loading runs the readers by stage (the order of the load steps), not by key order: later
// steps refer to things restored earlier.
#include "game/persistence/save_document.hpp"

#include "game/base/json_depth.hpp"
#include "game/persistence/save_buildings.hpp"
#include "game/persistence/save_homes_workshops.hpp"
#include "game/persistence/save_settlers.hpp"

#include "game/core/game.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/base/catalog/items.hpp"
#include "game/economy/research.hpp"
#include "game/farming/plots.hpp"
#include "game/world/blocks.hpp"
#include "game/world/nodes.hpp"
#include "game/world/terrain.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <type_traits>
#include <utility>

namespace bramble {

namespace {

using Out = nlohmann::ordered_json;
using In = SaveDocument;

// The load steps, in the order they run.
enum class Stage {
    Never, // written only (or not built yet)
    Seed,
    Edits,
    TerraformJobs,
    Identity,
    Progress,
    GroundItems,
    Camp,
    Inventory,
    Clock,
    Paths,
    Nodes,
    Pois,
    Storages,
    TownHalls,
    Houses,
    Wells,
    Reservoirs,
    Troughs,
    AutoWaterers,
    Cookhouses,
    Buildings,
    Posts,
    Settlers,
    PowerSources,
    Links,
    Decor,
    IdCounters,
    Plots,
    Sites,
    Shells,
    Count
};

struct WriteContext {
    double savedAtMs;
};

// A writer returns nothing when the value is unset (the key is then omitted). A reader gets
// the key's value, or null when the document lacks it, and the whole document.
using Writer = std::optional<Out> (*)(const Game&, const WriteContext&);
using Reader = void (*)(Game&, const In* value, const In& doc);

// A key is written by its writer, or, for a plain field, straight from the field (`access`),
// whose own name the simulator uses (`name`, empty when it is the key).
struct SaveField {
    std::string_view key;
    Stage stage;
    Writer write;
    Reader read;
    FieldAccess access = nullptr;
    std::string_view name = {};
};

// ---- Value checks -------------------------------------------------------------------------

std::optional<double> finite(const In* v) {
    if (v == nullptr || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A whole number in [lo, hi] (fractions floored), else the fallback.
int wholeIn(const In* v, int lo, int hi, int fallback) {
    const auto d = finite(v);
    if (!d) return fallback;
    const double f = std::floor(*d);
    if (f < lo || f > hi) return fallback;
    return static_cast<int>(f);
}

double clampedOr(const In* v, double lo, double hi, double fallback) {
    const auto d = finite(v);
    return d ? std::clamp(*d, lo, hi) : fallback;
}

std::optional<bool> boolean(const In* v) {
    if (v == nullptr || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

using persistence::isItemKey;

// Counts far beyond any farm are a damaged save, not wealth.
constexpr double MAX_COUNT = 1e12;

Out countsOut(const ItemCounts& counts) {
    Out o = Out::object();
    for (const auto& [k, n] : counts) o[k] = n;
    return o;
}

// ---- Writers ------------------------------------------------------------------------------

template <typename T>
std::optional<Out> constant(const Game&, const WriteContext&) {
    return Out(T::value());
}
struct EmptyList {
    static Out value() { return Out::array(); }
};
struct FirstId {
    static Out value() { return 1; }
};
struct Zero {
    static Out value() { return 0; }
};
struct True {
    static Out value() { return true; }
};

constexpr Writer emptyList = constant<EmptyList>;
constexpr Writer firstId = constant<FirstId>;
constexpr Writer zero = constant<Zero>;

Out plainOut(const FieldRef& ref) {
    return std::visit(
        [](auto* p) -> Out {
            if constexpr (std::is_same_v<decltype(p), ItemCounts*>)
                return countsOut(*p);
            else
                return Out(*p);
        },
        ref);
}

#define FIELD_OUT(expr)                                                                            \
    [](const Game& g, const WriteContext&) -> std::optional<Out> {                                 \
        (void)g;                                                                                   \
        return Out(expr);                                                                          \
    }

// ---- Readers ------------------------------------------------------------------------------

void readSeed(Game& g, const In* v, const In&) {
    const auto d = finite(v);
    const std::uint32_t seed = d ? wrapSeed(std::floor(*d)) : 0;
    g.setWorldSeed(seed);
    // The seed was unchanged: the ground still carries the previous farm's edits.
    if (g.world.voxel.editCount() > 0) g.world.voxel.applyEdits(std::vector<BlockEdit>{});
    g.world.terraLevelOverride.clear();
}

void readEdits(Game& g, const In* v, const In&) {
    std::vector<BlockEdit> edits;
    if (v != nullptr && v->is_array()) {
        edits.reserve(v->size());
        for (const In& entry : *v) {
            if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string()) continue;
            const auto pos = parseBlockKey(entry[0].get_ref<const std::string&>());
            const int id = wholeIn(&entry[1], 0, BLOCK_KINDS - 1, -1);
            if (!pos || id < 0 || (entry[1].get<double>() != std::floor(entry[1].get<double>())))
                continue;
            const auto [x, y, z] = *pos;
            if (!VoxelWorld::inExtent(x, z) || !VoxelWorld::inLayers(y)) continue;
            edits.push_back({x, y, z, id});
        }
    }
    g.world.voxel.applyEdits(edits);
    // Every cell with an edited block gets its level re-derived once.
    std::set<std::pair<int, int>> cells;
    for (const BlockEdit& e : edits)
        if (cells.insert({blockToCell(e.x), blockToCell(e.z)}).second) g.applyTerraformAt(e.x, e.z);
}

void readMode(Game& g, const In* v, const In&) {
    const bool known = v != nullptr && v->is_string() &&
                       (v->get_ref<const std::string&>() == "standard" ||
                        v->get_ref<const std::string&>() == "freeplay");
    g.gameMode = known ? v->get<std::string>() : "standard";
}

// A name replaces the current one only when the save has a non-empty one.
template <std::string Game::*Member, std::size_t Max>
void readName(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_string()) return;
    std::string name = cutToChars(v->get_ref<const std::string&>(), Max);
    if (!name.empty()) g.*Member = std::move(name);
}

void readDifficulty(Game& g, const In* v, const In&) {
    if (v != nullptr && v->is_string() && isDifficultyKey(v->get_ref<const std::string&>()))
        g.difficulty = v->get<std::string>();
}

void readRep(Game& g, const In* v, const In&) {
    g.economy.rep = clampedOr(v, 0, MAX_COUNT, 0);
}
void readCoins(Game& g, const In* v, const In&) {
    g.economy.coins = clampedOr(v, 0, MAX_COUNT, START_COINS);
}
void readRp(Game& g, const In* v, const In&) {
    g.economy.rp = clampedOr(v, 0, MAX_COUNT, 0);
}
// Workshop output not yet turned into renown, and today's renown takings (older saves lack
// them: nothing carried over).
void readProdSinceRep(Game& g, const In* v, const In&) {
    g.economy.prodSinceRep = clampedOr(v, 0, MAX_COUNT, 0);
}
void readProdRepToday(Game& g, const In* v, const In&) {
    g.economy.prodRepToday = clampedOr(v, 0, MAX_COUNT, 0);
}
void readRpFromProdToday(Game& g, const In* v, const In&) {
    g.economy.rpFromProdToday = clampedOr(v, 0, MAX_COUNT, 0);
}
void readResearched(Game& g, const In* v, const In&) {
    g.economy.researched.clear();
    if (v != nullptr && v->is_array())
        for (const In& k : *v)
            if (k.is_string() && k.get_ref<const std::string&>().size() <= 64)
                g.economy.researched.insert(k.get<std::string>()); // unknown keys stay, inert
    economy::refreshGrants(g);
}
void readRankReqMet(Game& g, const In* v, const In&) {
    g.economy.rankReqMet.clear();
    if (v != nullptr && v->is_array())
        for (const In& k : *v)
            if (k.is_number_integer() && k.get<int>() >= 0 && k.get<int>() <= 6)
                g.economy.rankReqMet.insert(k.get<int>());
}
void readCropsHarvested(Game& g, const In* v, const In&) {
    g.farm.cropsHarvested = clampedOr(v, 0, MAX_COUNT, 0);
}
void readFirsts(Game& g, const In* v, const In&) {
    g.economy.firsts.clear();
    if (v == nullptr || !v->is_array()) return;
    for (const In& k : *v)
        if (k.is_string() && k.get_ref<const std::string&>().size() <= 64)
            g.economy.firsts.insert(k.get<std::string>());
}
void readTutorialDone(Game& g, const In* v, const In&) {
    g.tutorialDone = boolean(v).value_or(true);
}

void readMarketFactor(Game& g, const In* v, const In&) {
    g.economy.marketFactor.clear();
    if (v == nullptr || !v->is_object()) return;
    for (const auto& [k, n] : v->items()) {
        const auto f = finite(&n);
        if (f && isItemKey(k)) g.economy.marketFactor.set(k, std::clamp(*f, MARKET_FLOOR, 1.0));
    }
}

void readRankIdx(Game& g, const In* v, const In&) {
    const auto d = finite(v);
    g.economy.rankIdx = d ? static_cast<int>(std::clamp(std::floor(*d), 0.0, 6.0)) : 0;
}

// A fresh stock first, then the saved counts: an older save never inherits the previous
// farm's stock of keys it lacks.
void readInventory(Game& g, const In* v, const In&) {
    g.economy.inventory = startingInventory();
    if (v == nullptr || !v->is_object()) return;
    for (const auto& [k, n] : v->items()) {
        const auto c = finite(&n);
        if (c && isItemKey(k)) g.economy.inventory.set(k, std::clamp(*c, 0.0, MAX_COUNT));
    }
}

void readGameHour(Game& g, const In* v, const In&) {
    if (const auto h = finite(v)) g.clock.gameHour = std::fmod(std::fmod(*h, 24.0) + 24.0, 24.0);
}
void readDayNum(Game& g, const In* v, const In&) {
    if (const auto d = finite(v))
        g.clock.dayNum = static_cast<int>(std::clamp(std::floor(*d), 1.0, double(SEASON_DAYS)));
    g.clock.lastGreetedDay = g.clock.dayNum; // no greeting for a day the player already had
}
void readSeasonIdx(Game& g, const In* v, const In&) {
    if (const auto d = finite(v))
        g.clock.seasonIdx =
            static_cast<int>(std::clamp(std::floor(*d), 0.0, double(SEASON_COUNT - 1)));
}
void readWorkStart(Game& g, const In* v, const In&) {
    g.settlers.workStart = wholeIn(v, 0, 23, 6);
}
void readWorkEnd(Game& g, const In* v, const In&) {
    g.settlers.workEnd = wholeIn(v, 0, 23, 20);
}

// ---- Nodes, scenery and plots -------------------------------------------------------------

// A point on the map (metres); anything else is no place a record can stand.
std::optional<std::pair<double, double>> mapPoint(const In& rec) {
    if (!rec.is_object()) return std::nullopt;
    const auto x = finite(rec.contains("x") ? &rec["x"] : nullptr);
    const auto z = finite(rec.contains("z") ? &rec["z"] : nullptr);
    constexpr double EDGE = (THALF + 1) * TILE;
    if (!x || !z || std::abs(*x) > EDGE || std::abs(*z) > EDGE) return std::nullopt;
    return std::pair{*x, *z};
}

std::string textField(const In& rec, const char* key) {
    const auto it = rec.find(key);
    return it != rec.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const In* field(const In& rec, const char* key) {
    const auto it = rec.find(key);
    return it == rec.end() ? nullptr : &*it;
}

Out respawnsOut(const Game& g) {
    Out list = Out::array();
    for (const NodeRespawn& r : g.world.nodeRespawns)
        list.push_back({{"kind", r.kind}, {"x", r.x}, {"z", r.z}, {"day", r.day}});
    return list;
}

void readNodeRespawns(Game& g, const In* v, const In&) {
    g.world.nodeRespawns.clear();
    if (v == nullptr || !v->is_array()) return;
    for (const In& rec : *v) {
        const auto at = mapPoint(rec);
        if (!at) continue;
        std::string kind = textField(rec, "kind");
        if (!findNodeKind(kind)) continue;
        // Due days run up to a season ahead (above 28: the next season's days).
        const int day = wholeIn(field(rec, "day"), 1, 2 * SEASON_DAYS, -1);
        if (day < 0) continue;
        g.world.nodeRespawns.push_back({std::move(kind), at->first, at->second, day});
    }
}

Out nodesOut(const Game& g) {
    Out list = Out::array();
    for (const ResourceNode& n : g.world.nodes)
        list.push_back({{"x", n.x}, {"z", n.z}, {"kind", n.kind}, {"amount", n.amount}});
    return list;
}

// Nodes of known kinds with something left; a save without nodes gets the map's fresh
// scatter, and one from before the far clusters gets those added.
void readNodes(Game& g, const In* v, const In& doc) {
    if (v == nullptr || !v->is_array()) {
        g.buildResourceNodes();
        g.world.frontierSeeded = true;
        return;
    }
    for (const In& rec : *v) {
        const auto at = mapPoint(rec);
        if (!at) continue;
        const std::string kind = textField(rec, "kind");
        const auto amount = finite(field(rec, "amount"));
        if (!findNodeKind(kind) || !amount || *amount <= 0) continue;
        g.spawnNode(kind, at->first, at->second, *amount);
    }
    g.world.frontierSeeded = true;
    if (!doc.contains("frontierSeeded")) g.backfillFrontierNodes();
}

Out decorOut(const Game& g) {
    Out list = Out::array();
    for (const std::int64_t key : g.world.removedDecor) list.push_back(decorKeyText(key));
    return list;
}

// Cleared spots, read before the nodes so a fresh scatter leaves them empty too.
void readRemovedDecor(Game& g, const In* v, const In&) {
    g.world.removedDecor.clear();
    if (v == nullptr || !v->is_array()) return;
    for (const In& k : *v)
        if (k.is_string())
            if (const auto key = parseDecorKey(k.get_ref<const std::string&>()))
                g.world.removedDecor.insert(*key);
}

// Forest trees felled on this farm, by where they stood (the forest is laid anew from the seed
// on every load, so without them a felled tree would grow back).
Out felledTreesOut(const Game& g) {
    Out list = Out::array();
    for (const ForestTree& t : g.world.forest.trees())
        if (!t.alive) list.push_back({std::round(t.x * 100) / 100, std::round(t.z * 100) / 100});
    return list;
}

constexpr std::size_t MAX_FELLED_TREES = 200000;

// Read once the forest stands again (after the scenery is laid).
void readFelledTrees(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_array() || v->size() > MAX_FELLED_TREES) return;
    for (const In& p : *v) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) continue;
        const double x = p[0].get<double>(), z = p[1].get<double>();
        if (std::isfinite(x) && std::isfinite(z)) g.world.forest.removeTreeAt(x, z, 0.05);
    }
}

// The map's scenery, grass and forest laid again around what now stands; cleared scenery
// stays cleared.
void layScenery(Game& g) {
    g.buildNature();
    g.dropRemovedScenery();
    g.buildGrass();
    g.buildForest();
    // Reshaped ground stays bare, as it was when it was dug or filled.
    std::vector<Cell> reshaped;
    for (const auto& [cell, level] : g.world.terraLevelOverride.entries()) reshaped.push_back(cell);
    g.clearGrassCells(reshaped);
}

Out plotsOut(const Game& g) {
    Out list = Out::array();
    for (const Plot& p : g.farm.plots) {
        // An empty plot has no crop and no dedicated crop: those keys are left out (older saves
        // wrote "", which still reads as none).
        Out rec = {{"cx", p.cx}, {"cz", p.cz}};
        if (!p.cropType.empty()) rec["cropType"] = p.cropType;
        if (!p.assigned.empty()) rec["assigned"] = p.assigned;
        rec["stage"] = p.stage;
        rec["growth"] = p.growth;
        rec["ready"] = p.ready;
        rec["moisture"] = p.moisture;
        rec["fertility"] = p.fertility;
        rec["careAll"] = p.careAll;
        rec["careGood"] = p.careGood;
        list.push_back(std::move(rec));
    }
    return list;
}

void readPlots(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_array()) return;
    const auto opt = [](const In& rec, const char* key) { return finite(field(rec, key)); };
    for (const In& rec : *v) {
        if (!rec.is_object()) continue;
        const int cx = wholeIn(field(rec, "cx"), -THALF, THALF, INT32_MIN);
        const int cz = wholeIn(field(rec, "cz"), -THALF, THALF, INT32_MIN);
        // One plot per cell: a repeated cell is a damaged save, not a second plot.
        if (cx == INT32_MIN || cz == INT32_MIN || g.findPlot(cx, cz) != nullptr) continue;
        PlotState s;
        s.cx = cx;
        s.cz = cz;
        s.cropType = textField(rec, "cropType");
        s.assigned = textField(rec, "assigned");
        s.stage = opt(rec, "stage");
        s.growth = opt(rec, "growth");
        s.ready = boolean(field(rec, "ready")).value_or(false);
        s.moisture = opt(rec, "moisture");
        s.fertility = opt(rec, "fertility");
        s.careAll = opt(rec, "careAll");
        s.careGood = opt(rec, "careGood");
        g.restorePlot(s, false);
    }
    g.updateRipeCount(); // once: counting per plot made big loads quadratic
}

// ---- The table ----------------------------------------------------------------------------
// Writing order is the order below. Entries with `Stage::Never` and a placeholder writer
// belong to subsystems still to come.

const std::vector<SaveField>& saveFields() {
    static const std::vector<SaveField> table = {
        {"version", Stage::Never, FIELD_OUT(SAVE_FORMAT_VERSION), nullptr},
        {"savedAt", Stage::Never,
         [](const Game&, const WriteContext& c) -> std::optional<Out> {
             return Out(static_cast<std::int64_t>(std::clamp(c.savedAtMs, 0.0, 9e15)));
         },
         nullptr},
        {"playerName", Stage::Identity, nullptr, readName<&Game::playerName, PLAYER_NAME_MAX>,
         fieldRef<&Game::playerName>},
        {"farmName", Stage::Identity, nullptr, readName<&Game::farmName, FARM_NAME_MAX>,
         fieldRef<&Game::farmName>},
        {"difficulty", Stage::Identity, nullptr, readDifficulty, fieldRef<&Game::difficulty>},
        {"worldSeed", Stage::Seed, nullptr, readSeed,
         fieldRef<&Game::world, &WorldState::worldSeed>},
        {"mode", Stage::Identity, nullptr, readMode, fieldRef<&Game::gameMode>, "gameMode"},
        {"voxelEdits", Stage::Edits, FIELD_OUT(g.world.voxel.serializeEdits()), readEdits},
        {"pathBlocks", Stage::Paths, FIELD_OUT(persistence::pathBlocksOut(g)),
         persistence::readPaths},
        {"terraformJobs", Stage::TerraformJobs, FIELD_OUT(persistence::terraformJobsOut(g)),
         persistence::readTerraformJobs},
        {"rep", Stage::Progress, nullptr, readRep, fieldRef<&Game::economy, &EconomyState::rep>},
        {"coins", Stage::Progress, nullptr, readCoins,
         fieldRef<&Game::economy, &EconomyState::coins>},
        {"rp", Stage::Progress, nullptr, readRp, fieldRef<&Game::economy, &EconomyState::rp>},
        {"researched", Stage::Progress, FIELD_OUT(g.economy.researched), readResearched},
        {"rerollsToday", Stage::Progress, zero, nullptr},
        {"tutorialDone", Stage::Progress, nullptr, readTutorialDone, fieldRef<&Game::tutorialDone>},
        // LATER(tutorial): the gift follows tutorialDone until the tutorial keeps its own flag.
        {"tutGifted", Stage::Progress, FIELD_OUT(g.tutorialDone), nullptr},
        {"frontierSeeded", Stage::Nodes, constant<True>, nullptr}, // read with `nodes`
        {"nodeRespawns", Stage::Progress, FIELD_OUT(respawnsOut(g)), readNodeRespawns},
        {"groundItems", Stage::GroundItems, FIELD_OUT(persistence::groundItemsOut(g)),
         persistence::readGroundItems},
        {"founding", Stage::Camp,
         [](const Game& g, const WriteContext&) { return persistence::foundingOut(g); },
         persistence::readFounding},
        {"marketFactor", Stage::Camp, nullptr, readMarketFactor,
         fieldRef<&Game::economy, &EconomyState::marketFactor>},
        {"rankIdx", Stage::Camp, nullptr, readRankIdx,
         fieldRef<&Game::economy, &EconomyState::rankIdx>},
        // LATER(town-goals): the accolade level announced is written and read.
        {"accoladeAnnounced", Stage::Camp, zero, nullptr},
        {"inventory", Stage::Inventory, nullptr, readInventory,
         fieldRef<&Game::economy, &EconomyState::inventory>},
        {"gameHour", Stage::Clock, nullptr, readGameHour,
         fieldRef<&Game::clock, &ClockState::gameHour>},
        {"dayNum", Stage::Clock, nullptr, readDayNum, fieldRef<&Game::clock, &ClockState::dayNum>},
        {"settlerJoinDays", Stage::Clock, FIELD_OUT(persistence::joinDaysOut(g)),
         persistence::readJoinDays},
        {"seasonIdx", Stage::Clock, nullptr, readSeasonIdx,
         fieldRef<&Game::clock, &ClockState::seasonIdx>},
        // Days since the farm began (join days count on it); read after the season.
        {"farmDay", Stage::Clock, FIELD_OUT(g.clock.farmDay), persistence::readFarmDay},
        {"workStart", Stage::Clock, nullptr, readWorkStart,
         fieldRef<&Game::settlers, &SettlerState::workStart>},
        {"workEnd", Stage::Clock, nullptr, readWorkEnd,
         fieldRef<&Game::settlers, &SettlerState::workEnd>},
        {"nextPostId", Stage::IdCounters, FIELD_OUT(g.settlers.nextPostId), nullptr},
        {"nextWorkerId", Stage::IdCounters, FIELD_OUT(g.settlers.nextWorkerId),
         persistence::readNextWorkerId},
        {"nextHouseId", Stage::IdCounters, FIELD_OUT(g.housing.nextHouseId), nullptr},
        {"nextWellId", Stage::IdCounters, FIELD_OUT(g.water.nextWellId), nullptr},
        {"nextCookId", Stage::IdCounters, FIELD_OUT(g.production.nextCookId), nullptr},
        {"houses", Stage::Houses, FIELD_OUT(persistence::housesOut(g)), persistence::readHouses},
        {"townHalls", Stage::TownHalls, FIELD_OUT(persistence::townHallsOut(g)),
         persistence::readTownHalls},
        // LATER(town-goals): the goals already paid are written and read.
        {"doneGoals", Stage::Camp, emptyList, nullptr},
        {"rankReqMet", Stage::Camp, FIELD_OUT(g.economy.rankReqMet), readRankReqMet},
        {"firsts", Stage::Camp, FIELD_OUT(g.economy.firsts), readFirsts},
        {"paths", Stage::Paths, FIELD_OUT(persistence::pathCellsOut(g)),
         nullptr}, // read with `pathBlocks`
        {"wells", Stage::Wells, FIELD_OUT(persistence::wellsOut(g)), persistence::readWells},
        {"cookhouses", Stage::Cookhouses, FIELD_OUT(persistence::cookhousesOut(g)),
         persistence::readCookhouses},
        {"nextReservoirId", Stage::IdCounters, FIELD_OUT(g.water.nextReservoirId), nullptr},
        {"nextTroughId", Stage::IdCounters, FIELD_OUT(g.water.nextTroughId), nullptr},
        {"nextAutoWaterId", Stage::IdCounters, FIELD_OUT(g.water.nextAutoWaterId), nullptr},
        {"reservoirs", Stage::Reservoirs, FIELD_OUT(persistence::reservoirsOut(g)),
         persistence::readReservoirs},
        {"troughs", Stage::Troughs, FIELD_OUT(persistence::troughsOut(g)),
         persistence::readTroughs},
        {"autowaterers", Stage::AutoWaterers, FIELD_OUT(persistence::autoWaterersOut(g)),
         persistence::readAutoWaterers},
        // LATER(power): the power buildings' records and their counter.
        {"nextPowerId", Stage::IdCounters, firstId, nullptr},
        {"powersources", Stage::PowerSources, emptyList, nullptr},
        {"posts", Stage::Posts, FIELD_OUT(persistence::postsOut(g)), persistence::readPosts},
        {"removedDecor", Stage::Progress, FIELD_OUT(decorOut(g)), readRemovedDecor},
        {"felledTrees", Stage::Plots, FIELD_OUT(felledTreesOut(g)), readFelledTrees},
        {"nodes", Stage::Nodes, FIELD_OUT(nodesOut(g)), readNodes},
        {"nextPoiId", Stage::Pois, firstId, nullptr},
        // LATER(landmarks): landmarks are omitted, not written empty, until they exist: a save
        // without them gets a fresh set when they land, where an empty list would mean "all
        // gone".
        {"pois", Stage::Pois, nullptr, nullptr},
        {"sites", Stage::Sites, FIELD_OUT(persistence::sitesOut(g)), persistence::readSites},
        // LATER(shells): the block-built shells and their counter.
        {"nextShellId", Stage::IdCounters, firstId, nullptr},
        {"shells", Stage::Shells, emptyList, nullptr},
        {"settlers", Stage::Settlers, FIELD_OUT(persistence::settlersOut(g)),
         persistence::readSettlers},
        {"storages", Stage::Storages, FIELD_OUT(persistence::storagesOut(g)),
         persistence::readStorages},
        {"buildings", Stage::Buildings, FIELD_OUT(persistence::decorOut(g)),
         persistence::readDecor},
        {"plots", Stage::Plots, FIELD_OUT(plotsOut(g)), readPlots},
        // Renown's counters, kept so a reload neither pays twice nor forgets output.
        // The harvest count behind the milestones: a reload does not replay them.
        {"cropsHarvested", Stage::Camp, FIELD_OUT(g.farm.cropsHarvested), readCropsHarvested},
        {"prodSinceRep", Stage::Camp, FIELD_OUT(g.economy.prodSinceRep), readProdSinceRep},
        {"prodRepToday", Stage::Camp, FIELD_OUT(g.economy.prodRepToday), readProdRepToday},
        {"rpFromProdToday", Stage::Camp, FIELD_OUT(g.economy.rpFromProdToday), readRpFromProdToday},
    };
    return table;
}

#undef FIELD_OUT

// Step 6 of loading: the counters a save never carries start again at 0 (the farm's were
// with its records). The production rates go with the totals they sample: a sample taken
// against the old farm's totals would read the new output as negative and keep the old
// figures showing.
void resetUnsavedCounters(Game& g) {
    g.clock.dayStartCrops = 0;
    EconomyState& e = g.economy;
    e.prodTotals = ItemCounts{};
    e.prodAtSample = ItemCounts{};
    e.prodRateEma = ItemCounts{};
    e.rateWindow = 0;
}

} // namespace

nlohmann::ordered_json serializeFarm(const Game& g, double savedAtMs) {
    const WriteContext ctx{std::isfinite(savedAtMs) ? savedAtMs : 0.0};
    Out doc = Out::object();
    for (const SaveField& f : saveFields()) {
        if (f.access != nullptr) {
            // Read only: the reference is taken from a const game.
            doc[std::string(f.key)] = plainOut(f.access(const_cast<Game&>(g)));
        } else if (f.write != nullptr) {
            if (auto v = f.write(g, ctx)) doc[std::string(f.key)] = std::move(*v);
        }
    }
    return doc;
}

std::vector<SavedField> savedPlainFields() {
    std::vector<SavedField> out;
    for (const SaveField& f : saveFields())
        if (f.access != nullptr) out.push_back({f.name.empty() ? f.key : f.name, f.key, f.access});
    return out;
}

std::string saveText(const nlohmann::ordered_json& doc) {
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<SaveDocument> parseSave(std::string_view text) {
    if (text.size() > MAX_SAVE_BYTES) return std::nullopt;
    try {
        // The nesting is checked by a linear scan first: the parser's callback form re-walks a
        // container at the end of every object in it, which is quadratic for long lists.
        if (!jsonNestingWithin(text, MAX_SAVE_DEPTH)) return std::nullopt;
        // Text that is not JSON is common (a damaged save): refused without an exception.
        SaveDocument doc = SaveDocument::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        const auto day = doc.find("dayNum");
        if (day == doc.end() || !day->is_number()) return std::nullopt;
        return doc;
    } catch (...) {
        return std::nullopt;
    }
}

bool isLoadableSave(const SaveDocument& doc) {
    if (!doc.is_object()) return false;
    for (const char* key : {"storages", "posts", "plots"}) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_array()) return false;
    }
    const auto day = doc.find("dayNum");
    return day != doc.end() && day->is_number();
}

void clearFarmWorld(Game& g) {
    // Buildings, sites and landmarks join this list as their subsystems land; the ground's own
    // changes go with the map (see the seed reader).
    const int ripePops = g.farm.ripePops; // the HUD's pop counter runs on across farms
    g.selected.reset();                   // whatever was selected belonged to the old farm
    g.farm = FarmState{};
    g.farm.ripePops = ripePops;
    // Standing orders name the old farm's nodes: they go with it.
    g.settlers = SettlerState{};
    // The flat grids of who stands where keep their memory (a few MB) for the next farm's
    // buildings and paths, emptied.
    auto owners = std::move(g.buildings.cellOwners);
    auto pathColumn = std::move(g.buildings.pathColumn);
    owners.clear();
    pathColumn.clear();
    g.buildings = BuildingState{};
    g.buildings.cellOwners = std::move(owners);
    g.buildings.pathColumn = std::move(pathColumn);
    g.storage = StorageState{};
    g.water = WaterState{};
    g.housing = HousingState{};
    g.production = ProductionState{};
    g.world.occupiedCells.clear();
    g.world.pathCells.clear();
    g.world.nodes.clear();
    g.world.nextNodeId = 1;
    g.world.terraLevelOverride.clear();
    g.clock.dayLog.clear();
    g.clock.dayHeroName.reset();
    g.economy.charm = 0;
    g.pendingAutosave.reset();
    g.events.clear(); // what happened on the old farm is nothing to the next one
}

bool applyFarm(Game& g, const SaveDocument& doc) {
    if (!isLoadableSave(doc)) return false;
    clearFarmWorld(g);
    resetUnsavedCounters(g);
    const auto& fields = saveFields();
    for (int s = static_cast<int>(Stage::Seed); s < static_cast<int>(Stage::Count); ++s) {
        for (const SaveField& f : fields) {
            if (static_cast<int>(f.stage) != s || f.read == nullptr) continue;
            const auto it = doc.find(f.key);
            f.read(g, it == doc.end() ? nullptr : &*it, doc);
        }
        // Scenery after every node and building stands, before the plots clear their grass.
        if (s == static_cast<int>(Stage::Decor)) layScenery(g);
    }
    g.farmActive = true;
    g.worldReady = true;
    // Refresh what the restored values drive.
    g.applySeason();
    g.updateDayNight(0);
    g.world.streamingWorld = true; // ore hints are taken again once the meshes have caught up
    // Restoring records is no news: the settlers read back did not just join.
    g.events.clear();
    return true;
}

std::vector<std::string_view> saveKeyOrder() {
    std::vector<std::string_view> keys;
    for (const SaveField& f : saveFields()) keys.push_back(f.key);
    return keys;
}

std::string cutToChars(std::string_view text, std::size_t maxChars) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    std::size_t b = 0, e = text.size();
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    text = text.substr(b, e - b);
    std::size_t chars = 0, i = 0;
    while (i < text.size() && chars < maxChars) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        // A stray continuation byte or a sequence cut short counts as one character.
        if ((lead & 0xC0) == 0x80 || i + len > text.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        i += len;
        ++chars;
    }
    return std::string(text.substr(0, i));
}

} // namespace bramble
