// The front end's flows: Play with and without saved farms, the new-farm dialog's start and
// its names, the pause menu's save/exit/load/reset, the switches that survive a restart, the
// launcher's news and the Farmer's Log.
#include "game/base/panel.hpp"
#include "game/buildings/founding.hpp"
#include "game/core/front_end.hpp"
#include "game/persistence/onboarding.hpp"
#include "tests/persistence/save_fixture.hpp"

#include "../core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace bramble {
namespace {

using test::countEvents;
using test::hasToast;
using test::playSomeFarm;

const Prop* findProp(const OutboxEvent& e, const std::string& key) {
    for (const Prop& p : e.props)
        if (p.key == key) return &p;
    return nullptr;
}

const OutboxEvent* lastEvent(const Game& g, OutboxKind kind, const std::string& name) {
    const OutboxEvent* found = nullptr;
    for (const OutboxEvent& e : g.outbox.events())
        if (e.kind == kind && e.name == name) found = &e;
    return found;
}

// A freshly started program: the backdrop map behind the launcher, nothing entered yet.
class FrontEndTest : public ::testing::Test {
  protected:
    FrontEndTest() : slots(game, store, [this] { return now; }), front(game, slots, &store) {
        front.startUp();
        front.showLauncher();
    }

    Game game{3};
    MemoryKeyValueStore store;
    double now = 1.7e12;
    SaveSlots slots;
    FrontEnd front;
};

TEST_F(FrontEndTest, StartUpWaitsOnTheLauncherWithNothingSaved) {
    EXPECT_TRUE(game.launcherShowing);
    EXPECT_TRUE(game.worldReady);
    EXPECT_FALSE(game.farmActive);
    EXPECT_FALSE(game.world.nodes.empty()); // the world stands behind the launcher
    EXPECT_EQ(countEvents(game, OutboxKind::Analytics, "launcher_opened"), 1);
    // Nothing is saved before a farm is entered, and the world does not run.
    EXPECT_EQ(slots.saveFarm(), SaveResult::Skipped);
    const double hour = game.clock.gameHour;
    game.frame(0.1);
    EXPECT_EQ(game.clock.gameHour, hour);
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(FrontEndTest, PlayWithNoSavedFarmOpensTheDialogInSlotOne) {
    game.saveSlot = 3;
    const std::uint32_t backdrop = game.world.worldSeed;
    const PlayOutcome out = front.play();
    EXPECT_TRUE(out.newFarm);
    EXPECT_EQ(out.slot, 1);
    EXPECT_EQ(game.saveSlot, 1);
    EXPECT_NE(game.world.worldSeed, backdrop); // a new map, not the backdrop
    EXPECT_TRUE(game.frontEnd.newFarm.open);
    EXPECT_FALSE(game.frontEnd.resetConfirmOpen); // no question asked
    EXPECT_FALSE(game.escMenuOpen);
    EXPECT_FALSE(game.launcherShowing);
    EXPECT_TRUE(game.farmActive);
    EXPECT_EQ(countEvents(game, OutboxKind::Analytics, "game_entered"), 1);

    // The dialog's start names the farm, saves it into slot 1 and greets.
    game.frontEnd.newFarm.playerEntry = "  Marigold ";
    game.frontEnd.newFarm.farmEntry = "Thistle Hollow";
    front.chooseDifficulty("hard");
    front.chooseDifficulty("nightmare"); // not a difficulty: the choice stays
    ASSERT_TRUE(front.startFarming());
    EXPECT_FALSE(game.frontEnd.newFarm.open);
    EXPECT_EQ(game.playerName, "Marigold");
    EXPECT_EQ(game.farmName, "Thistle Hollow");
    EXPECT_EQ(game.difficulty, "hard");
    const OutboxEvent* started = lastEvent(game, OutboxKind::Analytics, "game_started");
    ASSERT_NE(started, nullptr);
    ASSERT_NE(findProp(*started, "difficulty"), nullptr);
    EXPECT_EQ(std::get<std::string>(findProp(*started, "difficulty")->value), "hard");
    EXPECT_TRUE(hasToast(game, "👋 Welcome, Marigold! Let’s found Thistle Hollow."));
    ASSERT_FALSE(game.events.empty());
    EXPECT_EQ(game.events.events().back(), (SimEvent{SimEventKind::FarmFounded, 0, "", 0}));
    const auto saved = slots.slotMeta(1);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Thistle Hollow");
    EXPECT_EQ(saved->player, "Marigold");
    // The farm starts from its founding camp, once, and the save holds it.
    ASSERT_TRUE(game.buildings.founding);
    EXPECT_EQ(game.settlers.workers.size(), 2u);
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    const auto doc = parseSave(*store.get(slotKey(1)));
    ASSERT_TRUE(doc);
    EXPECT_TRUE((*doc)["founding"].is_object());
    EXPECT_EQ((*doc)["settlers"].size(), 2u);
    EXPECT_FALSE(front.startFarming()); // the dialog is closed
}

TEST_F(FrontEndTest, PlayEntersTheNewestSavedFarm) {
    // Another run saved a farm into slot 2 and an older one into slot 1.
    Game earlier{4};
    playSomeFarm(earlier);
    SaveSlots earlierSlots(earlier, store, [this] { return now; });
    earlier.saveSlot = 1;
    ASSERT_EQ(earlierSlots.saveFarm(), SaveResult::Saved);
    now += 5000;
    earlier.saveSlot = 2;
    earlier.clock.dayNum = 20;
    ASSERT_EQ(earlierSlots.saveFarm(), SaveResult::Saved);

    game.outbox.clear();
    ASSERT_TRUE(front.launcherAction("play"));
    EXPECT_EQ(game.saveSlot, 2);
    EXPECT_EQ(game.clock.dayNum, 20);
    EXPECT_EQ(game.farmName, "Thistle Hollow");
    EXPECT_FALSE(game.launcherShowing);
    EXPECT_FALSE(game.frontEnd.newFarm.open);
    EXPECT_TRUE(hasToast(game, "🌻 Welcome back to Thistle Hollow — Day 20, Fall. Your settlers "
                               "are glad to see you!"));
    // The settlers read back did not just join; entering again is the one thing that happened.
    EXPECT_EQ(game.events.events(), (std::vector<SimEvent>{{SimEventKind::FarmResumed, 0, "", 0}}));
    // Day and rank of the farm entered, the rank by name.
    const OutboxEvent* entered = lastEvent(game, OutboxKind::Analytics, "game_entered");
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(std::get<double>(findProp(*entered, "day")->value), 20);
    EXPECT_EQ(std::get<std::string>(findProp(*entered, "rank")->value), "Village");
}

TEST_F(FrontEndTest, LauncherTabsAndUnknownActions) {
    EXPECT_TRUE(front.launcherAction("news"));
    EXPECT_EQ(game.frontEnd.launcherTab, LauncherTab::News);
    EXPECT_TRUE(front.launcherAction("game"));
    EXPECT_EQ(game.frontEnd.launcherTab, LauncherTab::Game);
    EXPECT_FALSE(front.launcherAction("quit"));
    EXPECT_TRUE(game.launcherShowing);
}

// A farm being played, the pause menu open over it.
class PauseMenuTest : public FrontEndTest {
  protected:
    PauseMenuTest() {
        front.play();
        front.startFarming();
        game.outbox.clear();
        game.toastShowing.reset();
        game.toastQueue.clear();
        game.openEscMenu();
    }
};

TEST_F(PauseMenuTest, SaveAndExitSavesThenShowsTheLauncher) {
    game.economy.coins = 321;
    EXPECT_EQ(front.saveAndExit(), SaveResult::Saved);
    EXPECT_FALSE(game.escMenuOpen);
    EXPECT_FALSE(game.paused); // the pause the menu made is undone
    EXPECT_TRUE(game.launcherShowing);
    EXPECT_EQ(countEvents(game, OutboxKind::Analytics, "launcher_opened"), 1);
    const auto doc = parseSave(*store.get(slotKey(1)));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["coins"], 321);
}

TEST_F(PauseMenuTest, LoadOrSwitchLeavesWithoutSaving) {
    const std::string before = *store.get(slotKey(1));
    game.economy.coins = 999;
    front.loadOrSwitchFarm();
    EXPECT_FALSE(game.escMenuOpen);
    EXPECT_TRUE(game.launcherShowing);
    EXPECT_EQ(*store.get(slotKey(1)), before);
    // Play comes back to the farm as it was saved.
    front.play();
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    EXPECT_FALSE(game.launcherShowing);
}

TEST_F(PauseMenuTest, GameSpeedChoicesSetTheScaleAndSaySo) {
    struct Case {
        double speed;
        const char* toast;
    };
    const Case cases[] = {{0.5, "⏩ Game speed 0.5×"},
                          {1, "⏩ Game speed 1×"},
                          {1.5, "⏩ Game speed 1.5×"},
                          {2, "⏩ Game speed 2×"},
                          {3, "⏩ Game speed 3×"}};
    for (const Case& c : cases) {
        game.timeScale = 7;
        EXPECT_TRUE(front.chooseGameSpeed(c.speed)) << c.speed;
        EXPECT_EQ(game.timeScale, c.speed);
        EXPECT_TRUE(hasToast(game, c.toast)) << c.toast;
        EXPECT_TRUE(game.paused) << "the menu's pause holds"; // a speed does not resume
    }
    // Speeds the menu does not offer change nothing and say nothing.
    game.toastShowing.reset();
    game.toastQueue.clear();
    for (const double odd : {0.0, -1.0, 4.0, 2.5}) {
        EXPECT_FALSE(front.chooseGameSpeed(odd)) << odd;
        EXPECT_EQ(game.timeScale, 3);
    }
    EXPECT_FALSE(game.toastShowing);
    EXPECT_TRUE(game.toastQueue.empty());
}

TEST_F(PauseMenuTest, PauseTickBoxHoldsAfterTheMenuCloses) {
    struct Case {
        bool pausedBefore, ticked;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        game.closeEscMenu();
        game.paused = c.pausedBefore;
        game.openEscMenu();
        ASSERT_TRUE(game.paused); // the open menu pauses
        front.setPaused(c.ticked);
        EXPECT_EQ(game.paused, c.ticked); // at once, behind the menu
        front.resume();
        EXPECT_EQ(game.paused, c.ticked) << c.pausedBefore;
    }
    // Outside the menu the tick box is a plain switch.
    front.setPaused(true);
    EXPECT_TRUE(game.paused);
    front.setPaused(false);
    EXPECT_FALSE(game.paused);
}

TEST_F(PauseMenuTest, SaveGameSaysSoOnlyAfterTheWrite) {
    EXPECT_EQ(front.saveGame(), SaveResult::Saved);
    EXPECT_TRUE(hasToast(game, "💾 Game saved."));
    EXPECT_TRUE(game.escMenuOpen); // the menu stays open
}

TEST_F(PauseMenuTest, ResetAsksThenStartsThisSlotOver) {
    game.saveSlot = 1;
    store.set(LEGACY_SAVE_KEY, "old");
    const std::uint32_t seed = game.world.worldSeed;
    front.resetFromSettings(); // the settings' question, dropped: the link asks its own
    front.cancelReset();
    front.askReset();
    EXPECT_TRUE(game.frontEnd.resetConfirmOpen);
    EXPECT_EQ(resetQuestionText(game.frontEnd.resetAsk),
              "Reset this farm to a brand-new Day 1? Your progress on this farm will be lost.");
    front.cancelReset();
    EXPECT_FALSE(game.frontEnd.resetConfirmOpen);
    EXPECT_EQ(game.world.worldSeed, seed);
    EXPECT_TRUE(store.get(slotKey(1)));

    front.askReset();
    front.confirmReset();
    EXPECT_FALSE(game.frontEnd.resetConfirmOpen);
    EXPECT_FALSE(game.escMenuOpen);
    EXPECT_NE(game.world.worldSeed, seed);
    EXPECT_EQ(game.clock.dayNum, 1);
    EXPECT_FALSE(store.get(slotKey(1)));
    EXPECT_TRUE(hasToast(game, "🌱 Farm reset to a fresh start."));
    EXPECT_TRUE(game.frontEnd.newFarm.open);
    EXPECT_TRUE(game.farmActive);
    EXPECT_FALSE(game.launcherShowing);
    EXPECT_TRUE(store.get(LEGACY_SAVE_KEY)); // only the settings' Reset Farm deletes it
}

TEST_F(PauseMenuTest, SettingsSaveWritesTheFarmAndSaysSo) {
    game.economy.coins = 432;
    EXPECT_EQ(front.saveFromSettings(), SaveResult::Saved);
    EXPECT_TRUE(hasToast(game, "💾 Farm Saved."));
    EXPECT_FALSE(hasToast(game, "💾 Game saved."));
    const auto doc = parseSave(*store.get(slotKey(1)));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["coins"], 432);
    EXPECT_TRUE(game.escMenuOpen);
}

TEST_F(PauseMenuTest, SettingsLoadBringsBackTheSavedFarm) {
    ASSERT_EQ(front.saveFromSettings(), SaveResult::Saved);
    game.economy.coins = 999;
    game.clock.dayNum = 9;
    EXPECT_EQ(front.loadFromSettings(), ReloadResult::Loaded);
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    EXPECT_EQ(game.clock.dayNum, 1);
    EXPECT_EQ(game.farmName, "Bramblecroft Farm");
    EXPECT_TRUE(hasToast(game, "📂 Farm Loaded."));
    EXPECT_FALSE(game.escMenuOpen); // back to the farm just loaded
    EXPECT_FALSE(game.launcherShowing);
    EXPECT_FALSE(game.frontEnd.newFarm.open);
}

TEST_F(PauseMenuTest, SettingsLoadWithAnEmptySlotChangesNothing) {
    game.saveSlot = 3; // nothing was ever saved there
    game.economy.coins = 999;
    const std::string running = test::farmText(game);
    EXPECT_EQ(front.loadFromSettings(), ReloadResult::NoSave);
    EXPECT_TRUE(hasToast(game, "No saved farm to load."));
    EXPECT_FALSE(hasToast(game, "📂 Farm Loaded."));
    EXPECT_EQ(test::farmText(game), running);
    EXPECT_TRUE(game.escMenuOpen);
    EXPECT_FALSE(store.get(slotKey(3)));
}

// The settings' Reset Farm asks only when the slot holds a save; once it goes ahead the
// older single save is gone and the farm starts over on Day 1 with the new-farm dialog.
TEST_F(PauseMenuTest, SettingsResetAsksOnlyWhenSomethingIsSaved) {
    struct Case {
        const char* name;
        bool saved;   // the slot holds a save
        bool confirm; // the answer, when asked
    };
    const Case cases[] = {
        {"saved, cancelled", true, false},
        {"saved, confirmed", true, true},
        {"nothing saved", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.frontEnd.newFarm.open = false;
        game.saveSlot = c.saved ? 1 : 3;
        if (c.saved) {
            ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
        }
        store.set(LEGACY_SAVE_KEY, "old");
        game.clock.dayNum = 5;
        if (!game.escMenuOpen) game.openEscMenu();
        game.toastShowing.reset();
        game.toastQueue.clear();
        const std::uint32_t seed = game.world.worldSeed;

        front.resetFromSettings();
        EXPECT_EQ(game.frontEnd.resetConfirmOpen, c.saved);
        if (c.saved) {
            EXPECT_EQ(resetQuestionText(game.frontEnd.resetAsk),
                      "Reset your farm? This erases your saved progress and starts over.");
            EXPECT_TRUE(store.get(LEGACY_SAVE_KEY)); // nothing goes before the answer
            EXPECT_EQ(game.clock.dayNum, 5);
            if (c.confirm) {
                front.confirmReset();
            } else {
                front.cancelReset();
            }
        }
        const bool reset = !c.saved || c.confirm;
        EXPECT_FALSE(game.frontEnd.resetConfirmOpen);
        EXPECT_EQ(store.get(LEGACY_SAVE_KEY).has_value(), !reset);
        EXPECT_EQ(store.get(slotKey(game.saveSlot)).has_value(), c.saved && !reset);
        EXPECT_EQ(game.clock.dayNum, reset ? 1 : 5);
        EXPECT_EQ(game.world.worldSeed != seed, reset);
        EXPECT_EQ(hasToast(game, "🌱 Farm reset to a fresh start."), reset);
        EXPECT_EQ(game.frontEnd.newFarm.open, reset);
        EXPECT_EQ(game.escMenuOpen, !reset); // the dialog needs the menu out of the way
        EXPECT_TRUE(game.farmActive);
    }
}

TEST(NewFarmNames, TrimmedDefaultedAndCutByCharacters) {
    const std::string a25(25, 'a');
    std::string aring20, sunflower20, mixed;
    for (int i = 0; i < 20; ++i) aring20 += "Å";     // 2 bytes each
    for (int i = 0; i < 20; ++i) sunflower20 += "🌻"; // 4 bytes each
    mixed = "Ærø 🌻 Gård — ";                         // 1 to 4 bytes mixed
    while (mixed.size() < 120) mixed += "ñ€😀";
    const auto repeat = [](const char* s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string entry;
        std::string player;
        std::string farm;
    };
    const Case cases[] = {
        {"  Marigold\t", "Marigold", "Marigold"},
        {"", "Farmer", "Bramblecroft Farm"},
        {"      ", "Farmer", "Bramblecroft Farm"},
        {"\u00a0\u3000 \u2009", "Farmer", "Bramblecroft Farm"}, // Unicode spaces only
        {"\u00a0Rosa\u00a0", "Rosa", "Rosa"},
        {a25, std::string(18, 'a'), std::string(22, 'a')},
        {aring20, repeat("Å", 18), aring20},
        {sunflower20, repeat("🌻", 18), sunflower20},
        {mixed, "Ærø 🌻 Gård — ñ€😀ñ€", "Ærø 🌻 Gård — ñ€😀ñ€😀ñ€😀"},
        // A space inside is kept; the trim happens before the cut.
        {"   Old   MacDonald   ", "Old   MacDonald", "Old   MacDonald"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(newFarmPlayerName(c.entry), c.player);
        EXPECT_EQ(newFarmFarmName(c.entry), c.farm);
    }
    // Damaged UTF-8 from outside is never cut into something worse: each stray byte is one
    // character, and no sequence is split.
    const std::string stray = std::string(30, '\xC3');
    EXPECT_EQ(newFarmPlayerName(stray).size(), 18u);
    const std::string cut = newFarmPlayerName(std::string(17, 'b') + "€€");
    EXPECT_EQ(cut, std::string(17, 'b') + "€");
}

// Two runs of the program over the same store: the first turns music and effects off and
// moves every other switch, the second starts with what was stored and the defaults.
TEST(PlayerSettings, StoredSwitchesSurviveARestartAndTheRestStartAtDefaults) {
    MemoryKeyValueStore store;
    {
        Game g(1);
        PlayerSettings s(g, &store);
        s.applyStored();
        EXPECT_TRUE(g.switches.music);
        EXPECT_TRUE(g.switches.sfx);
        EXPECT_FALSE(g.switches.showNames);
        EXPECT_FALSE(g.showFps);
        EXPECT_DOUBLE_EQ(g.switches.masterVolume(), DEFAULT_MASTER_VOLUME);
        s.setMusic(false);
        s.setSfx(false);
        s.setShowNames(true);
        s.setShowFps(true);
        s.setVolumeSlider(100);
        EXPECT_DOUBLE_EQ(g.switches.masterVolume(), 0.44);
        s.setAmbience(false);
        s.setEffects(false);
        EXPECT_FALSE(g.effectsOn);
    }
    EXPECT_EQ(store.get(MUSIC_SWITCH_KEY), "0");
    EXPECT_EQ(store.get(SHOW_NAMES_SWITCH_KEY), "1");
    {
        Game g(2);
        PlayerSettings s(g, &store);
        s.applyStored();
        EXPECT_FALSE(g.switches.music);
        EXPECT_FALSE(g.switches.sfx);
        EXPECT_TRUE(g.switches.showNames);
        EXPECT_TRUE(g.showFps);
        EXPECT_DOUBLE_EQ(g.switches.volumeSlider, VOLUME_SLIDER_DEFAULT);
        EXPECT_DOUBLE_EQ(g.switches.masterVolume(), DEFAULT_MASTER_VOLUME);
        EXPECT_TRUE(g.switches.ambience);
        EXPECT_TRUE(g.effectsOn);
        s.setMusic(true);
    }
    EXPECT_EQ(store.get(MUSIC_SWITCH_KEY), "1");
}

TEST(PlayerSettings, ABrokenStoreLeavesDefaultsAndTheSwitchesStillWork) {
    test::BrokenStore broken;
    Game g(1);
    PlayerSettings s(g, &broken);
    s.applyStored();
    EXPECT_TRUE(g.switches.music);
    s.setMusic(false);
    EXPECT_FALSE(g.switches.music);
    // Only "0" turns a default-on switch off, only "1" a default-off one on.
    MemoryKeyValueStore odd;
    odd.set(MUSIC_SWITCH_KEY, "no");
    odd.set(SHOW_FPS_SWITCH_KEY, "true");
    PlayerSettings t(g, &odd);
    t.applyStored();
    EXPECT_TRUE(g.switches.music);
    EXPECT_FALSE(g.showFps);
    t.setVolumeSlider(-5);
    EXPECT_EQ(g.switches.masterVolume(), 0);
    t.setVolumeSlider(std::nan(""));
    EXPECT_DOUBLE_EQ(g.switches.masterVolume(), DEFAULT_MASTER_VOLUME);
}

TEST(Launcher, NewsRunsFromThisVersionBackToTheFirst) {
    ASSERT_EQ(LAUNCHER_NEWS.size(), 29u);
    EXPECT_EQ(LAUNCHER_NEWS[0].ver, "v" + std::string(APP_VERSION));
    EXPECT_EQ(LAUNCHER_NEWS[0].date, "Latest");
    for (std::size_t i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LAUNCHER_NEWS[i].ver, "v0.1." + std::to_string(26 - i));
        if (i > 0) {
            EXPECT_EQ(LAUNCHER_NEWS[i].date, "Earlier");
        }
        EXPECT_FALSE(LAUNCHER_NEWS[i].title.empty());
        EXPECT_FALSE(LAUNCHER_NEWS[i].body.empty());
    }
    for (std::size_t i = 27; i < 29; ++i) {
        EXPECT_EQ(LAUNCHER_NEWS[i].ver, "New");
        EXPECT_EQ(LAUNCHER_NEWS[i].date, "Now");
    }
}

TEST(Launcher, FarmLogShowsHarvestsAndRank) {
    Game g = test::activeGame();
    g.farm.cropsHarvested = 41.7;
    g.economy.rankIdx = 1;
    const PanelDocument doc = renderFarmLog(g);
    EXPECT_EQ(doc.title, "📖 Farmer's Log");
    ASSERT_EQ(doc.rows.size(), 2u);
    EXPECT_EQ(doc.rows[0].text, "🌱 Crops harvested");
    EXPECT_EQ(doc.rows[0].detail, "41");
    EXPECT_EQ(doc.rows[1].text, "🏅 Rank");
    EXPECT_EQ(doc.rows[1].detail, "Hamlet");
}

TEST(Launcher, ShowingItLeavesModesAndTheMenuAndUnpauses) {
    Game g = test::activeGame();
    g.enterGatherMode();
    g.bookOpen = true;
    g.setSelected({SelectionKind::Plot, 1});
    showLauncher(g);
    EXPECT_TRUE(g.launcherShowing);
    EXPECT_FALSE(g.mode.anyMode());
    EXPECT_FALSE(g.bookOpen);
    EXPECT_FALSE(g.selected);

    // Escape does nothing on the launcher; the pause state the menu found comes back.
    g.launcherShowing = false;
    g.openEscMenu();
    showLauncher(g);
    EXPECT_FALSE(g.escMenuOpen);
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.pressEscape(), EscapeResult::Ignored);
}

} // namespace
} // namespace bramble
