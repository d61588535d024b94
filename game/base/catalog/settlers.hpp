// The settlers' constant tables: character traits, the names newcomers take in turn and the
// twelve character models (the crops a green thumb may love are in the items catalog,
// `favoriteCropPool`; the activities' status words are in the activity table,
// game/settlers/activities.cpp).
#pragma once

#include "game/base/constants.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace bramble {

inline constexpr double SPAWN_ANIM_SECS = 0.6;
// The longest name in SETTLER_NAMES, Clementine, has ten letters and so fits this limit.
inline constexpr int RENAME_MAX_CHARS = 18;

// The texts are views that own nothing, so a row must refer to storage that outlives it; the
// string literals below last for the whole run.
struct TraitDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    // A phrase rather than a sentence: the rows keep it in lower case and without a full stop.
    std::string_view want;
    std::uint32_t tint;
};

// The hash rule picks traits by index: the order is part of the game.
inline constexpr std::array<TraitDef, 5> TRAITS = {{
    {"greenthumb", "Green Thumb", "🌱", "their favorite crop growing nearby", 0x7bb04a},
    {"homebody", "Homebody", "🏡", "a short walk from home to work", 0xe0894a},
    {"sociable", "Sociable", "🎉", "a friend or housemate close by", 0xe05a8a},
    {"bookish", "Bookish", "📖", "to live near the Town Hall", 0x5a8ad0},
    {"angler", "Angler", "🐟", "to live by the water", 0x3fa6c0},
}};

// The size is written out and must change with the list: a name too many does not compile, but a
// name too few does, leaving an empty name at the end. Inserting in the middle moves every later
// name to another index; Lily is at 1 and Indigo at 89.
inline constexpr std::array<std::string_view, 90> SETTLER_NAMES = {
    "Sam",   "Lily",    "Ben",    "Ava",      "Cole",    "Mia",     "Finn",   "Nora",
    "Rosa",  "Theo",    "Clara",  "Jasper",   "Maple",   "Otis",    "Wren",   "Hazel",
    "Eli",   "Posy",    "Gus",    "Ivy",      "Milo",    "Daisy",   "Roan",   "Pearl",
    "Felix", "Olive",   "Hank",   "Sage",     "Arlo",    "Fern",    "Beau",   "Poppy",
    "Cyrus", "Briar",   "Levi",   "Marigold", "Walt",    "Juniper", "Reed",   "Clementine",
    "Asa",   "Tansy",   "Moss",   "Dahlia",   "Bram",    "Willow",  "Cliff",  "Maisie",
    "Toby",  "Saffron", "Linden", "Primrose", "Dewey",   "Heath",   "Birdie", "Rye",
    "Elsie", "Barley",  "Greta",  "Opal",     "Cass",    "Robin",   "Dot",    "Abel",
    "Flora", "Jude",    "Nell",   "Otto",     "Cricket", "Hollis",  "Plum",   "Wade",
    "Coral", "Niko",    "Bea",    "Roscoe",   "Pip",     "Tate",    "Lark",   "Cleo",
    "Hugo",  "Mabel",   "Reuben", "Sunny",    "Edda",    "Sorrel",  "Marlow", "Della",
    "Cob",   "Indigo"};

// Indices 0 to 5 are the female models and 6 to 11 the male ones, so reordering the list changes
// which model an index means.
inline constexpr std::array<std::string_view, 12> SETTLER_CHARS = {
    "kc/kc_female_a", "kc/kc_female_b", "kc/kc_female_c", "kc/kc_female_d",
    "kc/kc_female_e", "kc/kc_female_f", "kc/kc_male_a",   "kc/kc_male_b",
    "kc/kc_male_c",   "kc/kc_male_d",   "kc/kc_male_e",   "kc/kc_male_f"};

const TraitDef* traitByKey(std::string_view key);

} // namespace bramble
