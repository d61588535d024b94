// The milestones listener: each first-time notice shows its exact message once, after the
// message of the deed that raised it, and only for the deeds that count; the harvest count's
// milestones show even when several harvests fall in one frame.
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bramble {
namespace {

// Every message shown or waiting since the last call, taken off the toast line so that a long
// test never loses one to the queue's limit.
std::vector<std::string> takeToasts(Game& g) {
    std::vector<std::string> out = test::allToasts(g);
    g.toastShowing.reset();
    g.toastQueue.clear();
    return out;
}

long countOf(const std::vector<std::string>& messages, const std::string& text) {
    return std::count(messages.begin(), messages.end(), text);
}

int storageWith(Game& g, double wheat) {
    const int id = test::raise(g, "storage", 10, 10);
    buildings::changeStored(g, buildings::storageIndexOf(g, id), "wheat", wheat);
    return id;
}

Producer& producer(Game& g, std::string_view kind) {
    const int id = test::raise(g, kind, 6, 6);
    return *const_cast<Producer*>(buildings::producerOfBuilding(g, id));
}

struct NoticeCase {
    const char* key;
    std::string message;
    std::function<void(Game&)> setup; // heard before the deeds, so its own notices are past
    // The n-th deed that raises the notice (each followed by a frame).
    std::function<void(Game&, int n)> deed;
};

void nothing(Game&) {}

std::vector<NoticeCase> notices() {
    return {
        {"build",
         "🏗️ Your first building raised! Keep expanding your bramblecroft — new structures "
         "unlock as your settlement grows.",
         nothing, [](Game& g, int n) { test::raise(g, "well", 4 + 3 * n, 4); }},
        {"meal",
         "🍲 Your first Meal! Home-cooked food keeps your settlers fed and happy — keep the "
         "kitchen going.",
         [](Game& g) {
             for (int i = 0; i < 3; ++i) test::adult(g, 40, 40); // someone to feed
             producer(g, "cookhouse");
         },
         [](Game& g, int) {
             g.economy.inventory.set("wheat", 10);
             g.economy.inventory.set("meals", 0);
             ASSERT_TRUE(buildings::cookMeal(g, g.production.producers.front()));
         }},
        {"stored-sellable",
         "📦 Crops go to Storage — click the Storage building and hit 💰 Sell surplus to turn "
         "them into 🪙 coins.",
         [](Game& g) { storageWith(g, 0); },
         [](Game& g, int) { ASSERT_GT(buildings::storeCrop(g, "wheat", 3, 20, 20).stored, 0); }},
        {"sell",
         "🎉 First sale! Coins buy plots, seeds & order rerolls — and prices dip if you flood "
         "the market with one crop.",
         [](Game& g) { storageWith(g, 0); },
         [](Game& g, int) {
             buildings::changeStored(g, 0, "wheat", 10);
             ASSERT_GT(buildings::sellStorage(g, 0), 0);
         }},
    };
}

// A farm with the case's set-up done and heard, its messages and outbox cleared.
std::unique_ptr<Game> readyFor(const std::function<void(Game&)>& setup) {
    auto g = test::stockedVillage();
    setup(*g);
    g->frame(0.05);
    takeToasts(*g);
    g->outbox.clear();
    return g;
}

TEST(Milestones, EachFirstNoticeShowsItsExactMessageOnceAfterTheFrame) {
    for (const NoticeCase& c : notices()) {
        SCOPED_TRACE(c.key);
        auto g = readyFor(c.setup);
        c.deed(*g, 0);
        EXPECT_EQ(countOf(takeToasts(*g), c.message), 0) << "the listener decides, at the frame";
        EXPECT_FALSE(g->economy.firsts.contains(c.key));
        g->frame(0.05);
        EXPECT_EQ(countOf(takeToasts(*g), c.message), 1);
        EXPECT_TRUE(g->economy.firsts.contains(c.key));
        EXPECT_EQ(test::countEvents(*g, OutboxKind::Sound, "sparkleChime"), 1);
        EXPECT_EQ(test::countEvents(*g, OutboxKind::Analytics, "milestone_first"), 1);

        c.deed(*g, 1);
        g->frame(0.05);
        EXPECT_EQ(countOf(takeToasts(*g), c.message), 0) << "once per farm";
        EXPECT_EQ(test::countEvents(*g, OutboxKind::Analytics, "milestone_first"), 1);
    }
}

TEST(Milestones, ANoticeFollowsTheMessageOfItsDeed) {
    struct Case {
        const char* key;
        std::string deedMessage;
    };
    // A notice is shown a frame after its deed; the toast line keeps the order it had when the
    // deed showed the notice itself.
    const Case cases[] = {{"build", "💧 Well built!"}, {"sell", "💰 Sold surplus → +35 🪙"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto all = notices();
        const auto n = std::find_if(all.begin(), all.end(), [&](const NoticeCase& k) {
            return k.key == std::string(c.key);
        });
        ASSERT_NE(n, all.end());
        auto g = readyFor(n->setup);
        n->deed(*g, 0);
        g->frame(0.05);
        const std::vector<std::string> shown = takeToasts(*g);
        const auto deed = std::find(shown.begin(), shown.end(), c.deedMessage);
        ASSERT_NE(deed, shown.end());
        ASSERT_NE(deed + 1, shown.end());
        EXPECT_EQ(*(deed + 1), n->message);
    }
}

TEST(Milestones, OnlyTheDeedsThatCountRaiseANotice) {
    struct Case {
        const char* name;
        const char* key;
        std::function<void(Game&)> deed;
    };
    const Case cases[] = {
        {"planks are not food", "meal",
         [](Game& g) {
             g.economy.inventory.set("wood", 50);
             ASSERT_TRUE(buildings::cookMeal(g, producer(g, "sawmill")));
         }},
        {"wood does not sell", "stored-sellable",
         [](Game& g) {
             storageWith(g, 0);
             ASSERT_GT(buildings::storeCrop(g, "wood", 3, 20, 20).stored, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = test::stockedVillage();
        c.deed(*g);
        g->frame(0.05);
        EXPECT_FALSE(g->economy.firsts.contains(c.key));
    }
}

TEST(Milestones, HarvestCountsShowTheirMessageEvenWhenSeveralFallInOneFrame) {
    struct Case {
        double before;
        int harvests;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {0, 1, {"🌾 Your first harvest! Haul crops to Storage, or cook them into hearty meals."}},
        {8, 3, {"🎉 10 crops harvested!"}},
        {10, 2, {}},
        {23, 3, {"🎉 25 crops harvested!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Game g = test::activeGame();
        g.weather.drySpell = true;
        g.farm.cropsHarvested = c.before;
        for (int i = 0; i < c.harvests; ++i) {
            Plot& p = g.addPlotAt(i, 5, "wheat");
            ASSERT_TRUE(g.sowPlot(p));
            p.ready = true;
            g.resolveHarvest(p);
        }
        g.frame(0.05);
        std::vector<std::string> milestones;
        for (const std::string& t : takeToasts(g))
            if (t.starts_with("🌾 Your first harvest") || t.ends_with("crops harvested!"))
                milestones.push_back(t);
        EXPECT_EQ(milestones, c.messages);
    }
}

} // namespace
} // namespace bramble
