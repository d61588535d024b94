// The survival settings a farm is created with: how fast needs drain, whether hunger and
// illness can kill, and whether raiders come.
#pragma once

#include <span>
#include <string_view>

namespace bramble {

struct DifficultyDef {
    std::string_view key;
    std::string_view label;
    std::string_view emoji;
    bool canStarve;
    double starveGraceSec;
    double needDecayMult;
    double sickness;
    bool sicknessFatal;
    bool raids;
    double raidChance;
    double raidStrength;
    std::string_view blurb;
};

std::span<const DifficultyDef> difficulties();
// The row for `key`; an unknown key falls back to "normal".
const DifficultyDef& difficultyOf(std::string_view key);
bool isDifficultyKey(std::string_view key);

} // namespace bramble
