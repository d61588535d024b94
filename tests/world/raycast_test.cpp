// Pointer picking against the block world.
#include "game/core/game.hpp"
#include "game/world/raycast.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

// One map for the whole suite: generating it is the slow part.
class Raycast : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        game_ = new Game(1);
        game_->setWorldSeed(0);
    }
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
    }
    static Game* game_;
};
Game* Raycast::game_ = nullptr;

TEST_F(Raycast, StraightDownLandsOnTheColumnTop) {
    VoxelWorld& w = game_->world.voxel;
    for (auto [x, z] : {std::pair{0.5, 0.5}, {60.5, -20.5}, {-130.5, 95.5}, {200.5, 200.5}}) {
        const auto hit = raycastGround(w, {x, 40, z}, {0, -1, 0});
        ASSERT_TRUE(hit) << x << "," << z;
        // colTopY is the surface height: one above the top block.
        const int surface =
            w.colTopY(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(z)));
        EXPECT_EQ(hit->block[1], surface - 1);
        EXPECT_NEAR(hit->point[1], surface, 1e-6);
        EXPECT_EQ(hit->normal, (std::array<int, 3>{0, 1, 0}));
    }
}

TEST_F(Raycast, SlantedRaysStopAtTheFirstSolidBlock) {
    VoxelWorld& w = game_->world.voxel;
    const auto hit = raycastGround(w, {0.3, 30, 22.1}, {0.05, -0.6, -0.4});
    ASSERT_TRUE(hit);
    // The block is solid and the cell the ray passed just before it is air.
    EXPECT_NE(w.get(hit->block[0], hit->block[1], hit->block[2]), 0);
    const std::array<int, 3> before = {hit->block[0] + hit->normal[0],
                                       hit->block[1] + hit->normal[1],
                                       hit->block[2] + hit->normal[2]};
    EXPECT_EQ(w.get(before[0], before[1], before[2]), 0);
}

TEST_F(Raycast, MissesAndBadRays) {
    VoxelWorld& w = game_->world.voxel;
    EXPECT_FALSE(raycastGround(w, {0, 40, 0}, {0, 1, 0}));     // up into the sky
    EXPECT_FALSE(raycastGround(w, {0, 40, 0}, {0, 0, 0}));     // no direction
    EXPECT_FALSE(raycastGround(w, {0, 40, 0}, {0, -1, 0}, 5)); // too short to reach
    EXPECT_FALSE(raycastGround(w, {2000, 40, 0}, {0, -1, 0})); // outside the map
    EXPECT_FALSE(raycastGround(w, {0, 40, 0}, {NAN, -1, 0}));
}

} // namespace
} // namespace bramble
