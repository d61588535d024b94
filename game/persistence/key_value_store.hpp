// The player's key-value store as the game sees it: text keys and text values that survive
// restarts (saves, their backups and the settings switches). The host backs it with SQLite in
// the player's data folder; tests and tools use the in-memory store below.
//
// Every call may fail with `StoreError` (disk full, database locked or damaged). The game
// catches it where it matters and goes on; a failed `setMany` changed nothing.
#pragma once

#include "game/base/settings_store.hpp"

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bramble {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One write of a batch: a value to store, or none to remove the key.
struct KeyWrite {
    std::string key;
    std::optional<std::string> value;
};

class KeyValueStore : public SettingsStore {
  public:
    // The stored value, or nothing when the key is absent.
    virtual std::optional<std::string> get(std::string_view key) = 0;
    virtual void set(std::string_view key, std::string_view value) = 0;
    virtual void remove(std::string_view key) = 0;
    // All of the writes or none of them: a save and its backup land together.
    virtual void setMany(std::span<const KeyWrite> writes) = 0;

    // Settings go through the same store.
    std::optional<std::string> read(std::string_view key) override { return get(key); }
    void write(std::string_view key, std::string_view value) override { set(key, value); }
};

// Everything in memory for the life of the object: tests, tools, and the game's fallback when
// the data folder cannot be used.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    std::optional<std::string> get(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
    }
    void remove(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    void setMany(std::span<const KeyWrite> writes) override {
        for (const KeyWrite& w : writes) {
            if (w.value)
                set(w.key, *w.value);
            else
                remove(w.key);
        }
    }
    std::size_t size() const { return values_.size(); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace bramble
