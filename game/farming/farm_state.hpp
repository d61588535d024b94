// The farm's state on `Game`: plots in creation order, the cells they hold, the ripe count the
// HUD shows and the crop the Plant panel has chosen.
#pragma once

#include "game/base/cell_mask.hpp"
#include "game/base/item_counts.hpp"
#include "game/farming/plots.hpp"

#include <string>
#include <vector>

namespace bramble {

struct FarmState {
    std::vector<Plot> plots; // creation order
    CellMask plotCells;
    int ripeCount = 0;
    int ripePops = 0;     // times the ripe count rose (the HUD chip pops)
    std::string ripeText; // "🌾 {n} ready", empty when none
    double ripeChimeCooldown = 0;
    std::string selectedCrop = "corn";
    double cropsHarvested = 0;
    // Goods harvested and goods sold off for want of room since the farm started or loaded
    // (not saved): what the farm made and where it went.
    ItemCounts harvestedGoods, overflowSold;
    double noWaterNudgeTimer = 0; // quiet time of the no-water hint
};

} // namespace bramble
