// Houses in the world view: windows and the pool of light before the door by the hour, the
// upgrade bounce, who counts as asleep inside (the "💤"), and the glowing parts picked out of a
// model.
#include "game/base/lighting.hpp"
#include "game/buildings/houses.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(HouseLights, DarkByDayWarmAllNight) {
    struct Case {
        double hour;
        bool windows, pool;
    };
    // At 18.5 the windows are lit while the pool is still dark, which pins the two lights to
    // separate thresholds.
    const Case cases[] = {
        {10, false, false}, {12, false, false}, {14, false, false}, {18.5, true, false},
        {21, true, true},   {23, true, true},   {2, true, true},    {5, true, true},
    };
    for (const Case& c : cases) {
        const WorldView::HouseLights h = WorldView::houseLights(computeLighting(c.hour, false));
        EXPECT_EQ(h.windows > 0, c.windows) << c.hour;
        EXPECT_EQ(h.disc > 0, c.pool) << c.hour;
        EXPECT_LE(h.windows, 1.0f);
        EXPECT_LE(h.disc, 1.0f);
    }
    // The light on the ground waits for dusk; the windows only brighten through the evening, and
    // are at full strength by nightfall.
    float last = 0;
    // Quarter hours are exact in floating point, so the loop does reach 20. Equal neighbours pass,
    // since the light may stay flat but must not dip.
    for (double hour = 12; hour <= 20; hour += 0.25) {
        const float w = WorldView::houseLights(computeLighting(hour, false)).windows;
        EXPECT_GE(w, last) << hour;
        last = w;
    }
    EXPECT_FLOAT_EQ(WorldView::houseLights(computeLighting(23, false)).windows, 1.0f);
}

TEST(GlowParts, OnlyTheGlowingFacesPushedOut) {
    ModelData m;
    m.materials.resize(2);
    m.materials[1].kind = MaterialKind::Glow;
    ModelMesh mesh;
    // Each vertex has its own x, from 0 to 5, so the result shows which ones were kept. The shared
    // +z normal makes the push visible in z alone.
    for (int i = 0; i < 6; ++i) {
        ModelVertex v;
        v.pos = glm::vec3(static_cast<float>(i), 0, 0);
        v.normal = glm::vec3(0, 0, 1);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 3, 4, 5};
    // Each entry is first index, index count, material: the second takes indices 3 to 5 with
    // material 1, the glowing one.
    mesh.primitives = {{0, 3, 0}, {3, 3, 1}}; // a matte face, then a window
    m.meshes.push_back(mesh);
    const ModelData g = glowPartsModel(m, "glow", 0.02f);
    ASSERT_EQ(g.meshes.size(), 1u);
    ASSERT_EQ(g.meshes[0].vertices.size(), 3u);
    EXPECT_EQ(g.meshes[0].indices.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Output vertices 0 to 2 must be input vertices 3 to 5, moved 0.02 along their normal from
        // z = 0.
        EXPECT_FLOAT_EQ(g.meshes[0].vertices[static_cast<std::size_t>(i)].pos.x, 3.0f + i);
        EXPECT_FLOAT_EQ(g.meshes[0].vertices[static_cast<std::size_t>(i)].pos.z, 0.02f);
    }
    EXPECT_FALSE(g.castShadow);
    // With no glowing material left the result still has one mesh, only empty, so meshes[0] can be
    // read.
    m.materials[1].kind = MaterialKind::Matte;
    EXPECT_TRUE(glowPartsModel(m, "none").meshes[0].vertices.empty());
}

// Houses of every tier on a fresh farm, in a world view.
class HouseViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.freshStart(0);
        // A fatal failure here makes the framework skip the test body, so no test runs on a view
        // without its models.
        ASSERT_TRUE(view.preload().empty());
        game.settlers.workers.clear(); // no one to take the beds before a test's own settler
        // resident() hands out references into this vector. Room for eight means adding settlers
        // up to that number doesn't move the earlier ones.
        game.settlers.workers.reserve(8);
        // Levels go in ascending order because the tests pick houses by index: houses[0] as the
        // tent, houses[4] as the manor. That needs at least five levels.
        for (int level = 1; level <= HOUSE_MAX_LEVEL; ++level) {
            Building b;
            b.id = game.buildings.nextBuildingId++;
            b.key = "house";
            b.level = level;
            // Houses stand six cells apart in one row: level 1 at cell 6, level 2 at cell 12.
            b.cells = {Cell{level * 6, 3}};
            b.x = cellToWorld(level * 6);
            b.z = cellToWorld(3);
            b.baseY = game.heightAt(b.x, b.z);
            game.buildings.finished.push_back(b);
            buildings::HouseOptions o;
            o.level = level;
            o.silent = true;
            buildings::placeHouse(game, b.id, b.x, b.z, b.baseY, b.cells, 0, o);
        }
    }
    // Only the clock and the view move here; no game update runs, so values a test sets by hand
    // stay put. Call it after each change, before reading stats().
    void frame() {
        game.timeAcc += 1.0 / 60.0;
        view.sync(game);
    }
    Settler& resident(House& h) {
        Settler s;
        s.id = game.settlers.nextWorkerId++;
        s.name = "Wren";
        game.settlers.workers.push_back(s);
        // The settler is assigned after being stored, so the house is given the element in the
        // vector and not the local copy.
        buildings::assignToHouse(game, game.settlers.workers.back(), h);
        return game.settlers.workers.back();
    }

    Game game{7};
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
};

TEST_F(HouseViewTest, WindowsAndPoolsLightUpAtNight) {
    game.setHour(12);
    frame();
    EXPECT_EQ(view.stats().litHouses, 0u);
    EXPECT_EQ(view.stats().glowDiscs, 0u);
    game.setHour(22);
    frame();
    EXPECT_EQ(view.stats().litHouses, static_cast<std::size_t>(HOUSE_MAX_LEVEL))
        << "every tier, the windowless tent too";
    EXPECT_EQ(view.stats().glowDiscs, static_cast<std::size_t>(HOUSE_MAX_LEVEL));
    // A demolished house takes its light with it.
    game.housing.houses.pop_back();
    frame();
    EXPECT_EQ(view.stats().litHouses, static_cast<std::size_t>(HOUSE_MAX_LEVEL - 1));
}

TEST_F(HouseViewTest, AnUpgradedHouseBounces) {
    frame();
    const std::size_t buildings = view.stats().buildingInstances;
    EXPECT_EQ(view.stats().bouncingHouses, 0u);
    // Setting the timer directly puts the house partway through its bounce without a real upgrade.
    // Zero, as set further down, means at rest.
    game.housing.houses[1].upgradeAnim = HOUSE_BOUNCE_SECS * 0.7;
    frame();
    EXPECT_EQ(view.stats().bouncingHouses, 1u);
    EXPECT_EQ(view.stats().bouncingPosts, 0u);
    EXPECT_EQ(view.stats().buildingInstances, buildings) << "the same house, squashed";
    game.housing.houses[1].upgradeAnim = 0;
    frame();
    EXPECT_EQ(view.stats().bouncingHouses, 0u);
}

TEST_F(HouseViewTest, ASleeperInsideIsOneOfItsOwnIndoors) {
    House& tent = game.housing.houses[0];
    House& manor = game.housing.houses[4];
    EXPECT_FALSE(WorldView::sleeperInside(game, tent));
    Settler& wren = resident(tent);
    EXPECT_FALSE(WorldView::sleeperInside(game, tent)) << "home, but awake outside";
    // Living there isn't enough: the hidden flag is what turns the same resident into a sleeper.
    wren.hidden = true;
    EXPECT_TRUE(WorldView::sleeperInside(game, tent));
    EXPECT_FALSE(WorldView::sleeperInside(game, manor)) << "someone else's house";
}

} // namespace
} // namespace bramble
