// Autosave timing: coalesced requests, the 30-second period, nothing before a farm, and the
// last save before quitting.
#include "game/persistence/save_scheduler.hpp"
#include "game/persistence/save_slots.hpp"
#include "save_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace bramble {
namespace {

// Remembers when each save landed (in the test's real seconds) and what it held.
class RecordingStore final : public KeyValueStore {
  public:
    double* clock = nullptr;
    std::vector<double> writeTimes;
    std::optional<std::string> get(std::string_view key) override { return inner.get(key); }
    void set(std::string_view key, std::string_view value) override { inner.set(key, value); }
    void remove(std::string_view key) override { inner.remove(key); }
    void setMany(std::span<const KeyWrite> writes) override {
        writeTimes.push_back(*clock);
        inner.setMany(writes);
    }
    MemoryKeyValueStore inner;
};

struct AutosaveRun {
    Game game{1};
    RecordingStore store;
    double t = 0;
    SaveSlots slots{game, store, [this] { return t * 1000; }};
    SaveScheduler scheduler;
    AutosaveRun() {
        store.clock = &t;
        test::playSomeFarm(game);
    }
    void frames(double seconds, const std::function<void(int)>& each = {}) {
        const double dt = 1.0 / 60.0;
        for (int i = 0; i * dt < seconds; ++i) {
            if (each) each(i);
            t += dt;
            scheduler.tick(dt, game, slots);
        }
    }
};

TEST(SaveScheduler, RapidRequestsAreCoalesced) {
    AutosaveRun r;
    // A drag over 40 plots: one autosave request per frame, each changing the farm.
    r.frames(3.0, [&](int i) {
        if (i < 40) {
            r.game.economy.coins = 1000 + i;
            r.game.autosave("plot");
        }
    });
    ASSERT_FALSE(r.store.writeTimes.empty());
    EXPECT_LE(r.store.writeTimes.size(), 2u);
    for (std::size_t i = 1; i < r.store.writeTimes.size(); ++i)
        EXPECT_GE(r.store.writeTimes[i] - r.store.writeTimes[i - 1], SaveScheduler::MIN_GAP - 1e-9);
    // The last change of the drag reached the store within the second after it.
    EXPECT_EQ((*parseSave(*r.store.inner.get(slotKey(1))))["coins"], 1039);

    // More changes right before quitting are saved by the last write.
    const std::size_t before = r.store.writeTimes.size();
    r.game.economy.coins = 5;
    r.game.autosave("sell");
    r.scheduler.beforeQuit(r.game, r.slots);
    EXPECT_EQ(r.store.writeTimes.size(), before + 1);
    EXPECT_EQ((*parseSave(*r.store.inner.get(slotKey(1))))["coins"], 5);
}

TEST(SaveScheduler, PeriodicSaveRunsPausedAndOnTheLauncher) {
    AutosaveRun r;
    r.game.paused = true;
    r.game.launcherShowing = true;
    r.frames(95);
    ASSERT_EQ(r.store.writeTimes.size(), 3u);
    EXPECT_NEAR(r.store.writeTimes[0], 30, 0.05);
    EXPECT_NEAR(r.store.writeTimes[2], 90, 0.15);
}

TEST(SaveScheduler, NothingBeforeAFarmIsEntered) {
    AutosaveRun r;
    r.game.farmActive = false;
    r.game.autosave("plot");
    r.frames(65);
    r.scheduler.beforeQuit(r.game, r.slots);
    EXPECT_TRUE(r.store.writeTimes.empty());
}

TEST(SaveScheduler, OddFrameTimesDoNotFireEarly) {
    SaveScheduler s;
    EXPECT_FALSE(s.due(-5, false, true));
    EXPECT_FALSE(s.due(std::numeric_limits<double>::quiet_NaN(), false, true));
    EXPECT_FALSE(s.due(29.9, false, true));
    EXPECT_TRUE(s.due(0.2, false, true));
}

} // namespace
} // namespace bramble
