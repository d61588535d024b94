// Building catalog tables and lookups.
#include "game/base/catalog/buildings.hpp"

#include "game/base/catalog/items.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

namespace bramble {

namespace {

// The longest cost (the Manor's) has eight entries.
constexpr std::size_t MAX_COST = 8;

// One card as written: wood and stone apart, the other materials in card order.
struct Row {
    // The text fields are views of string literals, which live as long as the program. That lets
    // the public table copy the views without owning any text.
    std::string_view key;
    // 0 on cards without tiers, 1 to 5 on the house rows. The lookup by key reads 0 as level 1.
    int level;
    std::string_view name, emoji, cat;
    int w, d, cost, wood, stone;
    // Always MAX_COST slots; the unused ones at the end keep an empty key, which is how the cost
    // builder tells them from real entries.
    std::array<MatAmount, MAX_COST> mats;
    int unlockRank;
    double buildMult;
    std::string_view desc;
};

using Mats = std::initializer_list<MatAmount>;

// Starts from an empty array, so slots past the given materials have an empty key. A list longer
// than MAX_COST would write past the end, which stops the build because the rows are evaluated at
// compile time.
constexpr std::array<MatAmount, MAX_COST> matList(Mats mats) {
    std::array<MatAmount, MAX_COST> out{};
    std::copy(mats.begin(), mats.end(), out.begin());
    return out;
}

// Makes a row without tiers: level is fixed at 0. Zero for wood or stone means the material is
// left out of the cost list, not listed with amount 0.
constexpr Row card(std::string_view key, std::string_view name, std::string_view emoji,
                   std::string_view cat, int w, int d, int cost, int wood, int stone, Mats mats,
                   int unlockRank, double buildMult, std::string_view desc) {
    return Row{key,  0,    name,  emoji,         cat,        w,         d,
               cost, wood, stone, matList(mats), unlockRank, buildMult, desc};
}

// The five house rows share the key "house" and differ by tier.
constexpr Row house(int level, std::string_view name, std::string_view emoji, int w, int d,
                    int cost, int wood, int stone, Mats mats, int unlockRank,
                    std::string_view desc) {
    // Category and build multiplier are the same for all tiers, so only the values that differ are
    // passed in.
    return Row{"house", level, name,  emoji,         "Housing",  w,   d,
               cost,    wood,  stone, matList(mats), unlockRank, 1.0, desc};
}

// Row order matters. It is the order callers of buildDefs() see, and for a repeated key the first
// row is the default, so the Tent must stay ahead of the other houses. The cost and definition
// tables below use the same positions. A new card may also need an entry in the key lists further
// down, because several of them are written out by hand.
constexpr Row ROWS[] = {
    card("dirtpath", "Dirt Path", "🟫", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Free worn path. Connects buildings + speeds up settlers."),
    card("path_gravel", "Gravel Path", "⚪", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Laid from stored ⚪ Gravel — 1 block each."),
    card("path_sand", "Sand Path", "🟡", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Laid from stored 🟡 Sand — 1 block each."),
    card("path_stone", "Stone Path", "🪨", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Laid from stored 🪨 Stone — 1 block each."),
    card("path_bricks", "Brick Path", "🧱", "Paths", 1, 1, 0, 0, 0, {}, 1, 1,
         "Handsome bricks — 2 🪨 Stone per block."),
    card("bridge", "Bridge", "🌉", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Plank deck over water — 2 🟫 Planks per block. Draw from the shore across; settlers "
         "cross it like a road."),
    card("stairs_tool", "Stairs", "🪜", "Paths", 1, 1, 0, 0, 0, {}, 0, 1,
         "Cut a staircase down a cliff face (marks blocks — settlers dig it out). Opens the "
         "highlands."),
    card("townhall", "Town Hall", "🏛️", "Civic", 3, 3, 0, 6, 0, {}, 0, 1.6,
         "The heart of your settlement — found your town here. Tracks your Rank, Goals + "
         "Population. A LONG build — the founding centerpiece (more builders = faster)."),
    house(1, "Tent", "⛺", 1, 1, 25, 4, 0, {}, 0,
          "A rough canvas shelter — sleeps 1. Quick + cheap to raise."),
    house(2, "Cottage", "🏠", 2, 4, 60, 12, 0, {}, 0,
          "A cozy first home — sleeps 2. Housing sets your population cap."),
    house(3, "Farmhouse", "🏡", 3, 4, 140, 10, 6, {{"planks", 14}}, 0,
          "The family farmstead — sleeps 3."),
    house(4, "Longhouse", "🏘️", 4, 4, 260, 0, 14, {{"planks", 26}, {"clay", 4}}, 1,
          "A communal hall — sleeps 4. Clay-brick walls."),
    house(5, "Manor", "🏰", 5, 5, 500, 0, 16,
          {{"planks", 30},
           {"tools", 6},
           {"iron_ingot", 4},
           {"clay", 6},
           {"crystal", 2},
           {"starmetal", 1},
           {"copper_ingot", 3}},
          2,
          "A grand estate — sleeps 6. The finest materials: clay brick, crystal glass, copper "
          "fixtures + a starmetal crest."),
    // The hut's icon is two code points with no joiner between them; keep it that way.
    card("post", "Farming Hut", "🧑🌾", "Stations", 1, 1, 30, 4, 0, {}, 0, 1,
         "Farmhands plant/water/harvest plots in its radius."),
    card("lumbercamp", "Lumber Camp", "🪓", "Stations", 1, 1, 40, 4, 0, {}, 0, 1,
         "Lumberjacks chop 🪵 Wood from forests in its radius."),
    card("miningcamp", "Mining Camp", "⛏️", "Stations", 1, 1, 50, 8, 0, {}, 0, 1,
         "Miners gather 🪨 Stone + 🟤🟧⚫ ore from nodes in radius."),
    card("well", "Well", "💧", "Water", 1, 1, 30, 6, 0, {}, 0, 0.7,
         "Your 💧 Water source. Assign a Pumper — they draw water and haul buckets to your Water "
         "Tower. Also a drinking point: settlers gather round it. Big farms need more Wells (or a "
         "river Pump House)."),
    card("cookhouse", "Cookhouse", "🍲", "Stations", 2, 2, 50, 8, 0, {}, 0, 1,
         "Cooks turn stored 🌾 Wheat into 🍲 Meals settlers eat."),
    card("healer", "Healer", "⚕️", "Stations", 2, 2, 0, 10, 0, {{"planks", 4}}, 1, 1,
         "A Medic brews 💊 Medicine (🫐 Berries + 💧 Water) + treats sick settlers nearby. "
         "(Level "
         "2+)"),
    card("pumphouse", "Pump House", "⛲", "Water", 1, 1, 45, 6, 2, {}, 0, 1,
         "Place by a river/lake. A Water Carrier pumps 💧 Water + hauls it to your nearest "
         "Reservoir."),
    card("reservoir", "Water Tower", "🛢️", "Water", 2, 2, 35, 10, 0, {}, 0, 1,
         "Stores 💧 Water (visible fill level). Wells, watering + irrigation all draw from it."),
    card("rain_barrel", "Rain Barrel", "🌧️", "Water", 1, 1, 0, 6, 0, {}, 0, 1,
         "Catches rain (holds 40💧). Fills only while it rains — cheap early water."),
    card("trough", "Trough", "🪣", "Water", 1, 1, 15, 3, 0, {}, 0, 1,
         "A water basin. Animals nearby stay watered → full milk/egg/wool. Carriers keep it "
         "topped."),
    card("channel", "Irrigation Channel", "🟦", "Water", 1, 1, 8, 2, 0, {}, 1, 1,
         "Auto-waters nearby plots from a Reservoir — no farmhand needed. (Level 2+)"),
    card("sprinkler", "Sprinkler", "💦", "Water", 1, 1, 30, 0, 0, {{"planks", 4}, {"tools", 1}}, 2,
         1, "Auto-waters a wide 3×3 of plots from a Reservoir. (Level 3+)"),
    card("sawmill", "Sawmill", "🪚", "Industry", 2, 2, 60, 8, 4, {}, 0, 1.2,
         "Sawyers cut 🪵 Logs → 🟫 Planks. (Build it first — planks come from here.)"),
    card("mill", "Mill", "🌾", "Industry", 2, 2, 70, 10, 4, {}, 0, 1.2,
         "Millers grind 🌾 Wheat → 🥣 Flour."),
    card("furnace", "Furnace", "🔥", "Industry", 2, 2, 90, 0, 12, {}, 1, 1.2,
         "Smelters melt ore + ⚫ Coal → 🔩 Ingots. (Level 2+)"),
    card("forge", "Forge", "⚒️", "Industry", 2, 2, 110, 10, 8, {{"planks", 4}}, 2, 1.2,
         "Blacksmiths forge 🔩 Iron Ingots → 📏 Iron Rods + gear. (Level 3+)"),
    card("workshop", "Workshop", "🛠️", "Industry", 2, 2, 140, 16, 10, {{"planks", 8}}, 1, 1.2,
         "Crafters turn 📏 Rods + 🟫 Planks → 🛠️ Tools. (Level 2+)"),
    card("glassworks", "Glassworks", "🔷", "Industry", 2, 2, 0, 12, 10, {{"planks", 8}}, 4, 1.2,
         "An Artisan refines 💎 Crystal → 🔷 Glass and 🌟 Starmetal + 🔩 Ingots → 🌠 Star Alloy. (Level "
         "5+)"),
    card("grand_kitchen", "Grand Kitchen", "🍽️", "Stations", 2, 2, 0, 14, 10,
         {{"glass", 4}, {"star_alloy", 2}}, 5, 1,
         "A Chef puts on 🍲 Royal Feasts — premium crops → big meal yields. Raised from 🔷 Glass + 🌠 "
         "Star Alloy. (Level 6+)"),
    card("monument", "Grand Monument", "🗽", "Civic", 2, 2, 0, 16, 16,
         {{"glass", 6}, {"star_alloy", 3}}, 6, 1,
         "The crowning landmark of a Capital — a Steward lays on 🍱 Coronation Feasts + the whole "
         "settlement takes pride (+😊). Built from 🔷 Glass + 🌠 Star Alloy. (Level 7)"),
    card(
        "treadwheel", "Treadwheel", "🔁", "Power", 1, 1, 35, 6, 0, {}, 0, 1,
        "Worker-powered wheel. Powers 1 adjacent workshop (+60% speed). A body runs in the wheel."),
    card("windmill", "Windmill", "🌬️", "Power", 1, 1, 120, 0, 8, {{"planks", 6}}, 1, 1,
         "Always-turning sails — no worker. Powers up to 2 adjacent workshops (+60% speed, −1 "
         "worker each). (Level 2+)"),
    card("watermill", "Watermill", "💠", "Power", 1, 1, 180, 0, 12, {{"planks", 8}, {"tools", 2}}, 2,
         1,
         "Place by a river. Turning wheel + splash — no worker. Powers up to 3 adjacent workshops. "
         "(Level 3+)"),
    card("stockpile", "Stockpile", "🪢", "Storage", 1, 1, 5, 2, 0, {}, 0, 0.35,
         "A cheap rope-and-post ground pile — your first storage. Holds 40; the pile grows as it "
         "fills. Quick to raise."),
    card("storage", "Storage", "📦", "Storage", 2, 2, 20, 6, 0, {}, 0, 1,
         "Stores harvested crops + materials. Holds 100."),
    card("warehouse", "Warehouse", "🏬", "Storage", 2, 2, 0, 16, 8, {{"planks", 6}}, 2, 1,
         "A big storehouse — holds 320 (vs a Storage's 100). (Level 3+)"),
    card("trading_post", "Trading Post", "🏪", "Storage", 2, 2, 0, 12, 0, {{"planks", 4}}, 1, 1,
         "A caravan stop — trade your colony-wide surplus for any material at a better rate (85%) "
         "than a lone Storage (70%)."),
    card("floor", "Floor", "⬛", "Structures", 1, 1, 4, 1, 0, {}, 0, 1,
         "A floor tile. Lay these first — they mark out your building."),
    card("wall", "Wall", "🧱", "Structures", 1, 1, 6, 1, 0, {{"planks", 1}}, 0, 1,
         "A wall panel. A building needs at least one."),
    card("walldoor", "Doorway", "🚪", "Structures", 1, 1, 6, 1, 0, {{"planks", 1}}, 0, 1,
         "A wall with a doorway. Settlers come and go through it."),
    card("roof", "Roof", "🔺", "Structures", 1, 1, 8, 0, 0, {{"planks", 2}}, 0, 1,
         "A roof piece — covers the building. A covered shell can hold a Heart machine."),
    card("decor_flowerbed", "Flower Bed", "🌷", "Decor", 1, 1, 5, 0, 0, {}, 0, 1,
         "A tidy bed of blooms. Brightens the bramblecroft + adds ✨ Charm."),
    card("decor_bush", "Topiary Bush", "🪴", "Decor", 1, 1, 5, 0, 0, {}, 0, 1,
         "A trimmed potted bush — cozy greenery + ✨ Charm."),
    card("decor_bench", "Bench", "🪑", "Decor", 1, 1, 4, 2, 0, {}, 0, 1,
         "A place to sit a while. Adds ✨ Charm."),
    card("decor_lamp", "Lamp Post", "🏮", "Decor", 1, 1, 6, 2, 0, {}, 0, 1,
         "Glows warm at night — lights the paths + adds ✨ Charm."),
    card("decor_picket", "Picket Fence", "🚧", "Decor", 1, 1, 4, 2, 0, {}, 0, 1,
         "A cheerful white fence to frame your bramblecroft + ✨ Charm."),
    card("decor_fountain", "Fountain", "⛲", "Decor", 1, 1, 30, 0, 8, {}, 1, 1,
         "A splashing centrepiece for your village square. Big ✨ Charm."),
};

// Sizes both derived tables, so adding a row to ROWS extends them without further edits.
constexpr std::size_t ROW_COUNT = std::size(ROWS);

// Each card's full cost, laid out once: its other materials, then wood, then stone. The card's
// `mats` is the front of the same list.
struct CostList {
    // Must hold the materials plus wood and stone together. The Manor fills it: seven materials
    // and stone, with no wood.
    std::array<MatAmount, MAX_COST> entries{};
    // Two lengths over one array: the first `mats` entries are the other materials, the first
    // `total` entries the whole cost. For the Workshop the array is planks 8, wood 16, stone 10,
    // so `mats` is 1 and `total` is 3.
    std::size_t mats = 0, total = 0;
};

// Kept as a table of its own at namespace scope because the building definitions hold spans into
// it. Those spans need storage that lasts for the whole run, and it has to be defined before the
// table that points at it.
constexpr std::array<CostList, ROW_COUNT> COSTS = [] {
    std::array<CostList, ROW_COUNT> out{};
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        const Row& r = ROWS[i];
        CostList& c = out[i];
        // Skips the padding slots, so the real entries end up side by side from index 0 and `mats`
        // counts just those.
        for (const MatAmount& m : r.mats)
            if (!m.key.empty()) c.entries[c.mats++] = m;
        // `mats` is final from here on. Wood and stone advance only `total`, which keeps them out
        // of the shorter span.
        c.total = c.mats;
        // A zero amount adds no entry. A card with no materials at all therefore has `total` 0,
        // and its cost text becomes "free".
        if (r.wood != 0) c.entries[c.total++] = {"wood", r.wood};
        if (r.stone != 0) c.entries[c.total++] = {"stone", r.stone};
    }
    return out;
}();

// The public form of the rows, worked out at compile time, so it is ready before any code runs at
// startup. Entry i combines row i with cost list i. The two spans start at the same address and
// differ in length: the first stops before wood and stone, the last includes them.
constexpr std::array<BuildDef, ROW_COUNT> BUILD_DEFS = [] {
    std::array<BuildDef, ROW_COUNT> out{};
    for (std::size_t i = 0; i < ROW_COUNT; ++i) {
        const Row& r = ROWS[i];
        const CostList& c = COSTS[i];
        out[i] = BuildDef{r.key,
                          r.level,
                          r.name,
                          r.emoji,
                          r.cat,
                          r.w,
                          r.d,
                          r.cost,
                          r.wood,
                          r.stone,
                          std::span<const MatAmount>(c.entries.data(), c.mats),
                          r.unlockRank,
                          r.buildMult,
                          r.desc,
                          std::span<const MatAmount>(c.entries.data(), c.total)};
    }
    return out;
}();

// The order here is the order buildCategories() gives out. The names must match the rows' category
// text exactly, as cards are matched to a category by comparing strings.
constexpr std::string_view CATEGORIES[] = {
    "Paths",    "Civic", "Housing", "Stations",   "Water",
    "Industry", "Power", "Storage", "Structures", "Decor",
};

struct CatIcon {
    std::string_view cat, emoji;
};

// Civic and Decor have no icon of their own.
constexpr CatIcon CAT_EMOJI[] = {
    {"Paths", "🟫"}, {"Housing", "🏠"},       {"Stations", "🏗️"},
    {"Water", "💧"},    {"Industry", "⚙️"}, {"Power", "🔌"},
    {"Storage", "📦"},  {"Farming", "🌾"},       {"Structures", "🧱"},
};

// Everything but the path cards and the decor goes up as a construction site.
constexpr std::string_view SITE_BUILT_KINDS[] = {
    "townhall",      "post",         "lumbercamp", "miningcamp", "storage",   "stockpile",
    "warehouse",     "trading_post", "house",      "well",       "pumphouse", "reservoir",
    "rain_barrel",   "trough",       "channel",    "sprinkler",  "cookhouse", "sawmill",
    "mill",          "furnace",      "forge",      "workshop",   "healer",    "glassworks",
    "grand_kitchen", "monument",     "treadwheel", "windmill",   "watermill", "floor",
    "wall",          "walldoor",     "roof",
};

// These keys are also the cards of the "Structures" category. Besides answering isShellPiece(),
// the list decides which models get the "shell_" prefix.
constexpr std::string_view SHELL_PIECES[] = {"floor", "wall", "walldoor", "roof"};

// Holds the same four keys as the heart type table below. Change both together, or isHeartKind()
// and heartType() will disagree about a key.
constexpr std::string_view HEART_KINDS[] = {"cookhouse", "sawmill", "furnace", "forge"};

struct HeartTypeRow {
    std::string_view key;
    HeartType type;
};

// The names are separate from those on the cards: the "cookhouse" card is called Cookhouse, but
// its heart type is Bakery, and "furnace" becomes Smeltery.
constexpr HeartTypeRow HEART_TYPES[] = {
    {"cookhouse", {"Bakery", "🍞"}},
    {"sawmill", {"Sawmill", "🪚"}},
    {"furnace", {"Smeltery", "🔥"}},
    {"forge", {"Smithy", "⚒️"}},
};

// Tier 1 has no row on purpose of the lookup: houseModel(1) gives null, and the model name then
// falls back to the tent.
constexpr HouseModel HOUSE_MODELS[] = {
    {2, "home_cottage", 3.7},
    {3, "home_farmhouse", 3.88},
    {4, "home_townhouse", 5.5},
    {5, "home_manor", 2.36},
};

// Plain linear search with exact comparison; an empty or unknown key is simply not found.
bool contains(std::span<const std::string_view> list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Looks at the first card with this key only. That is enough for "house" too, since its tiers
// share one category. An unknown key belongs to no category and gives false.
bool inCategory(std::string_view key, std::string_view cat) {
    const BuildDef* def = buildDefByKey(key);
    return def != nullptr && def->cat == cat;
}

} // namespace

// The span covers a constant table, so it and pointers to its entries stay valid for the whole
// run.
std::span<const BuildDef> buildDefs() {
    return BUILD_DEFS;
}

// Finds a card by key and, if given, by tier. "house" with 3 gives the Farmhouse, and "house"
// without a level gives the Tent. A level that matches nothing falls back to the first card of
// that key: "house" with 9 is the Tent again, and "well" with 2 is still the Well. Null comes back
// only for an unknown key, so a caller that needs the exact tier has to check the result's level.
const BuildDef* buildDefByKey(std::string_view key, std::optional<int> level) {
    const BuildDef* first = nullptr;
    for (const BuildDef& def : buildDefs()) {
        if (def.key != key) continue;
        // Without a level the first card of the key is returned at once. Level 0 counts as 1, so
        // asking for "well" at level 1 is an exact match.
        if (!level || (def.level != 0 ? def.level : 1) == *level) return &def;
        // Remembers the first card of the key as the fallback while later rows are still searched
        // for the wanted tier.
        if (first == nullptr) first = &def;
    }
    return first;
}

// The full list, with wood and stone at the end. It is a view of the stored list, so calling it
// often costs no allocation.
std::span<const MatAmount> matCost(const BuildDef& def) {
    return def.matCost;
}

// Joins emoji and amount for each material with single spaces, in list order: the Workshop shows
// planks 8, then wood 16, then stone 10. The card's `cost` number is not part of the text.
std::string costStr(const BuildDef& def) {
    std::string out;
    for (const MatAmount& m : def.matCost) {
        if (!out.empty()) out += ' ';
        const MaterialDef* mat = findMaterial(m.key);
        // The materials table is asked first; a key it does not know gets its emoji from the
        // general item description instead.
        out += mat != nullptr ? std::string(mat->emoji) : describeItem(m.key).emoji;
        out += std::to_string(m.n);
    }
    return out.empty() ? "free" : out;
}

// Footprint after turning: an odd `rot` swaps width and depth, so the 2 × 4 Cottage becomes 4 × 2
// at 1 or 3 and is 2 × 4 again at 2. Comparing with 0 rather than 1 matters for negative turns, as
// -1 % 2 is -1 in C++.
std::pair<int, int> effWD(const BuildDef& def, int rot) {
    if (rot % 2 != 0) return {def.d, def.w};
    return {def.w, def.d};
}

std::span<const std::string_view> buildCategories() {
    return CATEGORIES;
}

// A category without an icon, Civic and Decor included, gets the wrench, so the result is never
// empty.
std::string_view catEmoji(std::string_view cat) {
    for (const CatIcon& c : CAT_EMOJI)
        if (c.cat == cat) return c.emoji;
    return "🔧";
}

// Counts cards, not distinct keys: "Housing" gives 5 although its rows share one key. An unknown
// category gives 0.
int categorySize(std::string_view cat) {
    return static_cast<int>(std::count_if(BUILD_DEFS.begin(), BUILD_DEFS.end(),
                                          [cat](const BuildDef& def) { return def.cat == cat; }));
}

// Answers from the hand-written list, not from the category, so a new card counts as not
// site-built until its key is added there.
bool isSiteBuilt(std::string_view key) {
    return contains(SITE_BUILT_KINDS, key);
}
bool isShellPiece(std::string_view key) {
    return contains(SHELL_PIECES, key);
}
bool isHeartKind(std::string_view key) {
    return contains(HEART_KINDS, key);
}
// The keys are written out and match the cards of the "Storage" category today. A new storage card
// has to be added here as well, as its category alone does not count.
bool isStorageKind(std::string_view key) {
    return key == "stockpile" || key == "storage" || key == "warehouse" || key == "trading_post";
}

// The category decides, not the "decor_" prefix of the key, so a new Decor card is covered without
// a change here.
bool isDecorKind(std::string_view key) {
    return inCategory(key, "Decor");
}
// Takes in the bridge and the stairs as well, since they are cards of the "Paths" category even
// though their keys do not start with "path".
bool isPathCard(std::string_view key) {
    return inCategory(key, "Paths");
}

// Empty for a key without a heart type, so the caller must test the result before using it.
std::optional<HeartType> heartType(std::string_view key) {
    for (const HeartTypeRow& h : HEART_TYPES)
        if (h.key == key) return h.type;
    return std::nullopt;
}

// Null for tier 1 and for levels outside 2 to 5. Otherwise it points into the constant table, and
// the caller must not free it.
const HouseModel* houseModel(int level) {
    for (const HouseModel& h : HOUSE_MODELS)
        if (h.level == level) return &h;
    return nullptr;
}

// Picks the model name by the first rule that fits. Houses come first, as the only key for which
// `level` counts. Path cards give an empty name, decor uses its key unchanged, and shell pieces
// get a prefix, so "wall" becomes "shell_wall". Water buildings use the table below, and what is
// left gets "bld_", as in "bld_sawmill". An unknown key also ends up there, so a name coming back
// does not prove the building exists.
std::string buildingModelName(std::string_view key, int level) {
    if (key == "house") {
        if (const HouseModel* h = houseModel(level)) return std::string(h->model);
        return "home_tent";
    }
    if (isPathCard(key)) return {};
    if (isDecorKind(key)) return std::string(key);
    if (isShellPiece(key)) return "shell_" + std::string(key);
    struct Named {
        std::string_view key, model;
    };
    // A table instead of a plain prefix because the names do not all follow from the keys:
    // "reservoir" maps to "water_tower". A water building missing here would get a "bld_" name.
    static constexpr Named WATER[] = {
        {"well", "water_well"},           {"pumphouse", "water_pumphouse"},
        {"reservoir", "water_tower"},     {"rain_barrel", "water_rain_barrel"},
        {"trough", "water_trough"},       {"channel", "water_channel"},
        {"sprinkler", "water_sprinkler"},
    };
    for (const Named& n : WATER)
        if (n.key == key) return std::string(n.model);
    return "bld_" + std::string(key);
}

} // namespace bramble
