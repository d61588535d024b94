// Rank ladder table.
#include "game/base/catalog/ranks.hpp"

#include <algorithm>

namespace bramble {

namespace {
// The first row asks for nothing, with zero counts and empty names, so a settlement can start
// there.
constexpr RankDef RANK_LADDER[] = {
    {"Outpost", 0, 6, 0, "", 0, ""},
    {"Hamlet", 70, 7, 6, "planks", 24, "ind_sawmilling"},
    {"Village", 170, 11, 7, "iron_ingot", 8, "ind_smelting"},
    {"Town", 340, 16, 11, "tools", 6, "ind_forging"},
    {"City", 600, 22, 16, "medicine", 4, "set_wellbeing"},
    {"Metropolis", 950, 30, 22, "crystal", 3, "ind_glassworks"},
    {"Capital", 1400, 40, 30, "starmetal", 2, "ind_power"},
};
} // namespace

std::span<const RankDef> rankLadder() {
    return RANK_LADDER;
}

std::string_view rankName(int idx) {
    const int last = static_cast<int>(std::size(RANK_LADDER)) - 1;
    // Clamping keeps the lookup inside the table: -1 reads as Outpost and 9 as Capital, whose
    // index is 6.
    return RANK_LADDER[std::clamp(idx, 0, last)].name;
}

} // namespace bramble
