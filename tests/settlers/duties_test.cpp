// The duty table: one row per duty with a step, an exit for every duty that holds something;
// the roster loop steps each settler through its duty; however a builder's duty ends, its
// load goes back to the stock and its site is free; children hold their duty until they grow
// up.
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/duties.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/worker_loop.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bramble {
namespace {

TEST(Duties, EveryDutyHasOneRowWithAStepAndAnExitWhereItHoldsSomething) {
    const auto table = settlers::dutyTable();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const settlers::DutyRow& r = table[i];
        EXPECT_EQ(static_cast<std::size_t>(r.duty), i) << "the rows follow the enum";
        EXPECT_EQ(&settlers::dutyRow(r.duty), &r);
        EXPECT_NE(r.step, nullptr) << i;
    }
    // Ordinary work holds nothing of its own; a builder holds a site, a child its childhood.
    EXPECT_EQ(settlers::dutyRow(Duty::None).exit, nullptr);
    EXPECT_NE(settlers::dutyRow(Duty::Builder).exit, nullptr);
    EXPECT_NE(settlers::dutyRow(Duty::Child).exit, nullptr);
}

// A builder carrying stone to a site that waits for it.
struct BuilderBench {
    std::unique_ptr<Game> g = test::stockedVillage();
    int site = 0, builder = 0;
    double stockBefore = 0;

    BuilderBench() {
        g->setHour(10);
        const auto r = buildings::commitBuildAt(*g, test::buildDef("storage"), 10, 10, 0);
        EXPECT_TRUE(r.placed);
        site = r.id;
        Settler& s = test::adult(*g, 20, 20);
        builder = s.id;
        EXPECT_TRUE(buildings::assignToNearbyBuild(*g, s));
        stockBefore = g->economy.inventory.get("wood");
        s.carrying = "wood";
        s.carryQty = 2;
        s.buildPhase = BuildPhase::Deliver;
        g->economy.inventory.add("wood", -2);
    }
    Settler* settler() { return settlers::findSettler(*g, builder); }
};

TEST(Duties, HoweverABuilderStopsItsLoadGoesBackAndItsSiteIsFree) {
    struct Case {
        const char* name;
        std::function<void(BuilderBench&)> end;
        bool stays; // still on the roster afterwards
    };
    const Case cases[] = {
        {"the site is cancelled", [](BuilderBench& b) { buildings::cancelSite(*b.g, b.site); },
         true},
        {"pinned to farming",
         [](BuilderBench& b) { settlers::setPinnedRole(*b.g, b.builder, "Farmer"); }, true},
        {"too hungry to build",
         [](BuilderBench& b) {
             b.settler()->hunger = buildings::NEED_FLOOR - 1;
             settlers::updateWorkers(*b.g, 0.05);
         },
         true},
        {"it leaves the settlement",
         [](BuilderBench& b) { settlers::removeWorker(*b.g, b.builder); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderBench b;
        ASSERT_EQ(b.settler()->duty, Duty::Builder);
        ASSERT_EQ(b.settler()->state, Activity::Building);
        c.end(b);
        EXPECT_DOUBLE_EQ(b.g->economy.inventory.get("wood"), b.stockBefore)
            << "the load is back in the stock";
        EXPECT_EQ(buildings::siteBuilders(*b.g, b.site), 0);
        const Settler* s = b.settler();
        ASSERT_EQ(s != nullptr, c.stays);
        if (s == nullptr) continue;
        EXPECT_EQ(s->duty, Duty::None);
        EXPECT_EQ(s->buildSite, 0);
        EXPECT_EQ(s->buildPhase, BuildPhase::None);
        EXPECT_TRUE(s->carrying.empty());
        EXPECT_EQ(s->state, Activity::Idle);
    }
}

// The loop steps each settler through its duty: after work hours an adult at ordinary work
// heads home at once, a builder keeps at its site (only its needs running low stop it) and a
// child plays on.
TEST(Duties, TheLoopStepsEachSettlerThroughItsDuty) {
    BuilderBench b;
    Game& g = *b.g;
    Settler& worker = test::adult(g, 30, 30);
    worker.idleX = worker.idleZ = 60; // homeless: it sleeps at its spot, well away
    settlers::FarmhandOptions o;
    o.child = true;
    o.silent = true;
    Settler& kid = *settlers::addFarmhand(g, 0, o);
    const int workerId = worker.id, kidId = kid.id;
    g.setHour(20.2); // after work, before children are sent to bed
    settlers::updateWorkers(g, 0.05);
    EXPECT_EQ(settlers::findSettler(g, workerId)->state, Activity::GoingHome);
    EXPECT_EQ(b.settler()->state, Activity::Building);
    EXPECT_EQ(b.settler()->duty, Duty::Builder);
    const Settler& child = *settlers::findSettler(g, kidId);
    EXPECT_EQ(child.duty, Duty::Child);
    EXPECT_EQ(child.state, Activity::Idle) << "playing";
    EXPECT_GT(child.growth01, 0.25) << "and growing";
}

TEST(Duties, AChildHoldsItsDutyUntilItGrowsUpAndLetsItsPlaymateGo) {
    auto g = test::stockedVillage();
    g->setHour(12);
    settlers::FarmhandOptions o;
    o.child = true;
    o.silent = true;
    Settler& kid = *settlers::addFarmhand(*g, 0, o);
    Settler& friendKid = *settlers::addFarmhand(*g, 0, o);
    o.growth01 = 1; // a child's record that has grown already is an adult's
    const Settler& grownAtOnce = *settlers::addFarmhand(*g, 0, o);
    EXPECT_EQ(grownAtOnce.duty, Duty::None);
    EXPECT_FALSE(grownAtOnce.child);
    EXPECT_EQ(kid.duty, Duty::Child);
    EXPECT_EQ(kid.role, "Child");
    kid.lifePartner = friendKid.id;
    kid.lifeKind = "chat";
    kid.hasWanderTarget = true;
    kid.growth01 = 0.9999;
    settlers::updateWorkers(*g, 1);
    EXPECT_EQ(kid.duty, Duty::None);
    EXPECT_FALSE(kid.child);
    EXPECT_EQ(kid.lifePartner, 0);
    EXPECT_TRUE(kid.lifeKind.empty());
    EXPECT_FALSE(kid.hasWanderTarget);
    EXPECT_EQ(kid.role, "Settler");
    EXPECT_EQ(friendKid.duty, Duty::Child) << "the playmate is still a child";
}

} // namespace
} // namespace bramble
