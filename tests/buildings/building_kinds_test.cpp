// The building-kind table: every kind matches one row at most, and each row's hooks make its
// record when a site finishes, show it in the inspector and take it away with the building.
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/building_kinds.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "tests/buildings/settlement_fixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bramble {
namespace {

TEST(BuildingKinds, EachCatalogKindMatchesOneRowAtMost) {
    std::set<std::string_view> names;
    for (const BuildingKind& k : buildingKinds()) {
        EXPECT_TRUE(names.insert(k.name).second) << "two rows named " << k.name;
        EXPECT_NE(k.matches, nullptr) << k.name;
        EXPECT_NE(k.finished, nullptr) << k.name;
        EXPECT_NE(k.removed, nullptr) << k.name;
        EXPECT_NE(k.inspect, nullptr) << k.name;
    }
    for (const BuildDef& d : buildDefs()) {
        int rows = 0;
        for (const BuildingKind& k : buildingKinds()) rows += k.matches(d.key) ? 1 : 0;
        EXPECT_LE(rows, 1) << d.key;
    }
}

TEST(BuildingKinds, ARowsRecordComesWithTheSiteAndGoesWithTheBuilding) {
    struct Case {
        const char* key;
        const char* row;
    };
    const Case cases[] = {{"storage", "storage"}, {"townhall", "townhall"},
                          {"well", "water"},      {"reservoir", "water"},
                          {"house", "house"},     {"cookhouse", "producer"},
                          {"post", "post"},       {"lumbercamp", "post"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto g = test::stockedVillage();
        g->economy.rankIdx = 6; // every kind unlocked
        const BuildingKind* kind = buildingKindOf(c.key);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->name, c.row);
        const int id = test::raise(*g, c.key, 10, 10, c.key == std::string("house") ? 1 : 0);
        ASSERT_NE(id, 0);
        const Building b = test::building(*g, id); // a copy: it outlives the building
        const auto doc = kind->inspect(*g, b);
        ASSERT_TRUE(doc.has_value()) << "the finished hook made its record";
        EXPECT_FALSE(doc->title.empty());
        EXPECT_TRUE(buildings::demolishBuilding(*g, id).removed);
        EXPECT_FALSE(kind->inspect(*g, b).has_value()) << "its record went with it";
    }
}

} // namespace
} // namespace bramble
