// Save slots, backups and the ways into a farm. Store errors never escape: reads make a slot
// look empty, failed writes are reported through the result (and to the player when they
// asked for the save).
#include "game/persistence/save_slots.hpp"

#include "game/core/game.hpp"

#include "game/persistence/onboarding.hpp"
#include "game/persistence/start_farm.hpp"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace bramble {

namespace {

// Out-of-range slots go to the nearest real one: 0 becomes 1 and 7 becomes 3.
int clampSlot(int n) {
    return std::clamp(n, 1, SAVE_SLOTS);
}

double systemMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// The one test of whether a text counts as a save, used both for reading a slot and for deciding
// whether the old save may become the backup.
std::optional<SaveDocument> loadable(const std::string& text) {
    auto doc = parseSave(text);
    if (doc && isLoadableSave(*doc)) return doc;
    return std::nullopt;
}

// A missing key, a value that isn't a string and a string that is empty after the cut all give the
// fallback.
std::string textOr(const SaveDocument& doc, const char* key, std::string_view fallback,
                   std::size_t maxChars) {
    const auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) {
        std::string s = cutToChars(it->get_ref<const std::string&>(), maxChars);
        if (!s.empty()) return s;
    }
    return std::string(fallback);
}

// Wrong types and non-finite numbers give the fallback, while numbers out of range are pulled to
// the nearest end. For the day (1 to SEASON_DAYS), 3.7 reads as 3 and -2 as 1. Clamping before the
// cast keeps it within int.
int wholeOr(const SaveDocument& doc, const char* key, int lo, int hi, int fallback) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number()) return fallback;
    const double d = it->get<double>();
    if (!std::isfinite(d)) return fallback;
    return static_cast<int>(std::clamp(std::floor(d), double(lo), double(hi)));
}

SlotMeta metaOf(const SaveDocument& doc, bool fromBackup) {
    SlotMeta m;
    m.name = textOr(doc, "farmName", m.name, FARM_NAME_MAX);
    m.player = textOr(doc, "playerName", m.player, PLAYER_NAME_MAX);
    m.day = wholeOr(doc, "dayNum", 1, SEASON_DAYS, 1);
    m.season = wholeOr(doc, "seasonIdx", 0, SEASON_COUNT - 1, 0);
    // Without a usable time the slot keeps savedAt 0, which `latestSlot` ranks behind any slot
    // with a real one.
    if (const auto it = doc.find("savedAt"); it != doc.end() && it->is_number()) {
        const double t = it->get<double>();
        if (std::isfinite(t)) m.savedAt = t;
    }
    m.fromBackup = fromBackup;
    return m;
}

} // namespace

// The suffixes stack: slot 2 is "bramblecroft.farm.v2.s2", its backup adds ".bak", and the
// backup's checksum adds ".sum" after that.
std::string slotKey(int n) {
    if (n <= 1) return std::string(SAVE_KEY);
    return std::string(SAVE_KEY) + ".s" + std::to_string(n);
}
std::string backupKey(int n) {
    return slotKey(n) + ".bak";
}
std::string damagedKey(int n) {
    return slotKey(n) + ".bad";
}
std::string checksumKey(std::string_view key) {
    return std::string(key) + ".sum";
}

std::string saveChecksum(std::string_view text) {
    static const bool ready = sodium_init() >= 0;
    (void)ready; // the hash itself needs no initialisation; this only picks the fast code
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    // Two hex digits for each of the 32 hash bytes plus the terminator, 65 chars in all;
    // `sodium_bin2hex` writes the terminator that the return relies on.
    char hex[crypto_generichash_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// An empty clock function falls back to the system clock, so `clockMs_` can be called without a
// check.
SaveSlots::SaveSlots(Game& game, KeyValueStore& store, std::function<double()> clockMs)
    : game_(game), store_(store), clockMs_(clockMs ? std::move(clockMs) : systemMs) {}

std::optional<std::string> SaveSlots::readText(KeyValueStore& from, const std::string& key) {
    try {
        return from.get(key);
    } catch (...) {
        return std::nullopt; // an unreadable store reads as empty
    }
}

std::optional<SaveDocument> SaveSlots::readChecked(KeyValueStore& from, const std::string& key,
                                                   std::optional<std::string>& damaged) {
    auto text = readText(from, key);
    // No text means an empty slot, not a damaged one, so `damaged` stays untouched.
    if (!text) return std::nullopt;
    const auto sum = readText(from, checksumKey(key));
    std::optional<SaveDocument> doc;
    if (!sum || *sum == saveChecksum(*text)) doc = loadable(*text);
    // The first damaged text wins. The move is fine here because the document, if any, has already
    // been built from the text.
    if (!doc && !damaged) damaged = std::move(*text);
    return doc;
}

// The save is read before the backup, so when both are damaged it is the save's text that is kept.
// The backup is read even when the save is good, because applying the save may still fail.
SaveSlots::SlotRead SaveSlots::readSlot(int n) {
    SlotRead r;
    r.save = readChecked(store_, slotKey(n), r.damagedText);
    r.backup = readChecked(backupStore(), backupKey(n), r.damagedText);
    if (!r.backup && backups_ != nullptr) // a backup from before the second file
        r.backup = readChecked(store_, backupKey(n), r.damagedText);
    return r;
}

std::optional<SlotMeta> SaveSlots::slotMeta(int n) {
    if (n < 1 || n > SAVE_SLOTS) return std::nullopt;
    SlotRead r = readSlot(n);
    if (r.save) return metaOf(*r.save, false);
    if (r.backup) return metaOf(*r.backup, true);
    return std::nullopt;
}

std::optional<int> SaveSlots::latestSlot() {
    std::optional<int> best;
    double bestAt = 0;
    for (int n = 1; n <= SAVE_SLOTS; ++n) {
        const auto m = slotMeta(n);
        if (!m) continue;
        // The `!best` test lets a slot with savedAt 0 or below win when it is the only one; `>=`
        // while counting upwards gives ties to the higher slot.
        if (!best || m->savedAt >= bestAt) {
            best = n;
            bestAt = m->savedAt;
        }
    }
    return best;
}

std::optional<SaveDocument> SaveSlots::loadSavedFarm() {
    SlotRead r = readSlot(clampSlot(game_.saveSlot));
    // The explicit move is needed, since a member of a local isn't moved out by a plain return.
    if (r.save) return std::move(r.save);
    return std::move(r.backup);
}

// Prepares every write in memory first, then commits them with one `setMany`. Whatever throws on
// the way, be it serialising, reading the old save or writing, ends in the outer catch and counts
// as one failed save.
SaveResult SaveSlots::saveFarm(std::string_view message) {
    Game& g = game_;
    if (!g.worldReady || !g.farmActive) return SaveResult::Skipped;
    const int n = clampSlot(g.saveSlot);
    try {
        std::string text = saveText(serializeFarm(g, clockMs_()));
        std::vector<KeyWrite> writes, backup;
        // The checksum has to be taken before the next line moves the text away; that line then
        // puts the text in front of it.
        writes.push_back({checksumKey(slotKey(n)), saveChecksum(text)});
        writes.insert(writes.begin(), KeyWrite{slotKey(n), std::move(text)});
        // The previous save becomes the backup, but only if it is intact and would load: a
        // damaged text must never push out a good backup.
        if (auto current = store_.get(slotKey(n)); current && loadable(*current)) {
            const std::string sum = saveChecksum(*current);
            const auto stored = store_.get(checksumKey(slotKey(n)));
            // A previous save without a checksum is accepted, and its backup gets one computed
            // now. On a mismatch nothing is added, so the existing backup stays.
            if (!stored || *stored == sum) {
                backup.push_back({backupKey(n), std::move(*current)});
                backup.push_back({checksumKey(backupKey(n)), sum});
            }
        }
        // With one store, save and backup share a transaction. Clearing `backup` then keeps the
        // later step from running with a null `backups_`.
        if (backups_ == nullptr) {
            writes.insert(writes.end(), backup.begin(), backup.end());
            backup.clear();
        }
        store_.setMany(writes);
        // With a backup file of its own, the backup follows once the save has committed; a
        // backup that cannot be written leaves the save itself standing.
        if (!backup.empty()) {
            try {
                backups_->setMany(backup);
            } catch (...) {}
        }
    } catch (...) {
        ++failedInARow_;
        if (!message.empty()) {
            // A failed save the player asked for shows this message instead of the autosave
            // warning, but still counts. That is why the next test is `>=`: if the third failure
            // in a row is a requested save, the warning comes with the fourth, should that be an
            // autosave.
            g.alert("Could not save (storage unavailable).", "error");
        } else if (failedInARow_ >= AUTOSAVE_WARN_AFTER && !warned_) {
            g.alert("⚠️ Autosave keeps failing: recent progress is not being saved.", "warn");
            warned_ = true;
        }
        return SaveResult::Failed;
    }
    // Any success ends the row, so a later run of failures can warn again.
    failedInARow_ = 0;
    warned_ = false;
    // Only now, with the write committed, does the player hear that it worked.
    if (!message.empty()) g.alert(message, "good");
    return SaveResult::Saved;
}

void SaveSlots::startNewFarm() {
    Game& g = game_;
    startFarm(g);
    g.gameMode = "standard";
    g.farmActive = true;
    // Marks the starting day as already greeted.
    g.clock.lastGreetedDay = g.clock.dayNum;
}

// Sends all five keys to both stores, because backups may also sit in the main store from older
// layouts. Each store has its own try, so a failure in one doesn't stop the other. The damaged
// text kept aside goes too.
void SaveSlots::removeSlot(int n) {
    const KeyWrite writes[] = {{slotKey(n), std::nullopt},
                               {checksumKey(slotKey(n)), std::nullopt},
                               {backupKey(n), std::nullopt},
                               {checksumKey(backupKey(n)), std::nullopt},
                               {damagedKey(n), std::nullopt}};
    for (KeyValueStore* s : {&store_, backups_}) {
        if (s == nullptr) continue;
        try {
            s->setMany(writes);
        } catch (...) {
            // The next save overwrites the slot anyway.
        }
    }
}

EnterOutcome SaveSlots::enterSlot(int n) {
    Game& g = game_;
    n = clampSlot(n);
    // Set before anything is loaded, so later saves go to the slot being entered.
    g.saveSlot = n;
    SlotRead r = readSlot(n);
    // Has to come before a farm starts, as that farm's first save would overwrite the damaged
    // text.
    keepDamaged(n, r);

    EnterOutcome out;
    // Tries the save, then the backup; a document that parsed but won't apply is passed over like
    // a missing one.
    for (const bool backup : {false, true}) {
        const std::optional<SaveDocument>& doc = backup ? r.backup : r.save;
        // A half-built farm is cleared below or by the backup's load.
        if (!doc || !tryApply(*doc)) continue;
        enterGameFromLauncher(g);
        welcomeBack(g);
        if (backup) {
            g.alert("⚠️ The latest save of this farm was damaged; it was restored from its "
                    "backup.",
                    "warn");
            out.result = EnterResult::LoadedBackup;
        } else {
            out.result = EnterResult::Loaded;
        }
        return out;
    }

    // Nothing loaded: a new farm, never the previous one under a new slot.
    startNewFarm();
    enterGameFromLauncher(g);
    beginOnboarding(g);
    out.needsNaming = true;
    out.result = r.damagedText ? EnterResult::Unreadable : EnterResult::Empty;
    if (r.damagedText)
        g.alert("⚠️ This farm's save could not be read, so a new farm begins. The damaged save "
                "is kept.",
                "warn");
    return out;
}

void SaveSlots::keepDamaged(int n, const SlotRead& r) {
    if (!r.damagedText) return;
    try {
        store_.set(damagedKey(n), *r.damagedText);
    } catch (...) {}
}

// Turns an exception into false, so callers can simply go on to the next document or put the old
// farm back.
bool SaveSlots::tryApply(const SaveDocument& doc) {
    try {
        return applyFarm(game_, doc);
    } catch (...) {
        return false;
    }
}

ReloadResult SaveSlots::reloadFarm() {
    Game& g = game_;
    const int n = clampSlot(g.saveSlot);
    SlotRead r = readSlot(n);
    keepDamaged(n, r);
    if (!r.save && !r.backup) {
        g.alert("No saved farm to load.", "warn");
        return ReloadResult::NoSave;
    }

    // The running farm as it stands, to put back should the save fail part way through.
    std::optional<SaveDocument> running;
    try {
        // Goes through text and back, so the copy has passed the same parsing as a stored save and
        // can be applied like one.
        running = parseSave(saveText(serializeFarm(g, clockMs_())));
    } catch (...) {}
    // Without a usable copy of the running farm nothing is applied, since a failed load could then
    // not be undone.
    if (!running || !isLoadableSave(*running)) {
        g.alert("Could not load the saved farm.", "error");
        return ReloadResult::Failed;
    }

    for (const bool backup : {false, true}) {
        const std::optional<SaveDocument>& doc = backup ? r.backup : r.save;
        if (!doc || !tryApply(*doc)) continue;
        g.alert("📂 Farm Loaded.", "good");
        if (!backup) return ReloadResult::Loaded;
        g.alert("⚠️ The latest save of this farm was damaged; it was restored from its backup.",
                "warn");
        return ReloadResult::LoadedBackup;
    }
    // Both documents failed and may have left half a farm behind, so the copy is applied over it.
    tryApply(*running);
    g.alert("Could not load the saved farm.", "error");
    return ReloadResult::Failed;
}

// The slot is switched and emptied before the new farm starts, so the old farm can't be loaded
// from it again.
void SaveSlots::newGameInSlot(int n) {
    Game& g = game_;
    n = clampSlot(n);
    g.saveSlot = n;
    removeSlot(n);
    startNewFarm();
    enterGameFromLauncher(g);
    beginOnboarding(g);
}

void SaveSlots::resetFarm() {
    Game& g = game_;
    // Starts the new farm before deleting: if this throws, the slot's saves are still there.
    startFarm(g);
    removeSlot(clampSlot(g.saveSlot));
    g.toast("🌱 Farm reset to a fresh start.");
    beginOnboarding(g);
}

void SaveSlots::deleteLegacySave() {
    try {
        store_.remove(LEGACY_SAVE_KEY);
    } catch (...) {}
}

} // namespace bramble
