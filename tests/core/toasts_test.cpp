// The toast line: at most six waiting, 2.1 game seconds each, frozen while paused.
#include "game/core/game.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using test::activeGame;

TEST(Toasts, EightInOneFrameDropTheSecondAndFollowInOrder) {
    Game g = activeGame();
    // The first message goes straight on show and t2 to t7 fill the six waiting places. The eighth
    // then pushes out the oldest one waiting, t2, so the newest news is kept.
    for (int i = 1; i <= 8; ++i) g.toast("t" + std::to_string(i));
    ASSERT_TRUE(g.toastShowing);
    EXPECT_EQ(*g.toastShowing, "t1");
    EXPECT_EQ(std::vector<std::string>(g.toastQueue.begin(), g.toastQueue.end()),
              (std::vector<std::string>{"t3", "t4", "t5", "t6", "t7", "t8"}));

    // Each shows 2.1 game seconds: at speed 1 that is 42 frames of 0.05 s.
    std::vector<std::string> shown = {"t1"};
    // Seven messages survive and need 7 × 42 = 294 frames. Running 336 leaves slack, so the line
    // must be empty at the end.
    for (int f = 0; f < 42 * 8; ++f) {
        g.frame(0.05);
        // Only a change of text is recorded, which works because the messages all differ.
        if (g.toastShowing && *g.toastShowing != shown.back()) shown.push_back(*g.toastShowing);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"t1", "t3", "t4", "t5", "t6", "t7", "t8"}));
    EXPECT_FALSE(g.toastShowing);
}

TEST(Toasts, ShowTimeIsGameTime) {
    struct Case {
        double speed;
        int framesToExpire; // of 0.05 real seconds
    };
    for (Case c : {Case{1, 42}, Case{3, 14}}) {
        SCOPED_TRACE(c.speed);
        Game g = activeGame();
        g.timeScale = c.speed;
        g.toast("hello");
        // A frame passes 0.05 × speed game seconds, so 2.1 seconds take 42 frames at speed 1 and
        // 14 at speed 3. The loop stops one frame short, and two more follow so that a rounding
        // remainder in the countdown cannot decide the result.
        for (int f = 0; f < c.framesToExpire - 1; ++f) g.frame(0.05);
        EXPECT_TRUE(g.toastShowing);
        g.frame(0.05);
        g.frame(0.05);
        EXPECT_FALSE(g.toastShowing);
    }
}

TEST(Toasts, PausedOrOnTheLauncherTheToastStays) {
    for (bool launcher : {false, true}) {
        Game g = activeGame();
        g.toast("stay");
        if (launcher)
            g.launcherShowing = true;
        else
            g.setGameSpeed("pause");
        // This is 50 real seconds, far beyond the 2.1 a running game would allow.
        for (int f = 0; f < 1000; ++f) g.frame(0.05);
        ASSERT_TRUE(g.toastShowing);
        EXPECT_EQ(*g.toastShowing, "stay");
    }
}

TEST(Toasts, ShowingDucksTheAmbience) {
    Game g = activeGame();
    g.toast("a");
    g.toast("b");
    // Only the message on show ducks the sound, so b adds nothing while it waits. After 43 frames,
    // or 2.15 seconds, a has expired and b's appearance ducks it again.
    EXPECT_EQ(test::countEvents(g, OutboxKind::Duck, "ambient"), 1);
    for (int f = 0; f < 43; ++f) g.frame(0.05);
    EXPECT_EQ(test::countEvents(g, OutboxKind::Duck, "ambient"), 2);
}

TEST(Toasts, AlertSoundsByKind) {
    struct Case {
        const char* kind;
        const char* sound; // nullptr: none
    };
    for (Case c : {Case{"info", nullptr}, Case{"warn", nullptr}, Case{"error", "click"},
                   Case{"good", "coin"}}) {
        SCOPED_TRACE(c.kind);
        Game g = activeGame();
        g.alert("message", c.kind);
        EXPECT_EQ(*g.toastShowing, "message");
        int sounds = 0;
        for (const auto& e : g.outbox.events())
            if (e.kind == OutboxKind::Sound) {
                ++sounds;
                EXPECT_EQ(e.name, c.sound);
            }
        EXPECT_EQ(sounds, c.sound ? 1 : 0);
    }
}

} // namespace
} // namespace bramble
