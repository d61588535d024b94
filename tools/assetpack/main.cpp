// bramblecroft-assetpack: packs folders of art into the asset table the game links in. Runs as a
// build step (host/assets/CMakeLists.txt); also handy by hand to look into a table.
//
//   bramblecroft-assetpack --out FILE [--quality 0-11] --mount DIR=PREFIX...
//   bramblecroft-assetpack --manifest FILE --mount DIR=PREFIX...
//   bramblecroft-assetpack --list FILE
//
// --manifest is the build's cheap change check: it runs on every build, lists each file's key,
// size and modification time, and rewrites FILE only when that list changed, so the packing
// (which depends on FILE) reruns exactly when a file was added, removed or changed.
#include "host/assets/asset_pack.hpp"
#include "host/assets/asset_table.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace bramble;

namespace {

int usage() {
    std::cerr << "usage: bramblecroft-assetpack --out FILE [--quality 0-11] --mount DIR=PREFIX...\n"
                 "       bramblecroft-assetpack --manifest FILE --mount DIR=PREFIX...\n"
                 "       bramblecroft-assetpack --list FILE\n";
    return 2;
}

bool writeFile(const fs::path& path, const void* data, std::size_t size) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int manifest(const fs::path& file, const AssetScan& scan) {
    std::string text;
    for (const AssetFile& f : scan.files) {
        std::error_code ec;
        const auto size = fs::file_size(f.source, ec);
        const auto time = fs::last_write_time(f.source, ec).time_since_epoch().count();
        text += f.key + "\t" + std::to_string(size) + "\t" + std::to_string(time) + "\t" +
                f.source.string() + "\n";
    }
    if (fs::exists(file) && readText(file) == text) return 0;
    if (!writeFile(file, text.data(), text.size())) {
        std::cerr << "assetpack: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

int list(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "assetpack: cannot open " << file << "\n";
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    AssetTable table(std::move(bytes));
    if (!table.ok()) {
        std::cerr << "assetpack: " << table.loadError() << "\n";
        return 1;
    }
    for (const std::string& p : table.paths())
        std::cout << p << "\t" << table.rawSize(p).value_or(0) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    fs::path out, manifestFile;
    int quality = 5; // within 1% of quality 9 on our art, at a thirtieth of the time
    std::vector<AssetMount> mounts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--list" && hasValue) return list(argv[++i]);
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--manifest" && hasValue) {
            manifestFile = argv[++i];
        } else if (arg == "--quality" && hasValue) {
            quality = std::atoi(argv[++i]);
            if (quality < 0 || quality > 11) return usage();
        } else if (arg == "--mount" && hasValue) {
            const std::string mount = argv[++i];
            const auto eq = mount.rfind('=');
            if (eq == std::string::npos || eq == 0) return usage();
            mounts.push_back({mount.substr(0, eq), mount.substr(eq + 1)});
        } else {
            return usage();
        }
    }
    if (out.empty() == manifestFile.empty() || mounts.empty()) return usage();

    AssetScan scan = scanAssetMounts(mounts);
    if (!scan.error.empty()) {
        std::cerr << "assetpack: " << scan.error << "\n";
        return 1;
    }
    if (!manifestFile.empty()) return manifest(manifestFile, scan);
    if (const std::string err = readAssetFiles(scan.files); !err.empty()) {
        std::cerr << "assetpack: " << err << "\n";
        return 1;
    }
    std::vector<std::uint8_t> blob;
    try {
        blob = packAssetTable(scan.files, quality);
    } catch (const std::exception& e) {
        std::cerr << "assetpack: " << e.what() << "\n";
        return 1;
    }
    if (!writeFile(out, blob.data(), blob.size())) {
        std::cerr << "assetpack: cannot write " << out << "\n";
        return 1;
    }
    std::uint64_t raw = 0;
    for (const AssetFile& f : scan.files) raw += f.bytes.size();
    std::cout << "assetpack: " << scan.files.size() << " assets, " << raw << " bytes packed into "
              << blob.size() << "\n";
    return 0;
}
