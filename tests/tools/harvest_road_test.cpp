// The road of one harvest, played through the simulator's operations from a request script:
// a farm post and a storage raised by the founding settlers, a rain barrel, a farmhand, three
// wheat plots; the wheat is sown, watered, grown, harvested, carried into the storage and
// sold. Every answer must match the one recorded beside the script (wall-clock times aside),
// and the road's steps are checked on their own so a failure says which one broke.
#include "tools/sim/automation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bramble {
namespace {

constexpr std::uint64_t ROAD_RNG_SEED = 7; // as bramblecroft-sim --rng-seed 7 recorded it
constexpr int STORAGE_ID = 2;

std::vector<std::string> fixtureLines(const std::string& name) {
    std::ifstream in(std::string(BRAMBLE_FIXTURES) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Where two answers first differ ("" when they agree). Numbers agree within a relative 1e-9, so
// a last-bit difference between builds is no failure; `ms` (the wall time a run took) is never
// compared.
std::string firstDifference(const Json& want, const Json& got, const std::string& at) {
    if (want.is_number() && got.is_number()) {
        const double a = want.get<double>(), b = got.get<double>();
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)})
                   ? ""
                   : at + ": " + want.dump() + " became " + got.dump();
    }
    if (want.type() != got.type() || want.size() != got.size())
        return at + ": " + want.dump() + " became " + got.dump();
    if (want.is_object()) {
        auto w = want.begin();
        for (auto g = got.begin(); g != got.end(); ++g, ++w) {
            if (w.key() != g.key()) return at + ": key " + w.key() + " became " + g.key();
            if (w.key() == "ms") continue;
            if (auto d = firstDifference(w.value(), g.value(), at + "." + w.key()); !d.empty())
                return d;
        }
        return "";
    }
    if (want.is_array()) {
        for (std::size_t i = 0; i < want.size(); ++i)
            if (auto d = firstDifference(want[i], got[i], at + "[" + std::to_string(i) + "]");
                !d.empty())
                return d;
        return "";
    }
    return want == got ? "" : at + ": " + want.dump() + " became " + got.dump();
}

double storedIn(const Json& stock, int storageId, const std::string& item) {
    for (const Json& s : stock["storages"])
        if (s["id"] == storageId) return s["stored"].value(item, 0.0);
    ADD_FAILURE() << "no storage " << storageId;
    return 0;
}

TEST(HarvestRoad, TheScriptGetsItsRecordedAnswers) {
    const auto requests = fixtureLines("harvest-road.jsonl");
    const auto expected = fixtureLines("harvest-road.expected.jsonl");
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests.size(), expected.size()) << "one recorded answer per request";

    Automation a(ROAD_RNG_SEED);
    std::map<std::string, std::vector<Json>> answers; // by operation, in order
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Json got = Json::parse(a.handleLine(requests[i]));
        ASSERT_EQ(got["ok"], true) << requests[i] << " -> " << got.dump();
        const std::string diff = firstDifference(Json::parse(expected[i]), got, "answer");
        EXPECT_EQ(diff, "") << "line " << i + 1 << ": " << requests[i];
        answers[Json::parse(requests[i])["op"].get<std::string>()].push_back(got["result"]);
    }

    // Sown: the farmhand's first rounds put wheat in every plot, a seed each.
    ASSERT_FALSE(answers["plots"].empty());
    const Json& firstLook = answers["plots"].front();
    ASSERT_EQ(firstLook.size(), 3u);
    for (const Json& p : firstLook) {
        EXPECT_EQ(p["cropType"], "wheat");
        EXPECT_GE(p["stage"].get<int>(), 0);
    }
    // Grown and harvested: three crops brought in.
    ASSERT_FALSE(answers["ledger"].empty());
    EXPECT_GT(answers["ledger"].back()["harvested"].value("wheat", 0.0), 0);
    ASSERT_FALSE(answers["get"].empty());
    EXPECT_EQ(answers["get"].back()["cropsHarvested"], 3);
    // Stored: the harvest went into the storage, not the loose stock.
    ASSERT_EQ(answers["stock"].size(), 2u);
    const Json& beforeSale = answers["stock"][0];
    const double wheat = storedIn(beforeSale, STORAGE_ID, "wheat");
    EXPECT_GT(wheat, 1);
    EXPECT_EQ(beforeSale["loose"].value("wheat", 0.0), 0);
    EXPECT_EQ(beforeSale["totals"]["seeds"], 10 - 3);
    // Sold: whole units go for coins, what is under a unit stays.
    ASSERT_EQ(answers["sellStorage"].size(), 1u);
    const double paid = answers["sellStorage"].front()["coins"].get<double>();
    EXPECT_GT(paid, 0);
    EXPECT_NEAR(storedIn(answers["stock"][1], STORAGE_ID, "wheat"), wheat - std::floor(wheat),
                1e-9);
    EXPECT_EQ(answers["get"].back()["coins"].get<double>(),
              answers["placePlot"].back()["coins"].get<double>() + paid);
}

} // namespace
} // namespace bramble
