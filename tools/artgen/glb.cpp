/*
 * Serialises a model into the bytes of a binary glTF 2.0 file. A JSON document and one binary
 * buffer grow side by side: each block of data is appended to the buffer, described in the JSON,
 * and then referred to by the index it was given. The vertex data comes first, then one index list
 * per used material, then nodes and, for rigged models, the skin and animations. Padding, the
 * buffer length and the file header come last, because they depend on the final sizes.
 */
#include "glb.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace artgen {

namespace {

using nlohmann::json;

// glTF stores component types and buffer targets as OpenGL's enum numbers.
constexpr int kFloat = 5126, kUByte = 5121, kUShort = 5123, kUInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Decodes an sRGB channel, since glTF vertex colours are linear. The curve is a straight line near
// black and a power above it: 0.5 becomes about 0.214.
float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Holds the document and its buffer together. Indices returned by view() and accessor() are
// positions in the JSON arrays, so entries may be appended but not removed or reordered.
class Builder {
  public:
    json doc;
    std::vector<uint8_t> bin;

    Builder() {
        doc["asset"] = {{"version", "2.0"}, {"generator", "bramblecroft-artgen"}};
        doc["bufferViews"] = json::array();
        doc["accessors"] = json::array();
    }

    // Appends raw bytes and returns the index of the new buffer view. Each view starts on a
    // multiple of four, as float data needs: after three 16-bit indices (6 bytes) the next view
    // begins 8 bytes on, while byteLength still says 6.
    int view(const void* data, size_t bytes, int target) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        // An empty vector may hand over a null pointer, which memcpy must not receive.
        if (bytes) std::memcpy(bin.data() + offset, data, bytes);
        json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
        // Passing 0 leaves the target out, as done for matrices and animation data, which are
        // neither vertices nor indices.
        if (target) v["target"] = target;
        doc["bufferViews"].push_back(v);
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }

    // Describes a whole view as one tightly packed array, so neither an offset nor a stride is
    // written. Null bounds are left out of the JSON.
    int accessor(int viewIndex, int componentType, size_t count, const char* type,
                 const json& minV = nullptr, const json& maxV = nullptr, bool normalized = false) {
        json a = {{"bufferView", viewIndex},
                  {"componentType", componentType},
                  {"count", count},
                  {"type", type}};
        if (!minV.is_null()) a["min"] = minV;
        if (!maxV.is_null()) a["max"] = maxV;
        if (normalized) a["normalized"] = true;
        doc["accessors"].push_back(a);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    // Stores a flat float array as a view plus accessor. The length must be a multiple of comps;
    // bounds are taken per component, so positions yield three minima and three maxima.
    int floats(const std::vector<float>& v, int comps, const char* type, int target,
               bool withBounds) {
        const int bv = view(v.data(), v.size() * sizeof(float), target);
        const size_t count = v.size() / static_cast<size_t>(comps);
        json mn = nullptr, mx = nullptr;
        // Without elements there is no first value to start from, so the bounds stay null.
        if (withBounds && count) {
            mn = json::array();
            mx = json::array();
            for (int c = 0; c < comps; ++c) {
                float lo = v[static_cast<size_t>(c)], hi = lo;
                for (size_t i = 0; i < count; ++i) {
                    const float x = v[i * static_cast<size_t>(comps) + static_cast<size_t>(c)];
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
                mn.push_back(lo);
                mx.push_back(hi);
            }
        }
        return accessor(bv, kFloat, count, type, mn, mx);
    }
};

// The base colour is white because glTF multiplies it with the vertex colours, which carry the
// real ones. Water is smoother than the rest, and Glow also emits a warm light.
json materialJson(int m) {
    json mat = {{"name", materialName(m)},
                {"pbrMetallicRoughness",
                 {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}},
                  {"metallicFactor", 0.0},
                  {"roughnessFactor", m == Water ? 0.25 : 0.9}}}};
    if (m == Glow) mat["emissiveFactor"] = {1.0, 0.78, 0.42};
    return mat;
}

} // namespace

// Vertices are shared by all materials, and a model with joints takes the extra path for skinning
// and clips.
std::vector<uint8_t> writeGlb(const Model& model) {
    Builder b;
    const Mesh& mesh = model.mesh;
    const size_t n = mesh.verts.size();

    std::vector<float> pos, nrm, col;
    pos.reserve(n * 3);
    nrm.reserve(n * 3);
    col.reserve(n * 3);
    for (const auto& v : mesh.verts) {
        pos.insert(pos.end(), {v.pos.x, v.pos.y, v.pos.z});
        nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
        col.insert(col.end(), {toLinear(v.color.r), toLinear(v.color.g), toLinear(v.color.b)});
    }
    json attrs;
    // Bounds are requested here because glTF requires them for positions.
    attrs["POSITION"] = b.floats(pos, 3, "VEC3", kArrayBuffer, true);
    attrs["NORMAL"] = b.floats(nrm, 3, "VEC3", kArrayBuffer, false);
    attrs["COLOR_0"] = b.floats(col, 3, "VEC3", kArrayBuffer, false);
    if (model.rigged()) {
        std::vector<uint8_t> joints;
        std::vector<float> weights;
        for (const auto& v : mesh.verts) {
            // Each vertex follows a single joint with full weight, so parts move rigidly; the
            // three spare slots are zero.
            joints.insert(joints.end(), {v.joint, 0, 0, 0});
            weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
        const int jv = b.view(joints.data(), joints.size(), kArrayBuffer);
        attrs["JOINTS_0"] = b.accessor(jv, kUByte, n, "VEC4");
        attrs["WEIGHTS_0"] = b.floats(weights, 4, "VEC4", kArrayBuffer, false);
    }

    json prims = json::array();
    json materials = json::array();
    for (int m = 0; m < MaterialCount; ++m) {
        const auto& idx = mesh.indices[m];
        // Unused materials are skipped and the rest renumbered: if only slots 0 and 2 have
        // triangles, the file holds materials 0 and 1.
        if (idx.empty()) continue;
        int acc;
        // With up to 65535 vertices the highest index is 65534, which fits 16 bits and avoids
        // 65535, a value glTF reserves.
        if (n <= 65535) {
            std::vector<uint16_t> small(idx.begin(), idx.end());
            const int v = b.view(small.data(), small.size() * 2, kElementArrayBuffer);
            acc = b.accessor(v, kUShort, small.size(), "SCALAR");
        } else {
            const int v = b.view(idx.data(), idx.size() * 4, kElementArrayBuffer);
            acc = b.accessor(v, kUInt, idx.size(), "SCALAR");
        }
        materials.push_back(materialJson(m));
        prims.push_back({{"attributes", attrs},
                         {"indices", acc},
                         {"material", materials.size() - 1},
                         {"mode", 4}});
    }
    b.doc["materials"] = materials;
    b.doc["meshes"] = json::array({{{"name", model.name}, {"primitives", prims}}});

    json nodes = json::array();
    json meshNode = {{"name", model.name}, {"mesh", 0}};
    if (!model.rigged()) {
        nodes.push_back(meshNode);
        b.doc["scenes"] = json::array({{{"nodes", {0}}}});
    } else {
        // The mesh is node 0, so joint j becomes node j + 1. The children, skin and animation
        // targets below all rely on that shift.
        const size_t jc = model.joints.size();
        meshNode["skin"] = 0;
        nodes.push_back(meshNode);
        std::vector<float> ibm;
        json jointIdx = json::array();
        for (size_t j = 0; j < jc; ++j) {
            const Joint& jt = model.joints[j];
            // Joint positions are in model space, but a node's translation is relative to its
            // parent, so a joint at y 0.9 under one at 0.6 gets 0.3.
            const glm::vec3 local =
                jt.parent >= 0 ? jt.pos - model.joints[static_cast<size_t>(jt.parent)].pos : jt.pos;
            json node = {{"name", jt.name}, {"translation", {local.x, local.y, local.z}}};
            json children = json::array();
            for (size_t k = 0; k < jc; ++k)
                if (model.joints[k].parent == static_cast<int>(j)) children.push_back(k + 1);
            if (!children.empty()) node["children"] = children;
            nodes.push_back(node);
            jointIdx.push_back(j + 1);
            // Inverse bind matrix: joints sit unrotated at their bind position.
            const float m[16] = {1, 0, 0, 0, 0,         1,         0,         0,
                                 0, 0, 1, 0, -jt.pos.x, -jt.pos.y, -jt.pos.z, 1};
            // Matrices are column-major, so the last four numbers hold the translation.
            ibm.insert(ibm.end(), m, m + 16);
        }
        const int ibmAcc = b.floats(ibm, 16, "MAT4", 0, false);
        b.doc["skins"] = json::array({{{"name", model.name + "_rig"},
                                       {"joints", jointIdx},
                                       {"inverseBindMatrices", ibmAcc},
                                       {"skeleton", 1}}});
        // Only the mesh and joint 0 are listed as scene roots, so the other joints must descend
        // from joint 0.
        b.doc["scenes"] = json::array({{{"nodes", {0, 1}}}});

        json anims = json::array();
        for (const auto& clip : model.clips) {
            // All tracks of a clip share these key times, so each needs one value per time. glTF
            // requires bounds on this input as well.
            const int timeAcc = b.floats(clip.times, 1, "SCALAR", 0, true);
            json samplers = json::array(), channels = json::array();
            for (const auto& t : clip.tracks) {
                // Rotations are quaternions and keep four components; translation and scale keep
                // the first three.
                const int comps = t.path == Track::Rotation ? 4 : 3;
                std::vector<float> out;
                for (const auto& v : t.values)
                    for (int c = 0; c < comps; ++c) out.push_back(v[c]);
                const int outAcc = b.floats(out, comps, comps == 4 ? "VEC4" : "VEC3", 0, false);
                samplers.push_back(
                    {{"input", timeAcc}, {"output", outAcc}, {"interpolation", "LINEAR"}});
                const char* path = t.path == Track::Rotation      ? "rotation"
                                   : t.path == Track::Translation ? "translation"
                                                                  : "scale";
                channels.push_back({{"sampler", samplers.size() - 1},
                                    {"target", {{"node", t.joint + 1}, {"path", path}}}});
            }
            anims.push_back({{"name", clip.name}, {"samplers", samplers}, {"channels", channels}});
        }
        b.doc["animations"] = anims;
    }
    b.doc["nodes"] = nodes;
    b.doc["scene"] = 0;
    while (b.bin.size() % 4) b.bin.push_back(0);
    // Comes after the last view and the padding, so that the length matches the binary chunk.
    b.doc["buffers"] = json::array({{{"byteLength", b.bin.size()}}});

    std::string text = b.doc.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<uint8_t> out;
    // Writes the lowest byte first, as the format demands: 2 becomes 02 00 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A 12-byte header plus an 8-byte header for each chunk: 100 bytes of JSON and 40 of data give
    // 168. Both sizes already include their padding, spaces for the JSON and zeros for the data.
    const uint32_t total = static_cast<uint32_t>(12 + 8 + text.size() + 8 + b.bin.size());
    u32(0x46546C67); // "glTF"
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(text.size()));
    u32(0x4E4F534A); // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    u32(static_cast<uint32_t>(b.bin.size()));
    u32(0x004E4942); // "BIN\0"
    out.insert(out.end(), b.bin.begin(), b.bin.end());
    return out;
}

} // namespace artgen
