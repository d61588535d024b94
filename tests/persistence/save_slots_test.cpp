// Save slots: keys, backups, the damaged-save fallbacks, the newest slot, new farms and resets,
// and stores that fail.
#include "game/buildings/founding.hpp"
#include "game/persistence/save_slots.hpp"
#include "save_fixture.hpp"

#include "../core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using test::farmText;
using test::playSomeFarm;

// Each test gets a fresh game that has already been played a little, an empty store, and slots
// that work on both. Time stands still unless a test assigns now, because the clock handed to the
// slots reads that field at each call; this makes saved texts predictable to the byte.
class SaveSlotsTest : public ::testing::Test {
  protected:
    SaveSlotsTest() : slots(game, store, [this] { return now; }) { playSomeFarm(game); }

    Game game{1};
    MemoryKeyValueStore store;
    double now = 1.7e12;
    // Keep this member last. Members are built in declaration order and destroyed in reverse, so
    // the game, store and time that the slots use exist before them and outlive them.
    SaveSlots slots;
};

// Slot 1 has no suffix, and slot 0 maps to the same key; slots 2 and 3 add ".s2" and ".s3". A
// backup key is the slot's key plus ".bak". Saves are found by these exact strings, so a changed
// name would leave existing farms unfound.
TEST(SaveSlotKeys, ExactNames) {
    EXPECT_EQ(slotKey(1), "bramblecroft.farm.v2");
    EXPECT_EQ(slotKey(0), "bramblecroft.farm.v2");
    EXPECT_EQ(slotKey(2), "bramblecroft.farm.v2.s2");
    EXPECT_EQ(slotKey(3), "bramblecroft.farm.v2.s3");
    EXPECT_EQ(backupKey(1), "bramblecroft.farm.v2.bak");
    EXPECT_EQ(backupKey(3), "bramblecroft.farm.v2.s3.bak");
}

TEST_F(SaveSlotsTest, SavingTwiceKeepsTheFirstAsBackup) {
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    const std::string first = *store.get(slotKey(1));
    // The first save has nothing older to push aside, so no backup may appear yet.
    EXPECT_FALSE(store.get(backupKey(1)));
    game.economy.coins = 9;
    // Moving the clock gives the second save its own time stamp, so the two texts differ by more
    // than the coins.
    now += 1000;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    EXPECT_EQ(*store.get(backupKey(1)), first);
    EXPECT_EQ(*store.get(slotKey(1)), farmText(game, now));
}

TEST_F(SaveSlotsTest, NothingIsSavedBeforeAFarmIsEntered) {
    game.farmActive = false;
    EXPECT_EQ(slots.saveFarm(), SaveResult::Skipped);
    // Counting the whole store also rules out a stray checksum or backup record, which a look at
    // the slot's key alone would miss.
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(SaveSlotsTest, ExplicitSaveConfirmsAfterTheWrite) {
    // Drop what set-up may have announced, both showing and queued, so a toast found below comes
    // from this save.
    game.toastShowing.reset();
    game.toastQueue.clear();
    ASSERT_EQ(slots.saveFarm("💾 Game saved."), SaveResult::Saved);
    EXPECT_TRUE(test::hasToast(game, "💾 Game saved."));
    EXPECT_EQ(test::countEvents(game, OutboxKind::Sound, "coin"), 1);
}

// Damaged texts of a slot: the save, then the backup.
const std::vector<std::pair<const char*, std::string>> DAMAGED = {
    {"cut short", R"({"version":11,"dayNum":3,"pla)"},
    {"not a save", "hello"},
    {"parses but lacks plots", R"({"dayNum":3,"storages":[],"posts":[]})"},
};

TEST_F(SaveSlotsTest, DamagedSaveFallsBackToItsBackup) {
    for (const auto& [name, damaged] : DAMAGED) {
        SCOPED_TRACE(name);
        // The game and store are shared by all three damaged texts, so each pass sets the slot,
        // the flag and the name again before it saves.
        game.saveSlot = 2;
        game.farmActive = true;
        game.farmName = "Backup Farm";
        ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
        // The backup is placed by hand as a copy of the good save. Its checksum lives under its
        // own key and has to be copied with the text it belongs to.
        store.set(backupKey(2), *store.get(slotKey(2)));
        store.set(checksumKey(backupKey(2)), *store.get(checksumKey(slotKey(2))));
        // Only the text is replaced. The checksum record of the good save stays, so it no longer
        // fits what is stored under the slot.
        store.set(slotKey(2), damaged);

        // Looking at a slot without entering it must use the same fallback, and must tell that the
        // details come from the backup.
        const auto meta = slots.slotMeta(2);
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->name, "Backup Farm");
        EXPECT_TRUE(meta->fromBackup);

        // A second game on another seed stands for a restart: the name, coins and block edits
        // checked below can then only come from the store.
        Game other(5);
        other.freshStart(7);
        SaveSlots otherSlots(other, store, [this] { return now; });
        const EnterOutcome out = otherSlots.enterSlot(2);
        EXPECT_EQ(out.result, EnterResult::LoadedBackup);
        EXPECT_FALSE(out.needsNaming);
        EXPECT_EQ(other.farmName, "Backup Farm");
        EXPECT_EQ(other.economy.coins, game.economy.coins);
        // The edits include the pit, 2 blocks deep over 2 by 2 cells (8 blocks), and the 3 stones
        // of the wall.
        EXPECT_EQ(other.world.voxel.editList(), game.world.voxel.editList());
        // The damaged text is kept aside, and the next save does not push it into the backup.
        EXPECT_EQ(*store.get(damagedKey(2)), damaged);
        // A save normally moves the previous text into the backup, as the test of saving twice
        // shows. Here that previous text is the damaged one, and moving it would destroy the only
        // good copy.
        const std::string goodBackup = *store.get(backupKey(2));
        ASSERT_EQ(otherSlots.saveFarm(), SaveResult::Saved);
        EXPECT_EQ(*store.get(backupKey(2)), goodBackup);
    }
}

TEST_F(SaveSlotsTest, AnAlteredSaveThatStillParsesIsCaughtByItsChecksum) {
    // Two saves with different coins leave 123 in the backup and 456 in the save, so the amount
    // loaded later tells which text was used.
    game.economy.coins = 123;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    game.economy.coins = 456;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    // One byte changed where the loader's clamping would accept it: the coins.
    std::string text = *store.get(slotKey(1));
    const std::size_t at = text.find("\"coins\":456");
    ASSERT_NE(at, std::string::npos);
    // The searched text up to the colon is 8 characters long, so this offset hits the 4 and turns
    // 456 into 956, still a plausible amount.
    text[at + 8] = '9';
    store.set(slotKey(1), text);
    ASSERT_TRUE(parseSave(text)) << "still a well-formed save";

    Game other(5);
    other.freshStart(7);
    SaveSlots otherSlots(other, store, [this] { return now; });
    EXPECT_TRUE(otherSlots.slotMeta(1)->fromBackup);
    EXPECT_EQ(otherSlots.enterSlot(1).result, EnterResult::LoadedBackup);
    // 123 means the backup was loaded; 956 would mean that the altered text got through.
    EXPECT_EQ(other.economy.coins, 123);
    EXPECT_EQ(*store.get(damagedKey(1)), text);
    EXPECT_TRUE(test::hasToast(other, "⚠️ The latest save of this farm was damaged; it was "
                                      "restored from its backup."));
}

TEST_F(SaveSlotsTest, SavesFromBeforeChecksumsStillLoad) {
    game.economy.coins = 77;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    // With only the checksum record gone, the save itself is intact. A missing checksum must not
    // count as a mismatch, or farms saved without one would be refused.
    store.remove(checksumKey(slotKey(1)));
    Game other(5);
    other.freshStart(7);
    SaveSlots otherSlots(other, store, [this] { return now; });
    EXPECT_EQ(otherSlots.enterSlot(1).result, EnterResult::Loaded);
    EXPECT_EQ(other.economy.coins, 77);
    // The next save writes a checksum again.
    ASSERT_EQ(otherSlots.saveFarm(), SaveResult::Saved);
    EXPECT_EQ(*store.get(checksumKey(slotKey(1))), saveChecksum(*store.get(slotKey(1))));
}

TEST_F(SaveSlotsTest, BackupsLiveInTheirOwnStoreAndOlderOnesAreStillFound) {
    MemoryKeyValueStore backups;
    slots.useBackupStore(&backups);
    game.economy.coins = 11;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    game.economy.coins = 22;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    // With a second store set, the main store no longer receives the backup; the text and its
    // checksum both go to the second one.
    EXPECT_FALSE(store.get(backupKey(1)));
    ASSERT_TRUE(backups.get(backupKey(1)));
    EXPECT_EQ(*backups.get(checksumKey(backupKey(1))), saveChecksum(*backups.get(backupKey(1))));

    // The save file loses its save: the backup file brings the farm back.
    store.remove(slotKey(1));
    Game other(5);
    other.freshStart(7);
    SaveSlots otherSlots(other, store, [this] { return now; });
    // The backup store is set per SaveSlots object, so this new one has to be told about it before
    // it enters the slot.
    otherSlots.useBackupStore(&backups);
    EXPECT_EQ(otherSlots.enterSlot(1).result, EnterResult::LoadedBackup);
    EXPECT_EQ(other.economy.coins, 11);

    // A backup from before the second file, still in the main store, is found there.
    MemoryKeyValueStore emptyBackups;
    // Only the text is copied, without a checksum, and slot 2 has no save. The empty second store
    // then forces the search to go on to the main store.
    store.set(backupKey(2), *backups.get(backupKey(1)));
    Game third(6);
    third.freshStart(8);
    SaveSlots thirdSlots(third, store, [this] { return now; });
    thirdSlots.useBackupStore(&emptyBackups);
    EXPECT_EQ(thirdSlots.enterSlot(2).result, EnterResult::LoadedBackup);
    EXPECT_EQ(third.economy.coins, 11);
}

TEST_F(SaveSlotsTest, BothDamagedGiveAFreshFarmAndSaySo) {
    // The two texts fail in different ways: the save is cut off and does not parse, while the
    // backup parses but has no plots. No checksum is stored for either, so their content alone
    // must get them rejected.
    store.set(slotKey(3), DAMAGED[0].second);
    store.set(backupKey(3), DAMAGED[2].second);
    EXPECT_FALSE(slots.slotMeta(3));
    game.toastShowing.reset();
    game.toastQueue.clear();
    const EnterOutcome out = slots.enterSlot(3);
    // Unreadable is kept apart from Empty, so the player hears that a farm was there; in both
    // cases the new farm still needs a name.
    EXPECT_EQ(out.result, EnterResult::Unreadable);
    EXPECT_TRUE(out.needsNaming);
    EXPECT_EQ(game.saveSlot, 3);
    EXPECT_TRUE(game.farmActive);
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    EXPECT_EQ(game.clock.dayNum, 1);
    // The farm played in set-up had a pit and a wall; none of its edits may leak into the new one.
    EXPECT_EQ(game.world.voxel.editCount(), 0u);
    EXPECT_EQ(game.farmName, "Bramblecroft Farm");
    EXPECT_TRUE(test::hasToast(game, "⚠️ This farm's save could not be read, so a new farm "
                                     "begins. The damaged save is kept."));
    EXPECT_EQ(*store.get(damagedKey(3)), DAMAGED[0].second);
}

TEST_F(SaveSlotsTest, EmptySlotStartsANewFarm) {
    const EnterOutcome out = slots.enterSlot(2);
    EXPECT_EQ(out.result, EnterResult::Empty);
    EXPECT_TRUE(out.needsNaming);
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    EXPECT_FALSE(game.launcherShowing);
}

TEST_F(SaveSlotsTest, EnteringASlotRestoresItAndWelcomesBack) {
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    const std::string saved = *store.get(slotKey(1));
    Game other(9);
    other.freshStart(5);
    SaveSlots otherSlots(other, store, [this] { return now; });
    EXPECT_EQ(otherSlots.enterSlot(1).result, EnterResult::Loaded);
    // Comparing whole texts covers every saved field at once. It works because the clock has not
    // moved, so both texts carry the same time stamp.
    EXPECT_EQ(farmText(other, now), saved);
    EXPECT_TRUE(test::hasToast(other, "🌻 Welcome back to Thistle Hollow — Day 12, Fall. Your "
                                      "settlers are glad to see you!"));
    EXPECT_EQ(test::countEvents(other, OutboxKind::Analytics, "game_entered"), 1);
}

TEST_F(SaveSlotsTest, LatestSlot) {
    EXPECT_FALSE(slots.latestSlot());
    // Saves the farm into the given slot at the given time. The lambda returns nothing because
    // ASSERT_EQ needs that; a failed assertion leaves only the lambda, not the test.
    const auto saveAt = [&](int slot, double t) {
        game.saveSlot = slot;
        now = t;
        ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    };
    saveAt(2, 500);
    saveAt(1, 300);
    // Slot 1 was written last but is stamped 300 against 500, so the saved time decides and not
    // the order of writing.
    EXPECT_EQ(slots.latestSlot(), 2);
    saveAt(3, 500); // same millisecond as slot 2: the higher slot wins
    EXPECT_EQ(slots.latestSlot(), 3);
    store.set(slotKey(1), "garbage"); // slot 1's backup does not exist: the slot is empty
    saveAt(2, 900);
    EXPECT_EQ(slots.latestSlot(), 2);
    // Slot 2 was also saved at 500; its details must come from the newer save.
    EXPECT_EQ(slots.slotMeta(2)->savedAt, 900);
}

TEST_F(SaveSlotsTest, NewGameAndResetDeleteTheSlot) {
    game.saveSlot = 2;
    // Saving twice fills both the save and the backup, so the checks below show that both are
    // deleted.
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    slots.newGameInSlot(2);
    EXPECT_FALSE(store.get(slotKey(2)));
    EXPECT_FALSE(store.get(backupKey(2)));
    EXPECT_EQ(game.economy.coins, buildings::FOUNDING_COINS);
    EXPECT_TRUE(game.farmActive);

    playSomeFarm(game);
    game.saveSlot = 3;
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
    // Resetting takes no slot number: it clears the slot the game is on, here 3. The seed is noted
    // first because the reset must pick a different world.
    const std::uint32_t oldSeed = game.world.worldSeed;
    store.set(LEGACY_SAVE_KEY, "old");
    slots.deleteLegacySave();
    slots.resetFarm();
    EXPECT_FALSE(store.get(LEGACY_SAVE_KEY));
    EXPECT_FALSE(store.get(slotKey(3)));
    EXPECT_FALSE(store.get(backupKey(3)));
    EXPECT_NE(game.world.worldSeed, oldSeed);
    EXPECT_EQ(game.world.voxel.editCount(), 0u);
    EXPECT_TRUE(test::hasToast(game, "🌱 Farm reset to a fresh start."));
}

// The settings' Load over a running farm, for every state the slot can be in. The slot's
// save holds 500 coins, its backup 400, the running farm 7; damaged text never loads.
TEST(SaveSlotsReload, LoadsTheSlotOrLeavesTheRunningFarmAlone) {
    enum class Text { None, Good, Damaged };
    struct Case {
        const char* name;
        Text save, backup;
        ReloadResult result;
        double coins;
        const char* toast;
    };
    // A load from the backup shows the same toast as a normal one; only the returned result tells
    // them apart.
    const Case cases[] = {
        {"nothing saved", Text::None, Text::None, ReloadResult::NoSave, 7,
         "No saved farm to load."},
        {"a save", Text::Good, Text::None, ReloadResult::Loaded, 500, "📂 Farm Loaded."},
        {"a save and its backup", Text::Good, Text::Good, ReloadResult::Loaded, 500,
         "📂 Farm Loaded."},
        {"a damaged save", Text::Damaged, Text::Good, ReloadResult::LoadedBackup, 400,
         "📂 Farm Loaded."},
        {"only a backup", Text::None, Text::Good, ReloadResult::LoadedBackup, 400,
         "📂 Farm Loaded."},
        {"both damaged", Text::Damaged, Text::Damaged, ReloadResult::NoSave, 7,
         "No saved farm to load."},
    };
    const std::string damaged = "{\"dayNum\": 3, \"plots\": [";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g{1};
        playSomeFarm(g);
        g.saveSlot = 2;
        MemoryKeyValueStore store;
        SaveSlots slots(g, store, [] { return 1.7e12; });
        // Writes one text straight into the store, without a checksum. The farm text is taken from
        // the running game, so the coins are set first, and they change even when nothing is
        // stored.
        const auto put = [&](const std::string& key, Text text, double coins) {
            g.economy.coins = coins;
            if (text != Text::None) store.set(key, text == Text::Good ? farmText(g) : damaged);
        };
        put(backupKey(2), c.backup, 400);
        put(slotKey(2), c.save, 500);
        // These changes must follow both writes: the stored texts keep the name Thistle Hollow,
        // while the running farm differs from them in coins and name.
        g.economy.coins = 7;
        g.farmName = "Running Farm";
        const std::string running = farmText(g);
        g.toastShowing.reset();
        g.toastQueue.clear();
        // Kept as an optional, so for a slot without a save the later comparison checks that there
        // is still none.
        const auto before = store.get(slotKey(2));

        EXPECT_EQ(slots.reloadFarm(), c.result);
        EXPECT_EQ(g.economy.coins, c.coins);
        EXPECT_TRUE(test::hasToast(g, c.toast));
        EXPECT_TRUE(g.farmActive);
        EXPECT_EQ(g.saveSlot, 2);
        EXPECT_EQ(store.get(slotKey(2)), before); // loading writes no save
        const bool loaded =
            c.result == ReloadResult::Loaded || c.result == ReloadResult::LoadedBackup;
        EXPECT_EQ(g.farmName, loaded ? "Thistle Hollow" : "Running Farm");
        if (!loaded) {
            EXPECT_EQ(farmText(g), running); // not one field of it changed
        }
        // A damaged save is kept aside, whatever else happens.
        EXPECT_EQ(store.get(damagedKey(2)).has_value(), c.save == Text::Damaged);
    }
}

TEST(SaveSlotsFailingStore, NeverCrashesAndReportsOnce) {
    Game g(1);
    playSomeFarm(g);
    test::BrokenStore store;
    SaveSlots slots(g, store);
    g.toastShowing.reset();
    g.toastQueue.clear();

    // An explicit save says it failed, and never that it worked.
    EXPECT_EQ(slots.saveFarm("💾 Game saved."), SaveResult::Failed);
    EXPECT_TRUE(test::hasToast(g, "Could not save (storage unavailable)."));
    EXPECT_FALSE(test::hasToast(g, "💾 Game saved."));

    // Autosaves fail quietly, then warn once.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(slots.saveFarm(), SaveResult::Failed);
    int warnings = 0;
    // Adds one for each toast that begins with the warning; rfind from position 0 matches only at
    // the start.
    for (const auto& t : test::allToasts(g)) warnings += t.rfind("⚠️ Autosave", 0) == 0;
    EXPECT_EQ(warnings, 1);

    // Reading reads as empty: no slots, and entering one starts a farm instead of crashing.
    EXPECT_FALSE(slots.latestSlot());
    EXPECT_FALSE(slots.slotMeta(1));
    // A failed read counts as nothing stored, so the result is Empty and not Unreadable.
    EXPECT_EQ(slots.enterSlot(1).result, EnterResult::Empty);
    EXPECT_TRUE(g.farmActive);
    // Loading finds nothing and keeps the farm that is running.
    g.economy.coins = 55;
    EXPECT_EQ(slots.reloadFarm(), ReloadResult::NoSave);
    EXPECT_EQ(g.economy.coins, 55);
    EXPECT_TRUE(test::hasToast(g, "No saved farm to load."));
    // Resetting deletes records, and each removal throws in this store; the error must not escape
    // to the caller.
    slots.resetFarm();

    // Once the store works again the next save lands.
    store.failReads = store.failWrites = false;
    EXPECT_EQ(slots.saveFarm(), SaveResult::Saved);
    // One success sets the count back to zero, after one explicit and ten automatic saves failed
    // above.
    EXPECT_EQ(slots.failedSavesInARow(), 0);
    // Looks into the inner store directly, to prove that the write got past the failing wrapper.
    EXPECT_TRUE(store.inner.get(slotKey(1)));
}

} // namespace
} // namespace bramble
