// The storages' state on `Game`: a storage record beside each storage building (linked by
// building id) and the per-item index over them. Records only; the rules live in storage.cpp.
#pragma once

#include "game/base/item_counts.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramble {

enum class StorageKind : std::uint8_t { Storage, Stockpile, Warehouse, TradingPost };

struct Storage {
    int buildingId = 0; // the finished building it lives in
    double x = 0, z = 0, baseY = 0;
    StorageKind kind = StorageKind::Storage;
    int capacity = 100;              // base capacity; research raises the effective one
    ItemCounts stored;               // counts may be fractional after spoilage
    std::vector<std::string> accept; // preferred materials; empty accepts anything
    std::string barterWant;          // kept as loaded (JSON text), read by nothing
};

// Per item: the total held in storages and which storages hold some (indices, ascending), so
// the stock of an item is one lookup and taking it touches only the storages that hold it.
struct HeldItem {
    bool sellable = false; // crops and produce: these spoil and sell
    double total = 0;
    std::vector<int> holders;
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct StorageState {
    std::vector<Storage> storages; // the order they were built or loaded
    std::unordered_map<std::string, HeldItem, TextHash, std::equal_to<>> held;
    bool preferenceWarned = false; // "No stockpile accepts…" once per loaded farm
    ItemCounts spoiled; // what spoilage took since the farm started or loaded (not saved)
};

} // namespace bramble
