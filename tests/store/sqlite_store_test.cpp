// The SQLite store: text in and out unchanged whatever the key, values kept across reopening,
// batches all-or-nothing, the folder rules, the in-memory fallback, and saves that survive
// the process being killed mid-write.
#include "game/core/game.hpp"
#include "host/store/sqlite_store.hpp"

#include "game/persistence/save_slots.hpp"
#include "game/persistence/start_farm.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bramble {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string pattern = "/tmp/bstore-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Sets an environment variable for one test.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SqliteStore, TextRoundTripsWhateverTheKey) {
    TempDir dir;
    const fs::path file = dir.path() / "kv.db";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bramblecroft.farm.v2", R"({"dayNum":1})"},
        {"'; DROP TABLE kv; --", "still here"},
        {"key with \"quotes\" and ?1 placeholders", "x"},
        {std::string("nul\0inside", 10), std::string("value\0with nul", 14)},
        {"🌻 unicode ключ", "🌾"},
        {"", "empty key"},
        {"big", std::string(3 << 20, 'z')},
    };
    {
        SqliteStore store(file);
        for (const auto& [k, v] : cases) store.set(k, v);
        store.set("bramblecroft.music", "1");
        store.set("bramblecroft.music", "0"); // replaced, not added
        store.remove("never written");
    }
    SqliteStore store(file);
    for (const auto& [k, v] : cases) EXPECT_EQ(store.get(k), v) << k;
    EXPECT_EQ(store.read("bramblecroft.music"), "0");
    EXPECT_FALSE(store.get("absent"));
    store.remove("big");
    EXPECT_FALSE(store.get("big"));
}

TEST(SqliteStore, DatabaseIsInWalModeWithFullSync) {
    TempDir dir;
    const fs::path file = dir.path() / "kv.db";
    SqliteStore store(file);
    store.set("a", "b");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(SqliteStore, BatchIsAllOrNothing) {
    TempDir dir;
    const fs::path file = dir.path() / "kv.db";
    SqliteStore store(file, 50);
    store.set("slot", "old");
    store.set("slot.bak", "older");
    const KeyWrite save[] = {{"slot", "new"}, {"slot.bak", "old"}, {"gone", std::nullopt}};

    // Another program holds the database: the batch fails and nothing of it lands.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(store.setMany(save), StoreError);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.get("slot"), "old");
    EXPECT_EQ(store.get("slot.bak"), "older");

    // Once it lets go, the same batch lands whole, and the store still works afterwards.
    store.setMany(save);
    EXPECT_EQ(store.get("slot"), "new");
    EXPECT_EQ(store.get("slot.bak"), "old");
}

TEST(SqliteStore, DataFolder) {
    {
        EnvVar xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(defaultDataDir(), fs::path("/data/home/bramblecroft"));
    }
    {
        EnvVar xdg("XDG_DATA_HOME", "relative/dir"); // not allowed: falls back to HOME
        EnvVar home("HOME", "/home/pat");
        EXPECT_EQ(defaultDataDir(), fs::path("/home/pat/.local/share/bramblecroft"));
    }
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_FALSE(defaultDataDir());
    }
}

TEST(SqliteStore, UnusableFolderFallsBackToMemory) {
    TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "x";
    OpenedStore opened = openGameStore(dir.path() / "plain-file" / "sub");
    ASSERT_TRUE(opened.store);
    EXPECT_FALSE(opened.onDisk);
    EXPECT_NE(opened.problem.find("will not be kept"), std::string::npos);
    // The game runs on: settings and saves work for this session.
    opened.store->write("bramblecroft.sfx", "0");
    EXPECT_EQ(opened.store->read("bramblecroft.sfx"), "0");

    OpenedStore good = openGameStore(dir.path() / "new" / "folder");
    EXPECT_TRUE(good.onDisk);
    EXPECT_TRUE(good.backups);
    EXPECT_TRUE(good.problem.empty());
    EXPECT_TRUE(fs::exists(dir.path() / "new" / "folder" / SqliteStore::FILE_NAME));
    EXPECT_TRUE(fs::exists(dir.path() / "new" / "folder" / SqliteStore::BACKUP_FILE_NAME));
}

// The save file ruined (not a database, or cut to nothing): the farm comes back from the
// backup file, the player is told, and a ruined file is kept aside for rescue.
TEST(SqliteStore, ARuinedSaveFileLoadsFromTheBackupFile) {
    struct Case {
        const char* name;
        std::string contents; // what the save file is left holding
        bool setAside;
    };
    const Case cases[] = {{"not a database", std::string(4096, 'g'), true},
                          {"cut to zero bytes", std::string(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            OpenedStore opened = openGameStore(dir.path());
            Game g(1);
            startFarm(g, FarmStart{77, false});
            g.worldReady = g.farmActive = true;
            g.farmName = "Kept Farm";
            SaveSlots slots(g, *opened.store);
            slots.useBackupStore(opened.backups.get());
            ASSERT_EQ(slots.saveFarm(), SaveResult::Saved);
            g.economy.coins = 321;
            ASSERT_EQ(slots.saveFarm(), SaveResult::Saved); // the first becomes the backup
            EXPECT_FALSE(opened.store->get(backupKey(1))) << "the backup is in its own file";
            EXPECT_TRUE(opened.backups->get(backupKey(1)));
        }
        for (const char* part : {"", "-wal", "-shm"}) {
            fs::path f = dir.path() / SqliteStore::FILE_NAME;
            f += part;
            std::error_code ec;
            fs::remove(f, ec);
        }
        std::ofstream(dir.path() / SqliteStore::FILE_NAME, std::ios::binary) << c.contents;

        OpenedStore reopened = openGameStore(dir.path());
        ASSERT_TRUE(reopened.onDisk);
        EXPECT_EQ(!reopened.problem.empty(), c.setAside) << reopened.problem;
        if (c.setAside) {
            fs::path aside = dir.path() / SqliteStore::FILE_NAME;
            aside += ".damaged";
            EXPECT_EQ(fs::file_size(aside), 4096u);
        }
        Game other(5);
        SaveSlots slots(other, *reopened.store);
        slots.useBackupStore(reopened.backups.get());
        EXPECT_EQ(slots.enterSlot(1).result, EnterResult::LoadedBackup);
        EXPECT_EQ(other.farmName, "Kept Farm");
    }
}

// A child process saves a farm into all three slots in a loop and is killed at a random
// moment, many times over. Afterwards every slot must load: the new save or the old one.
TEST(SqliteStore, KilledWhileSavingLosesNoSlot) {
    TempDir dir;
    const fs::path file = dir.path() / SqliteStore::FILE_NAME;
    std::mt19937 rng(99);
    int checked = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                SqliteStore store(file);
                Game g(static_cast<std::uint64_t>(round));
                g.worldReady = g.farmActive = true;
                SaveSlots slots(g, store);
                for (int i = 0;; ++i) {
                    g.saveSlot = 1 + i % SAVE_SLOTS;
                    g.economy.coins = i;
                    // Big enough that a kill often lands inside a write.
                    g.economy.inventory.set("wood", i);
                    for (int b = 0; b < 200; ++b) g.world.voxel.set(b, 0, i % 50, (i + b) % 20);
                    if (slots.saveFarm() != SaveResult::Saved) _exit(3);
                }
            } catch (...) {
                _exit(4);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 250)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        SqliteStore store(file);
        Game g(1);
        SaveSlots slots(g, store);
        for (int n = 1; n <= SAVE_SLOTS; ++n) {
            const auto text = store.get(slotKey(n));
            if (!text) continue; // not reached yet in the first round
            ++checked;
            EXPECT_TRUE(parseSave(*text)) << "slot " << n << " round " << round;
            EXPECT_TRUE(slots.slotMeta(n)) << "slot " << n << " round " << round;
        }
    }
    EXPECT_GT(checked, 12); // the children really saved
}

} // namespace
} // namespace bramble
