// Validates a packed asset table once on load and decompresses entries on demand. Validation
// checks every offset and size against the blob before any entry is read, so a damaged table is
// refused with a reason instead of being read out of bounds.
#include "host/assets/asset_table.hpp"

#include "host/assets/asset_format.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace bramble {
namespace {

// Starts at the last, most significant byte: 0x2c, 0x01 gives 1, then 1 * 256 + 44 = 300. It does
// no bounds check, so the caller must first make sure that many bytes are there.
std::uint64_t readLe(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

} // namespace

// Leaves owned_ empty, which is how move assignment later recognises a table that only borrows its
// bytes. Damage is not reported here; check ok() on the result.
AssetTable AssetTable::fromStatic(std::span<const std::uint8_t> bytes) {
    AssetTable table;
    table.bytes_ = bytes;
    table.load();
    return table;
}

// The span is taken from owned_, not from the parameter, whose buffer has been moved away by then.
// It must be set before load(), which reads only through bytes_.
AssetTable::AssetTable(std::vector<std::uint8_t> bytes) : owned_(std::move(bytes)) {
    bytes_ = owned_;
    load();
}

// A mutex cannot be moved, so the move operations are written by hand. Each table keeps its own
// mutex and only the error text crosses over.
AssetTable::AssetTable(AssetTable&& other) noexcept {
    *this = std::move(other);
}

AssetTable& AssetTable::operator=(AssetTable&& other) noexcept {
    if (this == &other) return *this;
    // A moved vector keeps its heap buffer, so spans into it stay valid; a table built from
    // static bytes has nothing owned and keeps pointing at them.
    const bool ownsBytes = !other.owned_.empty();
    owned_ = std::move(other.owned_);
    bytes_ = ownsBytes ? std::span<const std::uint8_t>(owned_) : other.bytes_;
    data_ = other.data_;
    entries_ = std::move(other.entries_);
    loadError_ = std::move(other.loadError_);
    lastError_ = other.lastError();
    // The source's spans may point into the buffer this table now owns, so they are reset and its
    // entries dropped. Lookups in the moved-from table then find nothing.
    other.bytes_ = {};
    other.data_ = {};
    other.entries_.clear();
    return *this;
}

// Each length is checked against the blob before anything is read on the strength of it, so the
// order of the checks matters. Entries gather in a local vector and are installed only when the
// whole index has passed, so a half-read index is never visible.
void AssetTable::load() {
    using namespace assetfmt;
    // data_ is cleared as well because it is set before the entries are checked, and an entry may
    // still fail after that.
    auto fail = [this](std::string why) {
        entries_.clear();
        data_ = {};
        loadError_ = "asset table damaged: " + why;
    };
    const std::uint8_t* b = bytes_.data();
    const std::size_t n = bytes_.size();
    if (n < HEADER_SIZE) return fail("shorter than its header (" + std::to_string(n) + " bytes)");
    if (std::memcmp(b, MAGIC, 4) != 0) return fail("wrong magic");
    const auto version = static_cast<std::uint32_t>(readLe(b + 4, 4));
    if (version != VERSION) return fail("unknown version " + std::to_string(version));
    const auto count = static_cast<std::uint32_t>(readLe(b + 8, 4));
    const auto indexSize = static_cast<std::uint64_t>(readLe(b + 12, 4));
    if (count > MAX_ENTRIES) return fail("entry count " + std::to_string(count) + " too large");
    // Subtracting cannot wrap, since n was found to be at least HEADER_SIZE above.
    if (indexSize > n - HEADER_SIZE) return fail("index runs past the end");
    // An entry takes at least 26 bytes besides its key, so 3 entries need an index of 78 bytes or
    // more. This ties the reserve below to the real size of the blob, not just to the count the
    // header claims.
    if (static_cast<std::uint64_t>(count) * ENTRY_FIXED_SIZE > indexSize)
        return fail("index too small for " + std::to_string(count) + " entries");

    const std::uint8_t* p = b + HEADER_SIZE;
    const std::uint8_t* indexEnd = p + indexSize;
    data_ = bytes_.subspan(HEADER_SIZE + indexSize);
    const std::uint64_t dataSize = data_.size();

    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string at = "entry " + std::to_string(i) + ": ";
        if (indexEnd - p < 2) return fail(at + "index truncated");
        const auto keyLength = static_cast<std::size_t>(readLe(p, 2));
        p += 2;
        if (keyLength == 0 || keyLength > MAX_KEY_LENGTH) return fail(at + "bad key length");
        // The 24 bytes are the three 8-byte numbers after the key, so one check covers all the
        // reads for this entry.
        if (static_cast<std::size_t>(indexEnd - p) < keyLength + 24)
            return fail(at + "index truncated");
        Entry e;
        e.path.assign(reinterpret_cast<const char*>(p), keyLength);
        p += keyLength;
        e.offset = readLe(p, 8);
        e.compressedSize = readLe(p + 8, 8);
        e.rawSize = readLe(p + 16, 8);
        p += 24;
        if (e.path.front() != '/' || e.path.find('\0') != std::string::npos)
            return fail(at + "bad key");
        // Strictly ascending order rules out duplicates and is what the binary search in find()
        // relies on.
        if (!entries.empty() && !(entries.back().path < e.path))
            return fail(at + "keys out of order at " + e.path);
        // Written as a subtraction because offset + compressedSize could wrap around in 64 bits.
        // With 140 bytes of data, an entry at offset 100 may hold at most 40.
        if (e.offset > dataSize || e.compressedSize > dataSize - e.offset)
            return fail(at + "data of " + e.path + " lies outside the table");
        // get() allocates this many bytes before decoding, so the recorded size needs a limit of
        // its own.
        if (e.rawSize > MAX_ASSET_BYTES) return fail(at + "size of " + e.path + " too large");
        entries.push_back(std::move(e));
    }
    if (p != indexEnd) return fail("index has trailing bytes");
    entries_ = std::move(entries);
    loadError_.clear();
}

// lower_bound stops at the first key not below path, which may be a different key, hence the
// equality check. The pointer is into entries_ and must not be kept after the table is moved or
// assigned.
const AssetTable::Entry* AssetTable::find(std::string_view path) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                               [](const Entry& e, std::string_view key) { return e.path < key; });
    if (it == entries_.end() || it->path != path) return nullptr;
    return &*it;
}

bool AssetTable::contains(std::string_view path) const {
    return find(path) != nullptr;
}

// Unlike get(), this leaves lastError() untouched when the path is missing.
std::optional<std::uint64_t> AssetTable::rawSize(std::string_view path) const {
    const Entry* e = find(path);
    if (!e) return std::nullopt;
    return e->rawSize;
}

// Each call decompresses afresh; nothing is cached. Success does not clear lastError(), so read
// that only after an empty result.
std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view path) const {
    const Entry* e = find(path);
    if (!e) {
        // When the whole table was refused, every lookup fails, so the load error is added to show
        // the real cause.
        setError(ok() ? "asset not found: " + std::string(path)
                      : "asset not found: " + std::string(path) + " (" + loadError_ + ")");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(e->rawSize));
    // Goes in as the room available and comes back as the bytes written. A stream that is too long
    // makes brotli fail, but one that is too short still succeeds, so the length is compared as
    // well.
    std::size_t decoded = out.size();
    const auto result = BrotliDecoderDecompress(static_cast<std::size_t>(e->compressedSize),
                                                data_.data() + e->offset, &decoded, out.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != out.size()) {
        setError("asset damaged: " + std::string(path) + " does not decode to its " +
                 std::to_string(e->rawSize) + " bytes");
        return std::nullopt;
    }
    return out;
}

std::vector<std::string> AssetTable::paths() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.path);
    return out;
}

// get() is const and may run on several threads at once, so the shared text is guarded. It holds
// the latest failure from any of them.
void AssetTable::setError(std::string text) const {
    std::lock_guard lock(errorMutex_);
    lastError_ = std::move(text);
}

// Returns a copy made under the lock, because a reference could change while the caller reads it.
std::string AssetTable::lastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

} // namespace bramble
