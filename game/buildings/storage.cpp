// Storage buildings: capacities, preferences, where a load goes, spoilage and the panel's sale.
// Every count change goes through `changeStored`, which keeps the per-item index current.
#include "game/buildings/storage.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/buildings.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::buildings {

namespace {

// Keeps the storage buildings' goods together with an index, `held`, that gives each item's total
// and the list positions of the storages holding it. Deliveries and sales go through changeStored,
// which updates both sides; spoilage adjusts the total itself, and removing a storage rebuilds the
// whole index because positions shift. Loads go to the nearest storage with room, preferring one
// that accepts the item, and a sale takes out only the goods that were paid for. Storages are
// addressed by position in the list, so a position must not be kept across a removal.
double distSq(double ax, double az, double bx, double bz) {
    return (ax - bx) * (ax - bx) + (az - bz) * (az - bz);
}

// The holder list is sorted, which the binary search relies on. An index that is not present
// leaves it unchanged.
void removeHolder(HeldItem& h, int index) {
    const auto it = std::lower_bound(h.holders.begin(), h.holders.end(), index);
    if (it != h.holders.end() && *it == index) h.holders.erase(it);
}

// Inserts in order and at most once: adding 3 to {0, 2, 5} gives {0, 2, 3, 5}, while adding 2
// changes nothing.
void addHolder(HeldItem& h, int index) {
    const auto it = std::lower_bound(h.holders.begin(), h.holders.end(), index);
    if (it == h.holders.end() || *it != index) h.holders.insert(it, index);
}

} // namespace

// Capacity before the colony's storage bonus. The toast in placeStorage spells out 320 and 100, so
// change them together.
int baseCapacity(StorageKind kind) {
    switch (kind) {
    case StorageKind::Stockpile:
        return 40;
    case StorageKind::Warehouse:
        return 320;
    case StorageKind::TradingPost:
        return 30;
    case StorageKind::Storage:
        break;
    }
    return 100;
}

// Any key not listed, including an unknown one, becomes a plain Storage. The other three keys must
// match storageKeyOf for a kind to survive the trip to text and back.
StorageKind storageKindOf(std::string_view key) {
    if (key == "stockpile") return StorageKind::Stockpile;
    if (key == "warehouse") return StorageKind::Warehouse;
    if (key == "trading_post") return StorageKind::TradingPost;
    return StorageKind::Storage;
}

std::string_view storageKeyOf(StorageKind kind) {
    switch (kind) {
    case StorageKind::Stockpile:
        return "stockpile";
    case StorageKind::Warehouse:
        return "warehouse";
    case StorageKind::TradingPost:
        return "trading_post";
    case StorageKind::Storage:
        break;
    }
    return "storage";
}

std::string_view storageTitle(StorageKind kind) {
    switch (kind) {
    case StorageKind::TradingPost:
        return "🏪 Trading Post";
    case StorageKind::Warehouse:
        return "🏬 Warehouse";
    case StorageKind::Stockpile:
        return "🪢 Stockpile";
    case StorageKind::Storage:
        break;
    }
    return "📦 Storage";
}

// The new storage goes to the end of the list and starts empty, so the positions in the stock
// index stay valid and no rebuild is needed. The returned reference points into the list; do not
// hold it across a later placement or removal.
Storage& placeStorage(Game& g, const Building& b, StorageKind kind, bool silent) {
    Storage s;
    s.buildingId = b.id;
    s.x = b.x;
    s.z = b.z;
    s.baseY = b.baseY;
    s.kind = kind;
    s.capacity = baseCapacity(kind);
    g.storage.storages.push_back(std::move(s));
    if (!silent) {
        if (kind == StorageKind::TradingPost)
            g.toast("🏪 Trading Post built — open it to barter your colony-wide surplus for what "
                    "you need (at a better rate).");
        else if (kind == StorageKind::Warehouse)
            g.toast("🏬 Warehouse built — a roomy granary that holds 320 (vs a Storage's 100).");
        else
            g.toast("📦 Storage built — your farmhands will haul harvested crops here. Click it to "
                    "sell.");
    }
    return g.storage.storages.back();
}

int storageIndexOf(const Game& g, int buildingId) {
    const auto& list = g.storage.storages;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].buildingId == buildingId) return static_cast<int>(i);
    return -1;
}

Storage* storageOfBuilding(Game& g, int buildingId) {
    const int i = storageIndexOf(g, buildingId);
    return i < 0 ? nullptr : &g.storage.storages[static_cast<std::size_t>(i)];
}

const Storage* storageOfBuilding(const Game& g, int buildingId) {
    const int i = storageIndexOf(g, buildingId);
    return i < 0 ? nullptr : &g.storage.storages[static_cast<std::size_t>(i)];
}

// Moves the contents to the loose stock before the record goes, so demolition loses no goods, and
// returns what was moved. A building without a storage gives an empty result.
ItemCounts removeStorage(Game& g, int buildingId) {
    const int i = storageIndexOf(g, buildingId);
    if (i < 0) return {};
    auto& list = g.storage.storages;
    ItemCounts moved;
    for (const auto& [k, n] : list[static_cast<std::size_t>(i)].stored) {
        if (n <= 0) continue;
        g.economy.inventory.add(k, n);
        moved.set(k, n);
    }
    list.erase(list.begin() + i);
    rebuildStockIndex(g); // indices after it moved down
    return moved;
}

// Adds up every item, materials included, since all goods share one capacity. The sum can be
// fractional.
double storageUsed(const Storage& s) {
    double used = 0;
    for (const auto& [k, n] : s.stored) used += n;
    return used;
}

// Rounded to the nearest whole unit: a capacity of 30 with a bonus of 1.25 is 37.5, which gives
// 38.
int storageCap(const Game& g, const Storage& s) {
    return static_cast<int>(std::lround(s.capacity * g.economy.grants.storageBonus));
}

double storageSellCount(const Storage& s) {
    double n = 0;
    for (const auto& [k, c] : s.stored)
        if (isSellable(k)) n += c;
    return n;
}

// An empty list means no preference, so everything is accepted.
bool storageAccepts(const Storage& s, std::string_view item) {
    return s.accept.empty() || std::find(s.accept.begin(), s.accept.end(), item) != s.accept.end();
}

// Turns fullness into 0 to 4 props, one per quarter reached. At 50 of 100 the share 0.5 passes
// 0.249 and 0.499 but not 0.749, so 2 are shown.
int storageFillProps(const Game& g, const Storage& s) {
    // The divisor is at least 1, so a capacity of zero cannot divide by zero.
    const double f = std::clamp(storageUsed(s) / std::max(1, storageCap(g, s)), 0.0, 1.0);
    int shown = 0;
    // The 0.001 of slack lets a storage a hair under a quarter, from fractions or rounding, still
    // show that prop.
    for (int i = 0; i < 4; ++i)
        if (f > (i + 1) / 4.0 - 0.001) ++shown;
    return shown;
}

bool storageFull(const Game& g, const Storage& s) {
    return storageUsed(s) / std::max(1, storageCap(g, s)) >= FULL_AT;
}

// Adds the material to the preferences or takes it out. Taking out the last one empties the list,
// which makes the storage accept everything again.
void toggleStorageFilter(Game& g, int index, std::string_view material) {
    if (index < 0 || index >= static_cast<int>(g.storage.storages.size())) return;
    if (findMaterial(material) == nullptr) return; // only materials can be preferred
    auto& accept = g.storage.storages[static_cast<std::size_t>(index)].accept;
    const auto it = std::find(accept.begin(), accept.end(), material);
    if (it != accept.end())
        accept.erase(it);
    else
        accept.emplace_back(material);
    g.outbox.sound("click");
    g.autosave("filter");
}

void clearStorageFilter(Game& g, int index) {
    if (index < 0 || index >= static_cast<int>(g.storage.storages.size())) return;
    g.storage.storages[static_cast<std::size_t>(index)].accept.clear();
    g.outbox.sound("click");
    g.autosave("filter");
}

// Returns a list position, or -1 when no storage qualifies. An empty item skips the preference
// check; on equal distance the earlier storage wins.
int nearestStorageWithSpace(const Game& g, double x, double z, std::string_view item) {
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    const auto& list = g.storage.storages;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Storage& s = list[i];
        // Room is counted in whole units: spoilage frees slivers in a full storage, and a
        // carrier sent for each sliver would shuttle to it and back without end.
        if (storageCap(g, s) - storageUsed(s) < STORAGE_MIN_ROOM) continue;
        if (!item.empty() && !storageAccepts(s, item)) continue;
        const double d = distSq(x, z, s.x, s.z);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Preference is a wish, not a ban: if no accepting storage has room, the second search names no
// item and takes the nearest with room.
int bestStorageFor(const Game& g, double x, double z, std::string_view item) {
    const int i = nearestStorageWithSpace(g, x, z, item);
    return i >= 0 ? i : nearestStorageWithSpace(g, x, z);
}

// Visits only the item's holders instead of every storage. An item that has run out may keep an
// index entry with no holders, which also ends in -1.
int nearestStorageWith(const Game& g, std::string_view item, double x, double z) {
    const auto it = g.storage.held.find(item);
    if (it == g.storage.held.end()) return -1;
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    for (const int i : it->second.holders) {
        const Storage& s = g.storage.storages[static_cast<std::size_t>(i)];
        const double d = distSq(x, z, s.x, s.z);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Index must be a valid position; it is not checked here. A count never drops below zero, and an
// item that reaches zero is erased rather than kept as an empty entry.
void changeStored(Game& g, int index, std::string_view item, double delta) {
    Storage& s = g.storage.storages[static_cast<std::size_t>(index)];
    const double before = s.stored.get(item);
    const double after = std::max(0.0, before + delta);
    if (after <= 0)
        s.stored.erase(item);
    else
        s.stored.set(item, after);
    auto it = g.storage.held.find(item);
    if (it == g.storage.held.end())
        it = g.storage.held.emplace(std::string(item), HeldItem{isSellable(item), 0.0, {}}).first;
    HeldItem& h = it->second;
    // Uses the change that really happened, not delta: taking 5 from a stock of 3 lowers the total
    // by 3.
    h.total = std::max(0.0, h.total + (after - before));
    if (after > 0)
        addHolder(h, index);
    else
        removeHolder(h, index);
}

// Recounts everything from the storages themselves. Needed whenever positions shift, because
// holders are stored as positions.
void rebuildStockIndex(Game& g) {
    auto& held = g.storage.held;
    held.clear();
    const auto& list = g.storage.storages;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (const auto& [k, n] : list[i].stored) {
            if (n <= 0) continue;
            // An item already seen keeps its record, so amounts from several storages add up in
            // one entry.
            HeldItem& h = held.try_emplace(k, HeldItem{isSellable(k), 0.0, {}}).first->second;
            h.total += n;
            h.holders.push_back(static_cast<int>(i)); // storages come in ascending order
        }
}

// Stores as much of the load as fits in one storage and reports that amount, so the caller must
// deal with the rest. With 60 of 100 used, a load of 55 stores 40.
StoreResult storeCrop(Game& g, std::string_view item, double count, double x, double z) {
    StoreResult r;
    const int i = bestStorageFor(g, x, z, item);
    // Written as a negation so that a NaN count is turned away along with zero and negative ones.
    if (i < 0 || !(count > 0)) return r;
    const Storage& s = g.storage.storages[static_cast<std::size_t>(i)];
    // Reached when bestStorageFor fell back to a storage that does not prefer the item. The flag
    // limits the warning to the first time.
    if (!storageAccepts(s, item) && !g.storage.preferenceWarned) {
        g.storage.preferenceWarned = true;
        g.alert("📦 No stockpile accepts " + itemLabel(item) +
                    " — stored anyway. Set a stockpile to accept it.",
                "warn");
    }
    const double amount = std::min(storageCap(g, s) - storageUsed(s), count);
    if (amount <= 0) return r;
    changeStored(g, i, item, amount);
    const Storage& after = g.storage.storages[static_cast<std::size_t>(i)];
    g.events.push(SimEventKind::GoodsStored, after.buildingId, item, amount);
    g.outbox.sound("coin");
    g.floatText(after.x, after.baseY + 2.4, after.z,
                joinText({"+", formatNumber(amount), " ", describeItem(item).emoji}));
    r.stored = amount;
    r.index = i;
    return r;
}

void tickSpoilage(Game& g, double dt) {
    if (!(dt > 0)) return;
    // Scales the loss: a reduction of 0.25 leaves 0.75 of it. The floor at zero keeps a reduction
    // above 1 from making goods grow.
    const double k = std::max(0.0, 1 - g.economy.grants.spoilReduction);
    for (Storage& s : g.storage.storages) {
        for (std::size_t e = 0; e < s.stored.size(); ++e) {
            const auto& [item, c] = s.stored.entries()[e];
            if (c <= SPOIL_SAFE) continue;
            const auto it = g.storage.held.find(item);
            // Only sellable goods spoil, so building materials keep. The flag was stored when the
            // item entered the index.
            if (it == g.storage.held.end() || !it->second.sellable) continue;
            HeldItem& h = it->second;
            // Only the part above SPOIL_SAFE decays, in proportion to its size, so large piles
            // lose more. The lower bound keeps a long step from overshooting the safe amount.
            const double next = std::max(SPOIL_SAFE, c - (c - SPOIL_SAFE) * SPOIL_RATE * dt * k);
            // The total is corrected here because this path bypasses changeStored. The holders
            // stay as they are, since the entry is not removed.
            h.total = std::max(0.0, h.total + (next - c));
            g.storage.spoiled.add(item, c - next);
            s.stored.setAt(e, next);
        }
    }
}

ItemCounts storageSellables(const Storage& s) {
    ItemCounts goods;
    for (const auto& [k, n] : s.stored)
        if (isSellable(k) && n > 0) goods.set(k, n);
    return goods;
}

// Uses the same goods and rate as sellStorage, so the two must change together for the panel's
// estimate to match the sale.
double estimateStorageSale(const Game& g, const Storage& s) {
    return economy::estimateSale(g, storageSellables(s), economy::STORAGE_SALE_RATE);
}

double sellStorage(Game& g, int index) {
    if (index < 0 || index >= static_cast<int>(g.storage.storages.size())) return 0;
    const economy::Sale sale = economy::sellForCoins(
        g, storageSellables(g.storage.storages[static_cast<std::size_t>(index)]),
        economy::STORAGE_SALE_RATE);
    // Leaves before any stock is touched, so a sale that earns nothing costs nothing.
    if (sale.coins <= 0) {
        g.alert("Nothing sellable in there yet (materials are kept for building)", "warn");
        return 0;
    }
    // Only what paid leaves: fractions and lots worth less than a coin stay stored.
    for (const auto& [k, n] : sale.sold) changeStored(g, index, k, -n);
    const Storage& s = g.storage.storages[static_cast<std::size_t>(index)];
    economy::addCoins(g, sale.coins);
    g.outbox.sound("coin");
    g.outbox.sound("sparkle");
    g.outbox.burst("gold", s.x, s.z);
    g.floatText(s.x, s.baseY + 2.4, s.z, joinText({"+", formatNumber(sale.coins), "🪙"}),
                0xFFD700);
    g.alert("💰 Sold surplus → +" + formatNumber(sale.coins) + " 🪙", "good");
    g.events.push(SimEventKind::Sale, s.buildingId, {}, sale.coins);
    g.outbox.narrator("sell");
    g.outbox.analytics("sold",
                       {{"coins", sale.coins}, {"day", static_cast<double>(g.clock.dayNum)}});
    g.autosave("sell");
    return sale.coins;
}

} // namespace bramble::buildings
