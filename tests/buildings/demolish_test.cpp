// Demolishing finished buildings: what each kind leaves behind (a well's Pumper, a tower's
// upgrades, a post's Farmhands) and the town hall, which only goes when named directly.
#include "game/buildings/demolish.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bramble {
namespace {

using test::raise;

using test::building;

// Two people are tied to the well in different ways. The Pumper holds it as its job and loses role
// and load; the duty hand only has it on loan and keeps its role. Both must end idle, with no link
// to a well that is gone.
TEST(Demolish, AWellReleasesItsPumperAndStopsItsDutyHands) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    raise(g, "house", -10, 10, 2); // the village idle spot stands beside the first house
    raise(g, "reservoir", 20, 0);
    const int wellId = raise(g, "well", 10, 0);
    const Well* well = buildings::wellOfBuilding(g, wellId);
    ASSERT_NE(well, nullptr);

    // Its own Pumper, on its way to the tower with a bucket.
    settlers::FarmhandOptions o;
    o.silent = true;
    // Naming a well here, with no post in the call below, is what makes the new farmhand a Pumper.
    o.well = well->id;
    o.carrying = "water";
    o.carryQty = 12;
    o.posX = 22;
    o.posZ = 6;
    Settler& pumper = *settlers::addFarmhand(g, 0, o);
    ASSERT_EQ(pumper.role, "Pumper");
    // Both workers get an idle spot beside the well, so the later match with the village's spot
    // proves that the demolition moved them.
    pumper.idleX = well->x - 1.4;
    pumper.idleZ = well->z + 1.6;
    // A settler cranking it on temporary duty.
    Settler& hand = test::adult(g, 21, 2, 0);
    hand.well = well->id;
    // This flag marks the duty as temporary. It has to be cleared along with the well id.
    hand.tempWell = true;
    hand.idleX = well->x - 1.4;
    hand.idleZ = well->z + 1.6;
    settlers::setState(hand, Activity::Pumping, 2);
    hand.action = "pump";

    // demolishAt finds its target by a point on the ground, so the building's own position is
    // passed. The refund names only wood: the Pumper's water is not paid back.
    const auto r = buildings::demolishAt(g, building(g, wellId).x, building(g, wellId).z);
    EXPECT_EQ(r.message, "🧹 Removed Well (+3🪵)");
    EXPECT_TRUE(g.water.wells.empty());

    const auto idle = settlers::villageIdleSpot(g);
    EXPECT_EQ(pumper.role, "Settler");
    EXPECT_EQ(pumper.well, 0);
    EXPECT_EQ(pumper.state, Activity::Idle);
    EXPECT_TRUE(pumper.carrying.empty()) << "a released Pumper drops what it carries";
    EXPECT_EQ(pumper.carryQty, 0);
    EXPECT_DOUBLE_EQ(pumper.idleX, idle[0]);
    EXPECT_DOUBLE_EQ(pumper.idleZ, idle[1]);

    // The duty hand keeps its role and goes back to where it stands idle (no post: the
    // village's spot), not to the spot beside a well that is gone.
    EXPECT_EQ(hand.role, "Settler");
    EXPECT_EQ(hand.well, 0);
    EXPECT_FALSE(hand.tempWell);
    EXPECT_EQ(hand.state, Activity::Idle);
    EXPECT_TRUE(hand.action.empty());
    EXPECT_DOUBLE_EQ(hand.idleX, idle[0]);
    EXPECT_DOUBLE_EQ(hand.idleZ, idle[1]);
}

// The refund adds up the base cost and each upgrade reached, and the message uses the name of the
// highest tier.
TEST(Demolish, ATowerRefundsEveryTierItReachedAndIsNamedByIt) {
    struct Case {
        const char* key;
        int upgrades;
        const char* message;
        double wood, stone, planks, iron;
    };
    // The columns build on each other. The tower gives back 5 wood, the first upgrade adds 4 stone
    // and 3 planks, and the second adds 8 stone and 2 iron, which makes 12 stone in all.
    const Case cases[] = {
        {"reservoir", 0, "🧹 Removed Water Tower (+5🪵)", 5, 0, 0, 0},
        {"reservoir", 1, "🧹 Removed Big Tank (+5🪵 +4🪨 +3🟫)", 5, 4, 3, 0},
        {"reservoir", 2, "🧹 Removed Grand Cistern (+5🪵 +12🪨 +3🟫 +2🔩)", 5, 12, 3, 2},
        {"rain_barrel", 0, "🧹 Removed Rain Barrel (+3🪵)", 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto gp = test::stockedVillage();
        Game& g = *gp;
        // Rank and iron are set before the upgrades, since the second tier uses iron ingots and
        // each upgrade is asserted to go through.
        g.economy.rankIdx = 3;
        g.economy.inventory.set("iron_ingot", 10);
        const int id = raise(g, c.key, 10, 10);
        // A rain barrel is kept as a reservoir record as well, so one lookup serves all the cases.
        const Reservoir* r = buildings::reservoirOfBuilding(g, id);
        ASSERT_NE(r, nullptr);
        // An upgrade changes the same record in place, so its id stays good for the next round.
        for (int i = 0; i < c.upgrades; ++i)
            ASSERT_TRUE(buildings::upgradeReservoir(g, r->id).upgraded);
        const auto out = buildings::demolishAt(g, building(g, id).x, building(g, id).z);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.refund.get("wood"), c.wood);
        EXPECT_EQ(out.refund.get("stone"), c.stone);
        EXPECT_EQ(out.refund.get("planks"), c.planks);
        EXPECT_EQ(out.refund.get("iron_ingot"), c.iron);
        EXPECT_TRUE(g.water.reservoirs.empty());
    }
}

// Losing the hut costs a farmhand its role and post but not its bed or its place in the village.
// Goods in hand go to the stock, unlike the water of a released Pumper.
TEST(Demolish, APostsFarmhandsStayInTheVillageUnassigned) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    g.setHour(9);
    const int hut = raise(g, "post", 10, 10);
    const WorkPost* post = settlers::postOfBuilding(g, hut);
    ASSERT_NE(post, nullptr);
    const int postId = post->id;
    raise(g, "house", -10, 10, 1); // a tent: one bed
    settlers::FarmhandOptions o;
    o.silent = true;
    Settler* listed = settlers::addFarmhand(g, postId, o);
    ASSERT_NE(listed, nullptr);
    // The id is kept so that the settler can be looked up afresh after the demolition, which also
    // shows that it is still in the list.
    const int listedId = listed->id;
    const int bed = listed->home;
    ASSERT_NE(bed, 0) << "the farmhand holds the tent's bed";
    // The farmhand is caught in the middle of a task with 2 wheat in hand, so the demolition has
    // to settle both the task and the load.
    listed->carrying = "wheat";
    listed->carryQty = 2;
    listed->state = Activity::ToTask;
    const double wheat = g.economy.inventory.get("wheat");
    g.settlers.designations.push_back({});
    // An otherwise blank order that points at the post. Demolition must reset this link to 0 and
    // leave the order itself in the list.
    g.settlers.designations.back().autoPost = postId;

    const auto r = buildings::demolishAt(g, building(g, hut).x, building(g, hut).z);
    EXPECT_EQ(r.message, "🧹 Removed Farming Hut (+2🪵)");
    EXPECT_TRUE(g.settlers.posts.empty());
    EXPECT_EQ(g.settlers.designations.back().autoPost, 0);
    const Settler* s = settlers::findSettler(g, listedId);
    ASSERT_NE(s, nullptr) << "nobody leaves the settlement with a hut";
    EXPECT_EQ(s->role, "Settler");
    EXPECT_EQ(s->post, 0);
    EXPECT_EQ(s->state, Activity::Idle);
    EXPECT_EQ(s->home, bed) << "it keeps its bed";
    const auto spot = settlers::villageIdleSpot(g);
    EXPECT_DOUBLE_EQ(s->idleX, spot[0]);
    EXPECT_DOUBLE_EQ(s->idleZ, spot[1]);
    EXPECT_TRUE(s->carrying.empty());
    EXPECT_DOUBLE_EQ(g.economy.inventory.get("wheat"), wheat + 2) << "what it held is kept";
}

// A click on the ground passes over a town hall, while a call with its id removes it. The result
// then depends on whether another hall still stands.
TEST(Demolish, ATownHallGoesOnlyWhenNamedDirectly) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int first = raise(g, "townhall", -12, -12);
    const Building& second = test::standBuilding(g, "townhall", 30, 30);
    const int secondId = second.id;
    // The second building is stood up directly, so its town hall record is made by this call. Two
    // halls are needed for the first removal to count as losing a district.
    ASSERT_NE(buildings::placeTownHall(g, secondId, true), nullptr);
    ASSERT_EQ(g.buildings.townHalls.size(), 2u);

    // A copy, because its cells are checked after the building has been removed.
    const Building hall = building(g, first);
    // The click lands on the hall itself, yet the answer is the one for pointing at nothing, and
    // both halls stay.
    const auto click = buildings::demolishAt(g, hall.x, hall.z);
    EXPECT_FALSE(click.removed);
    EXPECT_EQ(click.message, "Hover something to demolish it");
    EXPECT_EQ(g.buildings.townHalls.size(), 2u);

    // The hall is selected first so that the test can see its removal clear the selection.
    g.setSelected({SelectionKind::Building, first});
    const double wood = g.economy.inventory.get("wood");
    const auto district = buildings::demolishBuilding(g, first);
    EXPECT_TRUE(district.removed);
    EXPECT_EQ(district.message, "🧹 District removed (+3🪵).");
    EXPECT_EQ(g.economy.inventory.get("wood"), wood + 3);
    EXPECT_EQ(buildings::buildingById(g, first), nullptr);
    EXPECT_EQ(buildings::townHallOf(g, first), nullptr);
    EXPECT_FALSE(g.world.occupiedCells.contains(hall.cells.front().cx, hall.cells.front().cz));
    EXPECT_FALSE(g.selected.has_value());
    // Removal also asks for an autosave, with the reason recorded as text.
    EXPECT_EQ(g.pendingAutosave, "demolish");

    // With no other hall left, the message says that the settlement is unfounded, and the same
    // text appears as a toast.
    const auto last = buildings::demolishBuilding(g, secondId);
    EXPECT_EQ(
        last.message,
        "🧹 Town Hall removed — your settlement is unfounded. Raise a new one to re-found "
        "it.");
    EXPECT_TRUE(g.buildings.townHalls.empty());
    EXPECT_TRUE(test::hasToast(g, *last.message));
    // An id that no longer exists is refused with removed set to false, so a repeated call does no
    // harm.
    EXPECT_FALSE(buildings::demolishBuilding(g, secondId).removed) << "nothing left to remove";
}

} // namespace
} // namespace bramble
