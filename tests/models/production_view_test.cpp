// Production buildings in the world view: which parts move and which glow, where smoke and steam
// come from and how a puff lives, and what the view draws as a building starts and stops work,
// is powered, pauses or goes away.
#include "game/base/catalog/recipes.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

// Checks the look of producers at two levels. The first tests call WorldView's static functions
// directly with a kind, an age or a time left, so they need neither a game nor loaded models. The
// fixture tests put a building and its producer record into a Game, set fields such as working,
// puffT or powered by hand, run frames() and then read view.stats() and producerPartAngle(). Only
// view.sync() runs between the edits and the checks, not a game step, so a record keeps the state
// the test gave it, and the counts follow an edit only after another frame.
TEST(ProducerLook, SawAndSailsTurnFireAndStarGlow) {
    struct Case {
        const char* kind;
        const char* part; // "" for none
        bool glows;
    };
    const Case cases[] = {
        {"sawmill", "bld_sawmill_blade", false},
        {"mill", "bld_mill_sails", false},
        {"furnace", "", true},
        {"forge", "", true},
        {"monument", "", true},
        {"cookhouse", "", false},
        {"workshop", "", false},
        {"healer", "", false},
        {"glassworks", "", false},
        {"grand_kitchen", "", false},
    };
    for (const Case& c : cases) {
        const WorldView::ProducerLook look = WorldView::producerLook(c.kind);
        EXPECT_EQ(look.part, c.part) << c.kind;
        // Ties the two fields together: a named part must have a positive spin, and a kind without
        // a part must have none.
        EXPECT_EQ(look.spin > 0, !look.part.empty()) << c.kind << ": a part turns, nothing else";
        EXPECT_EQ(look.glows, c.glows) << c.kind;
    }
    // The blade whirs; the sails turn slowly.
    EXPECT_GT(WorldView::producerLook("sawmill").spin, 3 * WorldView::producerLook("mill").spin);
}

// Walks the whole producer catalog instead of a fixed list, so a new producer marked with a
// chimney fails here until producerLook gives it a smoke position.
TEST(ProducerLook, EveryChimneyedProducerHasASpotForItsSmoke) {
    for (const ProducerDef& d : producerDefs()) {
        const WorldView::ProducerLook look = WorldView::producerLook(d.key);
        if (!d.chimney) {
            EXPECT_EQ(look.chimneyCount, 0) << d.key;
            continue;
        }
        // Fatal on purpose: the loop below would check nothing for a count of zero and pass.
        ASSERT_GE(look.chimneyCount, 1) << d.key;
        for (int i = 0; i < look.chimneyCount; ++i)
            EXPECT_GT(look.chimneys[static_cast<std::size_t>(i)].y, 2.0f)
                << d.key << ": smoke leaves from up high";
    }
    EXPECT_EQ(WorldView::producerLook("grand_kitchen").chimneyCount, 2);
}

TEST(SmokePuff, RisesSwellsAndThinsAwayWithinItsLife) {
    EXPECT_EQ(WorldView::smokePuff(-0.1).size, 0.0f);
    EXPECT_EQ(WorldView::smokePuff(WorldView::SMOKE_LIFE).size, 0.0f);
    // Every comparison with NaN is false, so a plain "too young or too old" test would let it
    // through; it has to give size zero as well.
    EXPECT_EQ(WorldView::smokePuff(std::nan("")).size, 0.0f);
    EXPECT_NEAR(WorldView::smokePuff(0).size, 0.0f, 1e-6f) << "born at the chimney's mouth";
    // Starting below zero lets the first sample, at age 0, pass the rising check even with no
    // height yet.
    float lastY = -1, biggest = 0;
    double biggestAt = 0;
    const int steps = 200;
    for (int i = 0; i < steps; ++i) {
        // Samples run from 0 to 199/200 of the life, so the end, where the size is already zero,
        // is left out. Step 100 is exactly half the life.
        const double age = WorldView::SMOKE_LIFE * i / steps;
        const WorldView::Puff p = WorldView::smokePuff(age);
        EXPECT_GT(p.offset.y, lastY) << "always rising, at " << age;
        lastY = p.offset.y;
        if (p.size > biggest) {
            biggest = p.size;
            biggestAt = age;
        }
    }
    EXPECT_GT(lastY, 3.0f) << "a plume, not a wisp";
    EXPECT_GT(biggest, 0.4f);
    EXPECT_LT(biggest, 0.8f);
    EXPECT_GT(biggestAt, WorldView::SMOKE_LIFE * 0.3) << "swelling as it rises";
    EXPECT_LT(WorldView::smokePuff(WorldView::SMOKE_LIFE * 0.99).size, 0.05f)
        << "it thins away instead of popping";
    // The wind bends it: the top of the plume has drifted off the chimney.
    const WorldView::Puff top = WorldView::smokePuff(WorldView::SMOKE_LIFE * 0.9);
    EXPECT_GT(std::hypot(top.offset.x, top.offset.z), 0.8f);
}

TEST(SteamPuff, BillowsOutAndUpThenGoes) {
    for (int i = 0; i < WorldView::STEAM_PUFFS; ++i) {
        EXPECT_EQ(WorldView::steamPuff(i, 0).size, 0.0f) << "no steam left";
        EXPECT_EQ(WorldView::steamPuff(i, WorldView::STEAM_SECS + 0.1).size, 0.0f);
        const WorldView::Puff early = WorldView::steamPuff(i, WorldView::STEAM_SECS * 0.9);
        const WorldView::Puff later = WorldView::steamPuff(i, WorldView::STEAM_SECS * 0.5);
        EXPECT_GT(early.size, 0.0f);
        EXPECT_GT(later.offset.y, early.offset.y);
        EXPECT_GT(std::hypot(later.offset.x, later.offset.z),
                  std::hypot(early.offset.x, early.offset.z));
        EXPECT_LT(WorldView::steamPuff(i, 0.01).size, 0.02f);
    }
}

// One production building of a kind, finished, in a world view.
class ProductionViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.freshStart(0);
        ASSERT_TRUE(view.preload().empty());
    }
    // Places a two by two building whose first column is cx, then its producer under the same
    // building id. placeCookhouse serves every kind, with the options naming the one wanted. A
    // second building needs its own cx: 8 covers columns 8 and 9, clear of the default 3 and 4.
    Producer& build(std::string_view kind, int cx = 3) {
        Building b;
        b.id = game.buildings.nextBuildingId++;
        b.key = std::string(kind);
        b.cells = {Cell{cx, 3}, Cell{cx + 1, 3}, Cell{cx, 4}, Cell{cx + 1, 4}};
        b.x = cellToWorld(cx) + 1;
        b.z = cellToWorld(3) + 1;
        b.baseY = game.heightAt(b.x, b.z);
        game.buildings.finished.push_back(b);
        buildings::ProducerOptions o;
        o.kind = std::string(kind);
        o.silent = true;
        return *buildings::placeCookhouse(game, b.id, b.x, b.z, b.baseY, b.cells, 0, o);
    }
    // Each turn moves the clock on by a sixtieth of a second before the sync, so 60 frames stand
    // for one second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            game.timeAcc += 1.0 / 60.0;
            view.sync(game);
        }
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
};

TEST_F(ProductionViewTest, TheBladeTurnsOnlyWhileTheSawmillWorks) {
    Producer& p = build("sawmill");
    const int id = p.id;
    frames(1);
    // turningParts counts the parts present, spinningParts those in motion.
    EXPECT_EQ(view.stats().turningParts, 1u) << "the blade is there, idle or not";
    EXPECT_EQ(view.stats().spinningParts, 0u);
    const float idle = *view.producerPartAngle(id);
    frames(30);
    EXPECT_FLOAT_EQ(*view.producerPartAngle(id), idle);

    game.production.producers.back().working = true;
    frames(60);
    EXPECT_EQ(view.stats().spinningParts, 1u);
    const float spinning = *view.producerPartAngle(id);
    EXPECT_NE(spinning, idle);
    // Paused, the machine stands still.
    game.paused = true;
    // The clock still advances in frames(), so the blade stops because the view heeds game.paused,
    // not because time stands still.
    frames(10);
    EXPECT_FLOAT_EQ(*view.producerPartAngle(id), spinning);
    EXPECT_EQ(view.stats().spinningParts, 0u);
    game.paused = false;
    // It winds down rather than stopping dead, then rests.
    game.production.producers.back().working = false;
    // Two frames are a thirtieth of a second, too short for the blade to have come to rest; the
    // 120 after them give it two seconds.
    frames(2);
    EXPECT_NE(*view.producerPartAngle(id), spinning);
    frames(120);
    const float rest = *view.producerPartAngle(id);
    frames(30);
    EXPECT_FLOAT_EQ(*view.producerPartAngle(id), rest);
    // A sawmill has no chimney.
    game.production.producers.back().working = true;
    frames(30);
    EXPECT_EQ(view.stats().smokePuffs, 0u);
}

// The two kinds separate the effects: both have chimneys, but only the furnace glows, and neither
// has a turning part.
TEST_F(ProductionViewTest, SmokeAndGlowWhileWorkingAndFadingAfter) {
    build("furnace");
    build("cookhouse", 8);
    frames(2);
    EXPECT_EQ(view.stats().smokePuffs, 0u);
    EXPECT_EQ(view.stats().glowingProducers, 0u);
    EXPECT_EQ(view.stats().turningParts, 0u);

    for (Producer& p : game.production.producers) p.working = true;
    frames(90);
    EXPECT_GE(view.stats().smokePuffs, 8u) << "both chimneys smoke";
    EXPECT_EQ(view.stats().glowingProducers, 1u) << "only the furnace glows";

    for (Producer& p : game.production.producers) p.working = false;
    frames(3);
    EXPECT_GT(view.stats().smokePuffs, 0u) << "the last smoke still hangs in the air";
    // With the three frames above this makes 123, about two seconds after work stopped, by which
    // time smoke and glow must both be gone.
    frames(120);
    EXPECT_EQ(view.stats().smokePuffs, 0u);
    EXPECT_EQ(view.stats().glowingProducers, 0u);
}

TEST_F(ProductionViewTest, SteamAfterABatchAndGearsWhilePowered) {
    Producer& p = build("mill");
    const int id = p.id;
    frames(1);
    EXPECT_EQ(view.stats().steamPuffs, 0u);
    EXPECT_EQ(view.stats().poweredGears, 0u);
    Producer& mill = *buildings::producerById(game, id);
    // Half the steam time is left, a point at which every puff has a size, so the full STEAM_PUFFS
    // are counted.
    mill.puffT = WorldView::STEAM_SECS * 0.5;
    mill.powered = true;
    mill.poweredBy = "windmill";
    frames(1);
    EXPECT_EQ(view.stats().steamPuffs, static_cast<std::size_t>(WorldView::STEAM_PUFFS));
    EXPECT_EQ(view.stats().poweredGears, 2u);
    // The building goes: so do its visuals.
    game.production.producers.clear();
    // Only the producer list was emptied; the finished building is still there, so the visuals
    // hang on the producer record. The id copied earlier stays usable where a reference to the
    // record would not.
    frames(1);
    EXPECT_FALSE(view.producerPartAngle(id).has_value());
    EXPECT_EQ(view.stats().turningParts, 0u);
    EXPECT_EQ(view.stats().poweredGears, 0u);
}

TEST_F(ProductionViewTest, ABuildingFirstSeenAtWorkShowsItAtOnce) {
    // A loaded game (or a picture) shows a working kitchen smoking from its first frame.
    build("cookhouse").working = true;
    // The record was working before the first sync. A puff has no size at age 0, so smoke in this
    // frame means the plume starts already under way rather than building up from idle.
    frames(1);
    EXPECT_GT(view.stats().smokePuffs, 0u);
}

} // namespace
} // namespace bramble
