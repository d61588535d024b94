// Needs by difficulty, sleep, happiness and its target, starvation, sickness and healing, and
// the card shown at dawn.
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/roster.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

// Advances needs and sickness by hand in small fixed steps and compares the time taken, or who is
// still alive, with worked figures. The game clock is not run: tests set hunger, thirst, energy,
// timers and day numbers directly, then call tickNeeds, tickSickness or showDaySummary. Settlers
// can die and be removed inside a tick, so tests that may lose one keep its id and look it up
// again. Difficulty is a string on the Game and has to be set before the ticks it should govern.
// The last tests cover the dawn card and the charm gained from paths.
constexpr double STEP = 0.05;

// Seconds of needs ticks until `field` falls to `to` (awake and idle).
double secondsUntil(Game& g, Settler& s, double Settler::*field, double to) {
    double t = 0;
    // The bound of 2000 s ends the loop if the need stops falling; the time returned then fails
    // the caller's comparison instead of hanging.
    while (s.*field > to && t < 2000) {
        settlers::tickNeeds(g, STEP);
        t += STEP;
    }
    return t;
}

TEST(Needs, HungerAndThirstFallToThirtyByTheDifficultysRate) {
    struct Case {
        const char* difficulty;
        double Settler::*field;
        double seconds;
    };
    // Hard drains both needs 1.3 times as fast: 437.5 / 1.3 is about 336.5 s for hunger, and 350 /
    // 1.3 about 269.2 s for thirst.
    const Case cases[] = {{"normal", &Settler::hunger, 437.5},
                          {"hard", &Settler::hunger, 336.5},
                          {"normal", &Settler::thirst, 350},
                          {"hard", &Settler::thirst, 269.2}};
    for (const Case& c : cases) {
        Game g(1);
        g.difficulty = c.difficulty;
        Settler& s = test::adult(g, 20, 20, 0);
        // The tolerance of 0.11 s is just over two steps, as the time is counted in whole steps
        // and the hard figures are rounded.
        EXPECT_NEAR(secondsUntil(g, s, c.field, 30), c.seconds, 0.11) << c.difficulty;
    }
}

TEST(Needs, SleepRestoresEnergyFasterAtHome) {
    auto g = test::stockedVillage();
    test::raise(*g, "house", 10, 10, 1);
    for (const bool housed : {true, false}) {
        Settler& s = test::adult(*g, 20, 20, 0);
        if (housed) buildings::assignHomelessToHouse(*g, s);
        // A home of 0 means homeless, so this confirms the setup before the two sleeping speeds
        // are compared.
        ASSERT_EQ(s.home != 0, housed);
        s.state = Activity::Sleeping;
        s.energy = 15;
        double t = 0;
        while (s.energy < 85) {
            settlers::tickNeeds(*g, STEP);
            t += STEP;
        }
        // Energy climbs 70 points, from 15 to 85. In 10 s that is 7 a second at home, in 25 s it
        // is 2.8 a second in the open.
        EXPECT_NEAR(t, housed ? 10 : 25, 0.06) << (housed ? "at home" : "in the open");
        // The settler leaves before the next pass, so each pass starts with a newcomer.
        settlers::removeWorker(*g, s.id);
    }
}

TEST(Needs, HappinessTargetCountsTheRoofAndParchedSettlersLoseMore) {
    auto g = test::stockedVillage();
    test::raise(*g, "house", 10, 10, 1);
    Settler& housed = test::adult(*g, 20, 20, 0);
    buildings::assignHomelessToHouse(*g, housed);
    Settler& homeless = test::adult(*g, 20, 20, 0);
    EXPECT_DOUBLE_EQ(settlers::happinessTarget(*g, housed), 100);
    // With all else equal, the missing roof costs 22 points of the target.
    EXPECT_DOUBLE_EQ(settlers::happinessTarget(*g, homeless), 78);

    // Thirst 10 against a target it already sits on: only the parched loss moves it.
    homeless.thirst = 10;
    homeless.happiness = settlers::happinessTarget(*g, homeless);
    const double before = homeless.happiness;
    settlers::tickNeeds(*g, 0.1);
    // The target is taken again after the tick, because the tick itself changes the needs it is
    // worked out from. Happiness closes a quarter of the gap per second, so 2.5% of it in 0.1 s,
    // and being parched takes a further 2.2 a second, here 0.22.
    const double target = settlers::happinessTarget(*g, homeless);
    const double pulled = before + (target - before) * 0.25 * 0.1;
    EXPECT_NEAR(homeless.happiness, pulled - 2.2 * 0.1, 1e-9);
    EXPECT_TRUE(homeless.parched);
}

TEST(Needs, StarvationKillsOnlyOnHardAndNeverAGuard) {
    struct Case {
        const char* difficulty;
        const char* role;
        bool dies;
    };
    for (const Case& c : {Case{"hard", "Farmhand", true}, Case{"hard", "Guard", false},
                          Case{"normal", "Farmhand", false}, Case{"peaceful", "Settler", false}}) {
        Game g(1);
        g.difficulty = c.difficulty;
        Settler& s = test::adult(g, 20, 20, 0);
        s.role = c.role;
        // The id outlives the settler; the reference must not be used once a tick may have removed
        // it.
        const int id = s.id;
        s.hunger = 0;
        // 89 s at zero hunger stay inside the grace, and the 2 s that follow carry the count to
        // about 91, just past it. Shortening the second loop to under a second would leave
        // everybody alive.
        for (double t = 0; t < 89; t += STEP) settlers::tickNeeds(g, STEP);
        ASSERT_NE(settlers::findSettler(g, id), nullptr) << "the grace is 90 s";
        for (double t = 0; t < 2; t += STEP) settlers::tickNeeds(g, STEP);
        EXPECT_EQ(settlers::findSettler(g, id) == nullptr, c.dies) << c.difficulty << " " << c.role;
        if (c.dies) {
            bool told = false;
            for (const std::string& m : g.toastQueue)
                told = told || m.find("succumbed to hunger") != std::string::npos;
            EXPECT_TRUE(told);
        }
    }
}

TEST(Needs, EatingUnwindsTheStarvationCountdownThreeTimesAsFast) {
    Game g(1);
    g.difficulty = "hard";
    Settler& s = test::adult(g, 20, 20, 0);
    s.hunger = 0;
    for (double t = 0; t < 60; t += STEP) settlers::tickNeeds(g, STEP);
    s.hunger = 100;
    for (double t = 0; t < 10; t += STEP) settlers::tickNeeds(g, STEP);
    // The timer counts up to about 60 while starving, short of the fatal 90. Ten fed seconds at
    // three times the speed take off 30, which leaves about 30 rather than clearing it at once.
    EXPECT_NEAR(s.starveTimer, 60 - 30, 0.2);
}

TEST(Sickness, PeacefulCuresAtOnceAndAHealerCuresOnePerRoll) {
    auto g = test::stockedVillage();
    g->difficulty = "peaceful";
    Settler& a = test::adult(*g, 20, 20, 0);
    a.sick = true;
    a.sickTimer = 12;
    settlers::tickSickness(*g, STEP);
    EXPECT_FALSE(a.sick);

    g->difficulty = "normal";
    g->clock.dayNum = 1; // no new illness in the first days of a season
    const int healer = test::raise(*g, "healer", 6, 6);
    // The lookup returns a pointer to const, while bindCook needs a producer it can change.
    Producer* p = const_cast<Producer*>(buildings::producerOfBuilding(*g, healer));
    ASSERT_NE(p, nullptr);
    // The medic stands 40 m from the building and the cures still come: being bound to the healer
    // is what counts here, not standing beside the patients.
    Settler& medic = test::adult(*g, p->x + 40, p->z, 0);
    ASSERT_TRUE(buildings::bindCook(*g, medic, *p));
    std::vector<int> patients;
    for (int i = 0; i < 3; ++i) {
        Settler& s =
            test::adult(*g, p->x + 4 * i, p->z + 4, 0); // apart, so nobody catches it again
        s.sick = true;
        patients.push_back(s.id);
    }
    g->economy.inventory.set("medicine", 3);
    const auto sickCount = [&] {
        int n = 0;
        for (int id : patients) n += settlers::findSettler(*g, id)->sick ? 1 : 0;
        return n;
    };
    for (int roll = 1; roll <= 3; ++roll) {
        // A spent timer forces a roll in the next tick, so each pass of the loop is exactly one
        // roll. Each cures one patient and uses one medicine: 2 and 2 left after the first, 0 and
        // 0 after the third.
        g->settlers.needs.sickRollTimer = 0;
        settlers::tickSickness(*g, STEP);
        EXPECT_EQ(sickCount(), 3 - roll) << "roll " << roll;
        EXPECT_DOUBLE_EQ(g->economy.inventory.get("medicine"), 3 - roll);
    }
}

TEST(Sickness, AnUntreatedIllnessIsFatalOnlyOnHard) {
    for (const char* difficulty : {"hard", "normal"}) {
        Game g(1);
        g.difficulty = difficulty;
        g.clock.dayNum = 1;
        Settler& s = test::adult(g, 20, 20, 0);
        const int id = s.id;
        s.sick = true;
        // The illness has already run so long that a single step of 0.1 s decides it: on hard the
        // settler is gone, on normal still there.
        s.sickTimer = 130;
        // No roll this step: only the illness's own course.
        g.settlers.needs.sickRollTimer = 10;
        settlers::tickSickness(g, 0.1);
        EXPECT_EQ(settlers::findSettler(g, id) == nullptr, std::string(difficulty) == "hard");
    }
}

TEST(DaySummary, HeroAnniversariesNewsAndCheer) {
    Game g(1);
    g.farmActive = true;
    g.settlers.workers.reserve(4);
    Settler& early = test::adult(g, 20, 20, 0);
    // The card is about day 15, so joining on day 5 makes the 10th day and earns a line. The other
    // settler, who joined on day 8, is at 7 days and gets none.
    early.joinedDay = 5;
    early.happiness = 90;
    Settler& glum = test::adult(g, 20, 20, 0);
    glum.joinedDay = 8;
    glum.happiness = 20;
    g.clock.dayNum = 16;
    g.clock.farmDay = 16; // the card at the start of day 16 is about day 15
    // One entry more than the card has room for: five are shown in order and the sixth stays in
    // the log for a later card.
    g.clock.dayLog = {"a", "b", "c", "d", "e", "f"};
    settlers::showDaySummary(g, 7);
    const auto& card = g.settlers.needs.daySummary;
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->day, 15);
    EXPECT_EQ(card->title, "🌙 Day 15 — Life at Bramblecroft Farm");
    EXPECT_EQ(card->heroName, early.name);
    EXPECT_EQ(card->heroPhrase, "was in fine spirits today.");
    // Whole lists are compared, so the order is part of the rule: harvest, anniversaries, news,
    // then the count of unhappy settlers, here the one at 20.
    const std::vector<std::string> lines = {"🌾 **7** harvested",
                                            "🎂 It's **" + early.name + "**'s 10th day with us!",
                                            "a",
                                            "b",
                                            "c",
                                            "d",
                                            "e",
                                            "😟 **1** settler could use some cheer"};
    EXPECT_EQ(card->lines, lines);
    EXPECT_EQ(g.clock.dayLog, std::vector<std::string>{"f"}) << "the shown news leaves the log";

    // A quiet day says so.
    g.clock.dayLog.clear();
    glum.happiness = 80;
    g.clock.farmDay = 17;
    settlers::showDaySummary(g, 0);
    EXPECT_EQ(g.settlers.needs.daySummary->lines,
              std::vector<std::string>{"😌 A calm, quiet day on the bramblecroft."});
}

TEST(Charm, PathCellsInsideTheHallsCircleCountAsTheyAreLaid) {
    auto g = test::stockedVillage();
    EXPECT_EQ(settlers::charmScore(*g), 0) << "no town hall, no charm";
    const int hall = test::standBuilding(*g, "townhall", 0, 0).id;
    buildings::placeTownHall(*g, hall, true);
    // The score before the new cell is kept as the base, so whatever paths the village already has
    // do not matter.
    const settlers::CharmParts base = settlers::charmParts(*g);
    const int before = g->settlers.needs.charmPathCells;
    const Building* b = buildings::buildingById(*g, hall);
    // Four cells off the hall on both axes is clear of its centre but still inside the circle that
    // counts.
    const int cx = worldToCell(b->x) + 4, cz = worldToCell(b->z) + 4;
    buildings::addPathCell(*g, cx, cz, true);
    EXPECT_EQ(g->settlers.needs.charmPathCells, before + 1);
    // Each path cell adds 0.5 up to a limit of 18, which 36 cells reach. The counter must rise as
    // the cell is laid, since nothing here asks for a recount.
    EXPECT_DOUBLE_EQ(settlers::charmParts(*g).paths, std::min(18.0, base.paths + 0.5));
}

} // namespace
} // namespace bramble
