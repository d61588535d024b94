// Every model the game asks for by name is in the packed asset table and loads: the art list,
// the crop and tree stage models of the item catalog and the carried food models. Rigged
// models must fit the shader's joint array and carry the clips their families play.
#include "game/base/catalog/items.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"
#include "host/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

namespace bramble {
namespace {

AssetReader tableReader() {
    return [](std::string_view path) { return embeddedAssets().get(path); };
}

std::vector<std::string> modelListFromTable() {
    const auto bytes = embeddedAssets().get("/assets/art/model_list.txt");
    if (!bytes) return {};
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

// Every name the code loads.
std::vector<std::string> namesTheGameLoads() {
    std::set<std::string> names;
    for (const auto& n : modelListFromTable()) names.insert(n);
    for (const CropDef& c : cropDefs())
        for (int s = 0; s < c.stageCount; ++s)
            if (!c.stages[static_cast<std::size_t>(s)].empty())
                names.insert(std::string(c.stages[static_cast<std::size_t>(s)]));
    for (const CarryModel& c : carryModels()) names.insert(std::string(c.model));
    return {names.begin(), names.end()};
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Loading all of them once is the slow part; share it.
class AllModels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        lib_ = new ModelLibrary(tableReader());
        names_ = namesTheGameLoads();
        errors_ = lib_->preload(names_, true).errors;
    }
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
    }
    static ModelLibrary* lib_;
    static std::vector<std::string> names_;
    static std::vector<std::string> errors_;
};
ModelLibrary* AllModels::lib_ = nullptr;
std::vector<std::string> AllModels::names_;
std::vector<std::string> AllModels::errors_;

TEST_F(AllModels, EveryNameResolvesFromTheTableAndParses) {
    ASSERT_TRUE(embeddedAssets().ok()) << embeddedAssets().loadError();
    ASSERT_GT(modelListFromTable().size(), 150u) << "model list missing from the asset table";
    for (const std::string& e : errors_) ADD_FAILURE() << e;
    for (const std::string& n : names_) {
        EXPECT_TRUE(embeddedAssets().contains(ModelLibrary::modelPath(n))) << n;
        EXPECT_TRUE(lib_->loaded(n)) << n;
    }
}

TEST_F(AllModels, MeshesAreSoundForTheGpu) {
    for (const std::string& n : names_) {
        if (!lib_->loaded(n)) continue;
        const ModelData& m = lib_->model(lib_->id(n));
        for (const ModelMesh& mesh : m.meshes) {
            EXPECT_FALSE(mesh.vertices.empty()) << n;
            for (const ModelPrimitive& p : mesh.primitives) {
                ASSERT_LE(p.firstIndex + p.indexCount, mesh.indices.size()) << n;
                ASSERT_LT(static_cast<std::size_t>(p.material), m.materials.size()) << n;
            }
            for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size()) << n;
            if (!mesh.skinned) continue;
            for (const ModelVertex& v : mesh.vertices)
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] > 0) {
                        ASSERT_LT(v.joints[k], m.joints.size()) << n;
                    }
        }
    }
}

TEST_F(AllModels, RiggedModelsFitTheShaderAndCarryTheirClips) {
    struct Family {
        const char* prefix;
        std::vector<const char*> clips;
    };
    const std::vector<Family> families = {
        {"kc/", {"idle", "walk", "run", "carry", "work_axe", "sit", "sleep", "eat", "drink"}},
        {"pets/", {"idle", "walk", "run", "eat"}},
        {"animals/", {"idle", "walk", "eat"}},
        {"enemies/", {"idle", "walk", "attack"}},
    };
    int rigged = 0;
    for (const std::string& n : names_) {
        if (!lib_->loaded(n)) continue;
        const ModelData& m = lib_->model(lib_->id(n));
        for (const Family& f : families) {
            if (!startsWith(n, f.prefix)) continue;
            ++rigged;
            ASSERT_TRUE(m.rigged()) << n;
            EXPECT_LE(m.joints.size(), static_cast<std::size_t>(ModelRenderer::MAX_JOINTS)) << n;
            for (const char* c : f.clips) EXPECT_GE(m.findClip(c), 0) << n << " lacks " << c;
            for (const ModelClip& c : m.clips) EXPECT_GT(c.duration, 0.0f) << n << " " << c.name;
        }
        if (startsWith(n, "kc/")) {
            EXPECT_GE(m.findJoint("hand_R"), 0) << n;
        }
    }
    EXPECT_EQ(rigged, 22);
}

// Our art stands upright with its feet at y = 0, so no upright turn is applied on load: a
// settler loaded as is must be 1.45 m tall and stand on the ground.
TEST_F(AllModels, SettlersStandUprightOnTheGround) {
    for (const std::string& n : names_) {
        if (!startsWith(n, "kc/") || !lib_->loaded(n)) continue;
        const ModelData& m = lib_->model(lib_->id(n));
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.03f) << n;
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, 1.45f, 0.05f) << n;
    }
}

TEST_F(AllModels, WalkClipMovesTheRightHand) {
    ModelInstance s = lib_->inst("kc/kc_male_a");
    const ModelData& m = lib_->model(s.model);
    const auto hand = static_cast<std::size_t>(m.findJoint("hand_R"));
    ASSERT_TRUE(lib_->play(s, "walk", 0.0f));
    const float duration = m.clips[static_cast<std::size_t>(s.anim.clip)].duration;
    // A quarter and three quarters into the stride the arm swings to opposite sides.
    lib_->animate(s, duration * 0.25f);
    const glm::vec3 start = glm::vec3((s.skin[hand] * m.joints[hand].bind)[3]);
    lib_->animate(s, duration * 0.5f);
    const glm::vec3 half = glm::vec3((s.skin[hand] * m.joints[hand].bind)[3]);
    EXPECT_GT(glm::length(half - start), 0.05f);
    // And stays attached to the body.
    EXPECT_LT(glm::length(half - start), 0.8f);
}

// What the camera sees of a model from straight above: its faces drawn onto a fine ground
// grid, the highest one winning each cell (faces wound to point down are culled, as on the
// GPU). Gives the ground the crown covers and the mean colour of what shows.
struct TopView {
    float cover = 0; // square metres
    glm::vec3 color{0.0f};
};
TopView topView(const ModelData& m) {
    constexpr int G = 96;
    constexpr float HALF = 1.6f, CELL = 2 * HALF / G;
    std::vector<float> top(G * G, -1e9f);
    std::vector<glm::vec3> seen(G * G, glm::vec3(0.0f));
    for (const ModelMesh& mesh : m.meshes)
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const ModelVertex* v[3] = {&mesh.vertices[mesh.indices[i]],
                                       &mesh.vertices[mesh.indices[i + 1]],
                                       &mesh.vertices[mesh.indices[i + 2]]};
            const glm::vec2 a(v[0]->pos.x, v[0]->pos.z), b(v[1]->pos.x, v[1]->pos.z),
                c(v[2]->pos.x, v[2]->pos.z);
            // Only faces wound to face up (their normal's y above 0) show from above.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (area >= -1e-7f) continue;
            const glm::vec3 color = (v[0]->color + v[1]->color + v[2]->color) / 3.0f;
            for (int gz = 0; gz < G; ++gz)
                for (int gx = 0; gx < G; ++gx) {
                    const glm::vec2 p(-HALF + (gx + 0.5f) * CELL, -HALF + (gz + 0.5f) * CELL);
                    const float w0 = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
                    const float w1 = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float y = w0 * v[0]->pos.y + w1 * v[1]->pos.y + w2 * v[2]->pos.y;
                    const auto k = static_cast<std::size_t>(gz * G + gx);
                    if (y > top[k]) {
                        top[k] = y;
                        seen[k] = color;
                    }
                }
        }
    TopView out;
    int cells = 0;
    for (std::size_t k = 0; k < top.size(); ++k)
        if (top[k] > -1e8f) {
            ++cells;
            out.color += seen[k];
        }
    if (cells > 0) out.color /= static_cast<float>(cells);
    out.cover = static_cast<float>(cells) * CELL * CELL;
    return out;
}

// The forest swaps each look for its coarse model in the squares away from home. The swap
// must not show: the same height and width, the same ground covered and the same colour
// seen from above (faces wound inside out would cover nothing), in far fewer triangles.
TEST_F(AllModels, FarTreesMatchTheirNearTreesInFewerTriangles) {
    const char* looks[] = {"cozytree_oak", "cozytree_birch", "cozytree_pine", "cozytree_pine_snow"};
    for (const char* look : looks) {
        const std::string near = look, far = near + "_far";
        ASSERT_TRUE(lib_->loaded(near)) << near;
        ASSERT_TRUE(lib_->loaded(far)) << far;
        const ModelData& n = lib_->model(lib_->id(near));
        const ModelData& f = lib_->model(lib_->id(far));
        const glm::vec3 nSize = n.boundsMax - n.boundsMin, fSize = f.boundsMax - f.boundsMin;
        EXPECT_NEAR(f.boundsMin.y, 0.0f, 0.01f) << far << " must stand on the ground";
        EXPECT_NEAR(fSize.y, nSize.y, 0.05f * nSize.y) << far << " height";
        EXPECT_NEAR(std::max(fSize.x, fSize.z), std::max(nSize.x, nSize.z), 0.2f * nSize.x)
            << far << " width";

        const TopView nTop = topView(n), fTop = topView(f);
        EXPECT_NEAR(fTop.cover, nTop.cover, 0.25f * nTop.cover) << far << " ground covered";
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fTop.color[c], nTop.color[c], 0.15f * nTop.color[c] + 0.01f)
                << far << " colour channel " << c;

        auto triangles = [](const ModelData& m) {
            std::size_t t = 0;
            for (const ModelMesh& mesh : m.meshes) t += mesh.indices.size() / 3;
            return t;
        };
        EXPECT_LE(triangles(f) * 3, triangles(n)) << far << " should cost a third or less";
    }
}

TEST(ModelLibrary, MissingNamesFailLoudly) {
    ModelLibrary lib(tableReader());
    const std::vector<std::string> names = {"prop_crate", "no_such_model"};
    const auto result = lib.preload(names, false);
    EXPECT_EQ(result.loaded, 1);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("no_such_model"), std::string::npos);
    EXPECT_NO_THROW(lib.inst("prop_crate"));
    for (const char* name : {"x", "no_such_model", "prop_barrel"}) {
        try {
            lib.inst(name, 2.0f);
            ADD_FAILURE() << "inst of " << name << " did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("model not loaded: ") + name);
        }
        const std::vector<InstancePlacement> one(1);
        EXPECT_THROW(lib.buildInstancedFromModel(name, one), std::runtime_error);
    }
}

TEST(ModelLibrary, GarbageBytesAreReportedWithTheName) {
    ModelLibrary lib([](std::string_view) {
        return std::vector<std::uint8_t>{'g', 'l', 'T', 'F', 0};
    });
    const std::vector<std::string> names = {"broken"};
    const auto result = lib.preload(names, true);
    EXPECT_EQ(result.loaded, 0);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("broken"), std::string::npos);
    EXPECT_FALSE(lib.loaded("broken"));
}

} // namespace
} // namespace bramble
