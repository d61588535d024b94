// Building a packed asset table: gathering files from folders and writing the blob the game
// links in. Used by the build-time packer (tools/assetpack) and by the tests; the game itself
// only reads tables (asset_table.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bramble {

struct AssetFile {
    std::string key;                 // "/assets/models/x.glb"
    std::filesystem::path source;    // where the bytes come from (empty when given inline)
    std::vector<std::uint8_t> bytes; // filled by readAssetFiles or given directly
};

// A folder whose files join the table under a key prefix: folder "gen" with prefix "/" turns
// gen/assets/icons/wheat.png into "/assets/icons/wheat.png".
struct AssetMount {
    std::filesystem::path folder;
    std::string prefix = "/";
};

struct AssetScan {
    std::vector<AssetFile> files; // sorted by key, bytes not yet read
    std::string error;            // set when the scan failed
};

// Walks the mounts (a missing folder counts as empty). Regular files only; names beginning with
// a dot (editor and system leftovers) are skipped. Two files with one key are an error.
AssetScan scanAssetMounts(const std::vector<AssetMount>& mounts);

// Reads every file's bytes; returns an error text naming the file, or empty on success.
std::string readAssetFiles(std::vector<AssetFile>& files);

// Packs files (any order; sorted here) into a table. Brotli quality 0-11. The result depends
// only on the keys, the bytes and the quality. Throws std::invalid_argument on a duplicate or
// malformed key or an oversized file.
std::vector<std::uint8_t> packAssetTable(std::vector<AssetFile> files, int quality = 5);

} // namespace bramble
