// Writes the packed asset table (layout in asset_format.hpp). Keys are sorted and no clock or
// host detail enters the output, so a rebuild from the same files gives the same bytes.
#include "host/assets/asset_pack.hpp"

#include "host/assets/asset_format.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace bramble {
namespace fs = std::filesystem;
namespace {

// Shifting makes the output little-endian on every host. Only the low bytes of v are kept, so the
// caller must know that the value fits: 300 written in 2 bytes becomes 0x2c, 0x01.
void putLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Allocates brotli's worst case once. The call then overwrites size with the length it really
// used, and the buffer is trimmed to that.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& raw, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
    if (size == 0) size = raw.size() + 1024; // the bound overflowed; brotli reports failure
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                               raw.data(), &size, out.data()))
        throw std::runtime_error("brotli could not compress a " + std::to_string(raw.size()) +
                                 " byte asset");
    out.resize(size);
    return out;
}

// Joins the parts with '/' whatever separator the platform uses, and adds the slash a prefix
// lacks: "/mods" with icons/wheat.png gives "/mods/icons/wheat.png", and an empty prefix counts as
// "/".
std::string joinKey(const std::string& prefix, const fs::path& relative) {
    std::string key = prefix;
    if (key.empty() || key.back() != '/') key += '/';
    bool first = true;
    for (const auto& part : relative) {
        if (!first) key += '/';
        key += part.generic_string();
        first = false;
    }
    return key;
}

} // namespace

// Stops at the first problem it reports and leaves the files gathered so far in the result, so
// check error before using files.
AssetScan scanAssetMounts(const std::vector<AssetMount>& mounts) {
    AssetScan scan;
    for (const AssetMount& mount : mounts) {
        std::error_code ec;
        // With ec passed, a missing folder gives false instead of throwing. A mount that names a
        // plain file is passed over the same way.
        if (!fs::is_directory(mount.folder, ec)) continue;
        fs::recursive_directory_iterator it(mount.folder, ec), end;
        if (ec) {
            scan.error = "cannot read " + mount.folder.string() + ": " + ec.message();
            return scan;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) {
                scan.error = "cannot walk " + mount.folder.string() + ": " + ec.message();
                return scan;
            }
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            if (!name.empty() && name.front() == '.') {
                // Skipping the folder's own name is not enough: without this the walk would still
                // go into it and add the files inside, whose names need not begin with a dot.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec)) {
                scan.files.push_back(
                    {joinKey(mount.prefix, p.lexically_relative(mount.folder)), p, {}});
            }
        }
    }
    // Sorting across all mounts puts equal keys side by side, so comparing neighbours is enough to
    // find two files for one key.
    std::sort(scan.files.begin(), scan.files.end(),
              [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
    for (std::size_t i = 1; i < scan.files.size(); ++i) {
        if (scan.files[i].key == scan.files[i - 1].key) {
            scan.error = "two files for " + scan.files[i].key + ": " +
                         scan.files[i - 1].source.string() + " and " +
                         scan.files[i].source.string();
            return scan;
        }
    }
    return scan;
}

// Fills the entries in place. After a failure the entries before the named one already hold their
// bytes, so the list is only fit for packing when the returned text is empty.
std::string readAssetFiles(std::vector<AssetFile>& files) {
    for (AssetFile& f : files) {
        std::ifstream in(f.source, std::ios::binary);
        if (!in) return "cannot open " + f.source.string();
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return "cannot read " + f.source.string();
    }
    return {};
}

// The index is stored before the data but records where each stream lies, so both are built in
// separate buffers and joined at the end, once the index size is known.
std::vector<std::uint8_t> packAssetTable(std::vector<AssetFile> files, int quality) {
    using namespace assetfmt;
    std::sort(files.begin(), files.end(),
              [](const AssetFile& a, const AssetFile& b) { return a.key < b.key; });
    if (files.size() > MAX_ENTRIES) throw std::invalid_argument("too many assets");
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const AssetFile& f = files[i];
        // The same key rules are applied by AssetTable::load(), which refuses the whole table over
        // one bad key. The length cap also keeps the size within its 2-byte field.
        if (f.key.empty() || f.key.front() != '/' || f.key.size() > MAX_KEY_LENGTH ||
            f.key.find('\0') != std::string::npos)
            throw std::invalid_argument("bad asset key: " + f.key);
        if (i > 0 && files[i - 1].key == f.key)
            throw std::invalid_argument("duplicate asset key: " + f.key);
        if (f.bytes.size() > MAX_ASSET_BYTES)
            throw std::invalid_argument("asset too large: " + f.key);
        const std::vector<std::uint8_t> packed = compress(f.bytes, quality);
        putLe(index, f.key.size(), 2);
        index.insert(index.end(), f.key.begin(), f.key.end());
        // The offset is the data size before this entry's stream is appended, so this must come
        // before the insert below. Streams of 100 and 40 bytes get offsets 0 and 100.
        putLe(index, data.size(), 8);
        putLe(index, packed.size(), 8);
        putLe(index, f.bytes.size(), 8);
        data.insert(data.end(), packed.begin(), packed.end());
    }
    // The header holds the index size in 4 bytes, and putLe would silently cut a larger value.
    if (index.size() > 0xffffffffu) throw std::invalid_argument("asset index too large");
    std::vector<std::uint8_t> out;
    out.reserve(HEADER_SIZE + index.size() + data.size());
    for (char c : MAGIC) out.push_back(static_cast<std::uint8_t>(c));
    // Magic and three 4-byte fields make up the 16 bytes of HEADER_SIZE, which is where the reader
    // expects the index to start.
    putLe(out, VERSION, 4);
    putLe(out, files.size(), 4);
    putLe(out, index.size(), 4);
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace bramble
