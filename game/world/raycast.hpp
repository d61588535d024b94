// The point on the ground under a ray: walks the block grid along the ray (a voxel traversal)
// and stops at the first solid block's face. Clicks land on the terrain the player sees, not on
// a flat plane that would put them metres away on hills.
#pragma once

#include <array>
#include <optional>

namespace bramble {

class VoxelWorld;

struct GroundHit {
    std::array<double, 3> point; // where the ray meets the block face
    std::array<int, 3> block;    // the solid block hit
    std::array<int, 3> normal;   // the face's outward normal (one axis)
};

// Casts from `origin` along `dir` (any length) up to `maxDist` metres. Nothing when the ray
// meets no solid block inside the world's layers.
std::optional<GroundHit> raycastGround(VoxelWorld& world, std::array<double, 3> origin,
                                       std::array<double, 3> dir, double maxDist = 400);

} // namespace bramble
