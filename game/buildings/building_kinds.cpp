// The building subsystem's rows of the kind table: storages, town halls, water buildings, houses
// and workshops. The work post's row is the settlers' (game/settlers/post_kind.cpp).
#include "game/buildings/building_kinds.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/house_panels.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/production_panels.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/buildings/water_network.hpp"
#include "game/buildings/water_panels.hpp"
#include "game/core/game.hpp"

#include <algorithm>

namespace bramble {

// Supplies this subsystem's rows of the kind table and the lookup that picks a row for a building
// key. The shared building code finds a row by key and calls its hooks, each of which turns the
// building record into a call on the storage, hall, water, house or producer code that owns the
// extra record. The first match wins, and a null result means a plain building. Each row is a
// function-local static, built on the first call and kept until the program ends, so references to
// it stay valid.
const BuildingKind* buildingKindOf(std::string_view key) {
    for (const BuildingKind& k : buildingKinds())
        if (k.matches(key)) return &k;
    return nullptr;
}

namespace buildings {

const BuildingKind& storageKind() {
    // The values fill the fields by position. The finished and follow hooks have the same
    // signature, so swapping them would still compile and would run the wrong one.
    static const BuildingKind row{
        "storage",
        isStorageKind,
        [](Game& g, const Building& b) { placeStorage(g, b, storageKindOf(b.key), false); },
        removeStorage, // its goods are kept: they go to the village's loose stock
        nullptr,       // a storage keeps no place of its own
        renderStorageInspect,
        [](const Game&, const Building&) -> std::optional<std::string> { return "Storage"; },
    };
    return row;
}

const BuildingKind& townHallKind() {
    static const BuildingKind row{
        "townhall",
        [](std::string_view key) { return key == "townhall"; },
        [](Game& g, const Building& b) { placeTownHall(g, b.id, false); },
        [](Game& g, int id) {
            // The empty counts returned tell the caller that nothing was kept, unlike a storage's
            // removal, which reports its goods.
            removeTownHall(g, id); // and its ring
            return ItemCounts{};
        },
        nullptr,
        renderTownHallInspect,
        nullptr,
    };
    return row;
}

const BuildingKind& waterKind() {
    static const BuildingKind row{
        "water",
        isWaterKind,
        [](Game& g, const Building& b) { placeWaterRecord(g, b, false); },
        [](Game& g, int id) {
            removeWaterRecord(g, id); // its water goes with it
            return ItemCounts{};
        },
        followBuilding,
        renderWaterInspect,
        // A water tower is named by the tier it reached.
        [](const Game& g, const Building& b) -> std::optional<std::string> {
            const Reservoir* r = reservoirOfBuilding(g, b.id);
            // With no record, or with a rain barrel, the hook gives no name and the removal toast
            // uses the catalog row's.
            if (r == nullptr || r->rainBarrel) return std::nullopt;
            // Tiers count from 1 and the table from 0. The clamp keeps the index inside the table:
            // a tier of 0 reads the first row, one past the end reads the last.
            const int tier = std::clamp(r->tier, 1, static_cast<int>(RESERVOIR_TIERS.size()));
            return std::string(RESERVOIR_TIERS[static_cast<std::size_t>(tier - 1)].name);
        },
    };
    return row;
}

const BuildingKind& houseKind() {
    static const BuildingKind row{
        "house",
        [](std::string_view key) { return key == "house"; },
        [](Game& g, const Building& b) {
            HouseOptions o;
            // A building's level may be 0, the record's default, but a house is placed at level 1
            // or higher.
            o.level = std::max(1, b.level);
            o.rot = b.rot;
            placeHouse(g, b.id, b.x, b.z, b.baseY, b.cells, b.cost, o);
        },
        [](Game& g, int id) {
            removeHouseOfBuilding(g, id); // its residents take free beds elsewhere
            return ItemCounts{};
        },
        followHouse,
        renderHouseInspect,
        [](const Game&, const Building&) -> std::optional<std::string> { return "House"; },
    };
    return row;
}

const BuildingKind& producerKind() {
    static const BuildingKind row{
        "producer",
        isProducerKind,
        [](Game& g, const Building& b) {
            ProducerOptions o;
            // Every producer kind is placed through this same call, so the key passed as the kind
            // is what tells them apart.
            o.kind = b.key;
            o.rot = b.rot;
            placeCookhouse(g, b.id, b.x, b.z, b.baseY, b.cells, b.cost, o);
        },
        [](Game& g, int id) {
            removeProducerOfBuilding(g, id);
            return ItemCounts{};
        },
        followProducer,
        renderProducerInspect,
        [](const Game&, const Building& b) -> std::optional<std::string> {
            if (const ProducerDef* p = findProducer(b.key)) return std::string(p->name);
            return std::nullopt;
        },
    };
    return row;
}

} // namespace buildings
} // namespace bramble
