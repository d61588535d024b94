// The Book's material table (where each material comes from, what making it takes and what it
// goes into) and the economy check that flags materials nobody makes or nobody uses. Both read
// the same tables: materials, resource nodes, dug blocks, recipes, producers and building costs.
#pragma once

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/world/blocks.hpp"
#include "game/world/nodes.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// The tables the material table and the economy check are built from. The game uses the live
// catalogs (`economyTables()`); a check of a trimmed set shows what each source contributes.
// Power sources will bring their own cost list here; until then their Build rows carry the
// same costs.
struct EconomyTables {
    std::span<const MaterialDef> materials;
    std::span<const NodeKindDef> nodes;
    std::span<const BlockDef> blocks;
    std::span<const RecipeDef> recipes;
    std::span<const ProducerDef> producers;
    std::span<const BuildDef> buildings;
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

} // namespace bramble
