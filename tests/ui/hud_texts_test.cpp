// The top bar's economy texts follow the game and are rebuilt only when what they show
// changed: a stale text (the Book's badge after research, the rank after a promotion) is the
// fault to catch, and so is a rebuild every frame.
#include "game/presentation/ui/hud_texts.hpp"

#include "game/core/game.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bramble {
namespace {

TEST(EconomyBarTexts, FollowTheGameAndRebuildOnlyOnChange) {
    Game g(1);
    g.economy.coins = 40;
    EconomyBarTexts texts;
    ASSERT_TRUE(texts.refresh(g));
    EXPECT_FALSE(texts.refresh(g)) << "nothing changed";

    struct Step {
        const char* what;
        std::function<void(Game&)> change;
        bool rebuilt;
        const char* coins;
        const char* research;
        const char* book;
        const char* rank;
        const char* rankRep;
    };
    const Step steps[] = {
        {"a fraction of a coin shows nothing new", [](Game& x) { x.economy.coins = 40.6; }, false,
         "🪙 40", "🔬 0", "📖 Book", "🏅 Outpost", "⭐ 0/70"},
        {"a whole coin more", [](Game& x) { x.economy.coins = 41; }, true, "🪙 41", "🔬 0",
         "📖 Book", "🏅 Outpost", "⭐ 0/70"},
        {"points enough for Crop Rotation light the badge", [](Game& x) { x.economy.rp = 3; }, true,
         "🪙 41", "🔬 3", "📖 Book 🔬", "🏅 Outpost", "⭐ 0/70"},
        {"the open Book drops the badge", [](Game& x) { x.bookOpen = true; }, true, "🪙 41",
         "🔬 3", "📖 Book", "🏅 Outpost", "⭐ 0/70"},
        {"closing it brings the badge back", [](Game& x) { x.bookOpen = false; }, true, "🪙 41",
         "🔬 3", "📖 Book 🔬", "🏅 Outpost", "⭐ 0/70"},
        {"spending the points on it puts the badge out",
         [](Game& x) {
             x.economy.rp = 0;
             x.economy.researched.insert("agri_rotation");
         },
         true, "🪙 41", "🔬 0", "📖 Book", "🏅 Outpost", "⭐ 0/70"},
        {"a promotion rewrites the rank",
         [](Game& x) {
             x.economy.rep = 80;
             x.economy.rankIdx = 1;
         },
         true, "🪙 41", "🔬 0", "📖 Book", "🏅 Hamlet", "⭐ 80/170"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(g);
        EXPECT_EQ(texts.refresh(g), s.rebuilt);
        EXPECT_EQ(texts.coins(), s.coins);
        EXPECT_EQ(texts.research(), s.research);
        EXPECT_EQ(texts.book(), s.book);
        EXPECT_EQ(texts.bookBadge(), std::string(s.book) != "📖 Book");
        EXPECT_EQ(texts.rank().name, s.rank);
        EXPECT_EQ(texts.rank().rep, s.rankRep);
    }
    // Each change of a shown value pops its pill once; the rank pops on the promotion only.
    EXPECT_EQ(texts.coinChanges(), 1);
    EXPECT_EQ(texts.researchChanges(), 2);
    EXPECT_EQ(texts.repChanges(), 1);
    EXPECT_EQ(texts.rankUps(), 1);
}

} // namespace
} // namespace bramble
