// Trees in the season's dress: each tree model's leaves take the season's tint per foliage look,
// bark and snow keep their colours, Winter's bare look drops the leaves, and the world view
// files every tree under the look its index picks.
#include "game/base/seasons.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/colour.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

constexpr std::uint32_t LEAF = 0x4E9C4A, BARK = 0x7A5235, SNOW = 0xF4F8FA;

// Three triangles: one of leaves, one of bark, one of snow.
ModelData littleTree() {
    ModelData m;
    m.name = "little_tree";
    ModelMesh& mesh = m.meshes.emplace_back();
    for (const std::uint32_t c : {LEAF, BARK, SNOW})
        for (int k = 0; k < 3; ++k) {
            ModelVertex v;
            v.pos = glm::vec3(static_cast<float>(k), static_cast<float>(mesh.vertices.size()), 0);
            v.color = linearOf(c);
            mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back(v);
        }
    mesh.primitives.push_back({0, 9, 0});
    m.materials.emplace_back();
    return m;
}

TEST(SeasonalTrees, LeavesTakeTheLookBarkAndSnowStay) {
    const ModelData src = littleTree();
    for (int season = 0; season < 4; ++season)
        for (int variant = 0; variant < foliageVariants(season); ++variant) {
            const ModelData m = seasonalTreeModel(src, "dressed", season, variant);
            const ModelMesh& mesh = m.meshes[0];
            const bool bare = season == 3 && variant == BARE_VARIANT;
            // Bare drops the leaf triangle only; the rest keep their colours.
            ASSERT_EQ(mesh.indices.size(), bare ? 6u : 9u) << season << "/" << variant;
            EXPECT_EQ(mesh.primitives[0].indexCount, mesh.indices.size());
            const std::uint32_t first = mesh.indices[0];
            if (!bare) {
                const glm::vec3 want = linearOf(tintFoliageVariant(LEAF, season, variant));
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(mesh.vertices[first].color[c], want[c], 1e-4)
                        << season << "/" << variant;
            }
            for (const std::uint32_t k : {3u, 6u})
                for (int c = 0; c < 3; ++c)
                    EXPECT_FLOAT_EQ(mesh.vertices[k].color[c], src.meshes[0].vertices[k].color[c]);
        }
    // A tree's look agrees with its tint: Fall's colour and Winter's bareness by its index.
    for (int n = 0; n < 200; ++n) {
        EXPECT_EQ(tintFoliage(LEAF, 2, n), tintFoliageVariant(LEAF, 2, foliageVariant(2, n))) << n;
        EXPECT_EQ(foliageVariant(3, n) == BARE_VARIANT, isLeafless(3, n)) << n;
        EXPECT_EQ(foliageVariant(0, n), 0);
    }
}

// The real tree models have leaves to dress: a Fall copy differs from the Summer one.
TEST(SeasonalTrees, TheGameTreesChangeWithTheSeason) {
    WorldView view{[](std::string_view p) { return embeddedAssets().get(p); }};
    ASSERT_TRUE(view.preload().empty());
    for (const char* name :
         {"cozytree_oak", "cozytree_hardwood", "cozytree_birch", "cozytree_oak_far"}) {
        const int id = view.library().id(name);
        ASSERT_GE(id, 0) << name;
        const ModelData& src = view.library().model(id);
        const ModelData fall = seasonalTreeModel(src, "fall", 2, 0);
        const ModelData bare = seasonalTreeModel(src, "bare", 3, BARE_VARIANT);
        std::size_t changed = 0, indices = 0, bareIndices = 0;
        for (std::size_t m = 0; m < src.meshes.size(); ++m) {
            for (std::size_t v = 0; v < src.meshes[m].vertices.size(); ++v)
                if (fall.meshes[m].vertices[v].color != src.meshes[m].vertices[v].color) ++changed;
            indices += src.meshes[m].indices.size();
            bareIndices += bare.meshes[m].indices.size();
        }
        EXPECT_GT(changed, 0u) << name;
        EXPECT_LT(bareIndices, indices) << name;
        EXPECT_GT(bareIndices, 0u) << name; // the trunk stays
    }
}

} // namespace
} // namespace bramble
