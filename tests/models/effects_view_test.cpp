// The world's passing effects follow the game: the weather the clock asks for, a rainbow that
// fades over its seconds, bursts where the game put them that die out, ambient life by the hour,
// and no fish leaping through ice.
#include "game/core/game.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/presentation/scene/effects_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

class EffectsViewTest : public ::testing::Test {
  protected:
    void SetUp() override { startFarm(game, FarmStart{0, false}); }
    // Runs `seconds` of frames (at most 0.1 s each, as the view takes them).
    void run(double seconds, std::span<const OutboxEvent> first = {}) {
        for (double t = 0; t < seconds; t += 0.05) {
            game.timeAcc += 0.05;
            view.sync(game, camera, t == 0 ? first : std::span<const OutboxEvent>{});
        }
    }
    void at(double hour) {
        game.clock.gameHour = hour;
        game.updateDayNight(0);
    }

    Game game{7};
    EffectsCamera camera{{0, 30, 30}, {0, 0, 0}};
    EffectsView view;
};

TEST_F(EffectsViewTest, WeatherFollowsTheSky) {
    struct Case {
        const char* name;
        int season;
        bool rain, dry;
        int shown;
        ParticleShape shape;
    };
    const Case cases[] = {
        {"spring petals", 0, false, false, 38, ParticleShape::Flat},
        {"summer motes", 1, false, false, 18, ParticleShape::Round},
        {"fall leaves", 2, false, false, 40, ParticleShape::Flat},
        {"winter flakes", 3, false, false, 58, ParticleShape::Round},
        {"rain", 0, true, false, 58, ParticleShape::Band},
        {"snowfall", 3, true, false, 60, ParticleShape::Round},
        {"dry spell", 1, false, true, 0, ParticleShape::Round},
    };
    for (const Case& c : cases) {
        game.clock.seasonIdx = c.season;
        game.applySeason();
        if (c.rain) game.startRain();
        if (c.dry) game.startDrySpell();
        at(12);
        run(0.5);
        EXPECT_EQ(view.stats().weather, c.shown) << c.name;
        int shaped = 0;
        for (const Particle& p : view.frame().blended) {
            shaped += p.shape == c.shape ? 1 : 0;
            if (c.rain && p.shape == ParticleShape::Band) {
                // Rain streaks stand upright whatever the camera does.
                EXPECT_FLOAT_EQ(p.v.x, 0.0f);
                EXPECT_GT(p.v.y, 0.0f);
            }
            // Everything falls inside the box around what the camera looks at (a raindrop's
            // sheet of streaks reaches a few metres past its drop).
            if (p.shape == c.shape && c.shown > 0) {
                EXPECT_GE(p.pos.x, camera.target.x + EffectsView::BOX_X0 - 3) << c.name;
                EXPECT_LE(p.pos.z, camera.target.z + EffectsView::BOX_Z1 + 3) << c.name;
            }
        }
        EXPECT_GE(shaped, c.shown) << c.name;
        if (game.weather.raining) game.endRain();
        if (game.weather.drySpell) game.endDrySpell();
    }
}

TEST_F(EffectsViewTest, RainbowArcsFadeOverTheirSeconds) {
    at(12);
    const OutboxEvent rainbow{OutboxKind::Rainbow, "", {{"secs", 7.0}, {"opacity", 0.55}}};
    run(0.05, std::span(&rainbow, 1));
    EXPECT_EQ(view.stats().rainbowArcs, EffectsView::RAINBOW_ARCS);
    const float early = view.rainbowOpacity();
    EXPECT_NEAR(early, 0.55f, 0.02f);
    run(3.5);
    EXPECT_LT(view.rainbowOpacity(), early * 0.6f);
    EXPECT_GT(view.rainbowOpacity(), 0.0f);
    run(4.0);
    EXPECT_EQ(view.rainbowOpacity(), 0.0f);
    EXPECT_EQ(view.stats().rainbowArcs, 0);
}

TEST_F(EffectsViewTest, BurstsRiseWhereTheGamePutThemAndDieOut) {
    at(12);
    game.startDrySpell(); // no falling petals among the chips
    std::vector<OutboxEvent> events;
    events.push_back({OutboxKind::Burst, "chips", {{"x", 10.0}, {"z", -6.0}}});
    run(0.05, events);
    ASSERT_EQ(view.stats().bursts, burstLook("chips").count);
    for (const Particle& p : view.frame().blended)
        if (p.shape == ParticleShape::Flat && std::abs(p.pos.x - 10) < 3) {
            EXPECT_NEAR(p.pos.z, -6.0f, 1.0f);
            EXPECT_GT(p.pos.y, static_cast<float>(game.heightAt(10, -6)));
        }
    run(2.0);
    EXPECT_EQ(view.stats().bursts, 0);

    // An unknown look still shows (as dust); a look with no spot of its own rises where the
    // player looks; a flood of bursts stops at the pool's size.
    EXPECT_EQ(burstLook("no-such-look").name, "dust");
    events.clear();
    for (int i = 0; i < 100; ++i) events.push_back({OutboxKind::Burst, "confetti", {}});
    run(0.05, events);
    EXPECT_EQ(view.stats().bursts, EffectsView::MAX_BURST_BITS);
}

TEST_F(EffectsViewTest, AmbientLifeKeepsItsHours) {
    struct Case {
        double hour;
        bool butterflies, fireflies;
    };
    // Fireflies come out as the sun's height falls to nothing (from about 19:40 to 6:20), so
    // dusk has both.
    const Case cases[] = {{5.5, false, true}, {9, true, false},  {14, true, false},
                          {20.4, true, true}, {21, false, true}, {2, false, true}};
    for (const Case& c : cases) {
        at(c.hour);
        run(3.0); // long enough for a firefly to blink on
        EXPECT_EQ(view.stats().butterflies > 0, c.butterflies) << c.hour;
        EXPECT_EQ(view.stats().fireflies > 0, c.fireflies) << c.hour;
    }
    // Rain sends them all to shelter.
    at(12);
    game.startRain();
    run(0.5);
    EXPECT_EQ(view.stats().butterflies, 0);
    EXPECT_EQ(view.stats().motes, 0);
}

TEST_F(EffectsViewTest, FishLeapFromTheRiverButNotThroughIce) {
    at(12);
    camera.target = glm::vec3(0, 0, static_cast<float>(game.riverCz(0)));
    int leaps = 0;
    for (int i = 0; i < 400; ++i) { // 20 s
        run(0.05);
        leaps += view.stats().fishLeaping;
    }
    EXPECT_GT(leaps, 0);
    game.clock.seasonIdx = 3;
    game.applySeason();
    leaps = 0;
    for (int i = 0; i < 400; ++i) {
        run(0.05);
        leaps += view.stats().fishLeaping;
    }
    EXPECT_EQ(leaps, 0);
}

} // namespace
} // namespace bramble
