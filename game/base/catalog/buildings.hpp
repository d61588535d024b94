// The building catalog: every card of the Build panel, in menu order, with its footprint,
// material cost, unlock rank and card text, plus the small tables that sort building kinds
// (shell pieces, heart kinds, site-built kinds, house models). Constant tables.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace bramble {

struct MatAmount {
    std::string_view key;
    int n;
};

struct BuildDef {
    std::string_view key;
    int level; // house rows 1..5, 0 for every other row
    std::string_view name, emoji, cat;
    int w, d; // footprint in cells at rotation 0
    int cost; // listed coin price (never charged)
    int wood, stone;
    std::span<const MatAmount> mats; // the other materials, in the card's order
    int unlockRank;
    double buildMult; // 1 for an ordinary build time
    std::string_view desc;
    std::span<const MatAmount> matCost; // mats, then wood, then stone (when non-zero)
};

// Every card, in catalog order (the order of cards within a category).
std::span<const BuildDef> buildDefs();
// With a level, the row of that key and level (a row without a level counts as level 1);
// otherwise, or when no row has that level, the first row of the key. nullptr for an unknown key.
const BuildDef* buildDefByKey(std::string_view key, std::optional<int> level = std::nullopt);
// What placing the kind takes from stock; every cost rule reads this.
std::span<const MatAmount> matCost(const BuildDef& def);
// "🟫4 🪵10 🪨8" style, "free" when the kind costs nothing.
std::string costStr(const BuildDef& def);
// Footprint after `rot` quarter turns.
std::pair<int, int> effWD(const BuildDef& def, int rot);

// Build-menu categories in the order of their first card.
std::span<const std::string_view> buildCategories();
// Category card icon, "🔧" for a category without one of its own.
std::string_view catEmoji(std::string_view cat);
// Number of cards in a category.
int categorySize(std::string_view cat);

bool isSiteBuilt(std::string_view key);   // placed as a blueprint that settlers build
bool isShellPiece(std::string_view key);  // floor, wall, doorway and roof of a building shell
bool isHeartKind(std::string_view key);   // a workshop that may sit inside a shell as its heart
bool isDecorKind(std::string_view key);   // placed at once, adds Charm
bool isStorageKind(std::string_view key); // stockpile, storage, warehouse, trading post
bool isPathCard(std::string_view key);    // starts the path or stairs tool instead of a building

// The type a shell takes from its heart.
struct HeartType {
    std::string_view name, emoji;
};
std::optional<HeartType> heartType(std::string_view key);

// The loaded model of a house tier; `width` is a display scale for the model.
struct HouseModel {
    int level;
    std::string_view model;
    double width;
};
// nullptr for the Tent (built from primitives) and for levels with no house.
const HouseModel* houseModel(int level);

// The model a kind is drawn with (authored at its footprint, door towards +z): the house tier's,
// the Tent's, or the kind's own; empty for kinds drawn without a model (paths, the stairs tool).
std::string buildingModelName(std::string_view key, int level);

} // namespace bramble
