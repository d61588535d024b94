// A building's model is drawn with its front door where settlers go in: after a placement that
// turned the door to a path, and after a path laid later turned it again.
#include "game/buildings/doors.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"

#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace bramble {
namespace {

// The model's front (+z at rotation 0) points out of the door side, from the model's centre
// towards the door approach.
void expectFrontAtDoor(const Game& g, int id) {
    const Building* b = buildings::buildingById(g, id);
    ASSERT_NE(b, nullptr);
    const glm::vec4 front = WorldView::buildingTransform(g, *b) * glm::vec4(0, 0, 1, 0);
    const auto dir = buildings::doorDir(b->doorRot);
    EXPECT_NEAR(front.x, dir[0], 1e-5);
    EXPECT_NEAR(front.z, dir[1], 1e-5);
    const auto door = buildings::doorApproach(b->cells, b->doorRot);
    EXPECT_GT((door[0] - b->x) * front.x + (door[1] - b->z) * front.z, 0);
}

TEST(BuildingFacing, TheDrawnFrontIsTheDoorAPathTurned) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    buildings::addPathCell(g, 8, 10, true); // two cells to the -x side of the storage
    const auto placed = buildings::commitBuildAt(g, test::buildDef("storage"), 10, 10, 0);
    ASSERT_TRUE(placed.placed);
    const int storage = buildings::finishConstruction(g, placed.id);
    ASSERT_EQ(buildings::buildingById(g, storage)->doorRot, 3);
    expectFrontAtDoor(g, storage);

    const int tent = test::raise(g, "house", 20, 10, 1);
    buildings::addPathCell(g, 20, 9, true); // beside its -z side
    ASSERT_EQ(buildings::buildingById(g, tent)->doorRot, 2);
    expectFrontAtDoor(g, tent);
}

} // namespace
} // namespace bramble
