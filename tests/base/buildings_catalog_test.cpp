// The building catalog: rows, lookups, costs, categories and the kind tables.
#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bramble {
namespace {

// Lets the other tests name a row and use it at once: an absent row throws with its key in the
// message instead of being dereferenced as null. Leaving out the level for "house" gives the first
// tier, the Tent. The reference points into the catalog itself.
const BuildDef& row(std::string_view key, std::optional<int> level = std::nullopt) {
    const BuildDef* def = buildDefByKey(key, level);
    if (def == nullptr) throw std::runtime_error("no catalog row " + std::string(key));
    return *def;
}

// Copies a cost list into plain pairs that can be compared with == and printed on failure. The
// order is kept, so comparing two results also checks the order of the materials.
std::vector<std::pair<std::string, int>> entries(std::span<const MatAmount> cost) {
    std::vector<std::pair<std::string, int>> out;
    for (const MatAmount& m : cost) out.emplace_back(std::string(m.key), m.n);
    return out;
}

TEST(BuildingCatalog, CategoriesInOrderOfFirstCardWithTheirSizes) {
    // The sizes in the table below add up to the same 50, so no row can sit in a category that the
    // table lacks. A new card has to change both numbers.
    ASSERT_EQ(buildDefs().size(), 50u);

    struct Case {
        const char* cat;
        int size;
    };
    const Case cases[] = {
        {"Paths", 7},    {"Civic", 2}, {"Housing", 5}, {"Stations", 6},   {"Water", 7},
        {"Industry", 6}, {"Power", 3}, {"Storage", 4}, {"Structures", 4}, {"Decor", 6},
    };
    const auto cats = buildCategories();
    // The loop uses one index for both lists, so a difference in length must stop the test first.
    ASSERT_EQ(cats.size(), std::size(cases));
    for (std::size_t i = 0; i < cats.size(); ++i) {
        SCOPED_TRACE(cases[i].cat);
        EXPECT_EQ(cats[i], cases[i].cat);
        EXPECT_EQ(categorySize(cases[i].cat), cases[i].size);
    }
    // Farming has an icon but no cards.
    EXPECT_EQ(categorySize("Farming"), 0);

    // The menu's category list is the order in which the rows first name them.
    std::vector<std::string_view> seen;
    // A linear search keeps the order of first appearance, which a set would lose by sorting.
    for (const BuildDef& def : buildDefs())
        if (std::find(seen.begin(), seen.end(), def.cat) == seen.end()) seen.push_back(def.cat);
    EXPECT_EQ(seen, std::vector<std::string_view>(cats.begin(), cats.end()));
}

TEST(BuildingCatalog, LookupByKeyAndLevel) {
    struct Case {
        const char* key;
        std::optional<int> level;
        const char* name; // nullptr: no row
    };
    // The cases fix the fallback rule: a known key with a level that no row has gives the first
    // row of that key, while an unknown or empty key gives null, with or without a level.
    const Case cases[] = {
        {"house", std::nullopt, "Tent"},
        {"house", 1, "Tent"},
        {"house", 3, "Farmhouse"},
        {"house", 4, "Longhouse"},
        {"house", 5, "Manor"},
        {"house", 9, "Tent"}, // no such tier: the first house row
        {"house", 0, "Tent"},
        {"well", std::nullopt, "Well"},
        {"well", 1, "Well"}, // a key with one row ignores the level
        {"well", 3, "Well"},
        {"decor_fountain", std::nullopt, "Fountain"},
        {"castle", std::nullopt, nullptr},
        {"castle", 2, nullptr},
        {"", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " level " + (c.level ? std::to_string(*c.level) : "-"));
        const BuildDef* def = buildDefByKey(c.key, c.level);
        if (c.name == nullptr) {
            EXPECT_EQ(def, nullptr);
            continue;
        }
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->name, c.name);
        EXPECT_EQ(def->key, c.key);
        // The lookup hands back the catalog's own row, not a copy.
        EXPECT_GE(def, buildDefs().data());
        EXPECT_LT(def, buildDefs().data() + buildDefs().size());
    }
}

TEST(BuildingCatalog, KeysUniqueExceptTheFiveHouseTiers) {
    std::set<std::string_view> keys;
    std::vector<int> houseLevels;
    for (const BuildDef& def : buildDefs()) {
        SCOPED_TRACE(def.name);
        if (def.key == "house") {
            // House rows share one key, so they are told apart by level and kept out of the
            // uniqueness set. The levels are gathered in catalog order, which means the check
            // below also fails if the tiers are shuffled.
            houseLevels.push_back(def.level);
            EXPECT_EQ(def.cat, "Housing");
            continue;
        }
        // Rows outside the house tiers carry level 0, so a level above 0 marks a tier.
        EXPECT_EQ(def.level, 0);
        EXPECT_TRUE(keys.insert(def.key).second) << "duplicate key " << def.key;
    }
    EXPECT_EQ(houseLevels, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(BuildingCatalog, CostStrings) {
    struct Case {
        const char* key;
        std::optional<int> level;
        const char* cost;
    };
    // Each entry is an icon followed by its amount, with a space between entries. An empty cost
    // reads "free", and a material that is not needed is left out rather than shown with 0.
    const Case cases[] = {
        {"decor_flowerbed", std::nullopt, "free"},
        {"dirtpath", std::nullopt, "free"},
        {"forge", std::nullopt, "🟫4 🪵10 🪨8"}, // other materials, then wood, then stone
        {"house", 1, "🪵4"},
        {"house", 4, "🟫26 🧱4 🪨14"},
        {"furnace", std::nullopt, "🪨12"},
        {"pumphouse", std::nullopt, "🪵6 🪨2"},
        {"sprinkler", std::nullopt, "🟫4 🛠️1"},
        {"monument", std::nullopt, "🔷6 🌠3 🪵16 🪨16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(costStr(row(c.key, c.level)), c.cost);
    }
}

TEST(BuildingCatalog, ManorCostInOrder) {
    const BuildDef& manor = row("house", 5);
    // The order is part of the expectation: the row's own materials first, stone last. Wood has no
    // entry because the row's wood is 0.
    const std::vector<std::pair<std::string, int>> want = {
        {"planks", 30}, {"tools", 6},     {"iron_ingot", 4},   {"clay", 6},
        {"crystal", 2}, {"starmetal", 1}, {"copper_ingot", 3}, {"stone", 16},
    };
    EXPECT_EQ(entries(matCost(manor)), want);
    // Stone comes from its own field and is not in mats, so the last of the eight pairs is
    // dropped. The parentheses matter: with braces the compiler would make a vector of two
    // iterators instead of copying the range.
    EXPECT_EQ(entries(manor.mats), std::vector(want.begin(), want.end() - 1));
    EXPECT_EQ(manor.wood, 0);
    EXPECT_EQ(manor.stone, 16);
}

TEST(BuildingCatalog, EveryCostIsMatsThenWoodThenStoneOfKnownMaterials) {
    for (const BuildDef& def : buildDefs()) {
        SCOPED_TRACE(def.name);
        // Equal addresses show that matCost hands out the list stored in the row, not one built
        // for the call, so it lives as long as the row.
        EXPECT_EQ(matCost(def).data(), def.matCost.data());

        // Rebuilds the expected list from the three source fields. For the forge, wood 10 and
        // stone 8 are appended behind its other materials, and a zero amount adds nothing.
        std::vector<std::pair<std::string, int>> want = entries(def.mats);
        if (def.wood != 0) want.emplace_back("wood", def.wood);
        if (def.stone != 0) want.emplace_back("stone", def.stone);
        EXPECT_EQ(entries(def.matCost), want);

        std::set<std::string_view> keys;
        for (const MatAmount& m : def.matCost) {
            EXPECT_NE(findMaterial(m.key), nullptr) << m.key << " is not a material";
            EXPECT_GT(m.n, 0) << m.key;
            // A material listed twice would show up twice on the card, so each key may occur once
            // in the full cost.
            EXPECT_TRUE(keys.insert(m.key).second) << m.key << " listed twice";
        }
        // Wood and stone have fields of their own. Listing them in mats too would charge them
        // twice in the joined cost.
        for (const MatAmount& m : def.mats) {
            EXPECT_NE(m.key, "wood");
            EXPECT_NE(m.key, "stone");
        }
        // Comparing the two conditions checks both directions: a row without cost must read
        // "free", and a row with a cost must not.
        EXPECT_EQ(costStr(def) == "free", def.matCost.empty());
    }
}

TEST(BuildingCatalog, CategoryIcons) {
    struct Case {
        const char* cat;
        const char* emoji;
    };
    // The unknown name "Nowhere" gets the same wrench as Civic and Decor, so callers receive a
    // usable icon for a category the table does not know.
    const Case cases[] = {
        {"Civic", "🔧"},          {"Decor", "🔧"},   {"Nowhere", "🔧"},       {"Paths", "🟫"},
        {"Stations", "🏗️"}, {"Farming", "🌾"}, {"Structures", "🧱"},
    };
    for (const Case& c : cases) EXPECT_EQ(catEmoji(c.cat), c.emoji) << c.cat;
}

TEST(BuildingCatalog, CardTextsAndIcons) {
    const auto defs = buildDefs();
    // Rows are taken by position here, with 0 and 49 being the first and last of the 50. Inserting
    // or moving a card shifts these numbers, even when no text has changed.
    EXPECT_EQ(defs[0].desc, "Free worn path. Connects buildings + speeds up settlers.");
    EXPECT_EQ(defs[16].desc,
              "Your 💧 Water source. Assign a Pumper — they draw water and haul buckets to your "
              "Water Tower. Also a drinking point: settlers gather round it. Big farms need more "
              "Wells (or a river Pump House).");
    EXPECT_EQ(defs[49].desc, "A splashing centrepiece for your village square. Big ✨ Charm.");
    // The Farming Hut's icon has no zero-width joiner between the person and the wheat.
    EXPECT_EQ(row("post").emoji, "\U0001F9D1\U0001F33E");
    // The trailing U+FE0F asks for the coloured emoji form. The comparison is byte for byte, so
    // dropping this invisible character fails the test.
    EXPECT_EQ(row("townhall").emoji, "\U0001F3DB\uFE0F");
}

TEST(BuildingCatalog, LevelNotesInCardTextsMatchUnlockRanks) {
    // "(Level N+)" on a card means rank index N - 1.
    int notes = 0;
    for (const BuildDef& def : buildDefs()) {
        const auto at = def.desc.find("(Level ");
        if (at == std::string_view::npos) continue;
        ++notes;
        // "(Level " is seven characters long, so at + 7 is the digit: "(Level 3+)" gives 3 - 1 =
        // 2. A single digit is enough, because ranks up to 6 mean levels up to 7.
        EXPECT_EQ(def.desc[at + 7] - '0' - 1, def.unlockRank) << def.name;
    }
    // The count keeps the loop above from passing by default. If the wording on the cards changed,
    // the search would find nothing and no rank would be compared.
    EXPECT_EQ(notes, 12);
    for (const BuildDef& def : buildDefs()) {
        EXPECT_GE(def.unlockRank, 0) << def.name;
        EXPECT_LE(def.unlockRank, 6) << def.name;
        // A multiplier of zero or less would leave a building with no build time or a negative
        // one.
        EXPECT_GT(def.buildMult, 0) << def.name;
    }
}

TEST(BuildingCatalog, BuildTimeMultipliers) {
    struct Case {
        const char* key;
        double mult;
    };
    // The value 1 is the plain build time, and the others lengthen or shorten it. "house" is
    // looked up without a level, so this covers the first tier alone.
    const Case cases[] = {
        {"townhall", 1.6},   {"well", 0.7}, {"stockpile", 0.35}, {"sawmill", 1.2},
        {"glassworks", 1.2}, {"house", 1},  {"storage", 1},      {"decor_lamp", 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(row(c.key).buildMult, c.mult) << c.key;
}

TEST(BuildingCatalog, FootprintFollowsRotation) {
    struct Case {
        const char* key;
        std::optional<int> level;
        int rot;
        std::pair<int, int> wd;
    };
    // Odd rotations swap width and depth and even ones keep them. The third house tier is 3 by 4,
    // so rotation 1 gives 4 by 3, while square footprints stay as they are.
    const Case cases[] = {
        {"house", 2, 0, {2, 4}},           {"house", 2, 1, {4, 2}},
        {"house", 2, 2, {2, 4}},           {"house", 2, 3, {4, 2}},
        {"house", 3, 1, {4, 3}},           {"townhall", std::nullopt, 1, {3, 3}},
        {"well", std::nullopt, 3, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " rot " + std::to_string(c.rot));
        EXPECT_EQ(effWD(row(c.key, c.level), c.rot), c.wd);
    }
}

TEST(BuildingCatalog, HowEachKindIsPlaced) {
    // A card is a path tool, a decor piece or a construction site, never two of them.
    for (const BuildDef& def : buildDefs()) {
        SCOPED_TRACE(def.name);
        // Comparing the two answers with == works both ways: a Paths card must count as a path,
        // and no other card may.
        EXPECT_EQ(isPathCard(def.key), def.cat == "Paths");
        EXPECT_EQ(isDecorKind(def.key), def.cat == "Decor");
        EXPECT_EQ(isSiteBuilt(def.key), !isPathCard(def.key) && !isDecorKind(def.key));
        // The shell pieces are exactly the Structures cards, each one cell.
        EXPECT_EQ(isShellPiece(def.key), def.cat == "Structures");
        // "Not A or B" reads as "if A then B": the footprint is checked for shell pieces, and
        // other cards pass untouched.
        EXPECT_TRUE(!isShellPiece(def.key) || effWD(def, 0) == std::make_pair(1, 1));
        // A heart is a site-built workshop that names the shell around it.
        EXPECT_TRUE(!isHeartKind(def.key) || (isSiteBuilt(def.key) && heartType(def.key)));
    }
    for (const char* key : {"floor", "wall", "walldoor", "roof"}) EXPECT_TRUE(isShellPiece(key));
    for (const char* key : {"cookhouse", "sawmill", "furnace", "forge"})
        EXPECT_TRUE(isHeartKind(key));
    // Keys without a card belong to no group. isSiteBuilt therefore cannot be simplified to
    // "neither path nor decor", which would answer true for "castle".
    for (const char* key : {"", "castle"}) {
        EXPECT_FALSE(isSiteBuilt(key));
        EXPECT_FALSE(isDecorKind(key));
        EXPECT_FALSE(isPathCard(key));
    }
    EXPECT_FALSE(isHeartKind("mill"));
    EXPECT_FALSE(isShellPiece("house"));
}

TEST(BuildingCatalog, HeartTypes) {
    struct Case {
        const char* key;
        const char* name; // nullptr: no heart type
        const char* emoji;
    };
    // The four hearts have a type whose name can differ from the key, such as "cookhouse" and
    // "Bakery". "workshop" and "mill" have none, so a production building is not a heart by
    // default.
    const Case cases[] = {
        {"cookhouse", "Bakery", "🍞"},  {"sawmill", "Sawmill", "🪚"}, {"furnace", "Smeltery", "🔥"},
        {"forge", "Smithy", "⚒️"}, {"workshop", nullptr, nullptr}, {"mill", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<HeartType> t = heartType(c.key);
        // The empty case is settled before the dereference further down, where the optional must
        // hold a value.
        if (c.name == nullptr) {
            EXPECT_FALSE(t.has_value());
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(t->emoji, c.emoji);
    }
}

TEST(BuildingCatalog, HouseModels) {
    struct Case {
        int level;
        const char* model; // nullptr: no loaded model
        double width;
    };
    // Level 1 is a valid tier but has no model, just like the levels 0 and 6 outside the range, so
    // callers must handle null for an existing house too. The widths do not rise with the level
    // (5.5 at level 4, 2.36 at level 5), so none can be worked out from its neighbours.
    const Case cases[] = {
        {0, nullptr, 0},
        {1, nullptr, 0},
        {2, "home_cottage", 3.7},
        {3, "home_farmhouse", 3.88},
        {4, "home_townhouse", 5.5},
        {5, "home_manor", 2.36},
        {6, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const HouseModel* m = houseModel(c.level);
        if (c.model == nullptr) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->level, c.level);
        EXPECT_EQ(m->model, c.model);
        EXPECT_DOUBLE_EQ(m->width, c.width);
    }
}

} // namespace
} // namespace bramble
