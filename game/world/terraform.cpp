// Terrain overrides: the level a cell really has after digging, filling or a foundation,
// re-derived from its four block columns; and the survey of the ore below a cell.
#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

namespace bramble {

void Game::applyTerraformAt(int bx, int bz) {
    // Nothing off the world can change, and an override there would invent ground.
    if (!VoxelWorld::inExtent(bx, bz)) return;
    const int cx = blockToCell(bx);
    const int cz = blockToCell(bz);
    int top = INT_MIN;
    int floor = INT_MIN;
    bool everyColumnHasFloor = true;
    for (const int x : {2 * cx - 1, 2 * cx}) {
        for (const int z : {2 * cz - 1, 2 * cz}) {
            const int colTop = world.voxel.colTopY(x, z);
            top = std::max(top, colTop);
            // The lowest floor with 2 m of headroom under solid ground: a pit or a tunnel.
            int found = INT_MIN;
            for (int y = VoxelWorld::MIN_Y + 1; y <= colTop - 2; ++y) {
                if (world.voxel.get(x, y - 1, z) != 0 && world.voxel.get(x, y, z) == 0 &&
                    world.voxel.get(x, y + 1, z) == 0) {
                    found = y;
                    break;
                }
            }
            if (found == INT_MIN)
                everyColumnHasFloor = false;
            else
                floor = std::max(floor, found);
        }
    }
    const int level = everyColumnHasFloor ? floor : top;
    if (level == generatedLevel(cx, cz))
        world.terraLevelOverride.erase(cx, cz);
    else
        world.terraLevelOverride.set(cx, cz, level);
    // Reshaped ground keeps no grass and no forest tree (a tree must not stand in a pit). The
    // settlers' routes follow the changed level by themselves (the walking grid watches it).
    const Cell cell{cx, cz};
    clearGrassCells(std::span<const Cell>(&cell, 1));
}

void Game::layFoundation(std::span<const Cell> cells, double baseY) {
    if (!std::isfinite(baseY)) return;
    const int upTo = static_cast<int>(std::clamp(roundHalfUp(baseY), double(VoxelWorld::MIN_Y),
                                                 double(VoxelWorld::MAX_Y))) -
                     1;
    for (const Cell& c : cells) {
        std::optional<std::array<int, 2>> placed; // a column that grew
        for (const int x : {2 * c.cx - 1, 2 * c.cx}) {
            for (const int z : {2 * c.cz - 1, 2 * c.cz}) {
                if (!VoxelWorld::inExtent(x, z)) continue;
                for (int y = world.voxel.colTopY(x, z); y <= upTo; ++y) {
                    world.voxel.set(x, y, z, Block::Stone);
                    placed = {x, z};
                }
            }
        }
        if (placed) applyTerraformAt((*placed)[0], (*placed)[1]);
    }
}

} // namespace bramble

namespace bramble {

std::string Game::surveyReport(int cx, int cz) {
    struct Ore {
        Block block;
        const char* name;
        int depth = INT_MAX;
    };
    std::array<Ore, 5> ores{{{Block::Copper, "Copper"},
                             {Block::Iron, "Iron"},
                             {Block::Crystal, "Crystal"},
                             {Block::Starmetal, "Starmetal"},
                             {Block::Coal, "Coal"}}};
    for (int x = 2 * cx - 5; x <= 2 * cx + 4; ++x)
        for (int z = 2 * cz - 5; z <= 2 * cz + 4; ++z) {
            if (!VoxelWorld::inExtent(x, z)) continue;
            const int top = world.voxel.colTopY(x, z) - 1;
            for (int y = top; y >= -11; --y) {
                const Block b = world.voxel.block(x, y, z);
                for (Ore& o : ores)
                    if (o.block == b) o.depth = std::min(o.depth, top - y);
            }
        }
    std::stable_sort(ores.begin(), ores.end(),
                     [](const Ore& a, const Ore& b) { return a.depth < b.depth; });
    std::string out;
    for (const Ore& o : ores) {
        if (o.depth == INT_MAX) continue;
        out += out.empty() ? "🔎 Survey: " : " · ";
        out += o.name;
        out += o.depth <= 5   ? " near the surface"
               : o.depth <= 9 ? " a fair dig down"
                              : " deep below";
    }
    return out.empty() ? "🔎 Survey: no ore close by — prospect somewhere else." : out + ".";
}

} // namespace bramble
