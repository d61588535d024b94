// The gathering, critter, picking and panel operations as bramblecroft-sim speaks them.
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

Json ok(Automation& a, const Json& request) {
    const Json reply = Json::parse(a.handleLine(request.dump()));
    EXPECT_EQ(reply["ok"], true) << request.dump() << " -> " << reply.dump();
    return reply["result"];
}

TEST(NatureOps, GatherInspectPressAndPick) {
    Automation a(1);
    ok(a, {{"op", "newFarm"}, {"args", {12345}}});

    // The nearest scenery tree inside the home ring, chopped by hand.
    const Json scenery = ok(a, {{"op", "scenery"}});
    Json near;
    for (const Json& t : scenery["trees"])
        if (std::hypot(t["x"].get<double>(), t["z"].get<double>()) < 40) {
            near = t;
            break;
        }
    ASSERT_FALSE(near.is_null());
    const Json card = ok(a, {{"op", "inspect"}, {"args", {"tree", near["x"], near["z"]}}});
    EXPECT_EQ(card["card"], true);
    EXPECT_EQ(card["document"]["title"], "🌳 Tree");
    const Json gathered = ok(a, {{"op", "gatherAt"}, {"args", {near["x"], near["z"]}}});
    EXPECT_EQ(gathered["done"], true);
    EXPECT_EQ(gathered["message"], "🪵 Chopped a tree (+4 Wood)");
    EXPECT_EQ(gathered["wood"], 12 + 4); // the founding camp's loose wood, and the tree's

    // A node card's button through `press`.
    const Json nodes = ok(a, {{"op", "nodes"}});
    const Json stone = nodes[0];
    ok(a, {{"op", "inspect"}, {"args", {"node", stone["id"]}}});
    const Json pressed = ok(a, {{"op", "press"}, {"args", {"inspect", "⛏️ Mine it"}}});
    EXPECT_EQ(pressed["pressed"], true);
    EXPECT_EQ(pressed["message"], "⛏️ Marked for mining.");
    EXPECT_EQ(ok(a, {{"op", "orders"}}).size(), 1u);

    // The Plant panel's pages and cards.
    ok(a, {{"op", "plantPanel"}, {"args", {"supplies"}}});
    EXPECT_EQ(ok(a, {{"op", "press"}, {"args", {"plant", "Auto Plot"}}})["plantCrop"], "plot");

    // Critters appear only when placed; picking finds one from above.
    EXPECT_TRUE(ok(a, {{"op", "critters"}}).empty());
    EXPECT_EQ(ok(a, {{"op", "placeCritters"}, {"args", {"dog", "cat"}}})["placed"], 2);
    const Json dog = ok(a, {{"op", "critters"}})[0];
    const double x = dog["x"], y = dog["y"], z = dog["z"];
    const Json hit = ok(a, {{"op", "pick"}, {"args", {x, y + 10, z + 10, 0, -10, -10}}});
    EXPECT_EQ(hit["kind"], "animal");
    EXPECT_EQ(hit["id"], 0);

    const Json bad = Json::parse(a.handleLine(R"({"op":"inspect","args":["house",1]})"));
    EXPECT_EQ(bad["ok"], false);
}

} // namespace
} // namespace bramble
