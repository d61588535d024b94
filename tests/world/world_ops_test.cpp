// The world's automation operations as bramblecroft-sim speaks them.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Sends one operation line through handleLine and hands back the reply's "result" member. The
// check is non-fatal, and its message shows the line sent with the whole reply.
Json ok(Automation& a, const std::string& line) {
    const Json reply = Json::parse(a.handleLine(line));
    EXPECT_EQ(reply["ok"], true) << line << " -> " << reply.dump();
    return reply["result"];
}

// The counterpart of ok for refusals: the ok==false check in here is the assertion, so callers may
// ignore the returned text. A reply without "error" gives an empty string.
std::string error(Automation& a, const std::string& line) {
    const Json reply = Json::parse(a.handleLine(line));
    EXPECT_EQ(reply["ok"], false) << line;
    return reply.value("error", "");
}

TEST(WorldOps, ReferenceSeedAnswers) {
    Automation a(1);
    // The seed has to be set first, since the expected values below belong to seed 0.
    const Json s = ok(a, R"({"op":"setWorldSeed","args":[0]})");
    EXPECT_EQ(s["seedInt"], 58396161);
    EXPECT_EQ(ok(a, R"({"op":"seedInt"})"), 58396161);
    EXPECT_EQ(ok(a, R"({"op":"levelAt","args":[40,0]})"), 1);
    EXPECT_EQ(ok(a, R"({"op":"levelAt","args":[-100,120]})"), 16);
    EXPECT_EQ(ok(a, R"({"op":"biomeAt","args":[120,120]})"), 2);
    EXPECT_EQ(ok(a, R"({"op":"heightAt","args":[0,-34]})"), -2);
    EXPECT_NEAR(ok(a, R"({"op":"rawNoise","args":[80,0]})").get<double>(), 0.9337, 5e-5);
    EXPECT_NEAR(ok(a, R"({"op":"blockHash","args":[-5,-7,100]})").get<double>(), 0.4872417885,
                5e-11);
    EXPECT_EQ(ok(a, R"({"op":"blockAt","args":[0,-1,0]})"), 1); // grass at the centre
    EXPECT_EQ(ok(a, R"({"op":"colTopY","args":[0,0]})"), 0);

    const Json hints = ok(a, R"({"op":"oreHints","args":[]})");
    EXPECT_EQ(hints["count"].get<std::size_t>(),
              a.game().world.voxel.shallowVeinIndicators(5).size());
    EXPECT_LE(hints["first"].size(), 5u);

    const Json mesh = ok(a, R"({"op":"meshStats","args":[8,8]})");
    EXPECT_EQ(mesh["present"], true);
    // At least 16384 vertices: four for each of the chunk's 64 x 64 columns, enough for one top
    // face apiece.
    EXPECT_GT(mesh["vertices"].get<int>(), 64 * 64 * 4 - 1);
    // Faces are quads of 4 vertices and 6 indices, so 16384 vertices go with 24576 indices.
    EXPECT_EQ(mesh["indices"].get<int>() * 4, mesh["vertices"].get<int>() * 6);
}

TEST(WorldOps, SeedsWrapAndBlocksChange) {
    Automation a(1);
    EXPECT_EQ(ok(a, R"({"op":"setWorldSeed","args":[-1]})")["worldSeed"], 4294967295u);
    // Seeds are reduced modulo 2^32: 8589934597 is 2 * 4294967296 + 5.
    EXPECT_EQ(ok(a, R"({"op":"setWorldSeed","args":[8589934597]})")["worldSeed"], 5u);
    const Json r = ok(a, R"({"op":"setBlock","args":[3,0,3,15]})");
    EXPECT_EQ(r["id"], 15);
    EXPECT_EQ(r["editCount"], 1);
    // The top is the layer above the highest block, so a block at y 0 gives 1.
    EXPECT_EQ(ok(a, R"({"op":"colTopY","args":[3,3]})"), 1);
    EXPECT_EQ(ok(a, R"({"op":"heightAt","args":[4,4]})"), 1); // the cell rose with it
    // Outside the world: air, nothing written.
    EXPECT_EQ(ok(a, R"({"op":"setBlock","args":[600,0,0,5]})")["editCount"], 1);
    EXPECT_EQ(ok(a, R"({"op":"blockAt","args":[600,0,0]})"), 0);
}

TEST(WorldOps, BadArgumentsAreRefused) {
    Automation a(1);
    // 23 is the highest block id, so 24 is the first one refused.
    EXPECT_NE(error(a, R"({"op":"setBlock","args":[0,0,0,24]})").find("block id"),
              std::string::npos);
    error(a, R"({"op":"blockAt","args":[1e12,0,0]})");
    error(a, R"({"op":"levelAt","args":["a",0]})");
    // Render chunks run from 0 to 15 on both axes.
    error(a, R"({"op":"meshStats","args":[16,0]})");
    error(a, R"({"op":"heightAt","args":[0]})");
}

} // namespace
} // namespace bramble
