// Item catalog tables and lookups.
#include "game/base/catalog/items.hpp"

#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Keeps the goods in constant tables and answers questions about an item from its key alone. The
// tables overlap: corn is both a crop and produce, so each lookup tries the tables in its own
// fixed order and the first hit decides the answer. Most lookups end in a default instead of
// failing, which lets callers pass unknown keys. itemOrigin also reads the recipe and producer
// tables to build its sentence, and the scale functions turn growth or a stage index into a model
// size.
constexpr std::array<double, 3> NO_STAGES = {0, 0, 0};

// Fills the fields by position, so the order here must match the CropDef declaration. The
// tree-only fields get false and zeros, and stageCount is fixed at 4.
constexpr CropDef food(std::string_view key, std::string_view name, std::string_view emoji,
                       std::array<std::string_view, 4> stages, int unlockRank, double growSecs,
                       double sellValue, double seedCost, double modelScale, double drain) {
    return CropDef{key,       name,     emoji,      stages, 4,     unlockRank, growSecs,
                   sellValue, seedCost, modelScale, drain,  false, 0.0,        NO_STAGES};
}

// One model serves all three stages and the fourth slot stays empty, so a tree shows its growth
// through stageScales alone. Sell value, model scale and drain are 0, and the unlock rank is 0 for
// every tree.
constexpr CropDef treeDef(std::string_view key, std::string_view name, std::string_view emoji,
                          std::string_view model, double growSecs, double seedCost,
                          double woodYield, std::array<double, 3> stageScales) {
    return CropDef{key,       name,       emoji,    {model, model, model, {}},
                   3,         0,          growSecs, 0.0,
                   seedCost,  0.0,        0.0,      true,
                   woodYield, stageScales};
}

// Relies on the joining of adjacent string literals, so k must be a literal: STAGES("corn") gives
// "crop_corn_s0" to "crop_corn_s3".
#define STAGES(k)                                                                                  \
    { "crop_" k "_s0", "crop_" k "_s1", "crop_" k "_s2", "crop_" k "_s3" }

// After the stages, a food row reads unlock rank, grow seconds, sell value, seed cost, model
// scale, drain. Wheat is rank 0, ripens in 60 seconds, sells at 5, costs 3 to sow, and drains 8.
// Clover's drain of -15 is negative, so by the field's meaning a harvest gives fertility back. A
// tree row ends with grow seconds, seed cost, wood yield and the three stage scales.
constexpr CropDef CROP_DEFS[] = {
    food("wheat", "Wheat", "🌾", STAGES("wheat"), 0, 60, 5, 3, 0.75, 8),
    food("radish", "Radish", "🔴", STAGES("radish"), 1, 70, 6, 4, 0.88, 4),
    food("lettuce", "Lettuce", "🥬", STAGES("lettuce"), 0, 90, 7, 4, 1, 4),
    food("potato", "Potato", "🥔", STAGES("potato"), 0, 100, 8, 4, 1, 8),
    food("carrot", "Carrot", "🥕", STAGES("carrot"), 1, 110, 9, 5, 0.85, 4),
    food("corn", "Corn", "🌽", STAGES("corn"), 0, 120, 10, 5, 0.6, 8),
    food("beetroot", "Beetroot", "🟣", STAGES("beetroot"), 2, 130, 11, 6, 0.75, 8),
    food("garlic", "Garlic", "🧄", STAGES("garlic"), 2, 140, 12, 7, 1, 4),
    food("tomato", "Tomato", "🍅", STAGES("tomato"), 1, 150, 13, 7, 0.8, 8),
    food("pepper", "Pepper", "🫑", STAGES("pepper"), 2, 160, 14, 8, 0.83, 14),
    food("strawberry", "Strawberry", "🍓", STAGES("strawberry"), 2, 170, 15, 9, 1.15, 8),
    // Clover is a cover crop drawn with the lettuce models.
    food("clover", "Clover", "☘️", STAGES("lettuce"), 0, 50, 1, 1, 0.45, -15),
    food("eggplant", "Eggplant", "🍆", STAGES("eggplant"), 3, 190, 16, 9, 0.8, 14),
    food("pumpkin", "Pumpkin", "🎃", STAGES("pumpkin"), 3, 220, 19, 11, 0.96, 14),
    food("grape", "Grapes", "🍇", STAGES("grape"), 4, 240, 21, 12, 0.88, 14),
    food("pineapple", "Pineapple", "🍍", STAGES("pineapple"), 4, 300, 26, 15, 0.94, 14),
    treeDef("oak_tree", "Oak Tree", "🌳", "cozytree_oak", 360, 10, 8, {0.45, 0.95, 1.55}),
    treeDef("pine_tree", "Pine Tree", "🌲", "cozytree_pine", 240, 6, 5, {0.4, 0.85, 1.4}),
    treeDef("apple_tree", "Apple Tree", "🍎", "cozytree_apple", 300, 12, 4, {0.45, 0.95, 1.5}),
};

#undef STAGES

// The last two columns are value and tier; itemKind turns the tier into words.
constexpr MaterialDef MATERIAL_DEFS[] = {
    {"water", "Water", "💧", 1, 0},
    {"wood", "Wood", "🪵", 2, 0},
    {"planks", "Planks", "🟫", 8, 1},
    {"stone", "Stone", "🪨", 3, 0},
    {"coal", "Coal", "⚫", 4, 0},
    {"iron_ore", "Iron Ore", "🟤", 4, 0},
    {"iron_ingot", "Iron Ingot", "🔩", 18, 1},
    {"iron_rod", "Iron Rod", "📏", 26, 2},
    {"copper_ore", "Copper Ore", "🟧", 5, 0},
    {"copper_ingot", "Copper Ingot", "🟠", 20, 1},
    {"tools", "Tools", "🛠️", 44, 2},
    {"flour", "Flour", "🥣", 16, 1},
    {"sword", "Iron Sword", "⚔️", 48, 2},
    {"shield", "Wood Shield", "🛡️", 54, 2},
    {"helmet", "Iron Helmet", "⛑️", 44, 2},
    {"star_blade", "Star Blade", "🗡️", 90, 2},
    {"hardwood", "Hardwood", "🌳", 5, 0},
    {"clay", "Clay", "🧱", 4, 0},
    {"berries", "Berries", "🫐", 6, 0},
    {"crystal", "Crystal", "💎", 20, 0},
    {"starmetal", "Starmetal", "🌟", 26, 0},
    {"medicine", "Medicine", "💊", 16, 1},
    {"glass", "Glass", "🔷", 30, 1},
    {"star_alloy", "Star Alloy", "🌠", 50, 2},
    {"dirt", "Dirt", "🟤", 1, 0},
    {"sand", "Sand", "🟡", 1, 0},
    {"gravel", "Gravel", "⚪", 2, 0},
};

// The crops listed here also have rows in CROP_DEFS. describeItem looks here first, so these names
// win: carrot is shown as "Carrots", not "Carrot".
constexpr NamedItem PRODUCE_NAMES[] = {
    {"meals", "Meals", "🍲"},        {"corn", "Corn", "🌽"},         {"wheat", "Wheat", "🌾"},
    {"lettuce", "Lettuce", "🥬"}, {"carrot", "Carrots", "🥕"}, {"pumpkin", "Pumpkins", "🎃"},
    {"egg", "Eggs", "🥚"},        {"milk", "Milk", "🥛"},      {"wool", "Wool", "🧶"},
};

// These keys have no crop or material row, so without an entry here itemValue would give them its
// default of 6.
constexpr ItemValueEntry ANIMAL_PRODUCE_VALUES[] = {{"egg", 7}, {"milk", 9}, {"wool", 10}};

// A separate order from CROP_DEFS, which also leaves clover out; trees have their own list below.
constexpr std::string_view CROP_ORDER[] = {
    "wheat",  "corn",   "potato",     "lettuce", "carrot",   "tomato", "radish",    "beetroot",
    "pepper", "garlic", "strawberry", "pumpkin", "eggplant", "grape",  "pineapple",
};
constexpr std::string_view TREE_ORDER[] = {"oak_tree", "pine_tree", "apple_tree"};
// The first six keys of CROP_ORDER, all of unlock rank 0 or 1.
constexpr std::string_view FAVORITE_CROP_POOL[] = {"wheat",   "corn",   "potato",
                                                   "lettuce", "carrot", "tomato"};

// Repeats the keys of MATERIAL_DEFS in the same order. Nothing in the code ties the two together,
// so a new material has to be added to both to keep them in step.
constexpr std::string_view MATERIAL_KEYS[] = {
    "water",    "wood",       "planks",       "stone", "coal",    "iron_ore", "iron_ingot",
    "iron_rod", "copper_ore", "copper_ingot", "tools", "flour",   "sword",    "shield",
    "helmet",   "star_blade", "hardwood",     "clay",  "berries", "crystal",  "starmetal",
    "medicine", "glass",      "star_alloy",   "dirt",  "sand",    "gravel",
};

constexpr std::string_view PICTURE_ICON_ITEMS[] = {
    "beetroot", "carrot", "corn",    "dirt",    "egg",   "eggplant", "flour",
    "garlic",   "grape",  "gravel",  "lettuce", "meals", "pepper",   "pineapple",
    "planks",   "potato", "pumpkin", "radish",  "sand",  "stone",    "strawberry",
    "tomato",   "tools",  "wheat",   "wood",
};

// Planks, flour, dirt, sand and gravel are in the picture list too, so both icon checks return
// true for them and the caller has to choose.
constexpr std::string_view VECTOR_ICONS[] = {
    "planks",   "coal",    "iron_ore",  "copper_ore", "iron_ingot", "copper_ingot",
    "iron_rod", "dirt",    "sand",      "gravel",     "clay",       "glass",
    "flour",    "crystal", "starmetal", "star_alloy", "hardwood",
};

// Rows are keyed by `crop`, not `key`, so findByKey cannot search this table. Some crops borrow
// another model: wheat and potato share the bag, and garlic uses the onion. Clover and the trees
// have no row.
constexpr CarryModel CARRY_MODELS[] = {
    {"corn", "food/corn", 0.8},
    {"carrot", "food/carrot", 0.42},
    {"tomato", "food/tomato", 1.6},
    {"radish", "food/radish", 0.5},
    {"beetroot", "food/beet", 1},
    {"pepper", "food/paprika", 1.3},
    {"strawberry", "food/strawberry", 1.4},
    {"pumpkin", "food/pumpkin", 0.85},
    {"eggplant", "food/eggplant", 0.6},
    {"grape", "food/grapes", 0.6},
    {"pineapple", "food/pineapple", 0.53},
    {"lettuce", "food/cabbage", 0.65},
    {"garlic", "food/onion", 1},
    {"wheat", "food/bag", 0.35},
    {"potato", "food/bag", 0.35},
};

// A text here takes precedence over the sentence itemOrigin would generate. Every tier 0 material
// has one; crafted materials such as planks are left to the recipe branch.
constexpr OriginText ITEM_ORIGIN_TEXT[] = {
    {"water", "Pumped at a Well into Water Towers — rain tops up Rain Barrels too."},
    {"wood", "Chopped from trees (🪓 Gather) or by a Lumber Camp. Plant trees to regrow more."},
    {"stone",
     "Mined from boulders near home (they grow back) — or find a ⛰️ Quarry in the wild "
     "woods: it NEVER runs out. Path to it + a Mining Camp = stone forever."},
    {"coal", "Mined from dark Coal veins underground — dig with ⛏ Mine, or a Mining Camp."},
    {"iron_ore", "Mined from rusty Iron veins underground or by a Mining Camp."},
    {"copper_ore", "Mined from orange Copper veins underground or by a Mining Camp."},
    {"hardwood", "Cut from the dense forests beyond the valley — set up a far Lumber Camp."},
    {"clay", "Dug from riverbank Clay pits in the outer rings (a Camp works them)."},
    {"berries", "Foraged from wild berry bushes by a Forage Camp."},
    {"crystal", "Mined from sparkling veins high in the peaks — far Camps only."},
    {"starmetal", "Mined from starmetal veins at the far snowy peaks — the rarest ore."},
    {"dirt", "Dug out of the ground by settlers when terraforming (🏔 Terrain tools)."},
    {"sand", "Dug from sandy ground when terraforming (🏔 Terrain tools)."},
    {"gravel", "Dug from gravel beds when terraforming (🏔 Terrain tools)."},
    {"egg", "Laid by 🐔 chickens — keep them near a filled water Trough."},
    {"milk", "From 🐄 cows — keep them fed and watered."},
    {"wool", "Sheared from 🐑 sheep."},
    {"seeds", "Buy seed packs at the Market, or save 🌾 wheat as seed."},
    {"meals", "Cooked at a Cookhouse from crops (start with 🌾 wheat → 🍲 Meal)."},
};

// Works on any row type with a `key` member and returns the first match, or nullptr. The pointer
// goes into the table itself, so for the static tables in this file it stays valid for the whole
// run.
template <typename T>
const T* findByKey(std::span<const T> table, std::string_view key) {
    for (const T& row : table)
        if (row.key == key) return &row;
    return nullptr;
}

bool contains(std::span<const std::string_view> list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

} // namespace

// This accessor and those below return views of static arrays, so callers may keep the span
// without copying the rows.
std::span<const CropDef> cropDefs() {
    return CROP_DEFS;
}
std::span<const MaterialDef> materialDefs() {
    return MATERIAL_DEFS;
}
std::span<const NamedItem> produceNames() {
    return PRODUCE_NAMES;
}
std::span<const ItemValueEntry> animalProduceValues() {
    return ANIMAL_PRODUCE_VALUES;
}
std::span<const std::string_view> cropOrder() {
    return CROP_ORDER;
}
std::span<const std::string_view> treeOrder() {
    return TREE_ORDER;
}
std::span<const std::string_view> favoriteCropPool() {
    return FAVORITE_CROP_POOL;
}
std::span<const std::string_view> materialKeys() {
    return MATERIAL_KEYS;
}
std::span<const std::string_view> pictureIconItems() {
    return PICTURE_ICON_ITEMS;
}
std::span<const std::string_view> vectorIconItems() {
    return VECTOR_ICONS;
}
std::span<const CarryModel> carryModels() {
    return CARRY_MODELS;
}
std::span<const OriginText> itemOriginTexts() {
    return ITEM_ORIGIN_TEXT;
}

const CropDef* findCrop(std::string_view key) {
    return findByKey(cropDefs(), key);
}
const MaterialDef* findMaterial(std::string_view key) {
    return findByKey(materialDefs(), key);
}
const NamedItem* findProduceName(std::string_view key) {
    return findByKey(produceNames(), key);
}

// Works for unknown keys too, since describeItem always supplies a name and an emoji: "seeds" has
// no row in the three tables and becomes "📦 seeds".
std::string itemLabel(std::string_view key) {
    const ItemDescription d = describeItem(key);
    return d.emoji + " " + d.name;
}

// Produce comes before crops so that its plural names are used. An unknown key comes back as its
// own name.
ItemDescription describeItem(std::string_view key) {
    if (const NamedItem* p = findProduceName(key))
        return {std::string(p->name), std::string(p->emoji)};
    if (const CropDef* c = findCrop(key)) return {std::string(c->name), std::string(c->emoji)};
    if (const MaterialDef* m = findMaterial(key))
        return {std::string(m->name), std::string(m->emoji)};
    return {std::string(key), "📦"};
}

// Meals and seeds have no value row and fall through to 6. A tree does have a crop row, so it
// returns that row's sell value of 0, not the default.
double itemValue(std::string_view key) {
    if (const ItemValueEntry* a = findByKey(animalProduceValues(), key)) return a->value;
    if (const CropDef* c = findCrop(key)) return c->sellValue;
    if (const MaterialDef* m = findMaterial(key)) return m->value;
    return 6.0;
}

// Tests only for absence from the material table, so crops, produce, trees and unknown keys all
// count as sellable.
bool isSellable(std::string_view key) {
    return findMaterial(key) == nullptr;
}

bool isTree(std::string_view key) {
    const CropDef* c = key.empty() ? nullptr : findCrop(key);
    return c != nullptr && c->tree;
}

// An unknown key gets 12 seconds, so a caller never sees a zero growing time.
double growSecsOf(std::string_view key) {
    const CropDef* c = findCrop(key);
    return c ? c->growSecs : 12.0;
}

// Crops are tested before produce, so corn is a "Crop" although it has a produce row. That leaves
// "Produce" for meals, eggs, milk and wool, while seeds end as "Item".
std::string_view itemKind(std::string_view key) {
    if (const CropDef* c = findCrop(key)) return c->tree ? "Tree" : "Crop";
    if (const MaterialDef* m = findMaterial(key)) {
        switch (m->tier) {
        case 0:
            return "Raw material";
        case 1:
            return "Refined material";
        case 2:
            return "Finished good";
        default:
            return "Material";
        }
    }
    if (findProduceName(key)) return "Produce";
    return "Item";
}

// Tries the handwritten text, then a recipe, then the crop table, and ends with the market
// sentence. The order matters for an item that fits several: meals has a written text, so its
// recipes are never looked up.
std::string itemOrigin(std::string_view key) {
    if (const OriginText* o = findByKey(itemOriginTexts(), key)) return std::string(o->text);

    // Describes one recipe only, the first that makes the item, even when others do too.
    if (const RecipeDef* recipe = firstRecipeMaking(key)) {
        std::string producers;
        for (const ProducerDef& p : producerDefs()) {
            // Keeps the producers that offer this very recipe, so several workshops end up joined
            // by " / ".
            if (!p.offers(recipe->key)) continue;
            if (!producers.empty()) producers += " / ";
            producers += std::string(p.emoji) + " " + std::string(p.name);
        }
        // Keeps the sentence whole when no producer offers the recipe.
        if (producers.empty()) producers = "workshop";
        std::string inputs;
        for (const RecipeInput& in : recipe->inputs()) {
            if (!inputs.empty()) inputs += " + ";
            const ItemDescription d = describeItem(in.item);
            inputs += formatNumber(in.count) + "× " + d.emoji + d.name;
        }
        return "Crafted at the " + producers + " from " + inputs + ".";
    }

    if (const CropDef* c = findCrop(key)) {
        if (c->tree)
            return "A plantable tree — plant it in the 🌾 Plant tab; workers fell it when grown.";
        return "Grown on tilled plots (🌾 Plant tab) — ~" + formatNumber(c->growSecs) +
               "s to ripen; workers harvest it.";
    }
    return "Traded at the Market.";
}

bool hasPictureIcon(std::string_view key) {
    return contains(pictureIconItems(), key);
}
bool hasVectorIcon(std::string_view key) {
    return contains(vectorIconItems(), key);
}

// Trees blend between neighbouring stage scales, while food crops grow in a straight line from
// 0.62 to 1.12 times their model scale. Corn, at 0.6, goes from 0.372 to 0.672. Growth is clamped
// for trees only, and an unknown key gives 1.
double liveModelScale(std::string_view key, double growth) {
    const CropDef* c = findCrop(key);
    if (c == nullptr) return 1.0;
    if (c->tree) {
        const int stages = c->stageCount;
        // Capping growth just below 1 keeps the index at 1 or less for three stages, so there is
        // always a next stage to blend towards. An oak at growth 0.75 has p = 1.5, index 1 and
        // fraction 0.5, halfway from 0.95 to 1.55, which is 1.25.
        const double p = std::min(0.9999, std::max(0.0, growth)) * (stages - 1);
        const int i = static_cast<int>(std::floor(p));
        const double f = p - i;
        const double a = c->stageScales[i];
        const double b = c->stageScales[std::min(i + 1, stages - 1)];
        return a + (b - a) * f;
    }
    return c->modelScale * (0.62 + 0.5 * growth);
}

// Only trees use the stage index, and one outside their stages gives 1.4. Food crops return the
// same model scale at every stage, without the growth factor of liveModelScale. An unknown key
// gives 2.2.
double stageModelScale(std::string_view key, int stageIdx) {
    const CropDef* c = findCrop(key);
    if (c != nullptr && c->tree) {
        if (stageIdx >= 0 && stageIdx < c->stageCount) return c->stageScales[stageIdx];
        return 1.4;
    }
    if (c != nullptr && c->modelScale > 0) return c->modelScale;
    return 2.2;
}

int tooltipPrice(std::string_view key, double marketFactor) {
    return std::max(1, static_cast<int>(roundHalfUp(itemValue(key) * marketFactor)));
}

} // namespace bramble
