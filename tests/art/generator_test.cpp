// The generator itself: the same definitions give the same bytes, the files on disk are what
// the current code makes, and the modelling kit's closed shapes face outwards.
#include <functional>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "art_files.hpp"
#include "glb.hpp"
#include "registry.hpp"

namespace {

using art_test::generated;

// An unknown name makes table.at throw std::out_of_range, so a misspelt entry ends the test
// instead of comparing empty output. The name is set and the tracks are completed before writeGlb,
// because the bytes are taken from the model as it stands at that call.
std::vector<uint8_t> build(const artgen::ModelTable& table, const std::string& name) {
    artgen::Model m = table.at(name)();
    m.name = name;
    artgen::completeTracks(m);
    return artgen::writeGlb(m);
}

TEST(Generator, SameDefinitionsGiveTheSameBytes) {
    const auto table = artgen::allModels();
    // One of each family, rigged and static.
    for (const char* name :
         {"crop_corn_s3", "cozytree_apple", "ore_crystal", "bld_mill", "home_manor", "water_tower",
          "decor_fountain", "kc/kc_female_c", "pets/animal-fox", "enemies/slime"}) {
        const auto first = build(table, name);
        // Building twice in one run shows that no state left over from the first build leaks into
        // the second. The comparison with the disk comes after it, so a stale file can be told
        // apart from an unstable generator.
        EXPECT_EQ(first, build(table, name)) << name;
        // readBytes gives an empty vector when the file cannot be opened, so a file that was not
        // generated also shows up as a difference.
        EXPECT_EQ(first,
                  art_test::readBytes(generated(std::string("assets/models/") + name + ".glb")))
            << name << " on disk differs from what the generator makes";
    }
}

TEST(Generator, PicturesAreDeterministic) {
    std::map<std::string, std::vector<uint8_t>> a, b;
    // The callback gathers each picture under its path instead of writing it. Comparing whole maps
    // then catches a picture that appears in one run but not in the other, as well as changed
    // bytes.
    artgen::writeIcons([&](const std::string& p, const std::vector<uint8_t>& d) { a[p] = d; });
    artgen::writeIcons([&](const std::string& p, const std::vector<uint8_t>& d) { b[p] = d; });
    EXPECT_EQ(a, b);
    for (const auto& [path, bytes] : a)
        EXPECT_EQ(bytes, art_test::readBytes(generated(path))) << path;
}

TEST(Generator, ListAndBuildersAgree) {
    const auto table = artgen::allModels();
    const auto list = artgen::readModelList(BRAMBLE_ART_LIST);
    std::set<std::string> listedNames;
    for (const auto& m : list) {
        EXPECT_TRUE(table.count(m.name)) << m.name;
        // insert().second is false when the name is already in the set, which is how a duplicate
        // line is found.
        EXPECT_TRUE(listedNames.insert(m.name).second) << m.name << " listed twice";
    }
    // The loop above finds listed names without a builder. This one finds builders that are not
    // listed, so together they require the two sets of names to be equal.
    for (const auto& [name, builder] : table) EXPECT_TRUE(listedNames.count(name)) << name;
}

// Every face of a closed convex shape must point away from its centre, or it is culled as a
// back face and the shape shows holes.
TEST(ModellingKit, ClosedShapesFaceOutwards) {
    struct Case {
        const char* shape;
        std::function<void(artgen::Kit&)> draw;
    };
    const Case cases[] = {
        {"box",
         [](artgen::Kit& k) {
             k.box({0, 0, 0}, {1, 2, 3});
         }},
        {"bevelBox",
         [](artgen::Kit& k) {
             k.bevelBox({0, 0, 0}, {1, 2, 3}, 0.2f);
         }},
        {"cylinder",
         [](artgen::Kit& k) {
             k.cylinder({0, -1, 0}, 1, 0.5f, 2, 7);
         }},
        {"cone",
         [](artgen::Kit& k) {
             // The cone is a cylinder call with 0 where the case above passes 0.5, so it covers
             // the end that shrinks to a point.
             k.cylinder({0, -1, 0}, 1, 0, 2, 5);
         }},
        {"sphere",
         [](artgen::Kit& k) {
             k.sphere({0, 0, 0}, {1, 0.7f, 1.2f}, 2);
         }},
        {"prism",
         [](artgen::Kit& k) {
             k.prism({{-1, -1}, {1, -1}, {0, 1}}, 1);
         }},
        {"pyramid",
         [](artgen::Kit& k) {
             k.pyramid({0, -1, 0}, 2, 2, 2);
         }},
        {"mirrored box",
         [](artgen::Kit& k) {
             // Mirroring one axis reverses the winding of a triangle, so the kit has to turn the
             // index order back for this case to pass.
             k.with(artgen::scaleBy({-1, 1, 1}), [&] { k.box({0, 0, 0}, {1, 1, 1}); });
         }},
        {"tube",
         [](artgen::Kit& k) {
             k.tube({-1, -1, -1}, {1, 1, 1}, 0.5f, 0.4f, 6);
         }},
    };
    for (const auto& c : cases) {
        artgen::Kit k;
        c.draw(k);
        const auto& mesh = k.mesh;
        // The mean of the vertices lies inside a convex shape, so the outward side of a face is
        // the side away from it. A concave shape could not be added to the cases on this
        // reasoning.
        glm::vec3 centre(0);
        for (const auto& v : mesh.verts) centre += v.pos;
        centre /= static_cast<float>(mesh.verts.size());
        // Without this check, a shape that drew nothing would pass, because the loop below would
        // have no triangles to test.
        ASSERT_FALSE(mesh.indices[0].empty()) << c.shape;
        for (size_t i = 0; i < mesh.indices[0].size(); i += 3) {
            const auto& a = mesh.verts[mesh.indices[0][i]];
            const auto& b = mesh.verts[mesh.indices[0][i + 1]];
            const auto& d = mesh.verts[mesh.indices[0][i + 2]];
            // The cross product points to the side from which a, b, d run counter-clockwise:
            // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Its length does not matter here, only the
            // sign of the dot products.
            const glm::vec3 wound = glm::cross(b.pos - a.pos, d.pos - a.pos);
            const glm::vec3 mid = (a.pos + b.pos + d.pos) / 3.0f;
            // The strict comparison also fails a triangle with no area, whose cross product is
            // zero.
            EXPECT_GT(glm::dot(wound, mid - centre), 0) << c.shape << " triangle " << i / 3;
            EXPECT_GT(glm::dot(wound, a.normal), 0) << c.shape << " normal disagrees with winding";
        }
    }
}

} // namespace
