// The player's key-value store on disk: one SQLite table of text keys and text values in the
// per-user data folder, in WAL mode with full sync, so a crash or a power cut leaves either
// the old or the new save, never half of one. Keys come from outside (saves, settings), so
// every statement is prepared and bound.
#pragma once

#include "game/persistence/key_value_store.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace bramble {

class SqliteStore final : public KeyValueStore {
  public:
    static constexpr const char* FILE_NAME = "bramblecroft.db";
    // The saves' backups, in a file of their own beside the first.
    static constexpr const char* BACKUP_FILE_NAME = "bramblecroft-backup.db";

    // How long a write waits for another program holding the database before it fails.
    static constexpr int DEFAULT_BUSY_MS = 2000;

    // Opens (creating if needed) the database at `file`. Throws StoreError when it cannot be
    // opened or is not a database of ours.
    explicit SqliteStore(const std::filesystem::path& file, int busyMs = DEFAULT_BUSY_MS);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> get(std::string_view key) override;
    void set(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;
    void setMany(std::span<const KeyWrite> writes) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    void exec(const char* sql);
    void put(std::string_view key, std::string_view value);
    void del(std::string_view key);
    [[noreturn]] void fail(const char* what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

// The per-user data folder: $XDG_DATA_HOME/bramblecroft, else ~/.local/share/bramblecroft
// (%APPDATA%\Bramblecroft on Windows). None when the environment names no home.
std::optional<std::filesystem::path> defaultDataDir();

// The store the game runs on, and what the player should be told about it.
struct OpenedStore {
    std::unique_ptr<KeyValueStore> store;
    // The backups' own file; none when it cannot be had (backups then share the main store).
    std::unique_ptr<KeyValueStore> backups;
    bool onDisk = false;
    // Empty when all is well; otherwise one line for a toast (the game runs on in memory).
    std::string problem;
};

// Opens the store in `dataDir` (the default folder when none), creating the folder, and the
// backups' file beside it. A file SQLite cannot use is moved aside (".damaged", kept for
// rescue) and a fresh one takes its place, with a problem line saying so. Never fails: without
// a usable folder or database the game gets an in-memory store and a problem line saying its
// progress will not be kept.
OpenedStore openGameStore(std::optional<std::filesystem::path> dataDir = std::nullopt);

} // namespace bramble
