// The Book's material table and the economy check: entry order, which producer a shared recipe
// is credited to, the made-by / needs / used-in lines, and what the check flags when a source
// of goods is taken away.
#include "game/world/material_catalog.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

const MaterialEntry& entry(std::string_view key) {
    const auto& all = materialCatalog();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const MaterialEntry& e) { return e.key == key; });
    if (it == all.end()) throw std::runtime_error("no material " + std::string(key));
    return *it;
}

const MaterialEntry& entryIn(const std::vector<MaterialEntry>& all, std::string_view key) {
    return *std::find_if(all.begin(), all.end(),
                         [&](const MaterialEntry& e) { return e.key == key; });
}

bool contains(const Lines& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(MaterialCatalog, OneEntryPerMaterialInTableOrderBuiltOnce) {
    const auto& all = materialCatalog();
    const auto defs = materialDefs();
    ASSERT_EQ(all.size(), defs.size());
    ASSERT_EQ(all.size(), materialKeys().size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(defs[i].key);
        EXPECT_EQ(all[i].key, defs[i].key);
        EXPECT_EQ(all[i].key, materialKeys()[i]);
        EXPECT_EQ(all[i].name, defs[i].name);
        EXPECT_EQ(all[i].emoji, defs[i].emoji);
        EXPECT_EQ(all[i].tier, defs[i].tier);
        EXPECT_FALSE(all[i].madeBy.empty());
        EXPECT_FALSE(all[i].usedIn.empty());
    }
    EXPECT_EQ(&materialCatalog(), &all);
}

TEST(MaterialCatalog, ASharedRecipeBelongsToTheLaterProducer) {
    struct Case {
        std::string_view recipe;
        std::string_view producer; // empty: no producer lists it
    };
    const Case cases[] = {
        {"pumpkin_pie", "grand_kitchen"}, // Cookhouse first, then Grand Kitchen
        {"tropical_bowl", "grand_kitchen"}, {"meal", "cookhouse"},
        {"royal_feast", "grand_kitchen"},   {"hardwood_planks", "sawmill"},
        {"coronation_feast", "monument"},   {"no_such_recipe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        const ProducerDef* p = recipeProducer(producerDefs(), c.recipe);
        if (c.producer.empty()) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->key, c.producer);
        }
    }
    // With only the Cookhouse in the table the pie stays with it.
    EXPECT_EQ(recipeProducer(producerDefs().first(1), "pumpkin_pie")->key, "cookhouse");
}

TEST(MaterialCatalog, MadeByAndNeedsLines) {
    struct Case {
        std::string_view key;
        Lines madeBy;
        Lines needs;
    };
    const Case cases[] = {
        {"water", {"💧 Drawn at a Well + hauled by a Pumper · or pumped at a Pump House"}, {}},
        {"wood", {"🪓 Gathered (tree)"}, {}},
        // Two node kinds yield stone, and digging does too.
        {"stone", {"🪓 Gathered (stone, quarry)", "⛏️ Dug from the ground (Terraform)"}, {}},
        {"sand", {"⛏️ Dug from the ground (Terraform)"}, {}},
        // Two recipes, each with its own inputs, both at the Sawmill.
        {"planks",
         {"🟫 Planks @ 🪚 Sawmill", "🟫 Hardwood Planks @ 🪚 Sawmill"},
         {"2×🪵", "1×🌳"}},
        // A crop input shows the crop's icon.
        {"flour", {"🥣 Flour @ 🌾 Mill"}, {"2×🌾", "1×💧"}},
        {"star_alloy", {"🌠 Star Alloy @ 🔷 Glassworks"}, {"1×🌟", "1×🔩"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(entry(c.key).madeBy, c.madeBy);
        EXPECT_EQ(entry(c.key).needs, c.needs);
    }
}

TEST(MaterialCatalog, UsedInLines) {
    struct Case {
        std::string_view key;
        Lines usedIn;
    };
    const Case cases[] = {
        {"dirt", {"🧱 Placed as terrain (Terraform) · 🛤️ paths"}},
        {"sword", {"🛡️ Equipped by guards"}},
        {"medicine", {"⚕️ Cures sickness (Healer)"}},
        {"clay", {"🔨 Longhouse", "🔨 Manor"}},
        {"iron_rod", {"🛠️ Tools", "🗡️ Star Blade"}},
        // Recipes first, then building rows.
        {"star_alloy", {"🗡️ Star Blade", "🔨 Grand Kitchen", "🔨 Grand Monument"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(entry(c.key).usedIn, c.usedIn);
    }

    // Wood: the planks recipe, then every row that costs wood, each house tier on its own.
    const Lines& wood = entry("wood").usedIn;
    ASSERT_FALSE(wood.empty());
    EXPECT_EQ(wood.front(), "🟫 Planks");
    Lines woodRows;
    for (const BuildDef& b : buildDefs())
        if (b.wood > 0) woodRows.push_back("🔨 " + std::string(b.name));
    EXPECT_EQ(Lines(wood.begin() + 1, wood.end()), woodRows);
    for (std::string_view tier : {"🔨 Tent", "🔨 Cottage", "🔨 Farmhouse"})
        EXPECT_TRUE(contains(wood, tier)) << tier;
    EXPECT_FALSE(contains(wood, "🔨 Longhouse"));

    // Stone is spent by buildings and placed as terrain, last.
    const Lines& stone = entry("stone").usedIn;
    EXPECT_TRUE(contains(stone, "🔨 Furnace"));
    EXPECT_EQ(stone.back(), "🧱 Placed as terrain (Terraform) · 🛤️ paths");
}

TEST(MaterialCatalog, EmptyListsReadADash) {
    // Without recipes or buildings, planks come from nowhere and go nowhere.
    EconomyTables tables = economyTables();
    tables.recipes = {};
    tables.buildings = {};
    const auto all = buildMaterialCatalog(tables);
    const MaterialEntry& planks = entryIn(all, "planks");
    EXPECT_EQ(planks.madeBy, Lines{"—"});
    EXPECT_TRUE(planks.needs.empty());
    EXPECT_EQ(planks.usedIn, Lines{"—"});
    // Coal is still gathered and dug, but nothing is left that burns it.
    const MaterialEntry& coal = entryIn(all, "coal");
    EXPECT_EQ(coal.madeBy,
              (Lines{"🪓 Gathered (coal)", "⛏️ Dug from the ground (Terraform)"}));
    EXPECT_EQ(coal.usedIn, Lines{"—"});
    // A recipe whose producer is gone is listed alone.
    tables = economyTables();
    tables.producers = {};
    EXPECT_EQ(entryIn(buildMaterialCatalog(tables), "flour").madeBy, Lines{"🥣 Flour"});
}

TEST(EconomyValidator, LiveCatalogsAreConsistent) {
    // Every material is gathered, dug, drawn or made, and each is spent by a recipe, a building,
    // the guards, the Healer or the terrain tools, so nothing is flagged.
    const EconomyReport report = validateEconomy();
    EXPECT_EQ(report.noProducer, Lines{});
    EXPECT_EQ(report.noConsumer, Lines{});
    EXPECT_EQ(report.unbuildable, Lines{});
}

TEST(EconomyValidator, FlagsWhatATakenAwaySourceLeavesBehind) {
    struct Case {
        const char* name;
        void (*trim)(EconomyTables&);
        Lines noProducer, noConsumer;
        Lines unbuildableHas, unbuildableLacks;
    };
    const Case cases[] = {
        {"no recipes",
         [](EconomyTables& t) { t.recipes = {}; },
         // Neither gathered nor dug: only recipes made these.
         {"planks", "iron_ingot", "iron_rod", "copper_ingot", "tools", "flour", "sword", "shield",
          "helmet", "star_blade", "medicine", "glass", "star_alloy"},
         // Only recipes spent these; building costs, guards and terrain keep the rest in use.
         {"coal", "iron_ore", "iron_rod", "copper_ore", "flour", "hardwood", "berries"},
         {"Farmhouse", "Sprinkler", "Grand Kitchen"},
         {"Town Hall", "Tent", "Furnace"}},
        {"no resource nodes",
         [](EconomyTables& t) { t.nodes = {}; },
         // Stone, coal and the ores can still be dug out of the ground.
         {"wood", "hardwood", "clay", "berries"},
         {},
         {"Town Hall", "Tent", "Longhouse"},
         {"Furnace", "Roof", "Windmill"}},
        {"no buildings",
         [](EconomyTables& t) { t.buildings = {}; },
         {},
         // Only building costs used these: no recipe takes tools, clay or glass.
         {"copper_ingot", "tools", "clay", "glass"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyTables tables = economyTables();
        c.trim(tables);
        const EconomyReport report = checkEconomy(tables);
        EXPECT_EQ(report.noProducer, c.noProducer);
        EXPECT_EQ(report.noConsumer, c.noConsumer);
        for (const std::string& row : c.unbuildableHas)
            EXPECT_TRUE(contains(report.unbuildable, row)) << row;
        for (const std::string& row : c.unbuildableLacks)
            EXPECT_FALSE(contains(report.unbuildable, row)) << row;
    }
}

TEST(EconomyValidator, LogLineIsTheTagThenTheReportAsJson) {
    const EconomyReport report{{"planks"}, {"coal", "clay"}, {"Farmhouse"}};
    const std::string line = economyLogLine(report);
    const std::string tag = "[ECONOMY VALIDATOR] ";
    ASSERT_EQ(line.rfind(tag, 0), 0u) << line;
    const auto json = nlohmann::json::parse(line.substr(tag.size()));
    EXPECT_EQ(json.at("noProducer").get<Lines>(), report.noProducer);
    EXPECT_EQ(json.at("noConsumer").get<Lines>(), report.noConsumer);
    EXPECT_EQ(json.at("unbuildable").get<Lines>(), report.unbuildable);
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

} // namespace
} // namespace bramble
