// Storage buildings and the settlement's stock: the four kinds with their capacities, what
// each holds and prefers, where a load goes, spoilage, and the sale from a storage's panel.
#pragma once

#include "game/buildings/storage_state.hpp"

#include <string>
#include <string_view>

namespace bramble {

class Game;
struct Building;

namespace buildings {

inline constexpr double SPOIL_SAFE = 12;      // units of each sellable that never spoil
inline constexpr double SPOIL_RATE = 0.0008;  // of the excess, per game second
inline constexpr double STORAGE_RATE = 0.7;   // a storage panel's sale
inline constexpr double STORAGE_MIN_ROOM = 1; // less room than one unit is no room
inline constexpr double FULL_AT = 0.999;      // the red "!" marker from this fill on

int baseCapacity(StorageKind kind);
StorageKind storageKindOf(std::string_view key);
std::string_view storageKeyOf(StorageKind kind); // the catalog key: "stockpile", ...
std::string_view storageTitle(StorageKind kind); // "📦 Storage", ...

// A storage record for a finished building; the toast by kind unless silent.
Storage& placeStorage(Game& g, const Building& b, StorageKind kind, bool silent);
// The storage in a building, or none.
Storage* storageOfBuilding(Game& g, int buildingId);
const Storage* storageOfBuilding(const Game& g, int buildingId);
int storageIndexOf(const Game& g, int buildingId);
// A demolished storage: its goods go to the loose stock (returned) and the record goes.
ItemCounts removeStorage(Game& g, int buildingId);

double storageUsed(const Storage& s);
int storageCap(const Game& g, const Storage& s);
double storageSellCount(const Storage& s);
bool storageAccepts(const Storage& s, std::string_view item);
// Filling props shown (0 to 4) and the full marker.
int storageFillProps(const Game& g, const Storage& s);
bool storageFull(const Game& g, const Storage& s);

void toggleStorageFilter(Game& g, int index, std::string_view material);
void clearStorageFilter(Game& g, int index);

// Indices into the storage list, or -1.
int nearestStorageWithSpace(const Game& g, double x, double z, std::string_view item = {});
int bestStorageFor(const Game& g, double x, double z, std::string_view item);
int nearestStorageWith(const Game& g, std::string_view item, double x, double z);

// The one place storage counts change: keeps the per-item totals and holders current.
void changeStored(Game& g, int index, std::string_view item, double delta);
void rebuildStockIndex(Game& g);

struct StoreResult {
    double stored = 0;
    int index = -1; // the storage that took it
};
// Stores up to `count` into one storage chosen for the point; what it took.
StoreResult storeCrop(Game& g, std::string_view item, double count, double x, double z);

// Sellable goods above the safe amount decay towards it.
void tickSpoilage(Game& g, double dt);

// The panel's sale: every sellable of the storage at the storage rate. The coins paid.
// The storage's sellable goods, what selling them would pay and the sale itself.
ItemCounts storageSellables(const Storage& s);
double estimateStorageSale(const Game& g, const Storage& s);
double sellStorage(Game& g, int index);

} // namespace buildings
} // namespace bramble
