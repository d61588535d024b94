// The save document: one JSON object that holds everything needed to rebuild a farm (the map
// itself is regenerated from its seed). Written with the keys in a fixed order, read as
// untrusted input: wrong types, missing keys, absurd sizes and out-of-range values fall back
// to defaults or are skipped, never a crash.
#pragma once

#include "game/base/item_counts.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bramble {

class Game;

// A document as read back: keys sorted (readers never depend on their order, and a sorted map
// keeps a hostile document with millions of keys from costing quadratic time).
using SaveDocument = nlohmann::json;

inline constexpr int SAVE_FORMAT_VERSION = 11;
inline constexpr double START_COINS = 80;
inline constexpr std::size_t PLAYER_NAME_MAX = 18; // characters, not bytes
inline constexpr std::size_t FARM_NAME_MAX = 22;
// Limits of a document we agree to read: far above any real farm, far below what would hurt.
inline constexpr std::size_t MAX_SAVE_BYTES = 16u << 20;
inline constexpr int MAX_SAVE_DEPTH = 32;

// The running farm as a document, keys in writing order. `savedAtMs` is the real time of the
// save, milliseconds since the Unix epoch.
nlohmann::ordered_json serializeFarm(const Game& g, double savedAtMs);
// The document as stored text (compact, invalid UTF-8 replaced rather than refused).
std::string saveText(const nlohmann::ordered_json& doc);

// The document when `text` is JSON whose value is an object with a numeric `dayNum`, within
// the size and nesting limits; otherwise nothing.
std::optional<SaveDocument> parseSave(std::string_view text);
// Whether the document carries the collections every written save has. Checked before the
// running farm is touched.
bool isLoadableSave(const SaveDocument& doc);
// Replaces the running farm by the saved one and marks the farm active. False, with the
// running farm untouched, when the document is not loadable.
bool applyFarm(Game& g, const SaveDocument& doc);

// Removes the running farm's records from the world (not the inventory, the clock or the
// counters: `freshStart` or `applyFarm` replace those).
void clearFarmWorld(Game& g);

// A plain field of the run, reached through the game: the save writes it as it is and the
// simulator gets and sets it by name, both through this one reference.
using FieldRef = std::variant<double*, int*, bool*, std::string*, std::uint32_t*, ItemCounts*>;
using FieldAccess = FieldRef (*)(Game&);

// The reference to `game.*Member`, or to `(game.*State).*Member` for a subsystem's field.
template <auto Member>
FieldRef fieldRef(Game& g) {
    return &(g.*Member);
}
template <auto State, auto Member>
FieldRef fieldRef(Game& g) {
    return &((g.*State).*Member);
}

struct SavedField {
    std::string_view name; // the field's own name (the save key may differ: "mode")
    std::string_view key;
    FieldAccess access;
};

// The saved keys that hold one plain field each, in writing order.
std::vector<SavedField> savedPlainFields();

// The top-level keys in writing order, including those omitted when unset.
std::vector<std::string_view> saveKeyOrder();

// `text` trimmed of surrounding white space and cut to at most `maxChars` characters (UTF-8
// code points), never inside a character.
std::string cutToChars(std::string_view text, std::size_t maxChars);

} // namespace bramble
