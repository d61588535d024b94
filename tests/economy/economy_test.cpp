// Sales and prices, renown, the rank ladder and research.
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/research.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/economy/milestones.hpp"
#include "game/economy/ranks.hpp"
#include "game/economy/research.hpp"
#include "game/persistence/save_document.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace bramble {
namespace {

ItemCounts goods(std::initializer_list<std::pair<const char*, double>> list) {
    ItemCounts out;
    for (const auto& [k, n] : list) out.set(k, n);
    return out;
}

void standTownHall(Game& g) {
    // Standing the building supplies the id that placing the town hall needs, so the order is
    // fixed.
    const int id = test::standBuilding(g, "townhall", 0, 0).id;
    buildings::placeTownHall(g, id, true);
}

TEST(Market, ALotSellsAtItsPriceBeforeTheSaleAndLowersTheNext) {
    Game g(1);
    // Wheat is worth 5, so the whole lot pays 10 × 5 × 0.7 = 35 even though each unit lowers the
    // price. The next lot starts at 0.985 to the tenth, about 0.86, and its 30.09 is floored to
    // 30.
    EXPECT_DOUBLE_EQ(economy::sellForCoins(g, goods({{"wheat", 10}}), 0.7).coins, 35);
    EXPECT_NEAR(economy::priceFactor(g.economy, "wheat"), std::pow(0.985, 10), 1e-12);
    EXPECT_DOUBLE_EQ(economy::sellForCoins(g, goods({{"wheat", 10}}), 0.7).coins, 30);
    economy::sellForCoins(g, goods({{"wheat", 10}}), 0.7);
    // The exponent is the total number of units sold, so the fall does not depend on how they were
    // split into lots.
    EXPECT_NEAR(economy::priceFactor(g.economy, "wheat"), std::pow(0.985, 30), 1e-12);
    // The floor: 60 units from a fresh price stay above it, 61 reach it.
    for (const auto& [n, floored] : {std::pair{60.0, false}, std::pair{61.0, true}}) {
        Game h(1);
        economy::sellForCoins(h, goods({{"corn", n}}), 0.7);
        EXPECT_EQ(economy::priceFactor(h.economy, "corn") == MARKET_FLOOR, floored) << n;
    }
}

TEST(Market, WholeProductsAreNeverFlooredOneBelow) {
    struct Case {
        const char* item;
        double n, rate, coins;
    };
    // In binary floating point each of these products is a hair under the whole number.
    const Case cases[] = {{"wheat", 18, 0.7, 63},
                          {"wheat", 34, 0.7, 119},
                          {"corn", 9, 0.7, 63},
                          {"corn", 17, 0.7, 119},
                          {"radish", 15, 0.7, 63}};
    for (const Case& c : cases) {
        Game g(1);
        // This proves that the raw product really falls short. Without it a case could pass with
        // no rounding trouble to guard against, while plain flooring of 18 × 5 × 0.7 would pay 62.
        ASSERT_LT(c.n * economy::marketPrice(g.economy, c.item) * c.rate, c.coins) << c.item;
        EXPECT_DOUBLE_EQ(economy::estimateSale(g, goods({{c.item, c.n}}), c.rate), c.coins)
            << c.item << " x" << c.n;
    }
}

TEST(Market, EachKindIsFlooredOnItsOwnAndALotThatPaysNothingIsKept) {
    Game g(1);
    g.economy.marketFactor.set("wheat", 0.32);     // 1.6 a unit
    g.economy.marketFactor.set("radish", 1.6 / 6); // 1.6 a unit
    const economy::Sale quote = economy::quoteSale(g, goods({{"wheat", 1}, {"radish", 1}}), 1);
    EXPECT_DOUBLE_EQ(quote.coins, 2) << "1 + 1, not 3.2 floored once";

    auto v = test::stockedVillage();
    const int id = test::raise(*v, "storage", 10, 10);
    // Raising a building gives its id, but the storage calls take a position in the storage list,
    // so it has to be translated first.
    const int i = buildings::storageIndexOf(*v, id);
    buildings::changeStored(*v, i, "clover", 1); // 0.7 of a coin: not worth selling
    buildings::changeStored(*v, i, "wheat", 10.5);
    buildings::changeStored(*v, i, "wood", 20);
    // Only the ten whole units of wheat are sold, for 10 × 5 × 0.7 = 35, and the half unit stays.
    // The clover would pay nothing once floored, so it is kept.
    EXPECT_DOUBLE_EQ(buildings::sellStorage(*v, i), 35);
    const Storage& s = v->storage.storages[std::size_t(i)];
    EXPECT_DOUBLE_EQ(s.stored.get("clover"), 1);
    EXPECT_DOUBLE_EQ(s.stored.get("wheat"), 0.5);
    EXPECT_DOUBLE_EQ(s.stored.get("wood"), 20) << "materials are never sold";
    EXPECT_FALSE(v->economy.marketFactor.has("clover")) << "an unsold lot keeps its price";
}

TEST(Market, PricesRecoverOvernightBackToNormalOnTheTwelfthDay) {
    EconomyState e;
    e.marketFactor.set("wheat", MARKET_FLOOR);
    int days = 0;
    // A price back at normal has its entry removed, which is what ends the loop. The cap of 30
    // turns an entry that never goes away into a failed check rather than an endless loop.
    while (e.marketFactor.has("wheat") && days < 30) {
        economy::recoverPrices(e);
        ++days;
    }
    EXPECT_EQ(days, 12);
}

TEST(Market, TheResearchBonusRaisesEveryRate) {
    Game g(1);
    g.economy.researched = {"logi_caravans"};
    // The research set is written directly here, so the grants have to be rebuilt by hand before
    // the sale rates can see the bonus.
    economy::refreshGrants(g);
    EXPECT_NEAR(economy::saleRate(g, economy::STORAGE_SALE_RATE), 0.82, 1e-12);
    EXPECT_NEAR(economy::saleRate(g, economy::COLONY_SALE_RATE), 0.97, 1e-12);
}

TEST(Renown, BatchesOfFifteenWithinTheDailyCapAndOnlyWithAHall) {
    struct Case {
        double units, repToday;
        double rep, left;
    };
    // Each full batch of 15 earns 2 renown: 44 units make two batches, worth 4, with 14 left over.
    // The daily cap is 12, so with 10 already earned 45 units pay only 2. Full batches are used up
    // even when the cap leaves them unpaid, so 30 units at the cap earn nothing and leave nothing.
    const Case cases[] = {{44, 0, 4, 14}, {45, 10, 2, 0}, {30, 12, 0, 0}};
    for (const Case& c : cases) {
        Game g(1);
        g.economy.prodSinceRep = c.units;
        g.economy.prodRepToday = c.repToday;
        economy::tickGoals(g, 1);
        EXPECT_DOUBLE_EQ(g.economy.rep, 0) << "no town hall, no renown";
        // Without a hall the units are left alone rather than spent, so production made earlier
        // still counts once a hall stands.
        EXPECT_DOUBLE_EQ(g.economy.prodSinceRep, c.units);
        standTownHall(g);
        economy::tickGoals(g, 1);
        EXPECT_DOUBLE_EQ(g.economy.rep, c.rep) << c.units << " units, " << c.repToday << " today";
        EXPECT_DOUBLE_EQ(g.economy.prodSinceRep, c.left);
    }
}

TEST(Ranks, PopulationCapIsTheSmallerOfBedsAndTheRanksCap) {
    auto g = test::stockedVillage();
    g->economy.rankIdx = 3; // Town: 16
    // The large stocks are there so that raising houses to level 4 cannot fail for lack of
    // materials.
    g->economy.inventory.set("tools", 100);
    g->economy.inventory.set("iron_ingot", 100);
    g->economy.inventory.set("clay", 100);
    g->economy.inventory.set("crystal", 100);
    g->economy.inventory.set("starmetal", 100);
    g->economy.inventory.set("copper_ingot", 100);
    // Plots six cells apart, from -20 to 4, keep the five houses clear of one another.
    for (int i = 0; i < 5; ++i) test::raise(*g, "house", -20 + 6 * i, 10, 4); // 4 beds each
    ASSERT_EQ(buildings::houseSlots(*g), 20);
    // Twenty beds meet a cap of 16, so the rank decides. Dropping to rank 0 lowers the cap to 6
    // with the same beds.
    EXPECT_EQ(economy::popCap(*g), 16);
    g->economy.rankIdx = 0;
    EXPECT_EQ(economy::popCap(*g), 6);
}

TEST(Ranks, NeedsLatchAndTheRankRisesOnlyWithItsResearch) {
    auto g = test::stockedVillage();
    standTownHall(*g);
    // Reserving room first keeps the worker list from moving in memory as it grows to six, so
    // references to its earlier members stay valid.
    g->settlers.workers.reserve(8);
    while (g->settlers.workers.size() < 6) test::adult(*g);
    g->economy.inventory.set("planks", 24);
    // Hamlet asks for 70 reputation, so with planks and people in place only the research is
    // lacking.
    g->economy.rep = 70;
    economy::tickGoals(*g, 1);
    EXPECT_EQ(g->economy.rankIdx, 0) << "Sawmilling is not done";
    g->economy.rp = 4;
    ASSERT_FALSE(economy::doResearch(*g, "ind_sawmilling").empty());
    g->economy.inventory.set("planks", 0);
    economy::tickGoals(*g, 1);
    // The planks were in stock on the first tick but were not latched, because the research was
    // missing then. A rank's needs therefore latch together and not one by one.
    EXPECT_EQ(g->economy.rankIdx, 0) << "the planks are gone before the need was met";
    g->economy.inventory.set("planks", 24);
    economy::tickGoals(*g, 1);
    EXPECT_EQ(g->economy.rankIdx, 1);
    EXPECT_TRUE(test::hasToast(*g, "🎉 Rank up → Hamlet!"));
    EXPECT_TRUE(test::hasToast(*g, "🌱 New crop unlocked: 🥕 Carrot!"));

    // Village's needs met once stay met; with the reputation of two ranks both come at once.
    g->economy.rankIdx = 0;
    g->economy.rankReqMet = {1, 2};
    g->economy.rep = 200;
    g->economy.inventory.set("planks", 0);
    // A single call has to climb both ranks, so the check repeats until the next rank is out of
    // reach.
    economy::checkRankUp(*g);
    EXPECT_EQ(g->economy.rankIdx, 2);
}

TEST(Ranks, TheDisplayAndTooltipAtTheTop) {
    Game g(1);
    g.economy.rankIdx = 6;
    g.economy.rep = 1500;
    const economy::RankDisplay d = economy::rankDisplay(g);
    EXPECT_EQ(d.rep, "⭐ 1500 · MAX");
    // The top rank has no next threshold to divide by, so progress is simply full.
    EXPECT_DOUBLE_EQ(d.progress, 1);
    EXPECT_EQ(economy::rankNeedTooltip(g),
              std::vector<std::string>{"Highest rank reached — the whole valley knows your name."});
    g.economy.rankIdx = 0;
    g.economy.rep = 35;
    EXPECT_EQ(economy::rankDisplay(g).rep, "⭐ 35/70");
    EXPECT_DOUBLE_EQ(economy::rankDisplay(g).progress, 0.5);
    EXPECT_EQ(economy::rankNeedTooltip(g).front(), "Next rank: Hamlet");
}

TEST(Research, TheTreeCostsAndBlockers) {
    int total = 0;
    for (const ResearchDef& d : researchDefs()) total += d.cost;
    EXPECT_EQ(researchDefs().size(), 24u);
    // Both the count and the total are pinned, so adding a topic or changing a cost means updating
    // these numbers.
    EXPECT_EQ(total, 191);

    Game g(1);
    g.economy.rp = 12;
    g.economy.researched = {"agri_rotation", "agri_fertilizer"};
    // Fertilizer is already done but is still named, because the text lists all the prerequisites
    // as soon as one is missing. The rank is too low as well, yet it is reported only once the
    // prerequisites are met.
    EXPECT_EQ(economy::researchBlocker(g, "agri_greenhouse"), "🔒 needs Fertilizer, Irrigation");
    g.economy.researched.insert("agri_irrigation");
    EXPECT_FALSE(economy::canResearch(g, "agri_greenhouse"));
    EXPECT_EQ(economy::researchBlocker(g, "agri_greenhouse"), "🔒 needs rank Village");
    g.economy.rp = 2;
    EXPECT_EQ(economy::researchBlocker(g, "agri_orchard"), "needs 🔬 8");

    // Researching with exactly the cost leaves nothing and the badge off.
    Game h(1);
    h.economy.rp = 3;
    EXPECT_TRUE(economy::researchBadge(h));
    EXPECT_FALSE(economy::doResearch(h, "agri_rotation").empty());
    EXPECT_DOUBLE_EQ(h.economy.rp, 0);
    EXPECT_FALSE(economy::researchBadge(h));
    EXPECT_EQ(economy::bookButtonLabel(h), "📖 Book");
}

TEST(Research, GrantsCombineAndReachTheirRules) {
    Game g(1);
    g.economy.researched = {"build_housing", "logi_warehouse", "agri_rotation", "agri_irrigation",
                            "no_longer_a_key"};
    // The key that is in no catalog must be passed over without disturbing the rest, since
    // research is read from a plain set of names.
    economy::refreshGrants(g);
    EXPECT_NEAR(economy::researchMult(g, "storageBonus"), 1.43, 1e-12);
    EXPECT_NEAR(economy::researchSum(g, "drainReduction"), 0.35, 1e-12);
    // The combined values must also reach the stored grants and the game's own drain rule, not
    // just the functions that work them out.
    EXPECT_NEAR(g.economy.grants.storageBonus, 1.43, 1e-12);
    EXPECT_NEAR(g.drainReduction(), 0.35, 1e-12);
    // A bonus that nothing grants comes out as 1, so multiplying by it changes nothing.
    EXPECT_DOUBLE_EQ(economy::researchMult(g, "haulSpeedMult"), 1);
}

TEST(Progress, FirstsMilestonesAndLatchesSurviveAReload) {
    auto g = test::stockedVillage();
    EXPECT_TRUE(economy::celebrateFirst(*g, "sell", "🎉 First sale!"));
    // The key is remembered from the first call, so the same celebration is refused the second
    // time.
    EXPECT_FALSE(economy::celebrateFirst(*g, "sell", "🎉 First sale!"));
    g->farm.cropsHarvested = 9;
    g->economy.rankReqMet = {1};
    g->economy.researched = {"logi_handcarts"};
    auto doc = serializeFarm(*g, 1);
    Game loaded(2);
    // Dumping the document and parsing it again sends the values through real text, so anything
    // lost in writing or reading would show.
    ASSERT_TRUE(applyFarm(loaded, SaveDocument::parse(doc.dump())));
    EXPECT_TRUE(loaded.economy.firsts.contains("sell"));
    EXPECT_DOUBLE_EQ(loaded.farm.cropsHarvested, 9) << "the first harvest is not replayed";
    EXPECT_EQ(loaded.economy.rankReqMet, std::set<int>{1});
    // Nothing here refreshes the grants, so loading must rebuild them from the saved research.
    EXPECT_NEAR(loaded.economy.grants.haulSpeedMult, 1.2, 1e-12);
    economy::checkMilestone(loaded, 10, economy::HARVEST_MILESTONES, "crops harvested");
    EXPECT_TRUE(test::hasToast(loaded, "🎉 10 crops harvested!"));
}

} // namespace
} // namespace bramble
