// The world's state on `Game`: the seed and the map it generates (levels, blocks, river, ore
// hints), resource nodes, scenery, the forest, roaming animals and the cells that plots,
// buildings and paths hold.
#pragma once

#include "game/base/cell_mask.hpp"
#include "game/world/critters.hpp"
#include "game/world/forest.hpp"
#include "game/world/nodes.hpp"
#include "game/world/river.hpp"
#include "game/world/scenery.hpp"
#include "game/world/terrain.hpp"
#include "game/world/voxel_world.hpp"

#include <cstdint>
#include <set>
#include <vector>

namespace bramble {

struct WorldState {
    // ---- The map (game/world/terrain.cpp, terraform.cpp, river.cpp) --------------------------
    std::uint32_t worldSeed = 0;
    double seedSX = 0; // noise phase of the seed, [0, 6.28)
    double seedSZ = 0;
    TerrainLevels terrainLevels;       // generated level of every cell, flat
    LevelOverrides terraLevelOverride; // cells whose level digging or building changed
    VoxelWorld voxel{voxelTerrainFor({}, {})};
    bool streamingWorld = false; // chunk meshes still streaming in after a new map
    RiverSurface riverMesh;
    double riverTime = 0;
    std::vector<VeinHint> oreHints; // shallow vein hints (depth 5) of the planned regions

    // ---- Resource nodes (game/world/nodes.cpp) ----------------------------------------------
    std::vector<ResourceNode> nodes; // creation order
    int nextNodeId = 1;
    std::vector<NodeRespawn> nodeRespawns;
    std::set<std::int64_t> removedDecor; // decorKey of cleared scenery and node spots
    bool frontierSeeded = false;

    // ---- Scenery and forest (game/world/scenery.cpp, forest.cpp) ---------------------------
    std::vector<SceneryItem> trees;
    std::vector<SceneryItem> rocks;
    std::vector<GrassTuft> grass;
    int grassReach = -1; // the farthest cell (either axis) any tuft stands on; -1 with none
    Forest forest;
    std::vector<std::uint8_t> forestGaps; // 4 m squares the forest keeps clear

    // ---- Cells in use (shared by plots, buildings and paths) -------------------------------
    CellMask occupiedCells;
    CellMask pathCells;

    // ---- Roaming animals (game/world/critters.cpp) -------------------------------------------
    std::vector<Critter> critters;
};

} // namespace bramble
