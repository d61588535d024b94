// The Book's material table (where each material comes from, what making it takes and what it
// goes into) and the developer checks of the catalogs: the economy check that flags materials
// nobody makes or nobody uses, and the reach checks that each rank's signature good can be made
// by that rank and each piece of research can be done by the rank that needs it. All read the
// same tables: materials, resource nodes, dug blocks, recipes, producers, building rows, ranks
// and research.
#pragma once

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/catalog/research.hpp"
#include "game/world/blocks.hpp"
#include "game/world/nodes.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// The tables the material table and the checks are built from. The game uses the live
// catalogs (`economyTables()`); a check of a trimmed or altered set shows what each source
// contributes.
// LATER(power): power sources bring their own cost list here; until then their Build rows
// carry the same costs.
struct EconomyTables {
    std::span<const MaterialDef> materials;
    std::span<const NodeKindDef> nodes;
    std::span<const BlockDef> blocks;
    std::span<const RecipeDef> recipes;
    std::span<const ProducerDef> producers;
    std::span<const BuildDef> buildings;
    std::span<const RankDef> ranks;
    std::span<const ResearchDef> research;
};

EconomyTables economyTables();

// One line of the Book's material list. `madeBy` and `usedIn` read "—" alone when nothing
// applies; `needs` (the inputs of the recipes in `madeBy`) is simply empty then.
struct MaterialEntry {
    std::string key, emoji, name;
    int tier = 0;
    std::vector<std::string> madeBy, needs, usedIn;
};

// The producer whose list holds `recipe`; when two producers list it the later one in
// producer-table order wins. nullptr when no producer lists it.
const ProducerDef* recipeProducer(std::span<const ProducerDef> producers, std::string_view recipe);

std::vector<MaterialEntry> buildMaterialCatalog(const EconomyTables& tables);
// One entry per material in material-table order, built once from the live catalogs.
const std::vector<MaterialEntry>& materialCatalog();

// Material keys in material-table order, except `unbuildable`: Build row names in catalog order.
struct EconomyReport {
    std::vector<std::string> noProducer;  // nothing gathers, digs, draws or makes it
    std::vector<std::string> noConsumer;  // nothing spends, equips or places it
    std::vector<std::string> unbuildable; // rows whose cost holds a material of `noProducer`
};

EconomyReport checkEconomy(const EconomyTables& tables);
// "[ECONOMY VALIDATOR] " followed by the report as JSON.
std::string economyLogLine(const EconomyReport& report);
// A developer check, never run by the game itself: checks the live catalogs, writes the log
// line to stderr and returns the report.
EconomyReport validateEconomy();

// A rank's signature good that cannot be made by that rank. A good is within reach at rank r
// when it is water or gathered, or when the producer of the first recipe making it is a
// building row unlocked by r and every input is within reach (a good met again while checking
// one signature good counts as within reach). `why`: "no producer", "{producer key} unlocks
// after rank {r}" or "an input is not reachable by this rank".
struct RankReachProblem {
    int rank = 0;
    std::string good, why;
    friend bool operator==(const RankReachProblem&, const RankReachProblem&) = default;
};

// Every rank's signature good, in ladder order.
std::vector<RankReachProblem> checkRankReach(const EconomyTables& tables);
// "[RANK REACH VALIDATOR] " followed by the problems as JSON.
std::string rankReachLogLine(const std::vector<RankReachProblem>& problems);
// A developer check of the live catalogs: writes the log line to stderr, returns the problems.
std::vector<RankReachProblem> validateRankReach();

// A research entry that cannot be done when it should. The earliest rank of an entry is the
// largest `unlockRank` of it and of all its prerequisites. `problem`: "prerequisite cycle",
// "requires missing node \"{key}\"", "unreachable (needs rank {r})" or "rank {i} needs it but it
// can't be researched that early" (a rank's needed research whose earliest rank is later, or
// that no entry has).
struct ResearchReachProblem {
    std::string node, problem;
    friend bool operator==(const ResearchReachProblem&, const ResearchReachProblem&) = default;
};

// Entries in table order (each entry's own problems together), then the ranks' needs.
std::vector<ResearchReachProblem> checkResearchReach(const EconomyTables& tables);
// "[RESEARCH REACH VALIDATOR] " followed by the problems as JSON.
std::string researchReachLogLine(const std::vector<ResearchReachProblem>& problems);
std::vector<ResearchReachProblem> validateResearchReach();

} // namespace bramble
