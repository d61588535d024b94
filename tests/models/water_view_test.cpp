// The water stores' fill displays in the world view: a tower's column, brim and level lamps
// follow its fill at their thresholds; wells, barrels and troughs show their water only above
// their own small amounts; a sprinkler sprays only while its spray lasts; an upgraded tower is
// drawn grown and lidded; a record whose building is gone draws nothing.
#include "game/buildings/placement.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>

namespace bramble {
namespace {

TEST(TowerGauge, ColumnBrimAndLampsFollowTheFill) {
    struct Case {
        double fill;
        bool column, brim;
        int lamps;
    };
    const Case cases[] = {
        {0, false, false, 0},    {0.009, false, false, 0}, {0.01, true, false, 0},
        {0.248, true, false, 0}, {0.2495, true, false, 1}, // reads "25%": its lamp is lit
        {0.5, true, false, 2},   {0.7495, true, false, 3}, {0.82, true, false, 3},
        {0.821, true, true, 3},  {0.995, true, true, 3},   {0.9995, true, true, 4},
        {1, true, true, 4},
    };
    for (const Case& c : cases) {
        const WorldView::TowerGauge g = WorldView::towerGauge(c.fill);
        EXPECT_EQ(g.column, c.column) << c.fill;
        EXPECT_EQ(g.brim, c.brim) << c.fill;
        EXPECT_EQ(g.lampsLit, c.lamps) << c.fill;
    }
}

class WaterViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.freshStart(0);
        ASSERT_TRUE(view.preload().empty());
    }
    // A finished building of `key` with its water record; the building's id.
    int stand(std::string_view key, int cx, int cz, int rot = 0) {
        const Building& b = test::standBuilding(game, key, cx, cz, rot);
        buildings::placeWaterRecord(game, b, true);
        return b.id;
    }
    Reservoir& reservoir(int buildingId) {
        return *buildings::findReservoir(game,
                                         buildings::reservoirOfBuilding(game, buildingId)->id);
    }
    void frame() {
        game.timeAcc += 1.0 / 60.0;
        view.sync(game);
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
};

TEST_F(WaterViewTest, StoresShowTheirWaterAboveTheirOwnThreshold) {
    struct Case {
        const char* name;
        const char* key;
        double water; // of capacity 50 (well), 40 (barrel), 20 (trough)
        std::size_t surfaces;
    };
    const Case cases[] = {
        {"well at 2%", "well", 1, 0},          {"well at 3%", "well", 1.5, 1},
        {"well full", "well", 50, 1},          {"empty barrel", "rain_barrel", 0, 0},
        {"barrel at 5%", "rain_barrel", 2, 1}, {"trough at 1.5%", "trough", 0.3, 0},
        {"trough at 2.5%", "trough", 0.5, 1},  {"trough full", "trough", 20, 1},
    };
    for (const Case& c : cases) {
        game.buildings.finished.clear();
        game.water = WaterState{};
        stand(c.key, 2, 2);
        for (Well& w : game.water.wells) w.water = c.water;
        for (Reservoir& r : game.water.reservoirs) r.water = c.water;
        for (Trough& t : game.water.troughs) t.water = c.water;
        frame();
        EXPECT_EQ(view.stats().waterSurfaces, c.surfaces) << c.name;
        // Barrels are stores, not towers: no column, no lamps.
        EXPECT_EQ(view.stats().waterColumns, 0u) << c.name;
        EXPECT_EQ(view.stats().levelLampsLit, 0u) << c.name;
    }
}

TEST_F(WaterViewTest, TowersShowColumnsBrimsAndLampsAndUpgradedOnesTheirLid) {
    const int low = stand("reservoir", 0, 0), full = stand("reservoir", 4, 0);
    const int tank = stand("reservoir", 8, 0), dry = stand("reservoir", 12, 0);
    reservoir(low).water = reservoir(low).capacity * 0.3;
    reservoir(full).water = reservoir(full).capacity;
    game.economy.rankIdx = 1;
    game.economy.inventory.set("stone", 8);
    game.economy.inventory.set("planks", 6);
    ASSERT_TRUE(buildings::upgradeReservoir(game, reservoir(tank).id).upgraded);
    reservoir(tank).water = 300; // of 320
    reservoir(dry).water = 0;
    frame();
    EXPECT_EQ(view.stats().waterColumns, 3u);
    EXPECT_EQ(view.stats().waterBrims, 2u);
    EXPECT_EQ(view.stats().levelLampsLit, 1u + 4u + 3u);
    EXPECT_EQ(view.stats().towerLids, 1u);

    // A record whose building is gone draws nothing.
    std::erase_if(game.buildings.finished, [&](const Building& b) { return b.id == full; });
    frame();
    EXPECT_EQ(view.stats().waterColumns, 2u);
    EXPECT_EQ(view.stats().levelLampsLit, 1u + 3u);
}

TEST_F(WaterViewTest, SprinklerSpraysOnlyWhileItsSprayLasts) {
    stand("sprinkler", 0, 0);
    stand("channel", 3, 0);
    for (AutoWaterer& a : game.water.autoWaterers) a.sprayT = 0.3;
    frame();
    EXPECT_EQ(view.stats().sprays, 1u) << "a channel has no spray";
    for (AutoWaterer& a : game.water.autoWaterers) a.sprayT = 0;
    frame();
    EXPECT_EQ(view.stats().sprays, 0u);
}

TEST_F(WaterViewTest, UpgradedTowerIsDrawnGrownAndTurned) {
    const int id = stand("reservoir", 0, 0, 1);
    const int barrel = stand("rain_barrel", 4, 0);
    const auto sizes = [&](int buildingId) {
        const glm::mat4 m =
            WorldView::buildingTransform(game, *buildings::buildingById(game, buildingId));
        return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                         glm::length(glm::vec3(m[2])));
    };
    EXPECT_NEAR(sizes(id).x, 1, 1e-6);
    reservoir(id).tier = 3;
    reservoir(id).scaleW = 1.22;
    reservoir(id).scaleH = 1.95;
    const glm::vec3 grown = sizes(id);
    EXPECT_NEAR(grown.x, 1.22, 1e-5);
    EXPECT_NEAR(grown.y, 1.95, 1e-5);
    EXPECT_NEAR(grown.z, 1.22, 1e-5);
    // Still turned a quarter: its model's +x runs along the world's -z.
    const glm::mat4 m = WorldView::buildingTransform(game, *buildings::buildingById(game, id));
    EXPECT_NEAR(m[0].z, -1.22f, 1e-5);
    EXPECT_NEAR(sizes(barrel).y, 1, 1e-6);
}

} // namespace
} // namespace bramble
