// The models the game's tables name are all listed and generated, and the art shares one scale.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "art_files.hpp"
#include "game/base/catalog/items.hpp"
#include "registry.hpp"

namespace {

using art_test::generated;

// Collecting into a set drops duplicates silently. Repeated names are caught by the generator test
// ListAndBuildersAgree instead.
std::set<std::string> listed() {
    std::set<std::string> names;
    for (const auto& m : artgen::readModelList(BRAMBLE_ART_LIST)) names.insert(m.name);
    return names;
}

// Both checks are EXPECT, so one run reports every absent model, and tells a name missing from the
// list apart from a listed model whose file was not made.
void expectModel(const std::set<std::string>& names, std::string_view model) {
    const std::string name(model);
    EXPECT_TRUE(names.count(name)) << name << " is not in the model list";
    EXPECT_TRUE(std::filesystem::exists(generated("assets/models/" + name + ".glb")))
        << name << " was not generated";
}

TEST(ModelCatalog, EveryCropStageAndCarriedFoodModelExists) {
    const auto names = listed();
    // The loop stops at stageCount, so entries of stages beyond it are not looked up.
    for (const auto& crop : bramble::cropDefs())
        for (int s = 0; s < crop.stageCount; ++s)
            expectModel(names, crop.stages[static_cast<size_t>(s)]);
    for (const auto& carry : bramble::carryModels()) expectModel(names, carry.model);
}

TEST(ModelCatalog, CharactersPetsAndHouseTiersExist) {
    const auto names = listed();
    // Two groups with the letters a to f make twelve names, from kc/kc_female_a to kc/kc_male_f.
    for (const char* g : {"female", "male"})
        for (char c = 'a'; c <= 'f'; ++c) expectModel(names, std::string("kc/kc_") + g + "_" + c);
    for (const char* pet : {"dog", "cat", "deer", "fox", "bunny"})
        expectModel(names, std::string("pets/animal-") + pet);
    for (const char* home : {"home_cottage", "home_farmhouse", "home_townhouse", "home_manor"})
        expectModel(names, home);
}

// Both bounds are inclusive. The model is named as in the list, without folder or extension, and
// axis doubles as the index into the accessor's minimum and maximum.
struct Extent {
    const char* model;
    int axis; // 0 x (width), 1 y (height), 2 z (depth)
    float lo, hi;
};

// One scale for everything: a settler is 1.45 m, a Cottage 4 x 8 m (less its margin), and the
// houses grow tier by tier.
const Extent kExtents[] = {
    {"kc/kc_female_a", 1, 1.449f, 1.451f}, {"kc/kc_male_c", 1, 1.449f, 1.451f},
    {"kc/kc_male_e", 1, 1.449f, 1.451f},   {"home_cottage", 0, 3.4f, 4.0f},
    {"home_cottage", 2, 6.4f, 8.0f},       {"home_farmhouse", 0, 5.0f, 6.0f},
    {"home_townhouse", 0, 6.4f, 8.0f},     {"home_manor", 0, 8.4f, 10.0f},
    {"bld_townhall", 0, 5.0f, 6.0f},       {"bld_storage", 0, 3.4f, 4.0f},
    {"water_well", 0, 1.4f, 2.1f},         {"cozytree_oak", 1, 2.5f, 4.5f},
    {"animals/cow", 1, 1.1f, 1.8f},
};

// The size comes from the bounds declared on POSITION, not from the vertices, and node transforms
// are not applied. ModelFile checks separately that the vertices keep to those bounds. A file that
// fails to load gives -1, which lies below every lower limit in kExtents and below the starting
// value of the tier comparison, so it fails there too.
float extent(const std::string& model, int axis) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&m, &err, &warn,
                                   generated("assets/models/" + model + ".glb").string()))
        return -1;
    // Just the first primitive of the first mesh is measured.
    const auto& a =
        m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].attributes.at("POSITION"))];
    return static_cast<float>(a.maxValues[static_cast<size_t>(axis)] -
                              a.minValues[static_cast<size_t>(axis)]);
}

TEST(ModelCatalog, ModelsShareOneScale) {
    for (const auto& e : kExtents) {
        const float size = extent(e.model, e.axis);
        EXPECT_GE(size, e.lo) << e.model << " axis " << e.axis;
        EXPECT_LE(size, e.hi) << e.model << " axis " << e.axis;
    }
    // The house tiers read as a progression: each is wider than the one before.
    float prev = 0;
    // The ranges in kExtents already keep the tiers apart, for example at most 4.0 for the cottage
    // and at least 5.0 for the farmhouse. This loop keeps the order checked even if those ranges
    // are widened later.
    for (const char* home : {"home_cottage", "home_farmhouse", "home_townhouse", "home_manor"}) {
        const float w = extent(home, 0);
        EXPECT_GT(w, prev) << home;
        prev = w;
    }
}

} // namespace
