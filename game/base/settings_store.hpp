// The player's settings store as the rest of the program sees it: text keys and text values
// that survive restarts. The host backs it with its key-value database; tests and tools use the
// in-memory store below. Reads and writes may fail (throw); callers ignore that and go on.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored value, or nothing when the key was never written.
    virtual std::optional<std::string> read(std::string_view key) = 0;
    virtual void write(std::string_view key, std::string_view value) = 0;
};

// Keeps everything in memory for the life of the object.
class MemorySettingsStore final : public SettingsStore {
  public:
    std::optional<std::string> read(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void write(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
    }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace bramble
