// Recipe and producer tables.
#include "game/base/catalog/recipes.hpp"

#include <algorithm>

namespace bramble {

namespace {

// Builds one row at compile time: the input slots start out empty, then the loop fills them in the
// listed order. There are six slots, which the coronation feast uses up. A seventh input would
// write past the array, and constant evaluation refuses that, so the build stops.
constexpr RecipeDef R(std::string_view key, std::string_view name, std::string_view emoji,
                      std::initializer_list<RecipeInput> in, std::string_view out, int outN,
                      double secs, bool food) {
    RecipeDef r{key, name, emoji, {}, 0, out, outN, secs, food};
    // inCount is both the next free slot and the final length: bread puts flour in slot 0 and
    // water in slot 1 and ends with 2, which inputs() uses to leave out the empty slots.
    for (const RecipeInput& i : in) r.in[r.inCount++] = i;
    return r;
}

// Row order matters to firstRecipeMaking, which stops at the first match: "meals" resolves to the
// plain meal and "planks" to the wood recipe, not the hardwood one. Keep keys unique, since
// findRecipe cannot reach a second row with the same key.
constexpr RecipeDef RECIPES[] = {
    R("meal", "Meal", "🍲", {{"wheat", 2}}, "meals", 1, 8, true),
    R("bread", "Bread", "🍞", {{"flour", 2}, {"water", 1}}, "meals", 1, 7, true),
    R("stew", "Hearty Stew", "🥘", {{"carrot", 1}, {"potato", 1}, {"lettuce", 1}, {"water", 1}},
      "meals", 1, 12, true),
    R("preserves", "Berry Preserves", "🍯", {{"berries", 3}, {"water", 1}}, "meals", 1, 9, true),
    R("pumpkin_pie", "Pumpkin Pie", "🥧", {{"pumpkin", 1}, {"flour", 1}, {"water", 1}}, "meals",
      3, 12, true),
    R("ratatouille", "Ratatouille", "🍆",
      {{"eggplant", 1}, {"pepper", 1}, {"tomato", 1}, {"water", 1}}, "meals", 3, 13, true),
    R("tropical_bowl", "Tropical Bowl", "🍍", {{"pineapple", 1}, {"grape", 1}, {"water", 1}},
      "meals", 4, 14, true),
    R("royal_feast", "Royal Feast", "🍲",
      {{"pumpkin", 1}, {"grape", 1}, {"pineapple", 1}, {"flour", 1}, {"water", 1}}, "meals", 6, 16,
      true),
    R("coronation_feast", "Coronation Feast", "🍱",
      {{"pumpkin", 1}, {"grape", 1}, {"pineapple", 1}, {"eggplant", 1}, {"flour", 1}, {"water", 1}},
      "meals", 10, 18, true),
    R("planks", "Planks", "🟫", {{"wood", 2}}, "planks", 1, 5, false),
    R("hardwood_planks", "Hardwood Planks", "🟫", {{"hardwood", 1}}, "planks", 1, 5, false),
    R("flour", "Flour", "🥣", {{"wheat", 2}, {"water", 1}}, "flour", 1, 6, false),
    R("iron_ingot", "Iron Ingot", "🔩", {{"iron_ore", 2}, {"coal", 1}}, "iron_ingot", 1, 9, false),
    R("copper_ingot", "Copper Ingot", "🟠", {{"copper_ore", 2}, {"coal", 1}}, "copper_ingot", 1,
      9, false),
    R("iron_rod", "Iron Rod", "📏", {{"iron_ingot", 1}}, "iron_rod", 1, 7, false),
    R("tools", "Tools", "🛠️", {{"iron_rod", 1}, {"planks", 1}}, "tools", 1, 12, false),
    R("sword", "Iron Sword", "⚔️", {{"iron_ingot", 2}}, "sword", 1, 14, false),
    R("helmet", "Iron Helmet", "⛑️", {{"iron_ingot", 2}}, "helmet", 1, 12, false),
    R("shield", "Wood Shield", "🛡️", {{"planks", 3}, {"iron_ingot", 1}}, "shield", 1, 12,
      false),
    R("star_blade", "Star Blade", "🗡️", {{"star_alloy", 1}, {"iron_rod", 1}}, "star_blade", 1,
      16, false),
    R("medicine", "Medicine", "💊", {{"berries", 2}, {"water", 1}}, "medicine", 1, 10, false),
    R("glass", "Glass", "🔷", {{"crystal", 1}}, "glass", 1, 9, false),
    R("star_alloy", "Star Alloy", "🌠", {{"starmetal", 1}, {"iron_ingot", 1}}, "star_alloy", 1, 14,
      false),
};

// Works as R does, with room for seven recipe keys; the cookhouse fills them all, and an eighth
// would not compile.
constexpr ProducerDef P(std::string_view key, std::string_view name, std::string_view emoji,
                        std::initializer_list<std::string_view> recipes, std::string_view worker,
                        std::uint32_t wall, std::uint32_t roof, bool chimney) {
    ProducerDef p{key, name, emoji, {}, 0, worker, wall, roof, chimney};
    for (std::string_view r : recipes) p.recipeKeys[p.recipeCount++] = r;
    return p;
}

// Recipes are tied to buildings by key alone and the compiler does not check the spelling;
// findRecipe returns nullptr for a key without a row above. Buildings may share a recipe, as the
// cookhouse and the grand kitchen share the tropical bowl.
constexpr ProducerDef PRODUCERS[] = {
    P("cookhouse", "Cookhouse", "🍲",
      {"meal", "bread", "stew", "preserves", "pumpkin_pie", "ratatouille", "tropical_bowl"}, "Cook",
      0xead0a6, 0xc4622f, true),
    P("sawmill", "Sawmill", "🪚", {"planks", "hardwood_planks"}, "Sawyer", 0xd9b878, 0x6f9f3f,
      false),
    P("mill", "Mill", "🌾", {"flour"}, "Miller", 0xeaddb6, 0xd6a93f, false),
    P("furnace", "Furnace", "🔥", {"iron_ingot", "copper_ingot"}, "Smelter", 0xc07b5e, 0x6e6e78,
      true),
    P("forge", "Forge", "⚒️", {"iron_rod", "sword", "helmet", "star_blade"}, "Blacksmith",
      0xb06a52, 0x60606a, true),
    P("workshop", "Workshop", "🛠️", {"tools", "shield"}, "Crafter", 0xcaa168, 0x9a6f3a, false),
    P("healer", "Healer", "⚕️", {"medicine"}, "Medic", 0xf0e6ea, 0xcf5b6f, false),
    P("glassworks", "Glassworks", "🔷", {"glass", "star_alloy"}, "Artisan", 0xbfe0e8, 0x4a8aa0,
      true),
    P("grand_kitchen", "Grand Kitchen", "🍽️", {"royal_feast", "tropical_bowl", "pumpkin_pie"},
      "Chef", 0xf0dcc0, 0xc24f3a, true),
    P("monument", "Grand Monument", "🗽", {"coronation_feast"}, "Steward", 0xf3ecd6, 0xd4af37, true),
};

} // namespace

bool ProducerDef::offers(std::string_view recipe) const {
    // The span covers just the filled slots, so an empty name cannot match the unused ones; for
    // the mill one key is compared, not seven.
    const auto list = recipes();
    return std::find(list.begin(), list.end(), recipe) != list.end();
}

std::span<const RecipeDef> recipeDefs() {
    return RECIPES;
}
std::span<const ProducerDef> producerDefs() {
    return PRODUCERS;
}

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free. An unknown key gives nullptr.
const RecipeDef* findRecipe(std::string_view key) {
    for (const RecipeDef& r : RECIPES)
        if (r.key == key) return &r;
    return nullptr;
}

const ProducerDef* findProducer(std::string_view key) {
    for (const ProducerDef& p : PRODUCERS)
        if (p.key == key) return &p;
    return nullptr;
}

// Compares the output item, not the recipe key: "meals" finds the row keyed "meal". An item that
// no row makes, such as "wheat", gives nullptr.
const RecipeDef* firstRecipeMaking(std::string_view item) {
    for (const RecipeDef& r : RECIPES)
        if (r.out == item) return &r;
    return nullptr;
}

} // namespace bramble
