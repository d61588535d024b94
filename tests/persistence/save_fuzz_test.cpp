// Random damage to a real save document: whatever the mutation, reading and loading never
// crash, and the loaded farm stays within its ranges. A fixed seed and a bounded count keep
// it quick and repeatable (the fuzz target explores much further).
#include "game/base/random.hpp"
#include "game/persistence/save_document.hpp"
#include "save_fixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace bramble {
namespace {

SaveDocument randomValue(std::mt19937& rng, int depth = 0) {
    switch (std::uniform_int_distribution<int>(0, depth > 3 ? 6 : 9)(rng)) {
    case 0:
        return nullptr;
    case 1:
        return true;
    case 2:
        return -1e308;
    case 3:
        return 4294967296.5;
    case 4:
        return static_cast<std::int64_t>(rng()) - (1ll << 31);
    case 5:
        return std::string(std::uniform_int_distribution<int>(0, 40)(rng), '\xc3');
    case 6:
        return "7,-3,2";
    case 7: {
        SaveDocument a = SaveDocument::array();
        for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i)
            a.push_back(randomValue(rng, depth + 1));
        return a;
    }
    case 8: {
        SaveDocument o = SaveDocument::object();
        for (const char* k : {"x", "wheat", "kind", "cx"})
            if (rng() % 2) o[k] = randomValue(rng, depth + 1);
        return o;
    }
    default:
        return SaveDocument::array({"1,2,3", randomValue(rng, depth + 1)});
    }
}

// One random change somewhere in the tree: replace, remove or add a value.
void mutate(SaveDocument& doc, std::mt19937& rng) {
    SaveDocument* at = &doc;
    for (int hops = std::uniform_int_distribution<int>(0, 3)(rng); hops > 0; --hops) {
        if (at->is_object() && !at->empty()) {
            auto it = at->begin();
            std::advance(it, rng() % at->size());
            at = &*it;
        } else if (at->is_array() && !at->empty()) {
            at = &(*at)[rng() % at->size()];
        }
    }
    if (at->is_object() && !at->empty() && rng() % 3 == 0) {
        auto it = at->begin();
        std::advance(it, rng() % at->size());
        at->erase(it);
    } else if (at->is_array() && rng() % 2) {
        at->push_back(randomValue(rng));
    } else if (at != &doc) {
        *at = randomValue(rng);
    }
}

TEST(SaveFuzz, RandomMutationsNeverCrash) {
    Game source(1);
    test::playSomeFarm(source);
    const std::string text = test::farmText(source);
    const SaveDocument valid = *parseSave(text);

    std::mt19937 rng(20240611);
    Game g(2);
    g.freshStart(test::FARM_SEED);
    int loaded = 0;
    for (int round = 0; round < 60; ++round) {
        std::string mutated;
        if (round % 5 == 4) {
            // Damage the text itself: flip, drop or cut bytes.
            mutated = text;
            for (int i = 0; i < 4 && !mutated.empty(); ++i) {
                const std::size_t at = rng() % mutated.size();
                switch (rng() % 3) {
                case 0:
                    mutated[at] = static_cast<char>(rng());
                    break;
                case 1:
                    mutated.erase(at, 1);
                    break;
                default:
                    mutated.resize(at);
                    break;
                }
            }
        } else {
            SaveDocument doc = valid;
            // Keep the map mostly: a new seed regenerates the world, which is slow, not risky.
            for (int i = std::uniform_int_distribution<int>(1, 6)(rng); i > 0; --i)
                mutate(doc, rng);
            if (round % 30 != 0) doc["worldSeed"] = test::FARM_SEED;
            mutated = doc.dump(-1, ' ', false, SaveDocument::error_handler_t::replace);
        }
        const auto doc = parseSave(mutated);
        if (!doc || !applyFarm(g, *doc)) continue;
        ++loaded;
        EXPECT_GE(g.clock.dayNum, 1);
        EXPECT_LE(g.clock.dayNum, 28);
        EXPECT_GE(g.clock.seasonIdx, 0);
        EXPECT_LE(g.clock.seasonIdx, 3);
        EXPECT_GE(g.economy.rankIdx, 0);
        EXPECT_LE(g.economy.rankIdx, 6);
        EXPECT_TRUE(g.clock.gameHour >= 0 && g.clock.gameHour < 24);
        EXPECT_TRUE(std::isfinite(g.economy.coins) && g.economy.coins >= 0);
        EXPECT_LE(g.playerName.size(), 4 * PLAYER_NAME_MAX);
        // What was loaded saves again as a valid document.
        EXPECT_TRUE(parseSave(test::farmText(g)));
    }
    EXPECT_GT(loaded, 20); // most mutations leave a loadable farm: the loop really loads
}

} // namespace
} // namespace bramble
