// The research tree: five branches of lasting upgrades bought with research points, each with
// its cost, prerequisites, the rank it waits for and the grant other rules read.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace bramble {

struct ResearchBranch {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
};

struct ResearchDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    std::string_view branch;
    int cost;
    std::array<std::string_view, 2> prereqs; // empty entries unused
    int unlockRank;                          // 0: none
    std::string_view desc;
    std::string_view grant; // empty: none
    double grantValue;

    int prereqCount() const { return prereqs[0].empty() ? 0 : prereqs[1].empty() ? 1 : 2; }
};

std::span<const ResearchBranch> researchBranches();
// In table order, which is also the order within each branch.
std::span<const ResearchDef> researchDefs();
const ResearchDef* findResearch(std::string_view key);

} // namespace bramble
