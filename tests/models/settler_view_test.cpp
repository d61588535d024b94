// The settler view without a GL context: one visual per settler kept by id (a settler who
// left drops it), the clip each record asks for with a cross-fade on every change, the pop-in,
// the heading, and the whole crowd in one instanced skinned group per character model.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bramble {
namespace {

const char* const CHARACTERS[] = {"kc/kc_female_a", "kc/kc_female_b", "kc/kc_female_c",
                                  "kc/kc_female_d", "kc/kc_female_e", "kc/kc_female_f",
                                  "kc/kc_male_a",   "kc/kc_male_b",   "kc/kc_male_c",
                                  "kc/kc_male_d",   "kc/kc_male_e",   "kc/kc_male_f"};

class SettlerViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startFarm(game, FarmStart{0, false});
        game.settlers.workers.clear();
        game.buildings.founding.reset();
        game.buildings.groundItems.clear();
        ASSERT_TRUE(view.preload().empty());
    }
    void frame(double dt = 1.0 / 60.0) {
        game.lastGameStep = dt;
        game.timeAcc += dt;
        view.sync(game);
    }
    Settler& add(int id, std::string charKey, double x = 0, double z = 0) {
        Settler s;
        s.id = id;
        s.name = "Settler " + std::to_string(id);
        s.charKey = std::move(charKey);
        s.x = x;
        s.z = z;
        s.y = game.heightAt(x, z);
        s.spawnAnim = 0; // already grown, as after a load
        game.settlers.workers.push_back(s);
        return game.settlers.workers.back();
    }
    Settler* find(int id) {
        for (Settler& s : game.settlers.workers)
            if (s.id == id) return &s;
        return nullptr;
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
};

TEST_F(SettlerViewTest, HundredSettlersOfTwelveCharactersDrawInOneGroupPerCharacter) {
    for (int i = 0; i < 100; ++i) {
        Settler& s = add(i + 1, CHARACTERS[i % 12], (i % 10) * 1.5, (i / 10) * 1.5);
        s.walking = i % 3 == 0;
        if (i % 7 == 0) s.action = "hammer";
        if (i % 5 == 0) s.carrying = "wood";
    }
    frame();
    const WorldViewStats& st = view.stats();
    EXPECT_EQ(st.settlerInstances, 100u);
    EXPECT_EQ(st.settlerVisuals, 100u);
    EXPECT_LE(st.settlerBatches, 12u);
    EXPECT_EQ(st.settlerBatches, 12u); // every character is on the roster

    // Settlers without a known character borrow one of the twelve: still twelve groups.
    find(1)->charKey.clear();
    find(2)->charKey = "kc/nobody";
    // A settler asleep indoors is not drawn but keeps its visual.
    find(3)->hidden = true;
    frame();
    EXPECT_EQ(view.stats().settlerInstances, 99u);
    EXPECT_EQ(view.stats().settlerVisuals, 100u);
    EXPECT_LE(view.stats().settlerBatches, 12u);
    ASSERT_NE(view.settlerInstance(1), nullptr);
    ASSERT_NE(view.settlerInstance(2), nullptr);
    const int borrowed = view.settlerInstance(2)->model;
    EXPECT_GE(borrowed, 0);
    frame();
    EXPECT_EQ(view.settlerInstance(2)->model, borrowed); // the pick stays put
}

TEST_F(SettlerViewTest, SettlerWhoLeftDropsItsVisualAndTheOthersKeepTheirs) {
    add(1, "kc/kc_female_a");
    add(2, "kc/kc_male_b", 2, 0);
    add(3, "kc/kc_male_c", 4, 0);
    frame();
    ASSERT_NE(view.settlerInstance(3), nullptr);
    const float before = view.settlerInstance(3)->anim.time;

    game.settlers.workers.erase(game.settlers.workers.begin() + 1);
    frame(0.1);
    EXPECT_EQ(view.settlerInstance(2), nullptr);
    EXPECT_EQ(view.stats().settlerVisuals, 2u);
    EXPECT_EQ(view.stats().settlerInstances, 2u);
    // Settler 3 kept its clip's place and moved on by the frame's step.
    ASSERT_NE(view.settlerInstance(3), nullptr);
    EXPECT_NEAR(view.settlerInstance(3)->anim.time, before + 0.1f, 1e-4);

    // A newcomer (a new id) gets a visual of its own; an empty roster leaves none.
    add(4, "kc/kc_female_d");
    frame();
    EXPECT_NE(view.settlerInstance(4), nullptr);
    EXPECT_EQ(view.stats().settlerVisuals, 3u);
    game.settlers.workers.clear();
    frame();
    EXPECT_EQ(view.stats().settlerVisuals, 0u);
    EXPECT_EQ(view.stats().settlerInstances, 0u);
    EXPECT_EQ(view.stats().settlerBatches, 0u);
}

TEST_F(SettlerViewTest, ClipFollowsWalkingActionCarryingAndSleep) {
    struct Case {
        bool walking;
        const char* action;
        const char* carrying;
        Activity state;
        const char* clip;
    };
    const Case cases[] = {
        {false, "", "", Activity::Idle, "idle"},
        {true, "", "", Activity::Idle, "walk"},
        {true, "", "wood", Activity::ToStorage, "carry"},
        {false, "hammer", "", Activity::Working, "hammer"},
        {false, "chop", "", Activity::Working, "chop"},
        {false, "mine", "", Activity::Working, "mine"},
        {true, "hammer", "", Activity::Working, "walk"}, // walking to the next spot wins
        {false, "", "wheat", Activity::ToStorage, "idle"},
        {false, "", "", Activity::Sleeping, "sleep"},
        {false, "juggle", "", Activity::Working, "work"}, // no clip of that name: the generic pose
    };
    add(1, "kc/kc_male_a");
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " for action '" + c.action + "'");
        Settler& s = *find(1);
        s.walking = c.walking;
        s.action = c.action;
        s.carrying = c.carrying;
        s.state = c.state;
        const std::string was(view.settlerClip(1));
        frame();
        EXPECT_EQ(view.settlerClip(1), c.clip);
        const AnimationState& a = view.settlerInstance(1)->anim;
        if (was != c.clip) { // every change cross-fades out of the clip before
            EXPECT_GE(a.fromClip, 0);
            EXPECT_FLOAT_EQ(a.fadeDuration, WorldView::SETTLER_FADE);
        }
    }
}

TEST_F(SettlerViewTest, IdleStartsAtAPhaseOfItsOwnStableById) {
    for (int id = 1; id <= 6; ++id) add(id, "kc/kc_female_a", id * 1.5, 0);
    frame(0);
    float first[6];
    for (int id = 1; id <= 6; ++id) first[id - 1] = view.settlerInstance(id)->anim.time;
    int distinct = 0;
    for (int i = 1; i < 6; ++i) distinct += std::fabs(first[i] - first[0]) > 1e-3f ? 1 : 0;
    EXPECT_GE(distinct, 4);
    // Another view of the same roster starts everyone at the same phases.
    WorldView again{[](std::string_view p) { return embeddedAssets().get(p); }};
    ASSERT_TRUE(again.preload().empty());
    again.sync(game);
    for (int id = 1; id <= 6; ++id)
        EXPECT_FLOAT_EQ(again.settlerInstance(id)->anim.time, first[id - 1]);
}

TEST_F(SettlerViewTest, StandsOnItsPointFacingItsHeadingAndPopsIn) {
    Settler& s = add(1, "kc/kc_female_c", 3, -2);
    s.facing = 1.1;
    s.spawnAnim = WorldView::SPAWN_SECONDS; // just born; the record's count does not run here
    frame(0);
    EXPECT_NEAR(view.settlerScale(1), s.restScale * WorldView::POP_FROM, 1e-4);
    const glm::mat4& m = view.settlerInstance(1)->transform;
    EXPECT_NEAR(m[3].x, 3.0, 1e-4);
    EXPECT_NEAR(m[3].z, -2.0, 1e-4);
    EXPECT_NEAR(m[3].y, s.y, 0.05); // the feet on the ground
    // The model faces +z; turned by the heading it faces (sin, cos) of it.
    const glm::vec3 forward = glm::normalize(glm::vec3(m * glm::vec4(0, 0, 1, 0)));
    EXPECT_NEAR(forward.x, std::sin(1.1), 1e-4);
    EXPECT_NEAR(forward.z, std::cos(1.1), 1e-4);

    // Grows on the view's own clock: part way after a quarter second, full after half.
    for (int i = 0; i < 15; ++i) frame(1.0 / 60.0);
    const float mid = view.settlerScale(1);
    EXPECT_GT(mid, s.restScale * WorldView::POP_FROM + 0.05);
    EXPECT_LT(mid, s.restScale);
    for (int i = 0; i < 16; ++i) frame(1.0 / 60.0);
    EXPECT_NEAR(view.settlerScale(1), s.restScale, 1e-4);

    // A record whose own count is over shows full size at once.
    Settler& grown = add(2, "kc/kc_male_d", 6, 0);
    grown.spawnAnim = 0;
    frame(0);
    EXPECT_NEAR(view.settlerScale(2), grown.restScale, 1e-4);
}

TEST_F(SettlerViewTest, CarriedGoodsCampAndGroundPilesFollowTheRecords) {
    add(1, "kc/kc_male_a").carrying = "wood";
    add(2, "kc/kc_male_b", 2, 0).carrying = "wheat";
    add(3, "kc/kc_male_c", 4, 0);
    Settler& sleeper = add(4, "kc/kc_male_d", 6, 0);
    sleeper.carrying = "stone";
    sleeper.hidden = true; // indoors: neither it nor its goods show
    frame();
    EXPECT_EQ(view.stats().carriedProps, 2u);
    EXPECT_FALSE(view.stats().campShowing);
    EXPECT_EQ(view.stats().groundPiles, 0u);

    game.buildings.founding = FoundingCamp{};
    for (const char* item : {"wood", "stone", "planks"}) {
        GroundItem g;
        g.id = game.buildings.nextGroundItemId++;
        g.item = item;
        g.qty = 3;
        g.x = 5;
        g.z = 2.0 * g.id;
        game.buildings.groundItems.push_back(g);
    }
    find(1)->carrying.clear();
    frame();
    EXPECT_EQ(view.stats().carriedProps, 1u);
    EXPECT_TRUE(view.stats().campShowing);
    EXPECT_EQ(view.stats().groundPiles, 3u);

    game.buildings.groundItems.erase(game.buildings.groundItems.begin());
    game.buildings.founding.reset();
    frame();
    EXPECT_EQ(view.stats().groundPiles, 2u);
    EXPECT_FALSE(view.stats().campShowing);
}

} // namespace
} // namespace bramble
