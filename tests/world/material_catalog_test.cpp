// The Book's material table and the catalogs' checks: entry order, which producer a shared
// recipe is credited to, the made-by / needs / used-in lines, what the economy check flags when
// a source of goods is taken away, and what the rank and research reach checks find in tables
// broken on purpose.
#include "game/world/material_catalog.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bramble {

// Readable failures for the reach checks' problems.
void PrintTo(const RankReachProblem& p, std::ostream* os) {
    *os << "{rank " << p.rank << ", " << p.good << ": " << p.why << "}";
}
void PrintTo(const ResearchReachProblem& p, std::ostream* os) {
    *os << "{" << p.node << ": " << p.problem << "}";
}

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

TEST(CatalogChecks, LiveCatalogsPassAllThreeAndLogATaggedLineEach) {
    testing::internal::CaptureStderr();
    const EconomyReport economy = validateEconomy();
    const std::vector<RankReachProblem> ranks = validateRankReach();
    const std::vector<ResearchReachProblem> research = validateResearchReach();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(economy.noProducer, Lines{});
    EXPECT_EQ(economy.noConsumer, Lines{});
    EXPECT_EQ(economy.unbuildable, Lines{});
    EXPECT_EQ(ranks, std::vector<RankReachProblem>{});
    EXPECT_EQ(research, std::vector<ResearchReachProblem>{});
    EXPECT_EQ(log, "[ECONOMY VALIDATOR] {\"noProducer\":[],\"noConsumer\":[],\"unbuildable\":[]}\n"
                   "[RANK REACH VALIDATOR] []\n"
                   "[RESEARCH REACH VALIDATOR] []\n");
}

// The live ladder with each rank's needs replaced: `goods` and `research` per rank index
// (missing entries need nothing).
std::vector<RankDef> ladderNeeding(std::vector<std::string_view> goods,
                                   std::vector<std::string_view> research = {}) {
    std::vector<RankDef> ladder(rankLadder().begin(), rankLadder().end());
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        ladder[i].needGoods = i < goods.size() ? goods[i] : "";
        ladder[i].needResearch = i < research.size() ? research[i] : "";
    }
    return ladder;
}

// Two recipes at the Sawmill that each need the other's output.
constexpr RecipeDef LOOP_RECIPES[] = {
    {"ra", "A", "🅰️", {{{"b", 1}}}, 1, "a", 1, 5, false},
    {"rb", "B", "🅱️", {{{"a", 1}}}, 1, "b", 1, 5, false},
};
constexpr ProducerDef LOOP_PRODUCERS[] = {
    {"sawmill", "Sawmill", "🪚", {"ra", "rb"}, 2, "Sawyer", 0, 0, false},
};

TEST(RankReachValidator, ReportsEachSignatureGoodOutOfReach) {
    struct Case {
        const char* name;
        std::vector<RankDef> ranks;
        std::function<void(EconomyTables&)> edit;
        std::vector<RankReachProblem> problems;
    };
    const std::vector<Case> cases = {
        {"nothing makes it", ladderNeeding({"", "moonbeam"}), {}, {{1, "moonbeam", "no producer"}}},
        {"its producer comes later",
         ladderNeeding({"iron_ingot", "", "", "glass", "glass"}),
         {},
         // The Glassworks stands at rank 4, so only the earlier need fails.
         {{0, "iron_ingot", "furnace unlocks after rank 0"},
          {3, "glass", "glassworks unlocks after rank 3"}}},
        {"an input's producer comes later",
         // The Workshop stands at rank 1, but its rods come from the rank-2 Forge.
         ladderNeeding({"", "tools", "", "tools"}),
         {},
         {{1, "tools", "an input is not reachable by this rank"}}},
        {"no resource nodes",
         {},
         [](EconomyTables& t) { t.nodes = {}; },
         {{1, "planks", "an input is not reachable by this rank"},
          {2, "iron_ingot", "an input is not reachable by this rank"},
          {3, "tools", "an input is not reachable by this rank"},
          {4, "medicine", "an input is not reachable by this rank"},
          {5, "crystal", "no producer"},
          {6, "starmetal", "no producer"}}},
        {"no producers",
         {},
         [](EconomyTables& t) { t.producers = {}; },
         {{1, "planks", "no producer"},
          {2, "iron_ingot", "no producer"},
          {3, "tools", "no producer"},
          {4, "medicine", "no producer"}}},
        {"a producer without a building row",
         {},
         [](EconomyTables& t) {
             static const std::vector<BuildDef> rows = [] {
                 std::vector<BuildDef> out;
                 for (const BuildDef& b : buildDefs())
                     if (b.key != "healer") out.push_back(b);
                 return out;
             }();
             t.buildings = rows;
         },
         {{4, "medicine", "no producer"}}},
        {"a loop of recipes counts as within reach",
         ladderNeeding({"", "a"}),
         [](EconomyTables& t) {
             t.recipes = LOOP_RECIPES;
             t.producers = LOOP_PRODUCERS;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyTables tables = economyTables();
        if (!c.ranks.empty()) tables.ranks = c.ranks;
        if (c.edit) c.edit(tables);
        EXPECT_EQ(checkRankReach(tables), c.problems);
    }
}

TEST(RankReachValidator, LogLineIsTheTagThenTheProblemsAsJson) {
    const std::string line = rankReachLogLine({{3, "glass", "glassworks unlocks after rank 3"}});
    EXPECT_EQ(line,
              "[RANK REACH VALIDATOR] "
              "[{\"rank\":3,\"good\":\"glass\",\"why\":\"glassworks unlocks after rank 3\"}]");
}

constexpr ResearchDef researchNode(std::string_view key, std::string_view a = "",
                                   std::string_view b = "", int unlockRank = 0) {
    return {key, key, "🔬", "ind", 1, {a, b}, unlockRank, "", "", 0};
}

TEST(ResearchReachValidator, ReportsLoopsMissingEntriesAndLateResearch) {
    struct Case {
        const char* name;
        std::vector<ResearchDef> research;
        std::vector<RankDef> ranks;
        std::vector<ResearchReachProblem> problems;
    };
    const std::vector<Case> cases = {
        {"a prerequisite loop",
         // c only follows the loop; it is not in it.
         {researchNode("a", "b"), researchNode("b", "a"), researchNode("c", "a"),
          researchNode("d")},
         ladderNeeding({}),
         {{"a", "prerequisite cycle"}, {"b", "prerequisite cycle"}}},
        {"a loop through an entry of its own",
         {researchNode("a", "a")},
         ladderNeeding({}),
         {{"a", "prerequisite cycle"}}},
        {"a missing prerequisite",
         {researchNode("a", "ghost"), researchNode("b", "a", "phantom")},
         ladderNeeding({}),
         {{"a", "requires missing node \"ghost\""}, {"b", "requires missing node \"phantom\""}}},
        {"beyond the last rank, also for what follows it",
         {researchNode("a", "", "", 9), researchNode("b", "a"), researchNode("c", "", "", 6)},
         ladderNeeding({}),
         {{"a", "unreachable (needs rank 9)"}, {"b", "unreachable (needs rank 9)"}}},
        {"a rank needs research only a later rank allows",
         // b waits for rank 3 and a needs b, so a cannot come by rank 1; rank 3 may have b.
         {researchNode("a", "b"), researchNode("b", "", "", 3)},
         ladderNeeding({}, {"", "a", "", "b"}),
         {{"a", "rank 1 needs it but it can't be researched that early"}}},
        {"a rank needs research nobody offers",
         {researchNode("a")},
         ladderNeeding({}, {"", "", "nowhere"}),
         {{"nowhere", "rank 2 needs it but it can't be researched that early"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyTables tables = economyTables();
        tables.research = c.research;
        tables.ranks = c.ranks;
        EXPECT_EQ(checkResearchReach(tables), c.problems);
    }
}

TEST(ResearchReachValidator, ALiveEntryMovedToALaterRankIsCaught) {
    // Smelting is the Village's research need (rank 2); moved to rank 3 it comes too late, and
    // Forging and Glassworks, which follow it, still come in time for their own ranks.
    std::vector<ResearchDef> research(researchDefs().begin(), researchDefs().end());
    const auto smelting = std::find_if(research.begin(), research.end(), [](const ResearchDef& r) {
        return r.key == "ind_smelting";
    });
    ASSERT_NE(smelting, research.end());
    smelting->unlockRank = 3;
    EconomyTables tables = economyTables();
    tables.research = research;
    EXPECT_EQ(checkResearchReach(tables),
              (std::vector<ResearchReachProblem>{
                  {"ind_smelting", "rank 2 needs it but it can't be researched that early"}}));
}

TEST(ResearchReachValidator, LogLineIsTheTagThenTheProblemsAsJson) {
    EXPECT_EQ(researchReachLogLine({{"a", "requires missing node \"ghost\""}}),
              "[RESEARCH REACH VALIDATOR] "
              "[{\"node\":\"a\",\"problem\":\"requires missing node \\\"ghost\\\"\"}]");
}

} // namespace
} // namespace bramble
