// Work posts in the world view: the radius disc shows while the post's radius is switched on or
// its building is selected, grey while the post is paused; an upgraded post's building bounces
// for the bounce's length and rests at its own size before and after.
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/settlers/posts.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace bramble {
namespace {

class PostViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.freshStart(0);
        ASSERT_TRUE(view.preload().empty());
        Building b;
        b.id = game.buildings.nextBuildingId++;
        b.key = "post";
        b.cells = {Cell{3, 3}};
        b.x = b.z = 6;
        b.baseY = game.heightAt(6, 6);
        b.job = "farm";
        game.buildings.finished.push_back(b);
        buildingId = b.id;
        settlers::placeWorkerPost(game, b.id, b.x, b.z, b.baseY, b.cells, 30, PostOptions{});
    }
    WorkPost& post() { return game.settlers.posts.back(); }
    void frame() {
        game.timeAcc += 1.0 / 60.0;
        view.sync(game);
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
    int buildingId = 0;
};

TEST_F(PostViewTest, DiscShowsWhileSwitchedOnOrSelectedGreyWhilePaused) {
    struct Case {
        const char* name;
        bool showRadius, selected, paused;
        std::size_t discs, grey;
    };
    const Case cases[] = {
        {"hidden", false, false, false, 0, 0},
        {"switched on", true, false, false, 1, 0},
        {"selected", false, true, false, 1, 0},
        {"switched on and selected: one disc", true, true, false, 1, 0},
        {"paused", true, false, true, 1, 1},
        {"paused but hidden", false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        post().showRadius = c.showRadius;
        post().paused = c.paused;
        if (c.selected)
            game.setSelected(Selection{SelectionKind::Building, buildingId});
        else
            game.clearSelection();
        frame();
        EXPECT_EQ(view.stats().postDiscs, c.discs) << c.name;
        EXPECT_EQ(view.stats().pausedDiscs, c.grey) << c.name;
    }
    // Another building selected does not show this post's disc.
    game.setSelected(Selection{SelectionKind::Building, buildingId + 50});
    post().showRadius = false;
    frame();
    EXPECT_EQ(view.stats().postDiscs, 0u);
}

TEST_F(PostViewTest, UpgradeBounceRunsItsLengthThenRests) {
    frame();
    const std::size_t buildings = view.stats().buildingInstances;
    EXPECT_EQ(view.stats().bouncingPosts, 0u);
    post().upgradeAnim = POST_BOUNCE_SECS * 0.8;
    frame();
    EXPECT_EQ(view.stats().bouncingPosts, 1u);
    EXPECT_EQ(view.stats().buildingInstances, buildings); // the same building, scaled
    post().upgradeAnim = 0;
    frame();
    EXPECT_EQ(view.stats().bouncingPosts, 0u);
}

TEST(PostBounce, StretchesThenSettlesAtRest) {
    const auto rest = std::array<float, 2>{1.0f, 1.0f};
    EXPECT_EQ(WorldView::upgradeBounce(0), rest);
    EXPECT_EQ(WorldView::upgradeBounce(-1), rest);
    EXPECT_EQ(WorldView::upgradeBounce(POST_BOUNCE_SECS), rest);
    // Early on it stretches up and narrows; it never turns inside out or balloons.
    const auto early = WorldView::upgradeBounce(POST_BOUNCE_SECS * 0.85);
    EXPECT_GT(early[1], 1.1f);
    EXPECT_LT(early[0], 1.0f);
    float lowest = 1, highest = 1;
    for (int i = 1; i < 130; ++i) {
        const auto s = WorldView::upgradeBounce(POST_BOUNCE_SECS * i / 130.0);
        lowest = std::min({lowest, s[0], s[1]});
        highest = std::max({highest, s[0], s[1]});
    }
    EXPECT_GT(lowest, 0.8f);
    EXPECT_LT(highest, 1.35f);
    // Close to the end it is nearly at rest: no jump when the bounce stops.
    const auto last = WorldView::upgradeBounce(0.01);
    EXPECT_NEAR(last[0], 1.0f, 0.01f);
    EXPECT_NEAR(last[1], 1.0f, 0.01f);
}

} // namespace
} // namespace bramble
