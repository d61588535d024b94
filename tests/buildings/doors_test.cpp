// Doors that turn to a path: a square building turns whole (model, door and the records that
// stand in it), at placement and when a path is laid beside it later, and keeps it in a save.
#include "game/buildings/doors.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/settlers/posts.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace bramble {
namespace {

struct Kind {
    const char* key;
    std::optional<int> level;
    bool doorKind; // people walk in and out: a path laid later turns it too
};

// Square kinds with a record of their own that keeps a rotation.
const Kind SQUARE_KINDS[] = {{"storage", {}, true},   {"house", 1, true},
                             {"well", {}, true},      {"post", {}, true},
                             {"cookhouse", {}, true}, {"reservoir", {}, false}};

using test::building;

// The rotation each record standing in the building keeps, or none without such a record.
std::optional<int> recordRot(const Game& g, int buildingId) {
    if (const House* h = buildings::houseOfBuilding(g, buildingId)) return h->rot;
    if (const Well* w = buildings::wellOfBuilding(g, buildingId)) return w->rot;
    if (const Reservoir* r = buildings::reservoirOfBuilding(g, buildingId)) return r->rot;
    if (const WorkPost* p = settlers::postOfBuilding(g, buildingId)) return p->rot;
    for (const Producer& p : g.production.producers)
        if (p.buildingId == buildingId) return p.rot;
    return std::nullopt;
}

// Model, door and records all face `rot`, and the door approach lies on that side.
void expectFacing(const Game& g, int id, int rot) {
    const Building& b = building(g, id);
    EXPECT_EQ(b.rot, rot) << "the model is drawn with the building's rotation";
    EXPECT_EQ(b.doorRot, rot);
    if (const auto r = recordRot(g, id)) {
        EXPECT_EQ(*r, rot);
    }
    const auto dir = buildings::doorDir(rot);
    const auto door = buildings::doorApproach(b.cells, b.doorRot);
    EXPECT_GT((door[0] - b.x) * dir[0] + (door[1] - b.z) * dir[1], 0);
    if (const House* h = buildings::houseOfBuilding(g, id)) {
        const auto in = buildings::houseDoor(g, *h);
        EXPECT_DOUBLE_EQ(in[0], door[0]) << "residents use the door the building shows";
        EXPECT_DOUBLE_EQ(in[1], door[1]);
    }
}

TEST(DoorTurning, ASquareBuildingPlacedByAPathTurnsWholeToIt) {
    for (const Kind& k : SQUARE_KINDS) {
        SCOPED_TRACE(k.key);
        auto gp = test::stockedVillage();
        Game& g = *gp;
        buildings::addPathCell(g, 8, 10, true); // two cells to the -x side of the anchor
        const auto placed = buildings::commitBuildAt(g, test::buildDef(k.key, k.level), 10, 10, 0);
        ASSERT_TRUE(placed.placed) << placed.message.value_or("");
        const Site* site = buildings::siteById(g, placed.id);
        EXPECT_EQ(site->doorRot, 3);
        EXPECT_EQ(site->rot, 3) << "the blueprint shows the side it will open on";
        const int id = buildings::finishConstruction(g, placed.id);
        expectFacing(g, id, 3);
    }
}

TEST(DoorTurning, APathLaidLaterTurnsTheBuildingAndWhatStandsInIt) {
    for (const Kind& k : SQUARE_KINDS) {
        SCOPED_TRACE(k.key);
        auto gp = test::stockedVillage();
        Game& g = *gp;
        const int id = test::raise(g, k.key, 10, 10, k.level);
        ASSERT_NE(id, 0);
        expectFacing(g, id, 0);
        // One cell beyond the footprint's +x edge.
        int edge = 0;
        for (const Cell& c : building(g, id).cells) edge = std::max(edge, c.cx);
        buildings::addPathCell(g, edge + 1, 10, true);
        expectFacing(g, id, k.doorKind ? 1 : 0);
    }
}

TEST(DoorTurning, ATurnedBuildingKeepsItsSideThroughASave) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    buildings::addPathCell(g, 8, 10, true);
    const int storage = buildings::finishConstruction(
        g, buildings::commitBuildAt(g, test::buildDef("storage"), 10, 10, 0).id);
    const int well = test::raise(g, "well", 20, 10);
    buildings::addPathCell(g, 21, 10, true); // beside its +x side
    ASSERT_EQ(building(g, storage).rot, 3);
    ASSERT_EQ(building(g, well).rot, 1);
    const SaveDocument doc = SaveDocument::parse(serializeFarm(g, 0).dump());
    Game back(2);
    ASSERT_TRUE(applyFarm(back, doc));
    int seen = 0;
    for (const Building& b : back.buildings.finished) {
        if (b.key != "storage" && b.key != "well") continue;
        ++seen;
        SCOPED_TRACE(b.key);
        expectFacing(back, b.id, b.key == "storage" ? 3 : 1);
    }
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace bramble
