// The asset table linked into the executable (library bramble_assets).
#pragma once

#include "host/assets/asset_table.hpp"

namespace bramble {

// The game's own table, read and checked on first use. Lives for the whole process.
const AssetTable& embeddedAssets();

} // namespace bramble
