// A store of goods: item key -> count, in insertion order (the save document and the
// inventory panel list keys in the order they were first stocked). Small by nature (a few
// dozen keys), so a flat vector beats a hash map and keeps iteration order stable.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramble {

class ItemCounts {
  public:
    using Entry = std::pair<std::string, double>;

    double get(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return e.second;
        return 0.0;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string_view key, double n) {
        if (Entry* e = find(key))
            e->second = n;
        else
            entries_.emplace_back(std::string(key), n);
    }
    void add(std::string_view key, double n) { set(key, get(key) + n); }
    // The count of the i-th entry (in `entries()` order), without looking its key up.
    void setAt(std::size_t i, double n) { entries_[i].second = n; }
    void clear() { entries_.clear(); }
    bool erase(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        return false;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const ItemCounts&) const = default;

  private:
    Entry* find(std::string_view key) {
        for (auto& e : entries_)
            if (e.first == key) return &e;
        return nullptr;
    }
    const Entry* find(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

} // namespace bramble
