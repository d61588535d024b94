// Construction sites: build times, the builder's fetch-deliver-build cycle, recruiting,
// finishing, cancelling, the label, and sites across a save.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "tests/buildings/settlement_fixture.hpp"
#include "tests/core/game_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using namespace buildings;

// Lays a blueprint at rotation 0 and hands back the game's own site record, looked up by the id
// that commitBuildAt returned. The place must be free, because the record is dereferenced without
// a null check. Tests that lay several sites, or run one to its finish, keep the id and look the
// site up again.
Site& lay(Game& g, const char* key, int cx, int cz, std::optional<int> level = std::nullopt) {
    const auto r = commitBuildAt(g, test::buildDef(key, level), cx, cz, 0);
    EXPECT_TRUE(r.placed) << key << ": " << r.message.value_or("");
    return *findSite(g, r.id);
}

// Adds a settler straight to the worker list, past the roster's own calls, with only an id, a name
// and a position. Everything else keeps its default, so it starts without a site and the
// construction code may recruit it.
Settler& addSettler(Game& g, double x, double z) {
    Settler s;
    s.id = g.settlers.nextWorkerId++;
    s.name = "Settler " + std::to_string(s.id);
    s.x = x;
    s.z = z;
    g.settlers.workers.push_back(s);
    return g.settlers.workers.back();
}

TEST(Construction, BuildTimes) {
    struct Case {
        const char* key;
        std::optional<int> level;
        bool tutorial;
        double secs;
    };
    // An empty level stands for kinds laid without one. The tutorial flag shortens the town hall
    // to two fifths of its time: 1008 * 0.4 = 403.2 s.
    const Case cases[] = {
        {"house", 1, false, 150},       {"post", {}, false, 150},    {"trough", {}, false, 150},
        {"stockpile", {}, false, 52.5}, {"well", {}, false, 105},    {"storage", {}, false, 330},
        {"cookhouse", {}, false, 330},  {"sawmill", {}, false, 396}, {"furnace", {}, false, 396},
        {"workshop", {}, false, 396},   {"house", 2, false, 570},    {"townhall", {}, false, 1008},
        {"townhall", {}, true, 403.2},  {"house", 5, false, 1590},
    };
    for (const Case& c : cases) {
        const BuildDef& d = test::buildDef(c.key, c.level);
        // The footprint's cells as placement lays them.
        const auto [fw, fd] = footFor(d.key, d.level, 0);
        // The second argument is the number of cells, width times depth.
        EXPECT_NEAR(buildSecsFor(d, fw * fd, c.tutorial), c.secs, 1e-9)
            << c.key << " " << c.level.value_or(0);
    }
}

// Laying marks the cells and records the need, but the 6 wood stay in the stock of 100 until a
// settler fetches them. Priority 2 is the middle setting; other tests here move it to 3 and to 1.
TEST(Construction, ABlueprintTakesItsCellsButSpendsNothing) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const Site& s = lay(g, "storage", 10, 10);
    EXPECT_EQ(g.economy.inventory.get("wood"), 100);
    EXPECT_EQ(s.need.get("wood"), 6);
    EXPECT_EQ(s.state, SiteState::Await);
    EXPECT_EQ(s.priority, 2);
    EXPECT_TRUE(g.world.occupiedCells.contains(10, 10));
    EXPECT_TRUE(test::hasToast(
        g, "📦 Storage — blueprint laid. Settlers will haul 🪵6 and build it."));
}

// Runs the builder (and the site tick) in steps of dt until the site is gone or time is up;
// the game seconds it took.
double buildUntilDone(Game& g, Settler& s, int siteId, double limit = 2000, double dt = 0.1) {
    double t = 0;
    // A finished site leaves the list, so a failed lookup by id is the sign of completion. The
    // limit ends a run that gets stuck, and the time returned then fails the caller's check.
    while (findSite(g, siteId) != nullptr && t < limit) {
        // A builder that has let go of the site is offered work again before each step, so one
        // interruption does not stall the run.
        if (s.buildSite == 0) assignToNearbyBuild(g, s);
        updateBuilder(g, s, dt);
        tickConstruction(g, dt);
        t += dt;
    }
    return t;
}

TEST(Construction, ATentIsHauledInTwoTripsThenBuiltInItsTime) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    Site& site = lay(g, "house", 6, 6, 1);
    // The id is copied now because the site record is gone once the tent is finished.
    const int id = site.id;
    Settler& s = addSettler(g, site.x + 1, site.z);
    ASSERT_TRUE(assignToNearbyBuild(g, s));
    EXPECT_EQ(s.buildPhase, BuildPhase::Fetch);

    // Fetch and deliver until the 4 wood are there: two trips of 2.
    int trips = 0;
    // The loop ends when the last delivery turns the site from Await to Building. The step count
    // is only a bound: 20000 steps of 0.05 s are 1000 game seconds.
    for (int i = 0; i < 20000 && findSite(g, id)->state == SiteState::Await; ++i) {
        const BuildPhase before = s.buildPhase;
        updateBuilder(g, s, 0.05);
        // The change from Fetch to Deliver within one update is the moment of picking up, so each
        // load counts once however long the walk takes.
        if (before == BuildPhase::Fetch && s.buildPhase == BuildPhase::Deliver) {
            ++trips;
            EXPECT_EQ(s.carryQty, 2);
        }
    }
    EXPECT_EQ(trips, 2);
    EXPECT_EQ(g.economy.inventory.get("wood"), 96);
    EXPECT_EQ(findSite(g, id)->delivered.get("wood"), 4);

    // Then 150 s of hammering (once at the site).
    const double took = buildUntilDone(g, s, id);
    // The 5 s of slack cover any walking left to do and the 0.1 s steps.
    EXPECT_NEAR(took, 150, 5);
    EXPECT_EQ(s.buildSite, 0);
    EXPECT_EQ(s.state, Activity::Idle);
    ASSERT_EQ(g.buildings.finished.size(), 1u);
    EXPECT_EQ(g.buildings.finished[0].key, "house");
}

// The time is 150 s divided by the number of builders, and rain cuts the rate to 0.6: three
// builders need 50 s dry and 50 / 0.6 = 83.3 s in rain.
TEST(Construction, ThreeBuildersWorkThreeTimesFasterAndRainSlowsEach) {
    struct Case {
        int builders;
        bool rain;
        double secs;
    };
    for (const Case& c : {Case{1, false, 150}, Case{3, false, 50}, Case{3, true, 50 / 0.6}}) {
        auto gp = test::stockedVillage();
        Game& g = *gp;
        Site& site = lay(g, "house", 6, 6, 1);
        // Handing over all 4 wood at once skips the hauling and switches the site to Building, so
        // only the work itself is timed.
        deliverToSite(g, site, "wood", 4);
        ASSERT_EQ(site.state, SiteState::Building);
        g.weather.raining = c.rain;
        double t = 0;
        while (site.progress < 1 && t < 1000) {
            // One call per step stands for the whole crew: the count is an argument, so no
            // settlers are needed.
            workOnSite(g, site, 0.01, c.builders);
            t += 0.01;
        }
        EXPECT_NEAR(t, c.secs, 0.05) << c.builders << " builders, rain " << c.rain;
    }
}

// Follows wood through the two places where it could get lost: a builder who quits with a load in
// hand, and a delivery larger than the need.
TEST(Construction, GoodsNeverVanish) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    Site& site = lay(g, "storage", 10, 10);
    const int id = site.id;
    Settler& s = addSettler(g, site.x + 0.5, site.z);
    ASSERT_TRUE(assignToNearbyBuild(g, s));
    // Fetch from the loose stock at the village spot, then turn thirsty on the way back.
    for (int i = 0; i < 20000 && s.buildPhase != BuildPhase::Deliver; ++i)
        updateBuilder(g, s, 0.05);
    ASSERT_EQ(s.carryQty, 2);
    EXPECT_EQ(g.economy.inventory.get("wood"), 98);
    // This thirst makes the builder give up the job on its next update. The 2 wood in hand return
    // to the stock, 98 + 2 = 100, and the site gets nothing.
    s.thirst = 24;
    updateBuilder(g, s, 0.05);
    EXPECT_EQ(s.buildSite, 0);
    EXPECT_EQ(findSite(g, id)->delivered.get("wood"), 0);
    EXPECT_EQ(g.economy.inventory.get("wood"), 100) << "the carried wood went back to the stock";

    // A delivery beyond the need: what the site wanted is recorded, the rest is kept.
    EXPECT_EQ(deliverToSite(g, *findSite(g, id), "wood", 5), 5);
    // The site needs 6 and has 5, so it takes 1 of these 3 and returns that number. The other 2 go
    // to the stock, 100 + 2 = 102. The call never draws on the stock itself, which is why the
    // first 5 left it at 100.
    EXPECT_EQ(deliverToSite(g, *findSite(g, id), "wood", 3), 1);
    EXPECT_EQ(findSite(g, id)->delivered.get("wood"), 6);
    EXPECT_EQ(g.economy.inventory.get("wood"), 102);
    EXPECT_EQ(findSite(g, id)->state, SiteState::Building);
}

TEST(Construction, CancellingRefundsWhatWasDelivered) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    Site& storage = lay(g, "storage", 10, 10);
    // This wood is handed in without being taken from the stock, so the refund lifts the stock
    // above its starting 100, to 104.
    deliverToSite(g, storage, "wood", 4);
    EXPECT_EQ(cancelSite(g, storage.id), "🧹 Cancelled the Storage (4🪵)");
    EXPECT_EQ(g.economy.inventory.get("wood"), 104);
    EXPECT_FALSE(g.world.occupiedCells.contains(10, 10));
    const Site& well = lay(g, "well", 14, 14);
    EXPECT_EQ(cancelSite(g, well.id), "🧹 Cancelled the Well (no materials hauled yet)");
}

TEST(Construction, RecruitingFollowsPriorityAndTheBuilderLimit) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    const int low = lay(g, "storage", 10, 10).id;
    const int high = lay(g, "storage", 20, 10).id;
    // A new site starts at priority 2, so one step up reaches the top value of 3 and the second
    // call below changes nothing.
    EXPECT_TRUE(setSitePriority(g, high, +1));
    EXPECT_EQ(findSite(g, high)->priority, 3);
    setSitePriority(g, high, +1);
    EXPECT_EQ(findSite(g, high)->priority, 3) << "High is the top";
    // One idle settler goes to the High site, though it was laid later.
    Settler& first = addSettler(g, 0, 0);
    // The tick itself recruits idle settlers; no test code assigns this one.
    tickConstruction(g, 0.016);
    EXPECT_EQ(first.buildSite, high);
    // With three builders on it, the next idle settler is offered the next site.
    for (int i = 0; i < 2; ++i) addSettler(g, 0, 0).buildSite = high;
    // The first settler and the two set by hand fill the High site, so its priority no longer
    // counts and this one falls through to the lower site.
    Settler& fourth = addSettler(g, 0, 0);
    tickConstruction(g, 0.016);
    EXPECT_EQ(siteBuilders(g, high), MAX_BUILDERS);
    EXPECT_EQ(fourth.buildSite, low);
}

TEST(Construction, AFarSiteDrawsSettlersOnlyInASmallTown) {
    for (const int townSize : {1, 5}) {
        auto gp = test::stockedVillage();
        Game& g = *gp;
        const Site& site = lay(g, "storage", 10, 10);
        // The others are marked as working and only make up the head count: none for a town of 1,
        // four for a town of 5, with the far settler as the fifth.
        for (int i = 1; i < townSize; ++i) addSettler(g, site.x, site.z).state = Activity::Working;
        Settler& far = addSettler(g, site.x + 100, site.z);
        EXPECT_EQ(assignToNearbyBuild(g, far), townSize < 5) << townSize << " settlers";
    }
}

TEST(Construction, TheWaitingAlertNamesTheMaterialAtMostEvery35s) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    // Exactly the 6 wood that a storage needs, there while the blueprint is laid and then taken
    // away so that the site has to wait.
    g.economy.inventory.set("wood", 6);
    lay(g, "storage", 10, 10);
    g.economy.inventory.set("wood", 0); // blueprints do not reserve their materials
    // Counts every toast with this exact text, so a repeated alert shows up as a second one.
    const auto alerts = [&] {
        int n = 0;
        for (const std::string& t : test::allToasts(g))
            if (t == "⏳ A blueprint is waiting for 🪵 Wood — gather or craft some and your "
                     "settlers will build it.")
                ++n;
        return n;
    };
    tickConstruction(g, 0.1);
    EXPECT_EQ(alerts(), 1);
    // 340 ticks of 0.1 s bring the time since the first alert to 34 s, still inside the pause. The
    // 20 ticks after them bring it to 36 s, and the alert may sound again.
    for (int i = 0; i < 340; ++i) tickConstruction(g, 0.1);
    EXPECT_EQ(alerts(), 1);
    for (int i = 0; i < 20; ++i) tickConstruction(g, 0.1);
    EXPECT_EQ(alerts(), 2);
}

// The label is built from the site record alone, so no game is needed. With everything delivered
// but the state still Await it only says that it waits.
TEST(Construction, TheLabelShowsWhatIsNeededThenProgressAndTimeLeft) {
    Site s;
    s.need.set("wood", 4);
    EXPECT_EQ(siteLabelText(s), "⏳ needs 🪵 Wood");
    s.delivered.set("wood", 4);
    EXPECT_EQ(siteLabelText(s), "⏳ waiting…");
    s.state = SiteState::Building;
    s.progress = 0.5;
    EXPECT_EQ(siteLabelText(s), "🔨 50%");
    // The time left is the remaining progress over the smoothed rate: 0.5 / (0.5 / 75) = 75 s,
    // shown as 1m 15s. While the rate was still unset, the label gave only the percentage.
    s.rateEma = 0.5 / 75;
    EXPECT_EQ(siteLabelText(s), "🔨 50% · 1m 15s");
    s.rateEma = 0.5 / 42;
    EXPECT_EQ(siteLabelText(s), "🔨 50% · 42s");
}

TEST(Construction, SitesComeBackFromASave) {
    auto gp = test::stockedVillage();
    Game& g = *gp;
    Site& a = lay(g, "storage", 10, 10);
    deliverToSite(g, a, "wood", 6);
    // One builder working 99 of the 330 s gives the progress of 0.3 expected after loading.
    workOnSite(g, a, 99, 1);
    setSitePriority(g, a.id, -1);
    const std::string text = saveText(serializeFarm(g, 0));
    // A site of a kind this version does not know gives its materials back.
    const auto doc = parseSave(text);
    ASSERT_TRUE(doc);
    SaveDocument damaged = *doc;
    // The odd site is a copy of the real one, so it carries 6 delivered wood too. Its own cell
    // keeps it off the real site's ground.
    auto odd = damaged["sites"][0];
    odd["defKey"] = "moon_base";
    odd["cells"] = nlohmann::json::array({"40,40"});
    damaged["sites"].push_back(odd);

    auto loaded = test::generatedFarm();
    const double woodBefore = 100; // the saved loose stock
    ASSERT_TRUE(applyFarm(*loaded, damaged));
    ASSERT_EQ(loaded->buildings.sites.size(), 1u);
    const Site& b = loaded->buildings.sites[0];
    EXPECT_EQ(b.key, "storage");
    EXPECT_EQ(b.delivered.get("wood"), 6);
    EXPECT_EQ(b.need.get("wood"), 6);
    EXPECT_EQ(b.state, SiteState::Building);
    EXPECT_NEAR(b.progress, 0.3, 1e-9);
    EXPECT_EQ(b.priority, 1);
    EXPECT_DOUBLE_EQ(b.buildSecs, 330);
    // The 6 extra wood come from the unknown site, which is dropped; the storage keeps its own 6
    // as delivered.
    EXPECT_EQ(loaded->economy.inventory.get("wood"), woodBefore + 6);
}

} // namespace
} // namespace bramble
