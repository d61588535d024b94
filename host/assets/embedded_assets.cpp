// Reads the table that asset_blob.S (generated at build time) places between two symbols.
#include "host/assets/embedded_assets.hpp"

extern "C" const std::uint8_t bramble_asset_table_begin[];
extern "C" const std::uint8_t bramble_asset_table_end[];

namespace bramble {

const AssetTable& embeddedAssets() {
    static const AssetTable table = AssetTable::fromStatic(std::span<const std::uint8_t>(
        bramble_asset_table_begin,
        static_cast<std::size_t>(bramble_asset_table_end - bramble_asset_table_begin)));
    return table;
}

} // namespace bramble
