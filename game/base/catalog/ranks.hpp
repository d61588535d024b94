// The ladder of settlement ranks, from Outpost to Capital.
#pragma once

#include <span>
#include <string_view>

namespace bramble {

struct RankDef {
    std::string_view name;
    double rep; // reputation needed
    int popCap;
    int needPop; // head count needed (0: none)
    std::string_view needGoods;
    double needGoodsCount;
    std::string_view needResearch;
};

std::span<const RankDef> rankLadder();
// Name of rank `idx`, clamped into the ladder.
std::string_view rankName(int idx);

} // namespace bramble
