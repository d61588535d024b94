// The top bar's resource line: counts floored, in its fixed order.
#include "game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(HudText, ResourceLineFloorsEveryCount) {
    Game g = test::activeGame();
    g.economy.inventory = startingInventory();
    g.economy.inventory.set("seeds", 10.7);
    g.economy.inventory.set("meals", 12);
    EXPECT_EQ(g.resourceLine(), "🌱 10 · 🌾 0 · 💧 0 · 🍲 12 · 👥 0/0");
}

} // namespace
} // namespace bramble
