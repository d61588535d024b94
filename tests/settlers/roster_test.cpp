// The roster: names, the hash and the characters it gives, children growing up, work hours,
// removal, renaming, status words and counts.
#include "game/base/catalog/settlers.hpp"
#include "game/core/game.hpp"
#include "game/settlers/duties.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/settler_panels.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Every test gets its own village, and the expectations count on it holding no settler yet: the
// first unnamed add() becomes Sam, and the workforce test finds only the people it added.
class Roster : public ::testing::Test {
  protected:
    void SetUp() override { g = test::stockedVillage(); }
    // Hires through addFarmhand with post 0, so these people belong to no post and the workforce
    // snapshot files the adults under "Unassigned".
    Settler& add(std::optional<std::string> name = std::nullopt, bool child = false) {
        settlers::FarmhandOptions o;
        o.name = std::move(name);
        o.child = child;
        o.silent = true;
        return *settlers::addFarmhand(*g, 0, o);
    }
    std::unique_ptr<Game> g;
};

TEST_F(Roster, NamesComeInListOrderAndARemovedNameIsFreeAgain) {
    const int sam = add().id;
    EXPECT_EQ(settlers::findSettler(*g, sam)->name, "Sam");
    EXPECT_EQ(add().name, "Lily");
    settlers::removeWorker(*g, sam);
    EXPECT_EQ(settlers::uniqueFarmhandName(*g), "Sam");
    while (g->settlers.workers.size() < SETTLER_NAMES.size()) add();
    // The loop has filled the village until every listed name is taken, so the roster falls back
    // to "Hand " with the id the next worker will get.
    EXPECT_EQ(settlers::uniqueFarmhandName(*g), "Hand " + std::to_string(g->settlers.nextWorkerId));
}

// Expected traits worked out by hand from the hash's definition (FNV-1a over UTF-16 units with
// the final mix): Ava's second draw repeats her first trait, so she keeps one.
TEST_F(Roster, TraitsAndFavouriteCropFollowTheNameHash) {
    struct Case {
        const char* name;
        std::vector<std::string> traits;
        std::string crop;
    };
    const Case cases[] = {
        {"Sam", {"greenthumb", "sociable"}, "wheat"},
        {"Lily", {"homebody", "angler"}, ""},
        {"Ben", {"sociable"}, ""},
        {"Ava", {"homebody"}, ""},
    };
    for (const Case& c : cases) {
        const Settler& s = add(c.name);
        EXPECT_EQ(s.traits, c.traits) << c.name;
        EXPECT_EQ(s.favoriteCrop, c.crop) << c.name;
    }
    // The two are separate settlers, so equal traits show that the character comes from the name
    // and not from the id or the order of arrival.
    EXPECT_EQ(add("Sam").traits, add("Sam").traits) << "one name, one character";
    EXPECT_NEAR(settlers::strHash("Sam", 1), 0.06024924525991082, 1e-15);
    // A character beyond the basic plane counts as two UTF-16 units.
    EXPECT_NEAR(settlers::strHash("🌱x", 7), 0.6527677653357387, 1e-15);
}

TEST_F(Roster, AChildGrowsUpAfterItsTimeAndJoinsAsASettler) {
    g->setHour(12);
    Settler& kid = add(std::nullopt, true);
    const int id = kid.id;
    EXPECT_EQ(kid.role, "Child");
    EXPECT_DOUBLE_EQ(kid.growth01, 0.25);
    EXPECT_DOUBLE_EQ(kid.speed, 2);
    EXPECT_DOUBLE_EQ(kid.restScale, SETTLER_SCALE * (0.5 + 0.5 * 0.25));
    // 404.5 / 0.5 is 809 steps, after which the kid is still a child; two more steps reach 405.5,
    // so the change has to fall between those times.
    g->simSteps(static_cast<int>(404.5 / 0.5), 0.5);
    EXPECT_TRUE(settlers::findSettler(*g, id)->child);
    g->simSteps(2, 0.5);
    const Settler& grown = *settlers::findSettler(*g, id);
    EXPECT_FALSE(grown.child);
    EXPECT_EQ(grown.role, "Settler");
    EXPECT_EQ(grown.state, Activity::Idle);
    EXPECT_DOUBLE_EQ(grown.restScale, SETTLER_SCALE);
    // The message may be showing or still waiting, so both places are read. value_or works out its
    // argument even when a toast is showing, so the empty check is needed before back().
    EXPECT_EQ(g->toastShowing.value_or(g->toastQueue.empty() ? "" : g->toastQueue.back()),
              "🎉 " + grown.name + " has grown into an adult — ready to work!");
}

TEST_F(Roster, ShiftedWorkHoursWrapPastMidnight) {
    // The end moves past midnight to 1a while the start is 11a, so a plain start-to-end comparison
    // would reject 23.5. Hour 1 itself is already off work: the end is exclusive.
    for (int i = 0; i < 5; ++i) g->shiftSchedule(1);
    EXPECT_EQ(hourLabel(g->settlers.workStart) + "–" + hourLabel(g->settlers.workEnd), "11a–1a");
    g->clock.gameHour = 23.5;
    EXPECT_TRUE(g->isWorkHour());
    g->clock.gameHour = 1;
    EXPECT_FALSE(g->isWorkHour());
}

TEST_F(Roster, RemovalUnlinksFriendsAndTheSelection) {
    Settler& a = add();
    Settler& b = add();
    a.friendId = b.id;
    // The ids are copied first, because b must not be read once its settler has been removed.
    const int aid = a.id, bid = b.id;
    g->selected = Selection{SelectionKind::Settler, bid};
    settlers::removeWorker(*g, bid);
    EXPECT_EQ(settlers::findSettler(*g, aid)->friendId, 0);
    EXPECT_FALSE(g->selected.has_value());
    EXPECT_EQ(settlers::findSettler(*g, bid), nullptr);
}

TEST_F(Roster, RenameTrimsFirstAndCutsOnCharacters) {
    const int id = add().id;
    struct Case {
        std::string answer;
        bool ok;
        std::string name;
    };
    // The cases run on one settler in turn, so the refused blank answer has to leave "Sam". Names
    // are cut at 18 characters, a to r of the alphabet; cutting before trimming would let the two
    // leading spaces use up places and leave only 16 letters.
    const Case cases[] = {
        {"   ", false, "Sam"},
        {"  Bramble  ", true, "Bramble"},
        {"🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻", true, "🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻🌻"},
        {"  Abcdefghijklmnopqrstuvwxyz", true, "Abcdefghijklmnopqr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settlers::renameSettler(*g, id, c.answer), c.ok) << c.answer;
        EXPECT_EQ(settlers::findSettler(*g, id)->name, c.name) << c.answer;
    }
}

TEST_F(Roster, DaysWithUsCountAcrossSeasonsAndNewcomersStartTheirOwn) {
    Settler& sam = add();
    EXPECT_EQ(settlers::daysWithUs(*g, sam), 0);
    g->clock.farmDay += 40; // more than a season
    EXPECT_EQ(settlers::daysWithUs(*g, sam), 40);
    const std::string name = sam.name;
    settlers::removeWorker(*g, sam.id);
    const Settler& newcomer = add(name);
    EXPECT_EQ(settlers::daysWithUs(*g, newcomer), 0) << "a namesake is new here";
    const PanelDocument card = settlers::renderSettlerCard(*g, newcomer.id);
    EXPECT_TRUE(std::any_of(card.rows.begin(), card.rows.end(),
                            [](const PanelRow& r) { return r.text == "🗓️ Just arrived"; }));
}

TEST_F(Roster, StatusWordsAndTheWorkforce) {
    Settler& a = add();
    Settler& b = add();
    Settler& kid = add(std::nullopt, true);
    b.state = Activity::Eating;
    a.state = Activity::Eating;
    a.x = b.x + 1;
    EXPECT_EQ(settlers::activityLabel(*g, a), "🍲 Sharing a meal");
    a.state = Activity::Living;
    a.lifeKind = "chat";
    a.lifePartner = b.id;
    a.friendId = b.id;
    EXPECT_EQ(settlers::activityLabel(*g, a), "💬 Chatting with " + b.name + " 🤝");
    // lifePartner and friendId stay set from the chat, and the stroll label must ignore them.
    a.lifeKind = "stroll";
    EXPECT_EQ(settlers::activityLabel(*g, a), "🚶 Out for a stroll");
    b.state = Activity::ToPump;
    EXPECT_EQ(settlers::activityLabel(*g, b), "💧 Heading to the well");
    EXPECT_EQ(settlers::activityLabel(*g, kid), "🧒 Playing");
    b.state = Activity::Idle;
    kid.state = Activity::Idle;
    g->clock.gameHour = 10;
    const auto snap = settlers::workforceSnapshot(*g);
    ASSERT_EQ(snap.rows.size(), 2u);
    EXPECT_EQ(snap.rows[0].key, "Unassigned");
    EXPECT_EQ(snap.rows[0].count, 2);
    EXPECT_EQ(snap.rows[1].key, "Child");
    EXPECT_EQ(snap.adults, 2);
    EXPECT_EQ(snap.idle, 2) << "the idle adult and the playing child; not the stroller";
    EXPECT_EQ(settlers::laborIndicator(*g), "👷 2 idle");
    g->clock.gameHour = 22;
    // The states are unchanged since hour 10, when two were idle; at 22 the label counts all
    // three, the two adults and the child, as working.
    EXPECT_EQ(settlers::laborIndicator(*g), "👷 3 working");
}

TEST_F(Roster, PinningAnythingButBuildReleasesASiteBuilder) {
    Settler& s = add();
    settlers::takeDuty(*g, s, Duty::Builder, 99); // a site that no longer exists is let go
    EXPECT_TRUE(settlers::setPinnedRole(*g, s.id, "Builder"));
    // A Builder pin agrees with the duty taken above, so the site stays; the Farmer pin below
    // clears it to 0, which means no site, and an unknown role is refused without touching the
    // pin.
    EXPECT_EQ(s.buildSite, 99);
    EXPECT_TRUE(settlers::setPinnedRole(*g, s.id, "Farmer"));
    EXPECT_EQ(s.buildSite, 0);
    EXPECT_FALSE(settlers::setPinnedRole(*g, s.id, "Admiral"));
    EXPECT_EQ(s.pinnedRole, "Farmer");
}

} // namespace
} // namespace bramble
