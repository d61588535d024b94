// The asset table: packing folders, reading every file back, refusing damaged tables, and the
// table the build linked into the game.
#include "host/assets/asset_format.hpp"
#include "host/assets/asset_pack.hpp"
#include "host/assets/asset_table.hpp"
#include "host/assets/embedded_assets.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace bramble;
namespace fs = std::filesystem;

namespace {

// Packs folders into one table blob and reads it back. scanAssetMounts turns files into keys,
// readAssetFiles loads their bytes into that list, packAssetTable writes the blob, and AssetTable
// takes it over and reports through ok() and loadError(); the steps depend on each other in that
// order. Damage tests patch a good blob at offsets from entryFieldOffsets. The packer tests run
// the tool as a separate process and compare its files, and the last test compares the table
// linked into the game with the asset folders.
std::vector<std::uint8_t> text(std::string_view s) {
    return {s.begin(), s.end()};
}

// The standard fixes the output of mt19937 for a given seed, so each call builds the same bytes on
// every platform and a failure can be repeated.
std::vector<std::uint8_t> noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// A small art set: key -> bytes, with an empty file, incompressible and very compressible ones.
std::map<std::string, std::vector<std::uint8_t>> sampleArt() {
    return {
        {"/assets/icons/wheat.png", noise(3000, 1)},
        {"/assets/models/blockbits/dirt.glb", noise(200'000, 2)},
        {"/assets/models/empty.glb", {}},
        {"/assets/models/crops/pumpkin_pie.gltf", std::vector<std::uint8_t>(1 << 20, 'q')},
        {"/branding/icon_app.png", text("not really a png")},
        {"/index.html", text("<!doctype html>")},
    };
}

// Writes the art into a generated folder (keys under "/") the way the build lays it out.
void writeArt(const fs::path& root, const std::map<std::string, std::vector<std::uint8_t>>& art) {
    for (const auto& [key, bytes] : art) test::writeBytes(root / key.substr(1), bytes);
}

std::vector<std::uint8_t> packFolder(const fs::path& root) {
    AssetScan scan = scanAssetMounts({{root, "/"}});
    EXPECT_EQ(scan.error, "");
    EXPECT_EQ(readAssetFiles(scan.files), "");
    return packAssetTable(scan.files);
}

// Reads n bytes, lowest first, by starting at the highest: the bytes 2C 01 give 1, then 1 * 256 +
// 44 = 300. The caller keeps at + n within b, as no bound is checked.
std::uint64_t readLe(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
// The reverse of readLe: 300 becomes 2C 01. It overwrites in place, keeps the blob's size and
// drops bits above n bytes.
void writeLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where each entry's fixed fields start in a packed table (after its key).
std::vector<std::size_t> entryFieldOffsets(const std::vector<std::uint8_t>& blob) {
    std::vector<std::size_t> out;
    std::size_t at = assetfmt::HEADER_SIZE;
    // The entry count is at offset 8. An entry is a two-byte key length, the key, then 24 bytes
    // holding the data offset, stored size and raw size, eight bytes each. The first sample key
    // has 23 characters, so its fields start 2 + 23 = 25 bytes after the header. The lengths are
    // taken as they stand, so this works on undamaged tables only.
    for (std::uint64_t i = 0, n = readLe(blob, 8, 4); i < n; ++i) {
        at += 2 + readLe(blob, at, 2);
        out.push_back(at);
        at += 24;
    }
    return out;
}

} // namespace

TEST(AssetTable, PackedTableGivesBackEveryFileByteForByte) {
    test::TempDir gen, src;
    auto art = sampleArt();
    writeArt(gen.path(), art);
    test::writeBytes(src.path() / "README.txt", text("hand-made"));
    test::writeBytes(gen.path() / "assets/models/.x.glb.swp", text("editor leftover"));
    art["/assets/README.txt"] = text("hand-made");

    AssetScan scan = scanAssetMounts({{gen.path(), "/"}, {src.path(), "/assets"}});
    ASSERT_EQ(scan.error, "");
    ASSERT_EQ(readAssetFiles(scan.files), "");
    const AssetTable table(packAssetTable(scan.files));
    ASSERT_TRUE(table.ok()) << table.loadError();

    // std::map walks its keys in byte order, the order the table must list them in; README.txt
    // comes before icons because capitals sort first.
    std::vector<std::string> keys;
    for (const auto& [key, bytes] : art) keys.push_back(key);
    EXPECT_EQ(table.paths(), keys) << "every file once, sorted, no dot files";
    for (const auto& [key, bytes] : art) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(table.contains(key));
        const auto got = table.get(key);
        // Holds for empty.glb too: an empty file is a present result with no bytes, not a missing
        // one.
        ASSERT_TRUE(got) << table.lastError();
        EXPECT_EQ(*got, bytes);
        EXPECT_EQ(table.rawSize(key), bytes.size());
    }
}

TEST(AssetTable, SameFilesPackToTheSameBytesWhateverTheirOrderOnDisk) {
    test::TempDir a, b;
    const auto art = sampleArt();
    writeArt(a.path(), art);
    // Writes the second folder in reverse, so the two directories may list their files in
    // different orders and the packer has to sort them.
    for (auto it = art.rbegin(); it != art.rend(); ++it)
        test::writeBytes(b.path() / it->first.substr(1), it->second);
    const auto first = packFolder(a.path());
    EXPECT_EQ(first, packFolder(b.path()));
    EXPECT_EQ(first, packFolder(a.path()));
}

// Returns the status from std::system, which is 0 only when the tool ran and exited with 0. The
// arguments pass through the shell unquoted, so paths in them must not hold spaces.
int runPacker(const std::string& args) {
    return std::system(
        (std::string(BRAMBLE_TEST_ASSETPACK) + " " + args + " > /dev/null 2>&1").c_str());
}

TEST(AssetTable, PackerToolWritesTheTableTheLibraryDoes) {
    test::TempDir gen, out;
    writeArt(gen.path(), sampleArt());
    const fs::path blob = out.path() / "table.bin";
    ASSERT_EQ(runPacker("--out " + blob.string() + " --mount " + gen.str() + "=/"), 0);
    EXPECT_EQ(test::readBytes(blob), packFolder(gen.path()));

    // Two files for one key is a build error, not a silent pick.
    test::TempDir other;
    test::writeBytes(other.path() / "icon_app.png", text("other"));
    EXPECT_NE(runPacker("--out " + blob.string() + " --mount " + gen.str() + "=/ --mount " +
                        other.str() + "=/branding"),
              0);
}

// The build repacks when the manifest file changes, so it must change exactly when the art does.
TEST(AssetTable, ManifestChangesExactlyWhenTheArtChanges) {
    test::TempDir gen, out;
    writeArt(gen.path(), sampleArt());
    const fs::path manifest = out.path() / "manifest.txt";
    const std::string args = "--manifest " + manifest.string() + " --mount " + gen.str() + "=/";
    ASSERT_EQ(runPacker(args), 0);
    auto previous = test::readBytes(manifest);
    const auto stamp = fs::last_write_time(manifest);

    ASSERT_EQ(runPacker(args), 0);
    EXPECT_EQ(fs::last_write_time(manifest), stamp) << "no change must not touch the manifest";

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"file added",
         [&] { test::writeBytes(gen.path() / "assets/icons/planks.png", text("p")); }},
        {"file grown", [&] { test::writeBytes(gen.path() / "index.html", text("<html></html>")); }},
        {"file removed", [&] { fs::remove(gen.path() / "branding/icon_app.png"); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        ASSERT_EQ(runPacker(args), 0);
        const auto now = test::readBytes(manifest);
        EXPECT_NE(now, previous) << name;
        previous = now;
    }
}

TEST(AssetTable, MissingPathIsReportedByName) {
    test::TempDir gen;
    writeArt(gen.path(), sampleArt());
    const AssetTable table(packFolder(gen.path()));
    // Lookup is by exact key: a path without its leading slash is not completed, and the error
    // repeats it as given.
    for (const char* missing : {"/assets/models/nope.glb", "assets/icons/wheat.png", "/", ""}) {
        EXPECT_FALSE(table.contains(missing));
        EXPECT_FALSE(table.get(missing));
        EXPECT_EQ(table.lastError(), std::string("asset not found: ") + missing);
    }
}

TEST(AssetTable, DamagedIndexIsRefusedWithAReason) {
    test::TempDir gen;
    writeArt(gen.path(), sampleArt());
    const auto good = packFolder(gen.path());
    const auto fields = entryFieldOffsets(good);
    ASSERT_EQ(fields.size(), sampleArt().size());
    // What remains after the header and the index, whose length is stored at offset 12, is the
    // data area that entry offsets count from.
    const std::size_t dataSize = good.size() - assetfmt::HEADER_SIZE - readLe(good, 12, 4);

    using Damage = std::function<void(std::vector<std::uint8_t>&)>;
    // Each reason is a fragment of the expected load error. The wrapping case sets an offset of
    // 2^64 - 5: adding the entry's size of about 200000 overflows to a small number, so comparing
    // only the sum with the data size would let it through. For keys out of order, the first key
    // becomes /zssets/..., which sorts behind the second.
    const struct {
        const char* name;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "wrong magic"},
        {"future version", [](auto& b) { writeLe(b, 4, 2, 4); }, "unknown version"},
        {"absurd entry count", [](auto& b) { writeLe(b, 8, 0xffffffff, 4); }, "too large"},
        {"index past the end", [](auto& b) { writeLe(b, 12, 0xfffffff0, 4); }, "past the end"},
        {"one entry too many", [](auto& b) { writeLe(b, 8, readLe(b, 8, 4) + 1, 4); }, "index"},
        {"offset past the data", [&](auto& b) { writeLe(b, fields[2], dataSize + 1, 8); },
         "outside the table"},
        {"size past the data", [&](auto& b) { writeLe(b, fields.back() + 8, dataSize, 8); },
         "outside the table"},
        {"offset wrapping around", [&](auto& b) { writeLe(b, fields[1], ~0ull - 4, 8); },
         "outside the table"},
        {"raw size over the cap",
         [&](auto& b) { writeLe(b, fields[0] + 16, assetfmt::MAX_ASSET_BYTES + 1, 8); },
         "too large"},
        {"key without its slash", [](auto& b) { b[assetfmt::HEADER_SIZE + 2] = 'x'; }, "bad key"},
        {"keys out of order", [](auto& b) { b[assetfmt::HEADER_SIZE + 2 + 1] = 'z'; },
         "out of order"},
        {"zero-length key", [](auto& b) { writeLe(b, assetfmt::HEADER_SIZE, 0, 2); },
         "bad key length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.damage(bytes);
        const AssetTable table(std::move(bytes));
        EXPECT_FALSE(table.ok());
        EXPECT_NE(table.loadError().find(c.reason), std::string::npos) << table.loadError();
        EXPECT_TRUE(table.paths().empty());
        EXPECT_FALSE(table.get("/index.html"));
        EXPECT_NE(table.lastError().find("/index.html"), std::string::npos);
    }
}

TEST(AssetTable, EveryCutOrFlippedByteIsRefusedOrReadSafely) {
    test::TempDir gen;
    test::writeBytes(gen.path() / "a.txt", text("alpha alpha alpha"));
    test::writeBytes(gen.path() / "b/c.bin", noise(64, 3));
    const auto good = packFolder(gen.path());

    // Starts at zero bytes and stops one short of the full size, so losing just the last data byte
    // must be noticed as well.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const AssetTable table(std::vector<std::uint8_t>(good.begin(), good.begin() + cut));
        EXPECT_FALSE(table.ok()) << "a table cut to " << cut << " bytes must be refused";
    }
    // Any single flipped bit either is refused on load or still reads within bounds; a wrong
    // length after decoding is reported, never handed out.
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Bit 0 changes a byte by 1 and bit 7 by 128, so lengths and offsets go slightly and far
        // wrong. Only the length is compared afterwards, as a flip in stored data may change
        // contents.
        for (int bit : {0, 7}) {
            auto bytes = good;
            bytes[at] ^= static_cast<std::uint8_t>(1u << bit);
            const AssetTable table(std::move(bytes));
            for (const std::string& p : table.paths()) {
                if (auto got = table.get(p)) {
                    EXPECT_EQ(got->size(), table.rawSize(p));
                }
            }
        }
    }
}

TEST(AssetTable, WrongRecordedSizeIsReportedNotHandedOut) {
    test::TempDir gen;
    writeArt(gen.path(), sampleArt());
    auto bytes = packFolder(gen.path());
    // The raw size sits 16 bytes into the fields and goes from 3000 to 3001. That is below the
    // cap, so the table loads, and the mismatch shows only when the file is decoded.
    const auto fields = entryFieldOffsets(bytes);
    // Entry 0 is "/assets/icons/wheat.png" (sorted first): claim one byte more than it has.
    writeLe(bytes, fields[0] + 16, readLe(bytes, fields[0] + 16, 8) + 1, 8);
    const AssetTable table(std::move(bytes));
    ASSERT_TRUE(table.ok()) << table.loadError();
    EXPECT_FALSE(table.get("/assets/icons/wheat.png"));
    EXPECT_NE(table.lastError().find("/assets/icons/wheat.png"), std::string::npos);
    EXPECT_TRUE(table.get("/index.html")) << "the other entries stay readable";
}

TEST(AssetTable, GameTableHoldsEveryFileOfTheAssetFolders) {
    const AssetTable& table = embeddedAssets();
    ASSERT_TRUE(table.ok()) << table.loadError();
    AssetScan scan = scanAssetMounts(
        {{BRAMBLE_TEST_GENERATED_ASSETS_DIR, "/"}, {BRAMBLE_TEST_SOURCE_ASSETS_DIR, "/assets"}});
    ASSERT_EQ(scan.error, "");
    ASSERT_EQ(readAssetFiles(scan.files), "");
    // An empty scan would let the loop below pass without comparing anything.
    ASSERT_FALSE(scan.files.empty());
    std::vector<std::string> keys;
    for (const AssetFile& f : scan.files) {
        keys.push_back(f.key);
        const auto got = table.get(f.key);
        ASSERT_TRUE(got) << table.lastError();
        EXPECT_EQ(*got, f.bytes) << f.key;
    }
    // The loop shows that no file is missing; this shows that the table holds no extra ones. It
    // relies on the scan listing files in key order.
    EXPECT_EQ(table.paths(), keys);
}
