// Placement: the refusal reasons and their words, door sides, decor placed at once, blueprints
// taking their cells, owners counted per cell, and demolition with its refunds.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/core/inspect.hpp"
#include "game/world/picking.hpp"
#include "game/world/terrain.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace bramble {
namespace {

using buildings::commitBuildAt;

using test::hasToast;

// A dirt path on every column of the cell.
void pathCell(Game& g, int cx, int cz) {
    buildings::addPathCell(g, cx, cz, true);
}

// The first cell along +z from (cx, 0) whose ground is below the water line: the river.
Cell riverCell(const Game& g, int cx) {
    // Three water cells in a row are required and the middle one is returned, so its neighbours
    // along z are water too and not bank.
    for (int cz = 0; cz < 200; ++cz)
        if (g.isWaterTile(cx, cz) && g.isWaterTile(cx, cz + 1) && g.isWaterTile(cx, cz + 2))
            return {cx, cz + 1};
    // The river may lie on the other side of the origin, so the same search runs towards -z, with
    // the three cells taken in that direction.
    for (int cz = 0; cz > -200; --cz)
        if (g.isWaterTile(cx, cz) && g.isWaterTile(cx, cz - 1) && g.isWaterTile(cx, cz - 2))
            return {cx, cz - 1};
    // This records a failure without stopping the test, so a default cell still has to be
    // returned.
    ADD_FAILURE() << "no river near x " << cx;
    return {};
}

// The path, the blueprint and the plot are laid first, and the cases then run in order in one
// game. A blueprint placed by one case therefore stays for those after it.
TEST(Placement, RefusalWords) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    pathCell(g, 11, 1); // the far corner of a storage anchored at (10, 0)
    ASSERT_TRUE(commitBuildAt(g, test::buildDef("well"), 20, 0, 0).placed);
    ASSERT_TRUE(g.placePlot(24, 0, "plot"));
    const Cell water = riverCell(g, 0);
    struct Case {
        const char* key;
        int cx, cz;
        const char* toast; // empty: placed
    };
    // A storage covers 2 x 2 cells. From (10, 0) it reaches the path at (11, 1), and from (19, -1)
    // it reaches the well's blueprint at (20, 0). The pair at x 74 and 75 pins the edge: 74 is the
    // last column that takes a well.
    const Case cases[] = {
        {"storage", 10, 0, "🚫 Can’t build a Storage here — it overlaps a path."},
        {"well", 75, 0, "🚫 Can’t build a Well here — it reaches past the buildable edge."},
        {"well", 74, 0, ""},
        {"well", water.cx, water.cz, "🚫 Can’t build a Well here — it's too close to the water."},
        {"storage", 19, -1, "🚫 Can’t build a Storage here — it's blocked by a building site."},
        {"well", 24, 0, "🚫 Can’t build a Well here — it's blocked by a plot."},
        {"pumphouse", 30, 30, "🚫 A Pump House must be placed next to a river or lake."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.cx) + "," +
                     std::to_string(c.cz));
        // Counted anew for each case, because the well accepted at x 74 adds to the occupied
        // cells.
        const std::size_t occupied = g.world.occupiedCells.size();
        const auto r = commitBuildAt(g, test::buildDef(c.key), c.cx, c.cz, 0);
        // An empty text doubles as the expectation that the blueprint is placed, which comes back
        // without a message.
        EXPECT_EQ(r.placed, std::string(c.toast).empty());
        EXPECT_EQ(r.message.value_or(""), c.toast);
        if (!r.placed) {
            EXPECT_EQ(g.world.occupiedCells.size(), occupied); // nothing claimed
        }
    }
    EXPECT_EQ(g.economy.inventory.get("wood"), 100); // blueprints spend nothing yet
}

TEST(Placement, ShortOfMaterialsAndTheGhostSaySo) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    g.economy.inventory.set("wood", 5);
    g.economy.inventory.set("stone", 5);
    // The text names the whole price and not the shortfall: it asks for 6 wood with 5 in stock,
    // and 8 wood is enough further down. The stone in stock is not mentioned.
    const auto ghost = buildings::ghostAt(g, test::buildDef("storage"), 10, 10, 0);
    EXPECT_EQ(buildings::ghostStateName(ghost.state), "red");
    EXPECT_EQ(ghost.text, "need 🪵6");
    EXPECT_EQ(commitBuildAt(g, test::buildDef("storage"), 10, 10, 0).message,
              "Need 🪵6 to build a Storage");
    EXPECT_EQ(commitBuildAt(g, test::buildDef("decor_fountain"), 10, 10, 0).message,
              "Need 🪨8 to build a Fountain");
    // With enough wood for the storage, the same cell accepts the blueprint that was refused
    // above.
    g.economy.inventory.set("wood", 8);
    EXPECT_EQ(buildings::ghostAt(g, test::buildDef("cookhouse"), 10, 10, 0).text,
              "place a Heart inside a shell"); // amber: a note, not a refusal
    EXPECT_TRUE(commitBuildAt(g, test::buildDef("storage"), 10, 10, 0).placed);
}

TEST(Placement, SquareDoorsTurnToAPathOthersKeepTheirRotation) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    // The storage covers x 10 and 11, so one empty column at x 9 lies between it and the path.
    // That is still near enough to turn the door to side 3, which faces -x.
    pathCell(g, 8, 11); // two cells to the -x side of a storage anchored at (10, 10)
    const auto storage = commitBuildAt(g, test::buildDef("storage"), 10, 10, 0);
    ASSERT_TRUE(storage.placed);
    EXPECT_EQ(buildings::siteById(g, storage.id)->doorRot, 3);
    // This path touches the Cottage's -x side, since the footprint covers x 21 to 22 and z 10 to
    // 13. The door stays at 0 all the same because the footprint isn't square.
    pathCell(g, 20, 12);
    const auto cottage = commitBuildAt(g, test::buildDef("house", 2), 21, 10, 0);
    ASSERT_TRUE(cottage.placed);
    EXPECT_EQ(buildings::siteById(g, cottage.id)->cells.size(), 8u); // 2 x 4
    EXPECT_EQ(buildings::siteById(g, cottage.id)->doorRot, 0);
    // Path access is asked for in metres, so a cell index is doubled.
    EXPECT_TRUE(buildings::hasPathAccess(g, 2 * 10, 2 * 10));
    EXPECT_FALSE(buildings::hasPathAccess(g, 2 * 40, 2 * 40));
}

TEST(Placement, DecorIsPlacedAtOnceAndDemolishedForHalf) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    // Decor skips the blueprint stage: the wood is spent by this call and the id belongs to the
    // finished item.
    const auto bench = commitBuildAt(g, test::buildDef("decor_bench"), 5, -5, 1);
    ASSERT_TRUE(bench.placed);
    EXPECT_EQ(g.economy.inventory.get("wood"), 98);
    EXPECT_EQ(*bench.message, "🪑 Bench built!");
    const DecorItem* item = buildings::decorById(g, bench.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->rot, 1);
    // The item records the 2 wood it cost, and demolition halves that, so 1 comes back.
    EXPECT_EQ(item->refund, 2);
    EXPECT_TRUE(g.world.occupiedCells.contains(5, -5));
    EXPECT_EQ(g.pendingAutosave, "build");

    // The position is in metres: (10, -10) falls in cell (5, -5), where the bench stands.
    const auto removed = buildings::demolishAt(g, 10, -10);
    EXPECT_TRUE(removed.removed);
    EXPECT_EQ(removed.refund.get("wood"), 1);
    EXPECT_EQ(removed.message, "🧹 Demolished");
    EXPECT_FALSE(g.world.occupiedCells.contains(5, -5));
    EXPECT_TRUE(g.buildings.decor.empty());
}

TEST(Placement, RefundsAreHalfTheCostRoundedDown) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    struct Case {
        const char* key;
        ItemCounts expect;
    };
    ItemCounts stockpile, warehouse;
    stockpile.set("wood", 1);
    warehouse.set("wood", 8);
    warehouse.set("stone", 4);
    warehouse.set("planks", 3);
    for (const Case& c : {Case{"stockpile", stockpile}, Case{"warehouse", warehouse},
                          Case{"floor", ItemCounts{}}, Case{"nothing", ItemCounts{}}}) {
        // A snapshot for each case, because the refunds pile up in the same inventory.
        const ItemCounts before = g.economy.inventory;
        const std::string text = buildings::refundBuildMats(g, c.key);
        // Going through the whole inventory also catches a material that was refunded without
        // being expected.
        for (const auto& [k, n] : g.economy.inventory)
            EXPECT_EQ(n - before.get(k), c.expect.get(k)) << c.key << " " << k;
        // The text is empty exactly when nothing is refunded, as for the floor and for a key that
        // names no building.
        EXPECT_EQ(text.empty(), c.expect.size() == 0) << c.key;
    }
    EXPECT_EQ(buildings::refundBuildMats(g, "stockpile"), " +1🪵");
}

// Claims are counted per cell. After two claims, releasing the decor leaves the blueprint's claim
// standing, and the cell becomes free only when that goes as well. Without the count, removing one
// owner would open a cell the other still holds.
TEST(Placement, ACellHeldTwiceIsFreedByTheLastOwnerOnly) {
    Game g(1);
    const Cell c{3, 3};
    buildings::claimCells(g, {&c, 1}, {OwnerKind::Site, 1});
    buildings::claimCells(g, {&c, 1}, {OwnerKind::Decor, 7});
    EXPECT_EQ(buildings::ownerAt(g, c).kind, OwnerKind::Decor);
    buildings::releaseCells(g, {&c, 1}, {OwnerKind::Decor, 7});
    EXPECT_TRUE(g.world.occupiedCells.contains(3, 3));
    buildings::releaseCells(g, {&c, 1}, {OwnerKind::Site, 1});
    EXPECT_FALSE(g.world.occupiedCells.contains(3, 3));
}

TEST(Placement, ASecondTownHallNeedsAGrownSettlement) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    // The first hall is still a blueprint here, and that is already enough for the next one to
    // count as a second.
    ASSERT_TRUE(commitBuildAt(g, test::buildDef("townhall"), 0, 0, 0).placed);
    const auto second = commitBuildAt(g, test::buildDef("townhall"), 40, 0, 0);
    EXPECT_FALSE(second.placed);
    EXPECT_EQ(second.message,
              "🏛️ Your settlement is too small to found a new district — grow to "
              "12 settlers first (you have 0).");
}

TEST(Placement, CancellingABlueprintReturnsWhatWasDelivered) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const auto r = commitBuildAt(g, test::buildDef("storage"), 10, 10, 0);
    ASSERT_TRUE(r.placed);
    // The delivery is written straight into the blueprint without taking it from the stock.
    // Cancelling therefore brings the inventory from 100 to 104.
    g.buildings.sites.back().delivered.set("wood", 4);
    EXPECT_EQ(buildings::cancelSite(g, r.id), "🧹 Cancelled the Storage (4🪵)");
    EXPECT_EQ(g.economy.inventory.get("wood"), 104);
    EXPECT_FALSE(g.world.occupiedCells.contains(10, 10));
}

// A finished building of a kind at an anchor cell; its id.
int raise(Game& g, const char* key, int cx, int cz, int rot = 0,
          std::optional<int> level = std::nullopt) {
    // The blueprint is finished at once, with no materials carried to it, so the stock stays as it
    // was. Later lookups need the id returned from finishing, not the blueprint's.
    const auto r = commitBuildAt(g, test::buildDef(key, level), cx, cz, rot);
    EXPECT_TRUE(r.placed) << key << ": " << r.message.value_or("");
    return buildings::finishConstruction(g, r.id);
}

using test::building;

// The door faces +z, towards the path. At distance 2 one cell lies between and is filled, at
// distance 3 two cells are, and at distance 4 nothing is laid.
TEST(Doors, AFinishedWellJoinsAPathUpToThreeCellsAway) {
    struct Case {
        int pathAt; // cells out from the door
        int laid;   // dirt cells laid between
    };
    for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{4, 0}}) {
        auto gp = test::stockedVillage();
        Game& g = *gp;
        pathCell(g, 10, 10 + c.pathAt);
        // Counted after the path itself is laid, so the difference is only what the well added.
        const std::size_t before = g.world.pathCells.size();
        const int well = raise(g, "well", 10, 10);
        EXPECT_EQ(building(g, well).doorRot, 0) << c.pathAt; // the path is too far to turn the door
        EXPECT_EQ(g.world.pathCells.size() - before, static_cast<std::size_t>(c.laid)) << c.pathAt;
        EXPECT_EQ(g.economy.inventory.get("stone"), 100); // the connection is free
    }
}

TEST(Doors, ANewPathTurnsSquareDoorsOnly) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int storage = raise(g, "storage", 10, 10);
    const int cottage = raise(g, "house", 20, 10, 0, 2);
    ASSERT_EQ(building(g, storage).doorRot, 0);
    // The storage covers x 10 and 11, so x 12 touches it. The building's rotation has to follow
    // the door, which is why both are checked.
    pathCell(g, 12, 10); // beside the storage's +x side
    EXPECT_EQ(building(g, storage).doorRot, 1);
    EXPECT_EQ(building(g, storage).rot, 1);
    // The same closeness for a 2 x 4 footprint, at x 20 and 21, changes nothing: a quarter turn
    // would need different cells.
    pathCell(g, 22, 11); // beside the cottage's +x side
    EXPECT_EQ(building(g, cottage).doorRot, 0);
}

// The footprint turns about its lowest corner: x 10 to 11 by z 10 to 13 becomes x 10 to 13 by z 10
// to 11. So (13, 10) is taken, (10, 13) is given back and the centre shifts along z.
TEST(Doors, RotatingALongBuildingSwapsItsFootprintWhenThereIsRoom) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int cottage = raise(g, "house", 10, 10, 0, 2); // 2 x 4
    const double z0 = building(g, cottage).z;
    EXPECT_TRUE(buildings::rotatePlaced(g, cottage));
    EXPECT_EQ(building(g, cottage).rot, 1);
    EXPECT_EQ(building(g, cottage).cells.size(), 8u);
    EXPECT_TRUE(g.world.occupiedCells.contains(13, 10)); // now 4 x 2
    EXPECT_FALSE(g.world.occupiedCells.contains(10, 13));
    EXPECT_NE(building(g, cottage).z, z0);
    // The first turn freed this cell, and turning again would need it back. The refusal has to
    // leave the rotation at 1.
    pathCell(g, 10, 12); // in the way of the next turn
    EXPECT_FALSE(buildings::rotatePlaced(g, cottage));
    EXPECT_TRUE(hasToast(g, "🚫 No room to rotate it here."));
    EXPECT_EQ(building(g, cottage).rot, 1);
}

// Nothing was delivered to this warehouse, so the refund comes from the price of its kind: the
// same 8 wood, 4 stone and 3 planks as in the refund table above.
TEST(Placement, DemolishingABuildingRefundsHalfItsRow) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    raise(g, "warehouse", 10, 10);
    const auto r = buildings::demolishAt(g, 20, 20);
    EXPECT_EQ(r.kind, "building");
    EXPECT_EQ(r.message, "🧹 Removed Storage (+3🟫 +8🪵 +4🪨)");
    EXPECT_EQ(r.refund.get("wood"), 8);
    EXPECT_EQ(r.refund.get("stone"), 4);
    EXPECT_EQ(r.refund.get("planks"), 3);
    EXPECT_TRUE(g.buildings.finished.empty());
}

TEST(Placement, AFinishedBuildingIsPickedAndItsInspectorTurnsIt) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int id = raise(g, "house", 10, 10, 0, 2);
    const Building& b = building(g, id);
    // The ray starts 20 m above the base and points straight down, so it meets the building from
    // the top.
    const auto hit = pickAt(g, {b.x, b.baseY + 20, b.z + 0.1}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->kind, SelectionKind::Building);
    EXPECT_EQ(hit->id, id);
    // The inspector draws whatever is selected, so the picked object has to be selected before
    // rendering.
    g.setSelected(*hit);
    EXPECT_FALSE(inspectUsesCard(hit->kind)); // the side panel
    const PanelDocument doc = renderInspect(g);
    EXPECT_EQ(doc.title, "🏠 Cottage");
    const auto rotate = std::find_if(doc.rows.begin(), doc.rows.end(),
                                     [](const PanelRow& r) { return r.text == "🔄 Rotate"; });
    ASSERT_NE(rotate, doc.rows.end());
    // The row acts on the game it is given, and the rotation is then read from the building,
    // because the rendered document doesn't change.
    rotate->action(g);
    EXPECT_EQ(building(g, id).rot, 1);
    buildings::demolishAt(g, b.x, b.z);
    // The hit still holds the id of a building that is gone. Looking up its bounds must give
    // nothing, so that an outdated selection can be noticed.
    EXPECT_FALSE(g.objectBounds(*hit).has_value());
}

} // namespace
} // namespace bramble

namespace bramble {
namespace {

TEST(Demolish, TheHoverBoxCoversWhatAClickWouldRemove) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    // Copies: raising the next building may move the list.
    const Building store = building(g, raise(g, "storage", 10, 10));
    const Building hall = building(g, raise(g, "townhall", -12, -12));
    ASSERT_TRUE(g.placePlot(20, 20, "", false));
    // The storage: its 4 m square and a storey, 5 % larger about the centre.
    const auto box = buildings::demolishHoverBox(g, store.x, store.z);
    // The box is optional and must be present before it is read.
    ASSERT_TRUE(box);
    // Two cells of 2 m make 4 m, and 5 % more gives 4.2 m, which is 0.1 m beyond each side. The
    // centre therefore stays on the storage.
    EXPECT_NEAR(box->maxX - box->minX, 4 * 1.05, 1e-9);
    EXPECT_NEAR((box->minX + box->maxX) / 2, store.x, 1e-9);
    EXPECT_GT(box->maxY - box->minY, 3);
    // A plot's thin slab is at least 0.6 m tall.
    const auto plot = buildings::demolishHoverBox(g, 40, 40);
    ASSERT_TRUE(plot);
    // The small allowance keeps rounding in the subtraction from failing a slab of exactly the
    // minimum height.
    EXPECT_GE(plot->maxY - plot->minY, 0.6 - 1e-9);
    // Town halls are no target, nor is bare ground.
    EXPECT_FALSE(buildings::demolishHoverBox(g, hall.x, hall.z));
    EXPECT_FALSE(buildings::demolishHoverBox(g, 60, 60));
}

} // namespace
} // namespace bramble
