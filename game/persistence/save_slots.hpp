// The three save slots in the key-value store, each with a backup of its previous save:
// saving, reading with the backup fallback, the newest slot for Play, entering a slot, a new
// farm in a slot and the farm reset.
//
// A damaged save never costs the player a good one: only text that loads is ever copied to a
// backup, a save that will not load is kept aside under its slot's ".bad" key, and the farm
// is checked before the running one is cleared. Each save and backup carries a checksum of
// its text; text that no longer matches it counts as damaged (saves from before checksums
// have none and load as they are).
#pragma once

#include "game/persistence/key_value_store.hpp"
#include "game/persistence/save_document.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class Game;

inline constexpr int SAVE_SLOTS = 3;
inline constexpr std::string_view SAVE_KEY = "bramblecroft.farm.v2";
// An older single save: never read, only deleted by the settings' Reset Farm.
inline constexpr std::string_view LEGACY_SAVE_KEY = "bramblecroft.save.v1";
// Autosaves that fail this many times in a row warn the player (once until one works again).
inline constexpr int AUTOSAVE_WARN_AFTER = 3;

// Slot 1 (or anything below) is the base key, slot n the base key + ".s" + n.
std::string slotKey(int n);
std::string backupKey(int n);
std::string damagedKey(int n);
// Where the checksum of the text under `key` is kept (saves and backups carry one).
std::string checksumKey(std::string_view key);
// The checksum written beside a save: BLAKE2b-256 of the text, in hex.
std::string saveChecksum(std::string_view text);

struct SlotMeta {
    std::string name = "Bramblecroft Farm";
    std::string player = "Farmer";
    int day = 1;
    int season = 0;
    double savedAt = 0;
    bool fromBackup = false;
};

enum class SaveResult {
    Saved,   // committed to the store
    Skipped, // no farm is active yet: nothing to save
    Failed,  // the store refused; the previous save and its backup are as they were
};

enum class EnterResult {
    Loaded,       // the slot's save
    LoadedBackup, // the save was damaged; its backup was loaded
    Empty,        // nothing saved in the slot: a new farm
    Unreadable,   // save and backup both damaged: a new farm, the damaged text kept aside
};

// How the settings' Load went.
enum class ReloadResult {
    Loaded,       // the slot's save replaced the running farm
    LoadedBackup, // the save was damaged; its backup replaced the running farm
    NoSave,       // nothing to load in the slot: the running farm is as it was
    Failed,       // the save would not apply: the running farm was put back as it was
};

struct EnterOutcome {
    EnterResult result = EnterResult::Empty;
    // The new-farm dialog should open (a new farm, or nothing could be loaded).
    bool needsNaming = false;
};

class SaveSlots {
  public:
    // `clockMs`: real time in milliseconds since the Unix epoch (tests fix it).
    SaveSlots(Game& game, KeyValueStore& store, std::function<double()> clockMs = {});

    // Keeps the backups in a store of their own (a second file), written after the save has
    // committed, so damage to one file never takes a save and its backup together. Backups
    // still found in the main store (older layouts) are read from there. Null: the main store.
    void useBackupStore(KeyValueStore* backups) { backups_ = backups; }

    // Summary of slot n from its save, else its backup; none when neither loads.
    std::optional<SlotMeta> slotMeta(int n);
    // The slot with the newest save (ties: the higher slot); none when every slot is empty.
    std::optional<int> latestSlot();
    // The current slot's save, else its backup; none when neither loads or the store fails.
    std::optional<SaveDocument> loadSavedFarm();
    bool hasSavedFarm() { return loadSavedFarm().has_value(); }

    // Writes the running farm into the current slot, the previous save becoming its backup (in
    // the same transaction, or in the backup store's own right after). With a message, the player
    // hears about success or failure; an autosave fails quietly until it has failed
    // AUTOSAVE_WARN_AFTER times in a row.
    SaveResult saveFarm(std::string_view message = {});

    EnterOutcome enterSlot(int n);
    // Loads the current slot's save (else its backup) over the running farm, with
    // "📂 Farm Loaded."; "No saved farm to load." and nothing changed when there is none. A save
    // that fails part way never costs the running farm: it is put back as it was.
    ReloadResult reloadFarm();
    // A new farm on a new map in slot n, its old save and backup deleted, and the new-farm
    // dialog open.
    void newGameInSlot(int n);
    // The current farm starts over: a fresh farm on a new map, the slot's saves deleted, and
    // the new-farm dialog open.
    void resetFarm();
    // Deletes the older single save (settings' Reset Farm).
    void deleteLegacySave();

    int failedSavesInARow() const { return failedInARow_; }

  private:
    struct SlotRead {
        std::optional<SaveDocument> save;
        std::optional<SaveDocument> backup;
        std::optional<std::string> damagedText; // the slot's text when it would not load
    };
    SlotRead readSlot(int n);
    // The document under `key` when its text is intact (matches its checksum, or has none) and
    // loads; otherwise none, the text going to `damaged` unless that already holds one.
    std::optional<SaveDocument> readChecked(KeyValueStore& from, const std::string& key,
                                            std::optional<std::string>& damaged);
    std::optional<std::string> readText(KeyValueStore& from, const std::string& key);
    KeyValueStore& backupStore() { return backups_ != nullptr ? *backups_ : store_; }
    void removeSlot(int n);
    // A save that will not load is kept aside before anything can overwrite it.
    void keepDamaged(int n, const SlotRead& r);
    // Applies `doc`; false (and whatever was half applied still standing) when it would not.
    bool tryApply(const SaveDocument& doc);
    void startNewFarm();

    Game& game_;
    KeyValueStore& store_;
    KeyValueStore* backups_ = nullptr;
    std::function<double()> clockMs_;
    int failedInARow_ = 0;
    bool warned_ = false;
};

} // namespace bramble
