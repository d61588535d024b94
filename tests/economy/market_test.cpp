// The market: the item card's price line follows today's price factor.
#include "game/economy/market.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(Market, ItemTooltipFollowsTheMarket) {
    EconomyState e;
    ItemTooltip corn = economy::itemTooltip(e, "corn");
    EXPECT_EQ(corn.name, "Corn");
    EXPECT_EQ(corn.kind, "Crop");
    EXPECT_EQ(corn.valueLine, "Sells for ~🪙10");
    // The price line is worked out again on each call from the factor in the state: 10 × 0.45 =
    // 4.5, shown as 5, so a half rounds up.
    e.marketFactor.set("corn", 0.45);
    EXPECT_EQ(economy::itemTooltip(e, "corn").valueLine, "Sells for ~🪙5");

    const ItemTooltip planks = economy::itemTooltip(e, "planks");
    EXPECT_EQ(planks.valueLine, "Build material — spent on construction, not sold");
    EXPECT_TRUE(planks.vectorIcon);
    EXPECT_EQ(planks.origin, "Crafted at the 🪚 Sawmill from 2× 🪵Wood.");
    // This comes from the same call as planks, but a sapling's goods can be sold, so it gets a
    // price.
    EXPECT_EQ(economy::itemTooltip(e, "oak_tree").valueLine, "Sells for ~🪙1"); // never below 1
}

} // namespace
} // namespace bramble
