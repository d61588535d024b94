// Request scripts and a save that once showed the village stalling or losing goods, replayed
// through the simulator's operations: a carrier trapped at a river bank, a carrier shuttling to
// slivers of room in a full storage, a fetched block overwritten by a harvest, and a village
// whose haulers gathered at the river bank for good.
#include "game/buildings/founding.hpp"
#include "game/core/game.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/nav.hpp"
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bramble {
namespace {

std::string fixturePath(const std::string& name) {
    return std::string(BRAMBLE_FIXTURES) + "/" + name;
}

// Replays a script's requests up to (not including) its first `simSteps`: the set-up.
void replaySetUp(Automation& a, const std::string& name) {
    std::ifstream in(fixturePath(name));
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"simSteps\"") != std::string::npos) return;
        const Json reply = Json::parse(a.handleLine(line));
        ASSERT_EQ(reply["ok"], true) << line << " -> " << reply.dump();
    }
}

Settler* settler(Game& g, int id) {
    for (Settler& s : g.settlers.workers)
        if (s.id == id) return &s;
    return nullptr;
}

double totalOf(Automation& a, const std::string& item) {
    return a.call("stock")["totals"].value(item, 0.0);
}

TEST(VillageFixtures, ACarrierFacingAStorageAcrossTheRiverDeliversIt) {
    Automation a(1);
    replaySetUp(a, "trapped-hauler.jsonl");
    const double wheat = totalOf(a, "wheat");
    Settler* s = settler(a.game(), 3);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->carrying, "wheat");
    // Twelve minutes, as the script plays them: the load must leave its hands.
    bool delivered = false;
    for (int i = 0; i < 14400 && !delivered; ++i) {
        a.call("simSteps", Args::array({1, 0.05}));
        delivered = s->carrying.empty();
    }
    EXPECT_TRUE(delivered) << "still " << settlers::activityKey(s->state) << " at " << s->x << ","
                           << s->z;
    EXPECT_NEAR(totalOf(a, "wheat"), wheat + 4, 1e-6) << "the 4 wheat are stored, not lost";
}

TEST(VillageFixtures, NoShuttleToSliversOfRoomInAFullStorage) {
    Automation a(1);
    replaySetUp(a, "storage-sliver-loop.jsonl");
    Settler* s = settler(a.game(), 3);
    ASSERT_NE(s, nullptr);
    const double wood = totalOf(a, "wood") + s->carryQty;
    a.call("toasts");
    int changes = 0;
    Activity last = s->state;
    for (int i = 0; i < 400; ++i) { // 20 s
        a.call("simSteps", Args::array({1, 0.05}));
        if (s->state != last) ++changes;
        last = s->state;
    }
    EXPECT_LE(changes, 8) << "the carrier settles its load instead of looping";
    int fullToasts = 0;
    const Json t = a.call("toasts");
    if (t["showing"].is_string() && t["showing"].get<std::string>().starts_with("📦 Storage full"))
        ++fullToasts;
    for (const Json& q : t["queue"])
        if (q.get<std::string>().starts_with("📦 Storage full")) ++fullToasts;
    EXPECT_LE(fullToasts, 1);
    const double carried = s->carrying == "wood" ? s->carryQty : 0;
    EXPECT_NEAR(totalOf(a, "wood") + carried, wood, 0.5) << "only spoilage may take any";
}

TEST(VillageFixtures, AFetchedBlockIsNeverOverwrittenByTheNextLoad) {
    Automation a(1);
    replaySetUp(a, "fetched-block-lost.jsonl");
    Game& g = a.game();
    a.call("simSteps", Args::array({3, 0.05}));
    a.call("placePlot", Args::array({3, 3, nullptr}));
    a.call("setPlot", Args::array({3, 3, Json{{"cropType", "wheat"}, {"ready", true}}}));
    a.call("setNeeds", Args::array({3, Json{{"thirst", 20}}}));
    bool heldDirt = false;
    for (int i = 0; i < 600; ++i) {
        a.call("simSteps", Args::array({1, 0.05}));
        const Settler* s = settler(g, 3);
        ASSERT_NE(s, nullptr);
        heldDirt = heldDirt || s->carrying == "dirt";
    }
    const double dirt = totalOf(a, "dirt");
    const bool orderOpen = !g.settlers.designations.empty();
    const Settler* s = settler(g, 3);
    const double inHands = s->carrying == "dirt" ? s->carryQty : 0;
    // The one dirt block is placed (order done) or still somewhere: in stock or in hand.
    EXPECT_EQ(orderOpen ? dirt + inHands : 1 + dirt + inHands, 1)
        << "order open " << orderOpen << ", dirt in stock " << dirt << ", in hand " << inHands;
}

// Plays a save for `days` game days and answers the longest any settler spent in one walking
// state without getting a metre closer to where it was going.
double longestStall(Automation& a, double days) {
    Game& g = a.game();
    struct Watch {
        Activity state = Activity::Idle;
        double goalX = 0, goalZ = 0, best = 0, since = 0;
    };
    std::map<int, Watch> watch;
    double worst = 0;
    for (double t = 0; t < days * 1440; t += 1) {
        a.call("run", Args::array({1}));
        for (const Settler& s : g.settlers.workers) {
            const WalkWatch& w = s.walkWatch;
            Watch& mine = watch[s.id];
            const double d = std::hypot(w.toX - s.x, w.toZ - s.z);
            const bool walking = w.watching;
            if (!walking || mine.state != s.state ||
                std::hypot(mine.goalX - w.toX, mine.goalZ - w.toZ) > TILE || d < mine.best - 1) {
                mine = {s.state, w.toX, w.toZ, d, t};
                continue;
            }
            worst = std::max(worst, t - mine.since);
        }
    }
    return worst;
}

TEST(VillageFixtures, AVillageWithCampsAcrossTheRiverKeepsWorking) {
    Automation a(1);
    a.call("newFarm", Args::array({424242}));
    std::ifstream in(fixturePath("stalled-village-day15.json"));
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    a.call("load", Args::array({Json::parse(text.str())}));
    a.call("setGameSpeed", Args::array({"1"}));
    EXPECT_LT(longestStall(a, 2), 180) << "a walker stood still for minutes";
    int stuckAtBank = 0;
    for (const Settler& s : a.game().settlers.workers)
        if (s.state == Activity::ToStorage && s.hunger <= 0 && s.thirst <= 0) ++stuckAtBank;
    EXPECT_EQ(stuckAtBank, 0);
}

// Everything of an item the village owns: loose, stored, carried and lying on the ground.
double ownedOf(const Game& g, const std::string& item) {
    double n = g.economy.inventory.get(item);
    for (const Storage& st : g.storage.storages) n += st.stored.get(item);
    for (const Settler& s : g.settlers.workers)
        if (s.carrying == item) n += s.carryQty;
    for (const GroundItem& gi : g.buildings.groundItems)
        if (gi.item == item) n += gi.qty;
    return n;
}

TEST(VillageFixtures, PilesAcrossAnUnbridgedRiverAreFetchedWithNothingLostOrStuck) {
    Automation a(1);
    a.call("newFarm", Args::array({424242}));
    a.call("set", Args::array({Json{{"gameHour", 7}}}));
    a.call("place", Args::array({"storage", 3, -3, 0}));
    a.call("deliverToSite", Args::array({1, "wood", 6}));
    a.call("workSite", Args::array({1, 100000}));
    Game& g = a.game();
    // Logs and stone beyond the river south of the village, and two more hands to fetch them.
    for (const auto& [x, z] : {std::pair{11.0, -55.0}, {20.0, -56.0}, {2.0, -58.0}}) {
        buildings::spawnGroundItem(g, "wood", 4, x, z);
        buildings::spawnGroundItem(g, "stone", 4, x + 1, z);
    }
    a.call("addFarmhand", Args::array({Json{{"silent", true}}}));
    a.call("addFarmhand", Args::array({Json{{"silent", true}}}));
    const double wood = ownedOf(g, "wood"), stone = ownedOf(g, "stone");
    a.call("setGameSpeed", Args::array({"1"}));
    EXPECT_LT(longestStall(a, 3), 180);
    EXPECT_NEAR(ownedOf(g, "wood"), wood, 1e-6);
    EXPECT_NEAR(ownedOf(g, "stone"), stone, 1e-6);
    int beyond = 0;
    for (const GroundItem& gi : g.buildings.groundItems)
        if (gi.z < -46) ++beyond;
    EXPECT_EQ(beyond, 0) << "every pile across the river was brought home";
}

} // namespace
} // namespace bramble
