// The activity table: one row per activity with a unique key, status words, a step and a pose
// the game can play; the rows' need flag is what the need overrides obey; keys are what saves
// write, and a key the game does not know reads as idle.
#include "game/buildings/houses.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_settlers.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/work_actions.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace bramble {
namespace {

TEST(Activities, EveryActivityHasOneRowWithItsOwnKeyWordsAndStep) {
    std::set<std::string_view> keys;
    const auto table = settlers::activityTable();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const settlers::ActivityRow& r = table[i];
        SCOPED_TRACE(std::string(r.key));
        EXPECT_EQ(static_cast<std::size_t>(r.activity), i) << "the rows follow the enum";
        EXPECT_EQ(&settlers::activityRow(r.activity), &r);
        EXPECT_FALSE(r.key.empty());
        EXPECT_TRUE(keys.insert(r.key).second) << "a key names one activity";
        EXPECT_FALSE(r.label.empty());
        EXPECT_NE(r.step, nullptr);
        EXPECT_EQ(settlers::findActivity(r.key), r.activity);
    }
}

// What a settler in each activity is shown doing, and the key its save names it by. Free time
// and children read by what they do instead (the roster's tests); a builder by its step.
TEST(Activities, AnAdultShowsItsRowsWordsAndIsSavedUnderItsKey) {
    auto g = test::stockedVillage();
    Settler& s = test::adult(*g, 4, 4);
    for (const settlers::ActivityRow& r : settlers::activityTable()) {
        SCOPED_TRACE(std::string(r.key));
        s.state = r.activity;
        if (r.activity != Activity::Living) {
            EXPECT_EQ(settlers::activityLabel(*g, s), r.label);
        }
        EXPECT_EQ(persistence::settlerOut(*g, s)["state"], std::string(r.key));
    }
}

TEST(Activities, AKeyTheGameDoesNotKnowReadsAsIdle) {
    struct Case {
        const char* key;
        Activity read;
    };
    const Case cases[] = {
        {"toStorage", Activity::ToStorage},
        {"fillingReservoir", Activity::FillingReservoir},
        {"expeditionReturn", Activity::ExpeditionReturn},
        {"juggling", Activity::Idle}, // a newer game's, say
        {"", Activity::Idle},
        {"Sleeping", Activity::Idle}, // keys are matched exactly
        {"sleeping ", Activity::Idle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settlers::activityFromKey(c.key), c.read) << '"' << c.key << '"';
        EXPECT_EQ(settlers::findActivity(c.key).has_value(), c.read != Activity::Idle) << c.key;
    }
}

// A save written before the table keeps naming activities this game knows.
TEST(Activities, TheKeysOfAnOlderSaveAreKnown) {
    std::ifstream in(std::string(BRAMBLE_FIXTURES) + "/stalled-village-day15.json");
    ASSERT_TRUE(in);
    const nlohmann::json doc = nlohmann::json::parse(in);
    int seen = 0;
    for (const nlohmann::json& rec : doc.at("settlers")) {
        const std::string key = rec.at("state").get<std::string>();
        EXPECT_TRUE(settlers::findActivity(key).has_value()) << key;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// Each row's need flag is what the overrides obey: past work hours every activity that lets
// needs in turns homeward at once, the others carry on (their own step may end them). Only a
// settler carrying goods or water, fetching a block, or in the middle of drinking, eating or
// sleeping finishes first.
TEST(Activities, TheNeedOverridesInterruptExactlyTheRowsThatAllowIt) {
    using A = Activity;
    const std::set<A> finishFirst = {
        A::ToStorage,     A::Depositing, A::ToReservoir, A::FillingReservoir, A::ToTrough,
        A::FillingTrough, A::ToFetch,    A::Drinking,    A::Eating,           A::Sleeping};
    std::set<A> protectedRows;
    for (const settlers::ActivityRow& r : settlers::activityTable())
        if (!r.needsFirst) protectedRows.insert(r.activity);
    EXPECT_EQ(protectedRows, finishFirst);
    for (const settlers::ActivityRow& r : settlers::activityTable()) {
        SCOPED_TRACE(std::string(r.key));
        auto g = test::stockedVillage();
        g->setHour(21);
        Settler& s = test::adult(*g, 4, 4);
        s.idleX = s.idleZ = 40; // far from its standing place: nobody arrives in one step
        settlers::setState(s, r.activity, 5);
        settlers::stepAdult(*g, s, 0.01, s.speed);
        if (r.needsFirst)
            EXPECT_EQ(s.state, Activity::GoingHome);
        else
            EXPECT_NE(s.state, Activity::GoingHome);
    }
    // A water carrier standing at full towers is not busy: its needs come first.
    auto g = test::stockedVillage();
    g->setHour(21);
    Settler& s = test::adult(*g, 4, 4);
    s.idleX = s.idleZ = 40;
    settlers::setState(s, Activity::ToReservoir, 5);
    s.haulWaitT = 1;
    settlers::stepAdult(*g, s, 0.01, s.speed);
    EXPECT_EQ(s.state, Activity::GoingHome);
}

// The poses the rows name are work actions the game can play; a sleeper indoors and a cook
// without a workplace play none.
TEST(Activities, PosesAreWorkActionsTheGameCanPlay) {
    auto g = test::stockedVillage();
    const int home = test::raise(*g, "house", 8, 8);
    struct Case {
        Activity activity;
        bool housed;
        const char* pose;
    };
    const Case cases[] = {
        {Activity::Drinking, false, "drink"}, {Activity::Eating, false, "eat"},
        {Activity::Pumping, false, "pump"},   {Activity::Building, false, "hammer"},
        {Activity::Sleeping, false, "sleep"}, {Activity::Sleeping, true, ""},
        {Activity::Cooking, false, ""},       {Activity::Idle, false, ""},
        {Activity::ToStorage, false, ""},
    };
    for (const Case& c : cases) {
        Settler& s = test::adult(*g, 4, 4, 0);
        if (c.housed) s.home = buildings::houseOfBuilding(*g, home)->id;
        const std::string_view pose = settlers::activityPose(*g, s, c.activity);
        EXPECT_EQ(pose, c.pose) << settlers::activityKey(c.activity) << (c.housed ? " housed" : "");
        if (!pose.empty()) {
            EXPECT_NE(workActionDef(pose), nullptr) << pose;
        }
    }
}

} // namespace
} // namespace bramble
