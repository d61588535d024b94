// The Book's material table and the economy check, both derived from the catalogs.
#include "game/world/material_catalog.hpp"

#include "game/base/format.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>

namespace bramble {

namespace {

// Turns the economy tables into two results: a Book entry for each material, and a report on
// materials without a source or a use. buildMaterialCatalog walks the material table and has
// madeByOf and usedInOf scan the other tables for each key, while checkEconomy first gathers the
// produced and the spent keys into sets and then tests each material against them. Sources and
// uses that no table holds, such as drawn water, guard gear, medicine and terrain, are written in
// by hand on both paths, so a new one has to be added to both.
constexpr std::string_view NONE = "—";
constexpr std::string_view WATER_SOURCE =
    "💧 Drawn at a Well + hauled by a Pumper · or pumped at a Pump House";
constexpr std::string_view DUG = "⛏️ Dug from the ground (Terraform)";
constexpr std::string_view TERRAIN_USE = "🧱 Placed as terrain (Terraform) · 🛤️ paths";
constexpr std::string_view GUARD_USE = "🛡️ Equipped by guards";
constexpr std::string_view MEDICINE_USE = "⚕️ Cures sickness (Healer)";

// What guards carry, and the materials a hole can be filled with and paths laid from.
constexpr std::string_view GUARD_GEAR[] = {"sword", "helmet", "shield", "star_blade"};
constexpr std::string_view TERRAIN_MATERIALS[] = {"dirt", "sand", "gravel", "stone"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view key) {
    return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

bool takes(const RecipeDef& r, std::string_view item) {
    const auto in = r.inputs();
    return std::any_of(in.begin(), in.end(), [&](const RecipeInput& i) { return i.item == item; });
}

bool costs(const BuildDef& def, std::string_view item) {
    const auto cost = matCost(def);
    return std::any_of(cost.begin(), cost.end(), [&](const MatAmount& m) { return m.key == item; });
}

bool dug(std::span<const BlockDef> blocks, std::string_view item) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [&](const BlockDef& b) { return b.dugItem == item; });
}

std::string join(std::string_view a, std::string_view sep, std::string_view b) {
    std::string s(a);
    s += sep;
    s += b;
    return s;
}

// Appends to `needs` and never clears it, so the caller passes an empty vector. When several
// recipes make one material their inputs run on in a single list; gathering and digging add
// nothing to it.
std::vector<std::string> madeByOf(const EconomyTables& t, std::string_view key,
                                  std::vector<std::string>& needs) {
    std::vector<std::string> out;
    std::string kinds;
    // Kinds that yield the same item share one line: for "stone" the node table gives "🪓 Gathered
    // (stone, quarry)".
    for (const NodeKindDef& n : t.nodes) {
        if (n.item != key) continue;
        if (!kinds.empty()) kinds += ", ";
        kinds += n.kind;
    }
    if (!kinds.empty()) out.push_back("🪓 Gathered (" + kinds + ")");
    if (key == "water") out.emplace_back(WATER_SOURCE);
    if (dug(t.blocks, key)) out.emplace_back(DUG);
    for (const RecipeDef& r : t.recipes) {
        if (r.out != key) continue;
        std::string line = join(r.emoji, " ", r.name);
        // A recipe that no producer offers still gets its line, just without the "@" part.
        if (const ProducerDef* p = recipeProducer(t.producers, r.key))
            line += " @ " + join(p->emoji, " ", p->name);
        out.push_back(std::move(line));
        for (const RecipeInput& i : r.inputs())
            needs.push_back(formatNumber(i.count) + "×" + describeItem(i.item).emoji);
    }
    if (out.empty()) out.emplace_back(NONE);
    return out;
}

std::vector<std::string> usedInOf(const EconomyTables& t, std::string_view key) {
    std::vector<std::string> out;
    for (const RecipeDef& r : t.recipes)
        if (takes(r, key)) out.push_back(join(r.emoji, " ", r.name));
    // House rows are one per tier, so each tier that needs the material is named.
    for (const BuildDef& b : t.buildings)
        if (costs(b, key)) out.push_back(join("🔨", " ", b.name));
    if (listed(GUARD_GEAR, key)) out.emplace_back(GUARD_USE);
    if (key == "medicine") out.emplace_back(MEDICINE_USE);
    if (listed(TERRAIN_MATERIALS, key)) out.emplace_back(TERRAIN_USE);
    if (out.empty()) out.emplace_back(NONE);
    return out;
}

} // namespace

// The braces fill EconomyTables by position, so this order must follow its fields. The spans own
// nothing and only point at the tables.
EconomyTables economyTables() {
    return {materialDefs(), nodeKinds(), blockDefs(), recipeDefs(), producerDefs(), buildDefs()};
}

const ProducerDef* recipeProducer(std::span<const ProducerDef> producers, std::string_view recipe) {
    const ProducerDef* found = nullptr;
    // The loop runs to the end instead of stopping at the first hit; that is what lets a later
    // producer win. The pointer leads into the caller's span and lives no longer than that table.
    for (const ProducerDef& p : producers)
        if (p.offers(recipe)) found = &p;
    return found;
}

std::vector<MaterialEntry> buildMaterialCatalog(const EconomyTables& tables) {
    std::vector<MaterialEntry> out;
    out.reserve(tables.materials.size());
    for (const MaterialDef& m : tables.materials) {
        MaterialEntry e{
            std::string(m.key), std::string(m.emoji), std::string(m.name), m.tier, {}, {}, {}};
        e.madeBy = madeByOf(tables, m.key, e.needs);
        e.usedIn = usedInOf(tables, m.key);
        out.push_back(std::move(e));
    }
    return out;
}

const std::vector<MaterialEntry>& materialCatalog() {
    // Built on the first call and kept until the program ends, so later changes to the tables
    // would not show up here.
    static const std::vector<MaterialEntry> catalog = buildMaterialCatalog(economyTables());
    return catalog;
}

EconomyReport checkEconomy(const EconomyTables& t) {
    // The sets hold views, so the table text must stay alive until the report is filled. A
    // recipe's output counts as producible whether or not its own inputs are: the check looks one
    // step deep and does not follow chains.
    std::set<std::string_view> producible{"water"};
    for (const NodeKindDef& n : t.nodes) producible.insert(n.item);
    for (const RecipeDef& r : t.recipes) producible.insert(r.out);
    for (const BlockDef& b : t.blocks)
        if (!b.dugItem.empty()) producible.insert(b.dugItem);

    std::set<std::string_view> consumed{"water", "medicine"};
    consumed.insert(std::begin(GUARD_GEAR), std::end(GUARD_GEAR));
    consumed.insert(std::begin(TERRAIN_MATERIALS), std::end(TERRAIN_MATERIALS));
    for (const RecipeDef& r : t.recipes)
        for (const RecipeInput& i : r.inputs()) consumed.insert(i.item);
    for (const BuildDef& b : t.buildings)
        for (const MatAmount& m : matCost(b)) consumed.insert(m.key);

    EconomyReport report;
    for (const MaterialDef& m : t.materials) {
        if (!producible.contains(m.key)) report.noProducer.emplace_back(m.key);
        if (!consumed.contains(m.key)) report.noConsumer.emplace_back(m.key);
    }
    for (const BuildDef& b : t.buildings) {
        const auto cost = matCost(b);
        // Tested against `producible`, not against the finished noProducer list, so a cost key
        // that has no source marks the row even if the material table lacks it. A row is listed
        // once however many of its materials are missing, and a row without costs is not listed.
        if (std::any_of(cost.begin(), cost.end(),
                        [&](const MatAmount& m) { return !producible.contains(m.key); }))
            report.unbuildable.emplace_back(b.name);
    }
    return report;
}

std::string economyLogLine(const EconomyReport& report) {
    // ordered_json keeps the keys in the order written here, where plain json would sort them by
    // name. An empty report ends in {"noProducer":[],"noConsumer":[],"unbuildable":[]}, all on one
    // line.
    nlohmann::ordered_json j;
    j["noProducer"] = report.noProducer;
    j["noConsumer"] = report.noConsumer;
    j["unbuildable"] = report.unbuildable;
    return "[ECONOMY VALIDATOR] " + j.dump();
}

EconomyReport validateEconomy() {
    EconomyReport report = checkEconomy(economyTables());
    std::fprintf(stderr, "%s\n", economyLogLine(report).c_str());
    return report;
}

} // namespace bramble
