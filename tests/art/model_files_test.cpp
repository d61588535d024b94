// Every model of the list, loaded back from the generated .glb with tinygltf and checked the
// way a renderer relies on it: consistent accessors, indices in range, unit normals, sane skins
// and weights, and the clips each rigged family needs.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "art_files.hpp"
#include "registry.hpp"

namespace {

using art_test::generated;

// The result feeds ValuesIn below, which needs the names when the tests are registered, before any
// test body runs. Each name becomes a test of its own.
std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (const auto& m : artgen::readModelList(BRAMBLE_ART_LIST)) names.push_back(m.name);
    return names;
}

// Clips each rigged family must carry.
const std::map<std::string, std::vector<std::string>> kRequiredClips = {
    {"kc/",
     {"idle", "walk", "carry", "work_axe", "work_pick", "work_hoe", "work_hammer", "sit", "sleep",
      "eat", "drink", "chop", "dig", "work", "hammer", "mine", "saw"}},
    {"pets/", {"idle", "walk", "run", "eat"}},
    {"animals/", {"idle", "walk", "eat"}},
    {"enemies/", {"idle", "walk", "attack"}},
};

// rfind with position 0 can match only at the start, so this is a prefix test: "pets/animal-fox"
// finds the "pets/" clips. No prefix starts with another, so the order of the map does not matter.
// The pointer refers to the constant table and stays valid. A null result marks a static model,
// and the test below branches on it.
const std::vector<std::string>* requiredClips(const std::string& name) {
    for (const auto& [prefix, clips] : kRequiredClips)
        if (name.rfind(prefix, 0) == 0) return &clips;
    return nullptr;
}

// Reads element i of a float accessor as up to four components.
struct Reader {
    // The reader holds references and a raw pointer into the model's buffers, so the model must
    // outlive it and its buffers must not be resized meanwhile.
    const tinygltf::Model& m;
    const tinygltf::Accessor& a;
    const uint8_t* base;
    size_t stride;
    Reader(const tinygltf::Model& model, int index)
        : m(model), a(model.accessors[static_cast<size_t>(index)]) {
        const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
        // Two offsets add up: the view's place in the buffer and the accessor's place in the view.
        base = m.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset +
               a.byteOffset;
        // ByteStride falls back to the packed element size when the view declares no stride, so
        // interleaved and packed data are read alike.
        stride = a.ByteStride(view);
    }
    // The bytes are taken as floats without a look at componentType, so the accessor must hold
    // floats. With packed three-component data the stride is 12, and component 2 of element 5 is
    // at byte 5 * 12 + 2 * 4 = 68.
    float f(size_t i, int c) const { return reinterpret_cast<const float*>(base + i * stride)[c]; }
    // Indices and joints may be stored in 8, 16 or 32 bits, so the stored type picks the read and
    // the result is widened to one type. Any type other than the two named ones is read as 32-bit.
    uint32_t u(size_t i, int c) const {
        const uint8_t* p = base + i * stride;
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[c];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return reinterpret_cast<const uint16_t*>(p)[c];
        default:
            return reinterpret_cast<const uint32_t*>(p)[c];
        }
    }
};

// Every accessor must lie inside its buffer view, and every view inside its buffer.
void checkAccessorRanges(const tinygltf::Model& m) {
    for (const auto& v : m.bufferViews)
        EXPECT_LE(v.byteOffset + v.byteLength,
                  m.buffers[static_cast<size_t>(v.buffer)].data.size());
    for (const auto& a : m.accessors) {
        // A negative view index means the accessor has no view, and it would index outside
        // bufferViews on the next line.
        ASSERT_GE(a.bufferView, 0);
        const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        const size_t elem = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(a.componentType) *
                                                tinygltf::GetNumComponentsInType(a.type));
        // The count is unsigned, so count - 1 below would wrap round to a huge number for an empty
        // accessor.
        ASSERT_GT(a.count, 0u);
        // The last element needs just its own size, not a full stride. Ten 12-byte elements with a
        // stride of 16 end at 9 * 16 + 12 = 156, not at 160.
        EXPECT_LE(a.byteOffset + (a.count - 1) * a.ByteStride(v) + elem, v.byteLength);
    }
}

class ModelFile : public testing::TestWithParam<std::string> {};

TEST_P(ModelFile, LoadsAndIsConsistent) {
    const std::string name = GetParam();
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &err, &warn,
                                          generated("assets/models/" + name + ".glb").string()))
        << err;
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_EQ(m.asset.version, "2.0");
    checkAccessorRanges(m);

    ASSERT_EQ(m.meshes.size(), 1u);
    const auto& prims = m.meshes[0].primitives;
    ASSERT_FALSE(prims.empty());
    const int posIndex = prims[0].attributes.at("POSITION");
    // The first primitive sets the vertex count that every other primitive and attribute is
    // compared with. The index, normal and weight loops below rely on this one number.
    const size_t vertexCount = m.accessors[static_cast<size_t>(posIndex)].count;
    size_t triangles = 0;
    for (const auto& p : prims) {
        EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
        for (const char* attr : {"POSITION", "NORMAL", "COLOR_0"}) {
            ASSERT_TRUE(p.attributes.count(attr)) << attr;
            const auto& a = m.accessors[static_cast<size_t>(p.attributes.at(attr))];
            EXPECT_EQ(a.count, vertexCount) << attr;
            EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT) << attr;
        }
        ASSERT_GE(p.material, 0);
        const Reader idx(m, p.indices), pos(m, p.attributes.at("POSITION"));
        // The loop below reads three indices per step, so a count that is not a multiple of three
        // would make it read past the end.
        ASSERT_EQ(idx.a.count % 3, 0u);
        size_t degenerate = 0;
        for (size_t i = 0; i < idx.a.count; i += 3) {
            uint32_t v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = idx.u(i + static_cast<size_t>(k), 0);
                // This has to be an ASSERT: the index is used to read positions right below, and
                // an index out of range would read outside the buffer.
                ASSERT_LT(v[k], vertexCount) << "index out of range";
            }
            float e[2][3];
            for (int c = 0; c < 3; ++c) {
                e[0][c] = pos.f(v[1], c) - pos.f(v[0], c);
                e[1][c] = pos.f(v[2], c) - pos.f(v[0], c);
            }
            // The cross product of two edges is twice the triangle's area in length, so the limit
            // of 1e-9 stands for an area of 5e-10.
            const float cx = e[0][1] * e[1][2] - e[0][2] * e[1][1],
                        cy = e[0][2] * e[1][0] - e[0][0] * e[1][2],
                        cz = e[0][0] * e[1][1] - e[0][1] * e[1][0];
            if (std::sqrt(cx * cx + cy * cy + cz * cz) < 1e-9f) ++degenerate;
        }
        EXPECT_EQ(degenerate, 0u) << "zero-area triangles";
        triangles += idx.a.count / 3;
    }
    EXPECT_GT(triangles, 0u);
    // Bounds declared on POSITION must hold.
    const Reader pos(m, posIndex), nrm(m, prims[0].attributes.at("NORMAL")),
        col(m, prims[0].attributes.at("COLOR_0"));
    // The loop indexes the declared bounds by component, so their number is checked first.
    ASSERT_EQ(pos.a.minValues.size(), 3u);
    for (size_t i = 0; i < vertexCount; ++i) {
        float len2 = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(pos.f(i, c), pos.a.minValues[static_cast<size_t>(c)] - 1e-5);
            EXPECT_LE(pos.f(i, c), pos.a.maxValues[static_cast<size_t>(c)] + 1e-5);
            len2 += nrm.f(i, c) * nrm.f(i, c);
            EXPECT_GE(col.f(i, c), 0.0f);
            EXPECT_LE(col.f(i, c), 1.0f);
        }
        // The squared length is compared, which saves the root. Near 1, a tolerance of 1e-3 on the
        // square allows about 5e-4 on the length itself.
        ASSERT_NEAR(len2, 1.0f, 1e-3f) << "normal of vertex " << i;
    }

    const auto* clips = requiredClips(name);
    if (!clips) {
        // A model outside the rigged families must carry neither a skin nor clips. A new rigged
        // family therefore needs a row in kRequiredClips, or it fails here.
        EXPECT_TRUE(m.skins.empty());
        EXPECT_TRUE(m.animations.empty());
        return;
    }
    // Rigged: one skin, joints and weights in range, clips present and well formed.
    ASSERT_EQ(m.skins.size(), 1u);
    const auto& skin = m.skins[0];
    ASSERT_FALSE(skin.joints.empty());
    // Each joint needs its own inverse bind matrix, matched by position in the joint list.
    EXPECT_EQ(m.accessors[static_cast<size_t>(skin.inverseBindMatrices)].count, skin.joints.size());
    bool meshNodeSkinned = false;
    // A skin takes effect only through a node that names both the mesh and the skin, so one node
    // must refer to both. Index 0 is enough, since exactly one mesh and one skin were asserted
    // above.
    for (const auto& n : m.nodes) meshNodeSkinned = meshNodeSkinned || (n.mesh == 0 && n.skin == 0);
    EXPECT_TRUE(meshNodeSkinned);
    for (const auto& p : prims) {
        ASSERT_TRUE(p.attributes.count("JOINTS_0") && p.attributes.count("WEIGHTS_0"));
        const Reader joints(m, p.attributes.at("JOINTS_0")),
            weights(m, p.attributes.at("WEIGHTS_0"));
        ASSERT_EQ(joints.a.count, vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) {
            float sum = 0;
            for (int c = 0; c < 4; ++c) {
                // Joint values are positions in skin.joints, not node numbers. Slots with zero
                // weight must be in range as well.
                EXPECT_LT(joints.u(i, c), skin.joints.size());
                EXPECT_GE(weights.f(i, c), 0.0f);
                sum += weights.f(i, c);
            }
            // Weights that do not add up to one would scale a vertex towards or away from the
            // origin when the joint matrices are blended.
            ASSERT_NEAR(sum, 1.0f, 1e-4f);
        }
    }
    std::set<std::string> names;
    // Channels name their target by node number, so the joint list is turned into a set of nodes
    // for the lookup.
    const std::set<int> jointNodes(skin.joints.begin(), skin.joints.end());
    for (const auto& anim : m.animations) {
        names.insert(anim.name);
        ASSERT_FALSE(anim.channels.empty()) << anim.name;
        for (const auto& ch : anim.channels) {
            EXPECT_TRUE(jointNodes.count(ch.target_node)) << anim.name;
            const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            const Reader in(m, s.input), out(m, s.output);
            // One output per key holds for step and linear sampling. Cubic spline sampling stores
            // three outputs per key and would fail here.
            EXPECT_EQ(in.a.count, out.a.count) << anim.name;
            EXPECT_EQ(in.f(0, 0), 0.0f);
            // Key times must rise strictly, because two equal times would leave a segment of zero
            // length to interpolate over.
            for (size_t i = 1; i < in.a.count; ++i)
                ASSERT_GT(in.f(i, 0), in.f(i - 1, 0)) << anim.name;
            // Rotations are quaternions and must have unit length. Other target paths have no such
            // rule, so they are skipped.
            if (ch.target_path == "rotation")
                for (size_t i = 0; i < out.a.count; ++i) {
                    float q = 0;
                    for (int c = 0; c < 4; ++c) q += out.f(i, c) * out.f(i, c);
                    ASSERT_NEAR(q, 1.0f, 1e-3f) << anim.name;
                }
        }
    }
    // Further clips are allowed; the check is only that the required ones are among them.
    for (const auto& clip : *clips) EXPECT_TRUE(names.count(clip)) << "missing clip " << clip;
}

INSTANTIATE_TEST_SUITE_P(Generated, ModelFile, testing::ValuesIn(listedNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string s = info.param;
                             // GoogleTest accepts letters, digits and underscores in test names,
                             // so "pets/animal-fox" becomes "pets_animal_fox". Two models whose
                             // names differ only in the replaced characters would clash at
                             // registration.
                             for (char& c : s)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

} // namespace
