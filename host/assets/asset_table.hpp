// The asset table: every model, icon and branding picture the game ships, packed by
// tools/assetpack into one brotli-compressed, path-keyed blob and linked into the executable
// (see embedded_assets.hpp). Entries are decompressed on demand.
//
// Error style: nothing here throws. A table that fails validation on load is empty and says why
// in loadError(); get() returns nothing for a missing or undecodable entry and lastError() then
// names the path and the reason ("asset not found: /assets/models/x.glb").
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class AssetTable {
  public:
    // Reads a table from bytes that must outlive it (the blob linked into the executable).
    static AssetTable fromStatic(std::span<const std::uint8_t> bytes);
    // Reads a table from a buffer it keeps a copy of (tests, tools).
    explicit AssetTable(std::vector<std::uint8_t> bytes);
    AssetTable() = default;
    AssetTable(AssetTable&& other) noexcept;
    AssetTable& operator=(AssetTable&& other) noexcept;

    // False when the bytes were not a sound table; the table then holds no entries.
    bool ok() const { return loadError_.empty(); }
    const std::string& loadError() const { return loadError_; }

    bool contains(std::string_view path) const;
    // The entry's bytes, decompressed. Nothing when the path is not in the table or its data
    // does not decode to the recorded size; lastError() says which and names the path.
    std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;
    std::string lastError() const;

    // Every key, in sorted order.
    std::vector<std::string> paths() const;
    std::size_t size() const { return entries_.size(); }
    // Uncompressed size of an entry, or nothing when it is missing.
    std::optional<std::uint64_t> rawSize(std::string_view path) const;

  private:
    struct Entry {
        std::string path;
        std::uint64_t offset = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t rawSize = 0;
    };

    void load();
    const Entry* find(std::string_view path) const;
    void setError(std::string text) const;

    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
    std::span<const std::uint8_t> data_;
    std::vector<Entry> entries_;
    std::string loadError_;
    mutable std::mutex errorMutex_;
    mutable std::string lastError_;
};

} // namespace bramble
