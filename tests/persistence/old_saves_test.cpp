// Saves written by earlier builds, kept frozen under tests/fixtures/saves: each must still load,
// keep its records, and settle after one load into a document that saving and loading again
// leaves as it is.
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bramble {
namespace {

namespace fs = std::filesystem;

fs::path savesDir() {
    return fs::path(BRAMBLE_FIXTURES) / "saves";
}

// Every frozen save, by file name, in name order.
std::vector<std::string> frozenSaves() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(savesDir(), ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The top-level keys whose values differ between two documents.
std::vector<std::string> differingKeys(const nlohmann::ordered_json& a,
                                       const nlohmann::ordered_json& b) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : a.items())
        if (!b.contains(k) || b[k] != v) keys.push_back(k);
    for (const auto& [k, v] : b.items())
        if (!a.contains(k)) keys.push_back(k);
    return keys;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// The records a farm is made of, as the loader counts them: what an old save holds must all
// come back.
constexpr const char* RECORD_LISTS[] = {
    "voxelEdits", "pathBlocks", "terraformJobs", "groundItems", "houses",       "townHalls",
    "wells",      "cookhouses", "reservoirs",    "troughs",     "autowaterers", "posts",
    "sites",      "settlers",   "storages",      "buildings",   "plots",
};

class OldSave : public ::testing::TestWithParam<std::string> {};

TEST(OldSaves, TheFrozenSavesAreThere) {
    // A moved or emptied folder must not pass as "every save loads".
    const auto names = frozenSaves();
    EXPECT_GE(names.size(), 6u) << savesDir();
    for (const char* expected : {"sim_town.json", "sim_busy_farm.json"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST_P(OldSave, LoadsKeepsItsRecordsAndSettlesAfterOneLoad) {
    const std::string text = readText(savesDir() / GetParam());
    const auto doc = parseSave(text);
    ASSERT_TRUE(doc) << "not read as a save";
    ASSERT_TRUE(isLoadableSave(*doc));

    Game g(1);
    ASSERT_TRUE(applyFarm(g, *doc)) << "refused";
    EXPECT_TRUE(g.farmActive);
    EXPECT_EQ(g.world.worldSeed, (*doc)["worldSeed"].get<std::uint32_t>());
    EXPECT_EQ(g.clock.dayNum, (*doc)["dayNum"].get<int>());

    const nlohmann::ordered_json first = serializeFarm(g, 1);
    for (const char* list : RECORD_LISTS) {
        SCOPED_TRACE(list);
        const std::size_t saved = doc->contains(list) ? (*doc)[list].size() : 0;
        ASSERT_TRUE(first.contains(list));
        EXPECT_EQ(first[list].size(), saved);
    }
    // Resource nodes come back unless worked out (an amount of 0 is not re-spawned).
    std::size_t standing = 0;
    for (const auto& n : (*doc)["nodes"]) standing += n.is_object() && n.value("amount", 0.0) > 0;
    EXPECT_EQ(first["nodes"].size(), standing);

    // Once loaded, the farm saves, loads and saves again into the same document.
    const auto again = parseSave(saveText(first));
    ASSERT_TRUE(again);
    Game h(2);
    ASSERT_TRUE(applyFarm(h, *again));
    const nlohmann::ordered_json second = serializeFarm(h, 1);
    EXPECT_EQ(second, first) << "differs in " << joined(differingKeys(first, second));
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Frozen, OldSave, ::testing::ValuesIn(frozenSaves()), testName);

} // namespace
} // namespace bramble
