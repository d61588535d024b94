// Storage: capacities, where goods go, taking stock in order, spoilage, the panel's sale, and
// storages across demolition and a save.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/economy/research.hpp"
#include "game/economy/market.hpp"
#include "game/economy/stock.hpp"
#include "game/persistence/save_document.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

using namespace buildings;

// A finished storage of a kind at an anchor cell; its index in the storage list.
int raiseStorage(Game& g, const char* key, int cx, int cz) {
    // A refused build is reported with its message by EXPECT, which lets the function carry on;
    // ASSERT needs a void return type, so it cannot be used here.
    const auto r = commitBuildAt(g, *buildDefByKey(key), cx, cz, 0);
    EXPECT_TRUE(r.placed) << key << ": " << r.message.value_or("");
    // The storage is looked up by the id that finishConstruction returns, not by the id of the
    // building site.
    const int id = finishConstruction(g, r.id);
    return storageIndexOf(g, id);
}

// Looks the storage up by index on each call. The index must exist: a -1 meaning "none" would
// become a huge size_t in the cast.
Storage& at(Game& g, int index) {
    return g.storage.storages[static_cast<std::size_t>(index)];
}

// One village holds all four storages, each measured without and then with the two researches. The
// researched figures fit a factor of 1.43 rounded to the nearest unit: 320 x 1.43 = 457.6 gives
// 458, and 40 x 1.43 = 57.2 gives 57.
TEST(Storage, CapacitiesByKindAndResearch) {
    struct Case {
        const char* key;
        int base, researched;
    };
    const Case cases[] = {{"stockpile", 40, 57},
                          {"storage", 100, 143},
                          {"warehouse", 320, 458},
                          {"trading_post", 30, 43}};
    auto gp = test::stockedVillage();
    Game& g = *gp;
    int cx = 4;
    for (const Case& c : cases) {
        const int i = raiseStorage(g, c.key, cx, 10);
        // Storages from earlier passes stay standing, so the next one goes six cells further
        // along.
        cx += 6;
        ASSERT_GE(i, 0) << c.key;
        // The pass before left both researches in the list, so the base figure needs it emptied
        // first. refreshGrants follows each edit of the list, because the capacity is read through
        // the grants derived from it.
        g.economy.researched.clear();
        economy::refreshGrants(g);
        EXPECT_EQ(storageCap(g, at(g, i)), c.base) << c.key;
        g.economy.researched = {"build_housing", "logi_warehouse"};
        economy::refreshGrants(g);
        EXPECT_EQ(storageCap(g, at(g, i)), c.researched) << c.key;
    }
}

TEST(Storage, TakingStockEmptiesStoragesInOrderThenTheLooseStock) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "storage", 10, 10), b = raiseStorage(g, "storage", 16, 10);
    changeStored(g, a, "planks", 6);
    changeStored(g, b, "planks", 3);
    g.economy.inventory.set("planks", 5);
    EXPECT_EQ(economy::stockOf(g, "planks"), 14);
    // The 10 are made up of 6 from the first storage, 3 from the second and 1 from the loose
    // stock, which leaves 4 of its 5.
    EXPECT_EQ(economy::takeStock(g, "planks", 10), 10);
    EXPECT_EQ(at(g, a).stored.get("planks"), 0);
    EXPECT_EQ(at(g, b).stored.get("planks"), 0);
    EXPECT_EQ(g.economy.inventory.get("planks"), 4);
    EXPECT_EQ(economy::stockOf(g, "planks"), 4);
    EXPECT_EQ(nearestStorageWith(g, "planks", 0, 0), -1) << "no storage holds planks any more";
    // Short stock: what there is.
    changeStored(g, b, "planks", 4);
    // The second storage holds 4 again and the loose stock still has its 4, so a request for 10
    // yields 8 and the return value tells the caller how much it really got.
    EXPECT_EQ(economy::takeStock(g, "planks", 10), 8);
    EXPECT_EQ(economy::stockOf(g, "planks"), 0);
}

TEST(Storage, WaterIsTheNetworksAlone) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "storage", 10, 10);
    changeStored(g, a, "water", 30);
    g.economy.inventory.set("water", 5);
    // Neither the 30 in the storage nor the 5 in the loose stock counts: for water the total is
    // what the reservoirs hold.
    EXPECT_EQ(economy::stockOf(g, "water"), g.totalReservoirWater());
}

TEST(Storage, SpoilageTakesTheExcessAboveTwelve) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "storage", 10, 10);
    changeStored(g, a, "wheat", 100);
    changeStored(g, a, "wood", 50);
    changeStored(g, a, "meals", 50);
    changeStored(g, a, "corn", 12);
    tickSpoilage(g, 1);
    // Only the part above 12 shrinks: 100 - 12 = 88, and one second takes 0.0008 of that.
    EXPECT_NEAR(at(g, a).stored.get("wheat"), 100 - 88 * 0.0008, 1e-12);
    EXPECT_EQ(at(g, a).stored.get("wood"), 50) << "materials never spoil";
    EXPECT_LT(at(g, a).stored.get("meals"), 50);
    EXPECT_EQ(at(g, a).stored.get("corn"), 12) << "12 of each are safe";
    // The excess halves in about 866 s, or twice that with Cold Storage.
    for (const auto& [reduction, halfLife] : {std::pair{0.0, 866.0}, std::pair{0.5, 1733.0}}) {
        // The half-lives follow from the rate: ln 2 / 0.0008 is about 866 s, and a reduction of
        // 0.5 halves the rate to 0.0004, giving about 1733 s.
        g.economy.grants.spoilReduction = reduction;
        // 112 is the 12 that keep plus an excess of 100, so after one half-life 12 + 50 = 62
        // should be left.
        at(g, a).stored.set("wheat", 112);
        // Setting the amount directly goes round changeStored, so the index behind the village
        // totals is rebuilt before spoilage runs on.
        rebuildStockIndex(g);
        for (int i = 0; i < static_cast<int>(halfLife); ++i) tickSpoilage(g, 1);
        EXPECT_NEAR(at(g, a).stored.get("wheat"), 62, 0.2) << "spoil reduction " << reduction;
    }
    EXPECT_NEAR(economy::stockOf(g, "wheat"), at(g, a).stored.get("wheat"), 1e-9)
        << "the totals follow spoilage";
}

TEST(Storage, PreferencesSteerGoodsAndWarnOnce) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int stoneOnly = raiseStorage(g, "stockpile", 10, 10);
    const int open = raiseStorage(g, "stockpile", 16, 10);
    // The list of accepted goods starts empty, which accepts anything; the first toggle puts stone
    // in it and so shuts out all goods not listed.
    toggleStorageFilter(g, stoneOnly, "stone");
    EXPECT_FALSE(storageAccepts(at(g, stoneOnly), "wheat"));
    // Wheat goes to the open stockpile even from beside the stone one.
    auto r = storeCrop(g, "wheat", 10, at(g, stoneOnly).x, at(g, stoneOnly).z);
    EXPECT_EQ(r.index, open);
    // Once the open one is full, the stone one takes it, with a one-time warning.
    changeStored(g, open, "wood", 40 - storageUsed(at(g, open)));
    r = storeCrop(g, "wheat", 5, 0, 0);
    // A preference steers goods but does not forbid them: with no accepting stockpile left that
    // has room, the crop goes into one that would rather not have it.
    EXPECT_EQ(r.index, stoneOnly);
    EXPECT_EQ(r.stored, 5);
    const std::string warning =
        "📦 No stockpile accepts 🌾 Wheat — stored anyway. Set a stockpile to accept it.";
    EXPECT_TRUE(test::hasToast(g, warning));
    // A second forced store, made only to see that the warning is not repeated.
    storeCrop(g, "wheat", 5, 0, 0);
    int warnings = 0;
    for (const std::string& t : test::allToasts(g)) warnings += t == warning;
    EXPECT_EQ(warnings, 1);
    // Toggling the only preference off accepts anything again.
    toggleStorageFilter(g, stoneOnly, "stone");
    EXPECT_TRUE(at(g, stoneOnly).accept.empty());
    EXPECT_TRUE(storageAccepts(at(g, stoneOnly), "wheat"));
    // Everything full: nothing stored.
    changeStored(g, stoneOnly, "wood", 40 - storageUsed(at(g, stoneOnly)));
    // Unlike a preference, capacity is a hard limit, even for the fallback.
    EXPECT_EQ(storeCrop(g, "wheat", 5, 0, 0).stored, 0);
}

TEST(Storage, SellingPaysForWholeUnitsAndKeepsFractions) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "storage", 10, 10);
    changeStored(g, a, "wheat", 13.6);
    changeStored(g, a, "wood", 20);
    const double expected = 45; // 13 x 5 x 0.7, floored
    // The estimate has to match what sellStorage then pays.
    EXPECT_EQ(estimateStorageSale(g, at(g, a)), expected);
    const double coins = g.economy.coins;
    EXPECT_EQ(sellStorage(g, a), expected);
    EXPECT_EQ(g.economy.coins, coins + expected);
    EXPECT_NEAR(at(g, a).stored.get("wheat"), 0.6, 1e-9) << "a fraction is not sold";
    EXPECT_EQ(at(g, a).stored.get("wood"), 20) << "materials stay";
    // Only 0.6 wheat and the wood are left, so there is no whole unit to sell and the sale pays
    // nothing.
    EXPECT_EQ(sellStorage(g, a), 0);
    EXPECT_TRUE(
        test::hasToast(g, "Nothing sellable in there yet (materials are kept for building)"));
}

TEST(Storage, DemolishingKeepsTheGoods) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "storage", 10, 10);
    changeStored(g, a, "wheat", 30);
    // Read before demolishing, since the village already has loose wood and the refund is added to
    // it.
    const double wood = g.economy.inventory.get("wood");
    const auto r = demolishAt(g, at(g, a).x, at(g, a).z);
    EXPECT_TRUE(r.removed);
    EXPECT_EQ(r.message, "🧹 Removed Storage (+3🪵) · its goods moved to the village stock");
    EXPECT_EQ(g.economy.inventory.get("wheat"), 30);
    EXPECT_EQ(r.refund.get("wood"), 3);
    EXPECT_EQ(g.economy.inventory.get("wood"), wood + 3);
    // The storage record goes with the building, while the total below still counts the 30 wheat,
    // now as loose stock.
    EXPECT_TRUE(g.storage.storages.empty());
    EXPECT_EQ(economy::stockOf(g, "wheat"), 30);
}

TEST(Storage, StoragesComeBackFromASave) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int a = raiseStorage(g, "warehouse", 10, 10);
    changeStored(g, a, "wheat", 13.5);
    changeStored(g, a, "stone", 7);
    toggleStorageFilter(g, a, "stone");
    raiseStorage(g, "stockpile", 20, 10);
    // Goes through the save text and back, so the written form is covered as well as the document
    // in memory.
    const auto doc = parseSave(saveText(serializeFarm(g, 0)));
    ASSERT_TRUE(doc);
    auto loaded = test::generatedFarm();
    ASSERT_TRUE(applyFarm(*loaded, *doc));
    ASSERT_EQ(loaded->storage.storages.size(), 2u);
    const Storage& w = loaded->storage.storages[0];
    EXPECT_EQ(w.kind, StorageKind::Warehouse);
    EXPECT_EQ(w.capacity, 320);
    EXPECT_EQ(w.stored.get("wheat"), 13.5);
    EXPECT_EQ(w.accept, std::vector<std::string>{"stone"});
    EXPECT_EQ(loaded->storage.storages[1].kind, StorageKind::Stockpile);
    // The total counts loose stone too, so the loaded farm's own loose stone is added to the 7 in
    // the warehouse.
    EXPECT_EQ(economy::stockOf(*loaded, "stone"), 7 + loaded->economy.inventory.get("stone"));
    // The link from storage to building must still lead to a building after loading.
    EXPECT_NE(buildingById(*loaded, w.buildingId), nullptr);
    // Saved once, as a storage, not again as a plain building.
    EXPECT_EQ(loaded->buildings.finished.size(), 2u);
}

} // namespace
} // namespace bramble
