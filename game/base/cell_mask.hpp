// A set of build cells as one owner count per map cell: the occupied cells, path cells (their
// count is the number of path blocks) and plot cells are asked about for every placement, drag
// step and forest tree, so a lookup is an index, not a hash. Cells off the map are never in a
// mask (nothing can be built there).
#pragma once

#include "game/base/grid.hpp"

#include <climits>
#include <cstdint>
#include <vector>

namespace bramble {

class CellMask {
  public:
    bool contains(int cx, int cz) const { return count(cx, cz) > 0; }
    // How many owners hold the cell (a heart over a shell's floor is two): a cell is freed
    // only when the last of them lets go.
    int count(int cx, int cz) const {
        return count_ > 0 && inTerrain(cx, cz) ? cells_[terrainIndex(cx, cz)] : 0;
    }
    // One more owner; false when the cell lies off the map (nothing is stored then).
    bool insert(int cx, int cz) {
        if (!inTerrain(cx, cz)) return false;
        if (cells_.empty()) cells_.assign(TERRAIN_CELLS, 0);
        std::uint8_t& c = cells_[terrainIndex(cx, cz)];
        if (c == 0) {
            ++count_;
            revision_ = nextCellRevision();
        }
        if (c < UINT8_MAX) ++c;
        return true;
    }
    // One owner fewer.
    void erase(int cx, int cz) {
        if (count_ == 0 || !inTerrain(cx, cz)) return;
        std::uint8_t& c = cells_[terrainIndex(cx, cz)];
        if (c == 0) return;
        if (--c == 0) {
            --count_;
            revision_ = nextCellRevision();
        }
    }
    void clear() {
        cells_.clear();
        count_ = 0;
        revision_ = nextCellRevision();
    }
    // Moves whenever a cell joins or leaves the set (caches of derived data compare it).
    std::uint64_t revision() const { return revision_; }
    // Cells held by at least one owner.
    std::size_t size() const { return count_; }

  private:
    std::vector<std::uint8_t> cells_;
    std::size_t count_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace bramble
