// The item catalog: names, values, kinds, origins and model scales.
#include "game/base/catalog/catalog_export.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/random.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bramble {
namespace {

// Each row sends one key through four separate lookups, so a failure names the lookup that
// disagrees. The first two rows expect the fallback description: the key itself as the name, the 📦
// emoji, value 6 and kind "Item". Value and sellability are independent: tools are worth 44 yet
// not sellable, while oak_tree is sellable at value 0.
TEST(Items, DescribeValueSellKind) {
    struct Case {
        const char* key;
        const char* name;
        const char* emoji;
        double value;
        bool sellable;
        const char* kind;
    };
    const Case cases[] = {
        {"seeds", "seeds", "📦", 6, true, "Item"},
        {"mystery", "mystery", "📦", 6, true, "Item"},
        {"carrot", "Carrots", "🥕", 9, true, "Crop"},
        {"grape", "Grapes", "🍇", 21, true, "Crop"},
        {"radish", "Radish", "🔴", 6, true, "Crop"},
        {"wheat", "Wheat", "🌾", 5, true, "Crop"},
        {"egg", "Eggs", "🥚", 7, true, "Produce"},
        {"wool", "Wool", "🧶", 10, true, "Produce"},
        {"meals", "Meals", "🍲", 6, true, "Produce"},
        {"oak_tree", "Oak Tree", "🌳", 0, true, "Tree"},
        {"tools", "Tools", "🛠️", 44, false, "Finished good"},
        {"iron_rod", "Iron Rod", "📏", 26, false, "Finished good"},
        {"planks", "Planks", "🟫", 8, false, "Refined material"},
        {"berries", "Berries", "🫐", 6, false, "Raw material"},
        {"water", "Water", "💧", 1, false, "Raw material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ItemDescription d = describeItem(c.key);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.emoji, c.emoji);
        EXPECT_EQ(itemValue(c.key), c.value);
        EXPECT_EQ(isSellable(c.key), c.sellable);
        EXPECT_EQ(itemKind(c.key), c.kind);
    }
}

TEST(Items, TreesAndGrowTimes) {
    EXPECT_TRUE(isTree("pine_tree"));
    EXPECT_FALSE(isTree("wheat"));
    EXPECT_FALSE(isTree(""));
    EXPECT_FALSE(isTree("nothing"));
    EXPECT_EQ(growSecsOf("pineapple"), 300);
    EXPECT_EQ(growSecsOf("oak_tree"), 360);
    // An unknown key gets 12 seconds rather than zero or an error, so a caller cannot tell a
    // missing key from this result alone.
    EXPECT_EQ(growSecsOf("nothing"), 12);
}

TEST(Items, OriginSentences) {
    struct Case {
        const char* key;
        const char* origin;
    };
    const Case cases[] = {
        // Fixed sentences win even when a recipe makes the item.
        {"meals", "Cooked at a Cookhouse from crops (start with 🌾 wheat → 🍲 Meal)."},
        // Built from the first recipe that outputs the item.
        {"planks", "Crafted at the 🪚 Sawmill from 2× 🪵Wood."},
        {"flour", "Crafted at the 🌾 Mill from 2× 🌾Wheat + 1× 💧Water."},
        {"iron_ingot", "Crafted at the 🔥 Furnace from 2× 🟤Iron Ore + 1× ⚫Coal."},
        {"tools", "Crafted at the 🛠️ Workshop from 1× 📏Iron Rod + 1× 🟫Planks."},
        {"oak_tree", "A plantable tree — plant it in the 🌾 Plant tab; workers fell it when grown."},
        {"corn", "Grown on tilled plots (🌾 Plant tab) — ~120s to ripen; workers harvest it."},
        {"mystery", "Traded at the Market."},
    };
    for (const Case& c : cases) EXPECT_EQ(itemOrigin(c.key), c.origin) << c.key;
}

TEST(Items, LiveModelScale) {
    // Trees blend their stage scales; growth 1 stays inside the table.
    EXPECT_DOUBLE_EQ(liveModelScale("oak_tree", 0), 0.45);
    EXPECT_DOUBLE_EQ(liveModelScale("oak_tree", 0.5), 0.95);
    // Growth 0.25 is halfway between the two checks above, so the blend is linear there: 0.45 +
    // 0.5 × (0.95 − 0.45) = 0.7.
    EXPECT_NEAR(liveModelScale("oak_tree", 0.25), 0.7, 1e-12);
    EXPECT_NEAR(liveModelScale("oak_tree", 1), 1.55, 1e-3);
    // Corn multiplies a base of 0.6 by a factor running from 0.62 at growth 0 to 1.12 at growth 1,
    // giving 0.372 and 0.672.
    EXPECT_NEAR(liveModelScale("corn", 0), 0.6 * 0.62, 1e-12);
    EXPECT_NEAR(liveModelScale("corn", 1), 0.6 * 1.12, 1e-12);

    EXPECT_EQ(stageModelScale("pine_tree", 2), 1.4);
    EXPECT_EQ(stageModelScale("pine_tree", 5), 1.4); // missing stage
    EXPECT_EQ(stageModelScale("apple_tree", 1), 0.95);
    EXPECT_EQ(stageModelScale("tomato", 0), 0.8);
    // An unknown key still gets a usable scale, 2.2, instead of zero.
    EXPECT_EQ(stageModelScale("nothing", 0), 2.2);
}

TEST(Items, TooltipPrice) {
    // The price is the item's value times the multiplier, rounded, with a floor of 1. Corn gives
    // 10 × 0.45 = 4.5, hence 5; oak_tree has value 0, so only the floor makes it 1.
    EXPECT_EQ(tooltipPrice("corn", 1), 10);
    EXPECT_EQ(tooltipPrice("corn", 0.45), 5);  // 4.5 rounds up
    EXPECT_EQ(tooltipPrice("oak_tree", 1), 1); // never below 1
}

TEST(Items, TablesHoldTogether) {
    // Every listed key resolves to a record; icons and carry models name known items.
    for (std::string_view k : cropOrder()) EXPECT_NE(findCrop(k), nullptr) << k;
    for (std::string_view k : treeOrder()) EXPECT_TRUE(isTree(k)) << k;
    for (std::string_view k : favoriteCropPool()) EXPECT_NE(findCrop(k), nullptr) << k;
    for (std::string_view k : vectorIconItems()) EXPECT_NE(findMaterial(k), nullptr) << k;
    // 📦 is the emoji of the fallback description, so finding it here means the icon list names a
    // key the catalog lacks.
    for (std::string_view k : pictureIconItems()) EXPECT_NE(describeItem(k).emoji, "📦") << k;
    for (const CarryModel& m : carryModels()) EXPECT_NE(findCrop(m.crop), nullptr) << m.crop;
    // The two material lists run in parallel: entry i of one belongs to entry i of the other, so
    // adding or reordering must be done in both.
    EXPECT_EQ(materialKeys().size(), materialDefs().size());
    for (std::size_t i = 0; i < materialKeys().size(); ++i)
        EXPECT_EQ(materialKeys()[i], materialDefs()[i].key);
    EXPECT_EQ(cropOrder().front(), "wheat");
    // Clover borrows the lettuce model for its first stage, so the stage names cannot be derived
    // from the crop key.
    EXPECT_EQ(findCrop("clover")->stages[0], "crop_lettuce_s0");
}

TEST(Items, Exports) {
    const auto econ = econTables();
    // These totals change whenever a crop or material is added or removed.
    EXPECT_EQ(econ["crops"].size(), 19u);
    EXPECT_EQ(econ["materials"].size(), 27u);
    EXPECT_EQ(econ["recipes"]["pumpkin_pie"]["outN"], 3);
    // The storage price is a table of its own: wheat sells from storage at 2 although its item
    // value is 5.
    EXPECT_EQ(econ["storageSell"]["wheat"], 2);
    EXPECT_EQ(econ["storageSell"]["corn"], 10);
    EXPECT_EQ(econ["itemValue"]["wheat"], 5);

    const auto prog = progressionData();
    EXPECT_EQ(prog["recipes"]["tools"]["out"], "tools");
    const auto& raw = prog["rawMaterials"];
    // The raw materials are a JSON array, not an object, so membership takes a linear search.
    auto hasRaw = [&](const char* k) { return std::find(raw.begin(), raw.end(), k) != raw.end(); };
    EXPECT_TRUE(hasRaw("wood"));
    EXPECT_TRUE(hasRaw("water"));
    EXPECT_FALSE(hasRaw("planks"));
    EXPECT_FALSE(hasRaw("star_alloy"));
}

TEST(Random, Mulberry32ReferenceDraw) {
    // Fixed seeds pin the exact sequence, since any change to the arithmetic would alter
    // everything drawn from a stored seed. The three draws from s are consecutive outputs of one
    // generator, so their order matters.
    Mulberry32 m(0);
    EXPECT_NEAR(m.next(), 0.2664292087, 1e-10);
    Mulberry32 s(1592594996);
    EXPECT_NEAR(s.next(), 0.4115799572, 1e-10);
    EXPECT_NEAR(s.next(), 0.8418195317, 1e-10);
    EXPECT_NEAR(s.next(), 0.2162556376, 1e-10);
}

} // namespace
} // namespace bramble
