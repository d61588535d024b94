// The save operations of the automation hooks, as bramblecroft-sim speaks them.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Sends one line of JSON to the automation, requires ok to be true and hands back the reply's
// "result". A refusal is reported with the request and the whole reply. Requests that ought to be
// refused go to handleLine directly instead. Each test keeps one Automation throughout, so every
// step builds on the slots and the farm left by the steps before it.
Json call(Automation& a, const std::string& line) {
    const Json reply = Json::parse(a.handleLine(line));
    EXPECT_EQ(reply["ok"], true) << line << " -> " << reply.dump();
    return reply["result"];
}

TEST(PersistenceOps, SaveSlotsAndLoad) {
    Automation a(1);
    EXPECT_EQ(call(a, R"({"op":"latestSlot"})"), nullptr);
    call(a, R"({"op":"newFarm","args":[31337]})");
    call(a, R"({"op":"set","args":[{"coins":444,"farmName":"Ops Farm"}]})");
    EXPECT_EQ(call(a, R"({"op":"saveSlot","args":[3]})")["result"], "saved");
    EXPECT_EQ(call(a, R"({"op":"latestSlot"})"), 3);
    EXPECT_EQ(call(a, R"({"op":"slotMeta","args":[3]})")["name"], "Ops Farm");
    EXPECT_EQ(call(a, R"({"op":"slotMeta","args":[1]})"), nullptr);

    const Json doc = call(a, R"({"op":"save"})");
    EXPECT_EQ(doc["coins"], 444);
    call(a, R"({"op":"set","args":[{"coins":1}]})");
    // The document goes into the request as a JSON object, not as quoted text; the refused "not
    // json" below is a string.
    call(a, "{\"op\":\"load\",\"args\":[" + doc.dump() + "]}");
    EXPECT_EQ(a.game().economy.coins, 444);

    // Coins move to 2 first, so the 444 after enterSlot can only have come from slot 3.
    call(a, R"({"op":"set","args":[{"coins":2}]})");
    EXPECT_EQ(call(a, R"({"op":"enterSlot","args":[3]})")["result"], "loaded");
    EXPECT_EQ(a.game().economy.coins, 444);

    for (const char* bad :
         {R"({"op":"load","args":["not json"]})", R"({"op":"saveSlot","args":[4]})",
          R"({"op":"load","args":[{"dayNum":1}]})"})
        EXPECT_EQ(Json::parse(a.handleLine(bad))["ok"], false) << bad;
}

TEST(PersistenceOps, PlayAndTheNewFarmDialog) {
    Automation a(2);
    // No dialog to complete before Play.
    EXPECT_EQ(Json::parse(a.handleLine(R"({"op":"startFarming"})"))["ok"], false);
    const Json first = call(a, R"({"op":"play"})");
    EXPECT_EQ(first["slot"], 1);
    EXPECT_EQ(first["newFarm"], true);
    EXPECT_EQ(first["dialogOpen"], true);
    // An unknown difficulty is refused and leaves the dialog open, as the next call still
    // completes it.
    EXPECT_EQ(Json::parse(a.handleLine(R"({"op":"startFarming","args":["a","b","brutal"]})"))["ok"],
              false);
    const Json named = call(a, R"({"op":"startFarming","args":["  ", "Hollow Oak", "peaceful"]})");
    EXPECT_EQ(named["playerName"], "Farmer");
    EXPECT_EQ(named["farmName"], "Hollow Oak");
    EXPECT_EQ(named["difficulty"], "peaceful");
    // Completing the dialog has already filled slot 1; no saveSlot was sent.
    EXPECT_EQ(call(a, R"({"op":"slotMeta","args":[1]})")["name"], "Hollow Oak");

    // The next Play enters the farm just saved.
    const Json again = call(a, R"({"op":"play"})");
    EXPECT_EQ(again["newFarm"], false);
    EXPECT_EQ(again["dialogOpen"], false);
    EXPECT_EQ(again["farmName"], "Hollow Oak");
}

} // namespace
} // namespace bramble
