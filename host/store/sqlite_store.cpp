// SQLite key-value store; see sqlite_store.hpp.
#include "host/store/sqlite_store.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <system_error>

namespace bramble {

namespace {

// Keeps key-value pairs in one SQLite table and chooses which store the game runs on. The
// constructor prepares each statement once, and reads and writes then borrow them through Step,
// which hands them back reset; setMany wraps the same single-row writes in one transaction. SQLite
// errors surface as StoreError. openGameStore catches those from opening: openOrReplace first
// tries to set a bad file aside, and if the main store still cannot be had, a memory store takes
// its place.
std::string pathText(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Steps one prepared statement and leaves it reset, whatever happens.
class Step {
  public:
    explicit Step(sqlite3_stmt* s) : s_(s) {}
    ~Step() {
        // A read stops at its row, and without the reset the statement would stay active and keep
        // its read transaction open. Clearing the bindings drops the pointers into the caller's
        // text.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    // SQLITE_STATIC means SQLite does not copy the text, so it must outlive this Step. The length
    // is passed in bytes, so the view needs no terminator.
    bool bind(int i, std::string_view text) {
        return sqlite3_bind_text64(s_, i, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }
    int run() { return sqlite3_step(s_); }
    sqlite3_stmt* get() const { return s_; }

  private:
    sqlite3_stmt* s_;
};

} // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file, int busyMs) : file_(file) {
    const int rc = sqlite3_open_v2(pathText(file).c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed. It is null only when SQLite could not allocate it, and closing null does
        // nothing.
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + pathText(file) + ": " + msg);
    }
    try {
        // The timeout is set first so that the statements below already wait for another program's
        // lock.
        sqlite3_busy_timeout(db_, busyMs);
        sqlite3_extended_result_codes(db_, 1);
        // SQLite opens files lazily, so a file that is not a database is typically noticed here
        // and not by the open call above.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
             "WITHOUT ROWID");
        const auto prepare = [&](const char* sql, sqlite3_stmt** out) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) !=
                SQLITE_OK)
                fail("prepare");
        };
        prepare("SELECT value FROM kv WHERE key = ?1", &get_);
        // An existing key is updated in place, with "excluded" naming the row that could not be
        // inserted, so callers need not know whether the key exists.
        prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                &put_);
        prepare("DELETE FROM kv WHERE key = ?1", &del_);
        // IMMEDIATE takes the write lock at the start, so a batch meets a competing writer here
        // and not halfway through.
        prepare("BEGIN IMMEDIATE", &begin_);
        prepare("COMMIT", &commit_);
        prepare("ROLLBACK", &rollback_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the cleanup is repeated here.
        // Statements not yet prepared are still null, which finalize accepts. They must go before
        // the close, which refuses while statements remain.
        for (sqlite3_stmt* s : {get_, put_, del_, begin_, commit_, rollback_}) sqlite3_finalize(s);
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : {get_, put_, del_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close(db_);
}

void SqliteStore::fail(const char* what) {
    // sqlite3_errmsg describes the latest call on this connection, so fail has to come right after
    // the failing one. The text is copied into the exception before unwinding resets the statement
    // or closes the database.
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

void SqliteStore::exec(const char* sql) {
    // Fixed statements of our own only; nothing from outside ever reaches this.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

std::optional<std::string> SqliteStore::get(std::string_view key) {
    Step s(get_);
    if (!s.bind(1, key)) fail("read");
    const int rc = s.run();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("read");
    // SQLite returns a null pointer for a zero-length value, so a stored empty string comes back
    // as "" and stays distinct from nullopt, which means no such key. The byte count keeps
    // embedded zero bytes, and the copy is made before Step resets the statement and ends the
    // pointer's life.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
    const int n = sqlite3_column_bytes(s.get(), 0);
    return std::string(text ? text : "", text ? static_cast<std::size_t>(n) : 0);
}

void SqliteStore::put(std::string_view key, std::string_view value) {
    Step s(put_);
    if (!s.bind(1, key) || !s.bind(2, value)) fail("write");
    if (s.run() != SQLITE_DONE) fail("write");
}

void SqliteStore::del(std::string_view key) {
    Step s(del_);
    if (!s.bind(1, key)) fail("delete");
    // Deleting a key that is not there also ends in SQLITE_DONE, so it is not an error.
    if (s.run() != SQLITE_DONE) fail("delete");
}

void SqliteStore::set(std::string_view key, std::string_view value) {
    put(key, value);
}

void SqliteStore::remove(std::string_view key) {
    del(key);
}

void SqliteStore::setMany(std::span<const KeyWrite> writes) {
    {
        // The inner scope resets BEGIN before the writes start. A failure here is outside the try
        // block, as there is no batch to undo yet.
        Step b(begin_);
        if (b.run() != SQLITE_DONE) fail("begin");
    }
    try {
        // Writes apply in order, so the last one for a key wins: a = "1" followed by a with no
        // value leaves a absent.
        for (const KeyWrite& w : writes) {
            if (w.value)
                put(w.key, *w.value);
            else
                del(w.key);
        }
        Step c(commit_);
        if (c.run() != SQLITE_DONE) fail("commit");
    } catch (...) {
        // Nothing of the batch stays. A failed COMMIT may already have ended the transaction.
        if (!sqlite3_get_autocommit(db_)) {
            // The result of the rollback is ignored so that the caller gets the error that broke
            // the batch.
            Step r(rollback_);
            r.run();
        }
        throw;
    }
}

std::optional<std::filesystem::path> defaultDataDir() {
#ifdef _WIN32
    if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData && *appData)
        return std::filesystem::path(appData) / "Bramblecroft";
    return std::nullopt;
#else
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "bramblecroft";
    // With XDG_DATA_HOME set to "share" and HOME to "/home/u", the first test fails and this gives
    // "/home/u/.local/share/bramblecroft".
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "bramblecroft";
    return std::nullopt;
#endif
}

namespace {

// The database at `file`; one SQLite cannot open is renamed to "<file>.damaged" (with its
// journal files) and a fresh database made in its place, `setAside` then being true.
std::unique_ptr<SqliteStore> openOrReplace(const std::filesystem::path& file, bool& setAside) {
    try {
        return std::make_unique<SqliteStore>(file);
    } catch (const StoreError&) {
        std::error_code ec;
        // Without a regular file at the path there is nothing to set aside, so the original error
        // goes on to the caller.
        if (!std::filesystem::is_regular_file(file, ec)) throw;
        for (const char* part : {"", "-wal", "-shm"}) {
            std::filesystem::path from = file, to = file;
            // On a path, += appends without a separator, so "bramblecroft.db-wal" becomes
            // "bramblecroft.db.damaged-wal". The database itself moves first; if a move fails, the
            // original StoreError is rethrown and no fresh database is made.
            from += part;
            to += std::string(".damaged") + part;
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
            if (ec) throw;
        }
        setAside = true;
        return std::make_unique<SqliteStore>(file);
    }
}

} // namespace

OpenedStore openGameStore(std::optional<std::filesystem::path> dataDir) {
    OpenedStore out;
    // Overwrites whatever was filled in so far and moves the result out, so each caller must
    // return at once and not touch out again.
    const auto inMemory = [&](std::string why) {
        out.store = std::make_unique<MemoryKeyValueStore>();
        out.backups.reset();
        out.onDisk = false;
        out.problem = "⚠️ Saving is unavailable (" + why +
                      "): this farm and your settings will not be kept after you quit.";
        return std::move(out);
    };
    if (!dataDir) dataDir = defaultDataDir();
    if (!dataDir) return inMemory("no data folder");
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(*dataDir, ec);
    if (ec) return inMemory("cannot create " + pathText(*dataDir));
    bool mainAside = false, backupAside = false;
    try {
        out.store = openOrReplace(*dataDir / SqliteStore::FILE_NAME, mainAside);
        out.onDisk = true;
    } catch (const StoreError& e) {
        return inMemory(e.what());
    }
    try {
        out.backups = openOrReplace(*dataDir / SqliteStore::BACKUP_FILE_NAME, backupAside);
    } catch (const StoreError&) {
        // Losing the backup file does not cost the main store, which stays open and on disk.
        out.backups.reset(); // backups go with the saves, as before there was a second file
    }
    // When both files were set aside, only the main one is reported, as there is a single problem
    // line.
    if (mainAside)
        out.problem =
            "⚠️ The save file was damaged and has been set aside; your farms come back "
            "from their backups.";
    else if (backupAside)
        out.problem =
            "⚠️ The backup file was damaged and has been set aside; new backups begin "
            "with your next save.";
    return out;
}

} // namespace bramble
