// Read-only exports of the catalogs for balancing tools: crops, materials, recipes, values
// and the progression of producers. No game rule reads these.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace bramble {

// Every item key the catalogs know, in catalog order (crops, materials, produce), once each.
std::vector<std::string_view> catalogKeys();

// Storage valuation: wheat counts as 2, everything else at its market value.
double storageSell(std::string_view key);

nlohmann::ordered_json econTables();
nlohmann::ordered_json progressionData();

} // namespace bramble
