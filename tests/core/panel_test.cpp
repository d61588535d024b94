// Panel documents: item markers and the item tooltip card.
#include "game/core/game.hpp"
#include "game/core/panel.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(Panel, ItemMarkersSplitText) {
    struct Case {
        std::string text;
        std::vector<std::pair<bool, std::string>> pieces;
    };
    // True marks an item key with its braces stripped. Adjacent markers leave no empty text piece
    // between them, a marker that is never closed stays literal text, and empty input gives no
    // pieces at all.
    const Case cases[] = {
        {"plain", {{false, "plain"}}},
        {"Needs {{wood}} 4", {{false, "Needs "}, {true, "wood"}, {false, " 4"}}},
        {"{{wheat}}{{corn}}", {{true, "wheat"}, {true, "corn"}}},
        {"open {{wood", {{false, "open {{wood"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<bool, std::string>> got;
        // Copying the pieces into pairs lets one comparison cover their number, order and kind.
        for (const TextPiece& p : splitItemMarkers(c.text)) got.emplace_back(p.item, p.text);
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(Panel, ItemTooltipFollowsTheMarket) {
    Game g(1);
    ItemTooltip corn = itemTooltip(g, "corn");
    EXPECT_EQ(corn.name, "Corn");
    EXPECT_EQ(corn.kind, "Crop");
    EXPECT_EQ(corn.valueLine, "Sells for ~🪙10");
    // Corn is worth 10, so a factor of 0.45 gives 4.5 and the card shows 5: the value is rounded,
    // not floored as a sale is.
    g.marketFactor.set("corn", 0.45);
    EXPECT_EQ(itemTooltip(g, "corn").valueLine, "Sells for ~🪙5");

    const ItemTooltip planks = itemTooltip(g, "planks");
    EXPECT_EQ(planks.valueLine, "Build material — spent on construction, not sold");
    EXPECT_TRUE(planks.vectorIcon);
    EXPECT_EQ(planks.origin, "Crafted at the 🪚 Sawmill from 2× 🪵Wood.");
    EXPECT_EQ(itemTooltip(g, "oak_tree").valueLine, "Sells for ~🪙1"); // never below 1
}

} // namespace
} // namespace bramble
