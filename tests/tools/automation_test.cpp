// The automation hooks as bramblecroft-sim speaks them: one JSON line in, one line out.
#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"
#include "game/world/blocks.hpp"
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace bramble {
namespace {

// Sends one request through handleLine and parses the line that comes back. A refusal must carry
// "ok" too, so tests that expect an error call this directly. The check is EXPECT because the
// fatal ASSERT form can't be used in a function that returns a value.
Json ask(Automation& a, const std::string& line) {
    const Json reply = Json::parse(a.handleLine(line));
    EXPECT_TRUE(reply.contains("ok"));
    return reply;
}

// For requests that must succeed: a refusal is recorded with the request and the whole reply, then
// the test carries on. Use ask where a refusal is the expected answer, since this hands back only
// "result".
Json ok(Automation& a, const std::string& line) {
    const Json reply = ask(a, line);
    EXPECT_EQ(reply["ok"], true) << line << " -> " << reply.dump();
    return reply["result"];
}

TEST(Automation, ClockHooks) {
    Automation a(1);
    ok(a, R"({"op":"newFarm","args":[12345]})");
    // Hours wrap round the day: -1 is one hour before midnight, so 23.
    EXPECT_EQ(ok(a, R"({"op":"setHour","args":[-1]})")["gameHour"], 23);
    ok(a, R"({"op":"setHour","args":[8]})");
    ok(a, R"({"op":"simSteps","args":[100]})");
    EXPECT_EQ(ok(a, R"({"op":"get","args":["gameHour"]})")["gameHour"], 8);
    ok(a, R"({"op":"setGameSpeed","args":["3"]})");
    // Taken after the steps above have run, so only what the frame adds enters the difference.
    const double before = a.game().clock.gameHour;
    ok(a, R"({"op":"frame","args":[2]})");
    // Hours times 60 gives game minutes. The clock gains 0.15, which is 0.05 for each unit of
    // speed 3, not the 6 that 3 times 2 would give.
    EXPECT_NEAR((a.game().clock.gameHour - before) * 60, 0.15, 1e-9);
    EXPECT_EQ(ok(a, R"({"op":"clockText"})"), "🕗 8:00 AM · Day 1 · Spring");
    EXPECT_EQ(ok(a, R"({"op":"isWorkHour"})"), true);
}

TEST(Automation, OutOfRangeInputIsRefusedWithTheRange) {
    Automation a(1);
    ok(a, R"({"op":"newFarm","args":[12345]})");
    struct Case {
        std::string request, error;
    };
    // Each error is the start of the expected message, not all of it, so the upper limits of
    // dayNum and workStart can be left out. The last request closes every bracket it opens, so its
    // depth is the only thing to refuse.
    const Case cases[] = {
        {R"({"op":"simSteps","args":[1, 0]})",
         "step must be above 0 and at most one game hour (60 s)"},
        {R"({"op":"simSteps","args":[1, 1e308]})",
         "step must be above 0 and at most one game hour (60 s)"},
        {R"({"op":"set","args":[{"dayNum": 1e10}]})", "dayNum must be a whole number from 1 to "},
        {R"({"op":"set","args":[{"seasonIdx": 7}]})",
         "seasonIdx must be a whole number from 0 to 3"},
        {R"({"op":"set","args":[{"gameHour": 30}]})", "gameHour must be from 0 to 24"},
        {R"({"op":"set","args":[{"workStart": 2.5}]})", "workStart must be a whole number from"},
        {R"({"op":"get","args":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "request nests deeper than 64 levels"},
    };
    const double hour = a.game().clock.gameHour;
    for (const Case& c : cases) {
        const Json reply = ask(a, c.request);
        // The nested request is over 200,000 characters long, so failure messages show only the
        // first 60.
        EXPECT_EQ(reply["ok"], false) << c.request.substr(0, 60);
        // rfind with position 0 can match only at the very start, which makes this a starts-with
        // test. A reply without an error reads as "" and fails here instead of throwing.
        EXPECT_EQ(reply.value("error", "").rfind(c.error, 0), 0u)
            << c.request.substr(0, 60) << " -> " << reply.value("error", "");
    }
    // Compared exactly, because a refused request may not move the clock even by a rounding error.
    EXPECT_EQ(a.game().clock.gameHour, hour);
    EXPECT_EQ(a.game().clock.dayNum, 1);
}

// Requests are read into sorted maps: 200,000 keys in one object took 42 s when each key was
// appended to an insertion-ordered list with a search for duplicates.
TEST(Automation, ARequestWithVeryManyKeysParsesQuickly) {
    Automation a(1);
    std::string line = R"({"op":"set","args":[{)";
    // Builds "k0":1,"k1":1 and so on, with a comma before each key but the first. All the keys
    // differ, so none can be merged as a duplicate.
    for (int i = 0; i < 200000; ++i) line += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    line += "}]}";
    // Started once the line is built, so the time covers handling the request and parsing its
    // short reply.
    const auto start = std::chrono::steady_clock::now();
    const Json reply = ask(a, line);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(reply["ok"], false);
    // k0 comes first both as written and in sorted order, so the expected name doesn't depend on
    // which order the fields are checked in.
    EXPECT_EQ(reply["error"], "unknown field: k0");
    EXPECT_LT(secs, 15.0);
}

TEST(Automation, NewFarmIsActiveWithFreshValues) {
    Automation a(1);
    // 4294967295 is 2^32-1, the largest seed accepted. It must come back unchanged, which a signed
    // 32-bit value could not do.
    const Json r = ok(a, R"({"op":"newFarm","args":[4294967295]})");
    EXPECT_EQ(r["worldSeed"], 4294967295u);
    const Json f =
        ok(a, R"({"op":"get","args":["farmActive","launcherShowing","coins","inventory"]})");
    EXPECT_EQ(f["farmActive"], true);
    EXPECT_EQ(f["launcherShowing"], false);
    EXPECT_EQ(f["coins"], 40); // the founding camp's purse
    EXPECT_EQ(f["inventory"]["seeds"], 10);
    EXPECT_EQ(f["inventory"]["meals"], 12);
    EXPECT_EQ(f["inventory"]["gravel"], 0);
}

TEST(Automation, ToastsAndOutbox) {
    Automation a(1);
    ok(a, R"({"op":"newFarm"})");
    for (int i = 1; i <= 8; ++i) ok(a, R"({"op":"toast","args":["m)" + std::to_string(i) + "\"]}");
    const Json t = ok(a, R"({"op":"toasts"})");
    EXPECT_EQ(t["showing"], "m1");
    // With m1 showing, seven toasts are left to wait but only six stay: m2, the oldest of them, is
    // dropped to make room for m8.
    EXPECT_EQ(t["queue"], Json::parse(R"(["m3","m4","m5","m6","m7","m8"])"));

    ok(a, R"({"op":"alert","args":["nope","error"]})");
    const Json out = ok(a, R"({"op":"outbox"})");
    bool click = false;
    // Searches all the events, because the sound need not be the first or the only one in the
    // outbox.
    for (const Json& e : out["events"]) click |= e["kind"] == "sound" && e["name"] == "click";
    EXPECT_TRUE(click);
    EXPECT_TRUE(ok(a, R"({"op":"outbox"})")["events"].empty()); // drained
}

TEST(Automation, SetChecksEverythingBeforeChangingAnything) {
    Automation a(1);
    ok(a, R"({"op":"newFarm"})");
    // The good field matters as much as the bad one: coins sorts before gameHour, so a set that
    // wrote fields as it checked them would already have stored 500 when it reached "noon".
    const Json bad = ask(a, R"({"op":"set","args":[{"coins":500,"gameHour":"noon"}]})");
    EXPECT_EQ(bad["ok"], false);
    EXPECT_EQ(a.game().economy.coins, 40);
    const Json good = ok(a, R"({"op":"set","args":[{"coins":500,"inventory":{"wood":3}}]})");
    EXPECT_EQ(good["coins"], 500);
    EXPECT_EQ(a.game().economy.inventory.get("wood"), 3);
    // The clock's text can be asked for with its own operation but is not a field that can be set.
    EXPECT_EQ(ask(a, R"({"op":"set","args":[{"clockText":"x"}]})")["ok"], false);
}

TEST(Automation, ItemAndCatalogs) {
    Automation a(1);
    const Json carrot = ok(a, R"({"op":"item","args":["carrot"]})");
    EXPECT_EQ(carrot["name"], "Carrots");
    EXPECT_EQ(carrot["value"], 9);
    EXPECT_EQ(carrot["kind"], "Crop");
    EXPECT_EQ(carrot["growSecs"], 110);
    // An exact count, so adding or removing a recipe means changing it here as well.
    EXPECT_EQ(ok(a, R"({"op":"econTables"})")["recipes"].size(), 23u);
    EXPECT_TRUE(ok(a, R"({"op":"progressionData"})").contains("rawMaterials"));
}

TEST(Automation, BadRequestsGetClearErrors) {
    Automation a(1);
    struct Case {
        const char* line;
        const char* error;
    };
    // These messages are compared whole, so a change of wording in the automation code has to be
    // repeated here.
    const Case cases[] = {
        {R"({"op":"nope"})", "unknown op: nope"},
        {R"({"args":[]})", "missing \"op\""},
        {R"([1,2])", "request must be a JSON object"},
        {R"({"op":"setHour","args":[]})", "missing argument 1: h"},
        {R"({"op":"setHour","args":["x"]})", "h must be a number"},
        {R"({"op":"simSteps","args":[-1]})", "n must be a whole number 0..10000000"},
        {R"({"op":"get","args":["nothing"]})", "unknown field: nothing"},
        {R"({"op":"newFarm","args":[-5]})", "worldSeed must be a whole number 0..2^32-1"},
        {R"({"op":"setHour","args":{"h":1}})", "args must be an array"},
    };
    for (const Case& c : cases) {
        const Json r = ask(a, c.line);
        EXPECT_EQ(r["ok"], false) << c.line;
        EXPECT_EQ(r["error"], c.error) << c.line;
    }
    // Text that can't be parsed must still get a JSON reply, or ask would throw while reading it.
    // Only the "bad JSON" part is checked, which leaves the parser's own details free to vary.
    const Json broken = ask(a, "{not json");
    EXPECT_EQ(broken["ok"], false);
    EXPECT_NE(broken["error"].get<std::string>().find("bad JSON"), std::string::npos);
}

// A finished building of `key` at cell (cx, cz), raised the way settlers raise one: the site,
// its materials delivered, then enough work.
Json raise(Automation& a, const std::string& key, int cx, int cz) {
    const Json placed = ok(a, R"({"op":"place","args":[")" + key + "\"," + std::to_string(cx) +
                                  "," + std::to_string(cz) + "]}");
    EXPECT_EQ(placed["placed"], true) << placed.dump();
    const int site = placed["id"];
    // The site list is fetched once, before the first delivery, so each amount is the need as it
    // stood then. Every material gets its full amount in a single delivery.
    for (const Json& s : ok(a, R"({"op":"sites"})"))
        if (s["id"] == site)
            for (const auto& [material, n] : s["need"].items())
                ok(a, R"({"op":"deliverToSite","args":[)" + std::to_string(site) + ",\"" +
                          material + "\"," + n.dump() + "]}");
    // The work given is meant to be far more than a building takes. The caller should check
    // "finished" in the result, as nothing here does.
    return ok(a, R"({"op":"workSite","args":[)" + std::to_string(site) + ",1000000]}");
}

TEST(Automation, StockCountsWaterInTheTowersOnly) {
    Automation a(1);
    ok(a, R"({"op":"newFarm","args":[12345]})");
    // Loose water (a wagon's worth the rules never spend) and a tower holding 37.
    a.game().economy.inventory.set("water", 9);
    // Fatal on failure, because the next line takes the first reservoir and would throw if there
    // were none.
    ASSERT_EQ(raise(a, "reservoir", 6, 6)["finished"], true);
    const Json tower = ok(a, R"({"op":"water"})")["reservoirs"].at(0);
    ok(a, R"({"op":"setWater","args":["reservoir",)" + tower["id"].dump() + ",37]}");
    const Json stock = ok(a, R"({"op":"stock"})");
    // The total is 37 and not 46: the 9 loose units are listed under "loose" but left out of the
    // sum.
    EXPECT_EQ(stock["totals"]["water"], 37);
    EXPECT_EQ(stock["loose"]["water"], 9);
    EXPECT_EQ(stock["totals"]["wood"], stock["loose"]["wood"]) << "no storage holds wood";
}

TEST(Automation, LoadingIntoAFreshSimulatorPlaysThatFarm) {
    Automation a(1);
    ok(a, R"({"op":"newFarm","args":[12345]})");
    ok(a, R"({"op":"set","args":[{"coins":321}]})");
    // The saved document is a JSON value, so its dump can be placed straight into the load request
    // below as the argument.
    const Json doc = ok(a, R"({"op":"save"})");

    Automation b(2); // on the launcher, nothing played yet
    ASSERT_EQ(ok(b, R"({"op":"get","args":["launcherShowing"]})")["launcherShowing"], true);
    // Shows that the run further down works because of the load, as the same operation is refused
    // before it.
    EXPECT_EQ(ask(b, R"({"op":"run","args":[1]})")["error"], "no farm is being played");
    ok(b, R"({"op":"load","args":[)" + doc.dump() + "]}");
    const Json f = ok(b, R"({"op":"get","args":["farmActive","launcherShowing","coins"]})");
    EXPECT_EQ(f["farmActive"], true);
    EXPECT_EQ(f["launcherShowing"], false);
    EXPECT_EQ(f["coins"], 321);
    const double hour = b.game().clock.gameHour;
    ok(b, R"({"op":"run","args":[30]})");
    // DAY_SECS seconds make one game day of 24 * 60 minutes, so 30 seconds should add 30 * 1440 /
    // DAY_SECS minutes. The plain subtraction holds only while the run doesn't cross midnight,
    // where the hour starts again.
    EXPECT_NEAR((b.game().clock.gameHour - hour) * 60, 30.0 * 24 * 60 / DAY_SECS, 1e-6);
}

TEST(Automation, DesignateNamesBlocksByTheirMaterial) {
    struct Case {
        const char* name;
        std::string args; // after kind, x and z
        const char* kind;
        bool placed;
        int blockType; // of the order made
        const char* error = nullptr;
    };
    // The args text begins with its own comma, so "" leaves the block argument out altogether
    // while ",null" passes an explicit null. Where an error is given, placed and blockType are
    // never read.
    const Case cases[] = {
        {"left out: dirt", "", "place", true, static_cast<int>(Block::Dirt)},
        {"null: dirt", ",null", "place", true, static_cast<int>(Block::Dirt)},
        {"dirt", ",\"dirt\"", "place", true, static_cast<int>(Block::Dirt)},
        {"sand", ",\"sand\"", "place", true, static_cast<int>(Block::Sand)},
        {"gravel", ",\"gravel\"", "place", true, static_cast<int>(Block::Gravel)},
        {"stone", ",\"stone\"", "place", true, static_cast<int>(Block::Stone)},
        // Scripts recorded earlier name the block itself.
        {"the block's own name", ",\"Sand\"", "place", true, static_cast<int>(Block::Sand)},
        {"no fill material", ",\"grass\"", "place", false, 0,
         "block must be dirt, sand, gravel or stone"},
        {"no fill block", ",\"Grass\"", "place", false, 0,
         "block must be dirt, sand, gravel or stone"},
        {"a survey needs no block", "", "survey", true, 0},
        {"a survey ignores one", ",\"lava\"", "survey", true, 0},
    };
    for (const Case& c : cases) {
        // A new simulator for each case, so the list of designations starts empty and the size
        // check below counts this order alone.
        Automation a(1);
        ok(a, R"({"op":"newFarm","args":[12345]})");
        // Every fill material is in stock in every case, so the cases differ only in the order
        // they send.
        for (const char* m : {"dirt", "sand", "gravel", "stone"})
            a.game().economy.inventory.set(m, 5);
        const std::string line = std::string(R"({"op":"designate","args":[")") + c.kind +
                                 "\",30.5,-20.5" + c.args + "]}";
        const Json reply = ask(a, line);
        if (c.error != nullptr) {
            EXPECT_EQ(reply["error"], c.error) << c.name;
            // A refused order must leave nothing behind, not just report the error.
            EXPECT_TRUE(a.game().settlers.designations.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(reply["ok"], true) << c.name << " -> " << reply.dump();
        EXPECT_EQ(reply["result"]["placed"], c.placed) << c.name << " -> " << reply.dump();
        // Fatal on failure, since front() on an empty list is undefined.
        ASSERT_EQ(a.game().settlers.designations.size(), 1u) << c.name;
        const Designation& d = a.game().settlers.designations.front();
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.blockType, c.blockType) << c.name;
        EXPECT_EQ(d.bx, 30) << c.name;
        // Positions are rounded down, not toward zero: -20.5 lies in block -21, where cutting off
        // the fraction would give -20. The x of 30.5 gives 30 either way, so only z tells the two
        // apart.
        EXPECT_EQ(d.bz, -21) << c.name;
    }
}

TEST(Automation, WorkersPanelPressesACardByItsTitle) {
    Automation a(1);
    ok(a, R"({"op":"newFarm","args":[12345]})");
    const Json shown = ok(a, R"({"op":"workersPanel"})");
    EXPECT_EQ(shown["document"]["title"], "👥 Settlers 2 · 🛏️ Housing 0/0 · open beds 0");
    // Looking at the panel without naming a card must not open the Build menu; pressing a card
    // below does.
    EXPECT_EQ(shown["openedBuildPanel"], false);
    const Json pressed = ok(a, R"({"op":"workersPanel","args":["Stone Miner"]})");
    EXPECT_EQ(pressed["openedBuildPanel"], true);
    EXPECT_EQ(
        ok(a, R"({"op":"toasts"})")["showing"],
        "🔨 Open the Build menu and place a ⛏️ Mining Camp — it staffs your Stone Miner.");
    // The press also has to turn the Build menu to the page for stations, which the toast alone
    // would not show.
    EXPECT_EQ(ok(a, R"({"op":"buildPanel"})")["page"], "Stations");
    EXPECT_EQ(ask(a, R"({"op":"workersPanel","args":["Knight"]})")["error"], "no card Knight");
}

} // namespace
} // namespace bramble
