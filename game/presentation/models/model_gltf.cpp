// .glb bytes into ModelData with tinygltf. The only file that sees tinygltf's header, so the
// rest of the game compiles without it.
#include "game/presentation/models/model_data.hpp"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace bramble {

// The first match wins, so when two clips share a name the later one can't be reached by name. The
// index returned is a position in `clips`, which the parser fills in the order of the file's
// animations.
int ModelData::findClip(std::string_view clip) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clip) return static_cast<int>(i);
    return -1;
}

// Joint indices follow the parser's own parents-first order, not the order of the skin in the
// file, so an index taken from the file must not be mixed with this result.
int ModelData::findJoint(std::string_view joint) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == joint) return static_cast<int>(i);
    return -1;
}

namespace {

// Marked noreturn so that callers can go on after a failed check without a return of their own.
// The model's name goes into the text because preload collects these messages for many models at
// once.
[[noreturn]] void fail(const std::string& model, const std::string& why) {
    throw std::runtime_error("model " + model + ": " + why);
}

// 0 stands for a type the reader doesn't handle, such as MAT2 or MAT3, and readFloats turns it
// into an error instead of a zero-sized element.
int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

// Reads accessor `index` as floats, `comps` per element (missing components stay 0),
// converting normalised integers the way the format defines them.
std::vector<float> readFloats(const std::string& name, const tinygltf::Model& m, int index,
                              int comps) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        fail(name, "accessor out of range");
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    const int have = componentsOf(a.type);
    if (have == 0) fail(name, "unsupported accessor type");
    // The result has `comps` floats per element whatever the file stores, so callers can index it
    // with a fixed step. Filling with zeros first covers the components the file lacks.
    std::vector<float> out(a.count * static_cast<std::size_t>(comps), 0.0f);
    if (a.bufferView < 0) return out; // all zeros, as the format says
    const tinygltf::BufferView& view = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const tinygltf::Buffer& buf = m.buffers.at(static_cast<std::size_t>(view.buffer));
    const int csize =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (csize <= 0) fail(name, "unsupported component type");
    const std::size_t elem = static_cast<std::size_t>(csize) * static_cast<std::size_t>(have);
    // A byteStride of 0 means tightly packed, so the step is then the element's own size.
    // Interleaved data gives a larger step: position and normal as floats put one position every
    // 24 bytes.
    const std::size_t stride = view.byteStride ? view.byteStride : elem;
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride. Two float VEC3s at stride 24
    // end at start + 24 + 12 = start + 36, so a buffer that stops there is accepted. The count is
    // tested first because count - 1 would wrap for an empty accessor.
    if (a.count > 0 && start + stride * (a.count - 1) + elem > buf.data.size())
        fail(name, "accessor runs past its buffer");
    // Extra components are dropped: an RGBA colour read with comps = 3 loses its alpha, and the
    // output still advances by three.
    const int used = std::min(have, comps);
    for (std::size_t i = 0; i < a.count; ++i) {
        const std::uint8_t* p = buf.data.data() + start + stride * i;
        for (int c = 0; c < used; ++c) {
            const std::uint8_t* q = p + static_cast<std::size_t>(c * csize);
            float v = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // Copied with memcpy because the address comes from file offsets and need not be
                // aligned for a float; the wider integers below are read the same way.
                std::memcpy(&v, q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = a.normalized ? *q / 255.0f : *q;
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto s = static_cast<std::int8_t>(*q);
                // Signed types have one more negative value than positive: -128 / 127 is about
                // -1.008, so it is clamped to -1, while 127 gives exactly 1.
                v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, q, 2);
                v = a.normalized ? s / 65535.0f : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t s;
                std::memcpy(&s, q, 2);
                v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t s;
                std::memcpy(&s, q, 4);
                v = static_cast<float>(s);
                break;
            }
            default:
                fail(name, "unsupported component type");
            }
            out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

glm::mat4 localMatrix(const tinygltf::Node& n) {
    // A node gives either a full matrix or separate translation, rotation and scale. Both glTF and
    // glm store matrices by column, so the 16 numbers are copied in order without a transpose.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
        return m;
    }
    // Each step multiplies on the right, giving translation * rotation * scale, so a point is
    // scaled first, then turned, then moved. Another order would let the scale stretch the
    // translation.
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w, but this glm constructor takes w first, hence index
    // 3 before 0, 1 and 2. The joints' rest rotation is read the same way.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// The match is exact and case-sensitive: "glow" selects Glow, while "Glow" or "glow_lamp" falls
// through to Matte.
MaterialKind kindOf(const std::string& material) {
    if (material == "glow") return MaterialKind::Glow;
    if (material == "water") return MaterialKind::Water;
    return MaterialKind::Matte;
}

// Holds the state the parsing steps share while `out` fills up. `name` and `g` are references, so
// both must outlive the parser. The steps depend on each other's results and are meant to be
// called through run().
struct Parser {
    const std::string& name;
    const tinygltf::Model& g;
    ModelData out;
    // -2 marks a node not reached from the scene, -1 a scene root, and 0 or more the parent's
    // index. Later steps test for -2 to leave out nodes the scene doesn't use.
    std::vector<int> parentOf;    // node -> parent node
    std::vector<glm::mat4> world; // node -> world transform at rest
    // Keys are glTF node indices and values are positions in out.joints. Animation channels name
    // their targets by node, so this map decides which of them reach the skeleton.
    std::map<int, int> jointOfNode;
    // Vertices refer to joints by their place in the skin's list, and that order changes when
    // joints are sorted parents-first. This table translates the old position into the new one.
    std::vector<int> skinToJoint; // skin's joint order -> our joint order

    // Materials are added in file order with none skipped, so a primitive's glTF material index
    // can be used directly as an index into out.materials.
    void materials() {
        for (const tinygltf::Material& mat : g.materials) {
            ModelMaterial m;
            m.name = mat.name;
            m.kind = kindOf(mat.name);
            const auto& pbr = mat.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() >= 3)
                m.baseColor = glm::vec3(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                        pbr.baseColorFactor[2]);
            m.metallic = static_cast<float>(pbr.metallicFactor);
            m.roughness = static_cast<float>(pbr.roughnessFactor);
            if (mat.emissiveFactor.size() == 3)
                m.emissive =
                    glm::vec3(mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]);
            out.materials.push_back(m);
        }
    }

    // Appends the fallback at the end so existing material indices don't shift, and finds it by
    // name on later calls, so primitives without a material share one entry.
    int defaultMaterial() {
        for (std::size_t i = 0; i < out.materials.size(); ++i)
            if (out.materials[i].name == "__default") return static_cast<int>(i);
        ModelMaterial m;
        m.name = "__default";
        out.materials.push_back(m);
        return static_cast<int>(out.materials.size()) - 1;
    }

    void walk(int node, int parent, const glm::mat4& parentWorld) {
        if (node < 0 || static_cast<std::size_t>(node) >= g.nodes.size())
            fail(name, "node out of range");
        // A node may be entered once. The check stops endless recursion on a loop, and it also
        // rejects a node listed under two parents or twice among the scene's roots, since one
        // parent slot can't describe both.
        if (parentOf[static_cast<std::size_t>(node)] != -2) fail(name, "node graph has a cycle");
        parentOf[static_cast<std::size_t>(node)] = parent;
        // The world matrix must be stored before the children are visited, because they receive it
        // by reference. `world` already has its full size, so that reference stays valid through
        // the recursion.
        world[static_cast<std::size_t>(node)] =
            parentWorld * localMatrix(g.nodes[static_cast<std::size_t>(node)]);
        for (int c : g.nodes[static_cast<std::size_t>(node)].children)
            walk(c, node, world[static_cast<std::size_t>(node)]);
    }

    // Builds out.joints from the first skin, with both lookup tables. It needs the parents and
    // world matrices from walk(), and must run before mesh() and animations(), which read the
    // tables. Without a skin the joints stay empty and meshes are treated as rigid.
    void skeleton() {
        if (g.skins.empty()) return;
        const tinygltf::Skin& skin = g.skins[0];
        const std::size_t n = skin.joints.size();
        // Vertices store joint indices in a std::uint8_t, so the limit keeps the narrowing cast in
        // appendVertices from losing anything.
        if (n > 255) fail(name, "too many joints");
        std::vector<float> ibm;
        if (skin.inverseBindMatrices >= 0) {
            ibm = readFloats(name, g, skin.inverseBindMatrices, 16);
            if (ibm.size() < n * 16) fail(name, "too few inverse bind matrices");
        }
        // Order joints so every parent comes before its children.
        std::map<int, int> skinIndexOfNode;
        for (std::size_t i = 0; i < n; ++i) skinIndexOfNode[skin.joints[i]] = static_cast<int>(i);
        // Climbs from a node to its nearest ancestor that is also in the skin, passing over nodes
        // in between that aren't joints. Returns -1 when there is none, which makes the joint a
        // root of the skeleton.
        auto jointParentNode = [&](int node) {
            for (int p = parentOf.at(static_cast<std::size_t>(node)); p >= 0;
                 p = parentOf[static_cast<std::size_t>(p)])
                if (skinIndexOfNode.count(p)) return p;
            return -1;
        };
        skinToJoint.assign(n, -1);
        std::vector<bool> placed(n, false);
        // Each round places the joints whose parent is already placed, so n rounds are enough even
        // for a chain listed leaf first. For a skin listing hand, then its parent arm, round 0
        // skips hand and places arm as 0, round 1 places hand as 1, and skinToJoint becomes {1,
        // 0}.
        for (std::size_t round = 0; round < n; ++round)
            for (std::size_t i = 0; i < n; ++i) {
                if (placed[i]) continue;
                const int node = skin.joints[i];
                // These checks come before the parent lookup because it indexes parentOf with this
                // node.
                if (node < 0 || static_cast<std::size_t>(node) >= g.nodes.size())
                    fail(name, "joint node out of range");
                if (parentOf[static_cast<std::size_t>(node)] == -2)
                    fail(name, "joint not in the scene");
                const int pn = jointParentNode(node);
                if (pn >= 0 && !placed[static_cast<std::size_t>(skinIndexOfNode[pn])]) continue;
                const tinygltf::Node& nd = g.nodes[static_cast<std::size_t>(node)];
                ModelJoint j;
                j.name = nd.name;
                // The parent was placed earlier, so its index is known and lower than this joint's
                // own. One forward pass over the joints can therefore compute each parent's pose
                // before its children's.
                j.parent = pn >= 0 ? jointOfNode[pn] : -1;
                if (nd.translation.size() == 3)
                    j.restT = glm::vec3(nd.translation[0], nd.translation[1], nd.translation[2]);
                if (nd.rotation.size() == 4)
                    j.restR = glm::quat(
                        static_cast<float>(nd.rotation[3]), static_cast<float>(nd.rotation[0]),
                        static_cast<float>(nd.rotation[1]), static_cast<float>(nd.rotation[2]));
                if (nd.scale.size() == 3)
                    j.restS = glm::vec3(nd.scale[0], nd.scale[1], nd.scale[2]);
                // Indexed by i, the skin's order, because the matrices are stored in that order;
                // the joint's new position would pick another joint's matrix.
                if (!ibm.empty())
                    std::memcpy(glm::value_ptr(j.inverseBind), &ibm[i * 16], 16 * sizeof(float));
                j.bind = glm::inverse(j.inverseBind);
                // A root joint can hang below ordinary nodes, for example one that scales the
                // whole rig. Their combined transform is kept in `base`, since those nodes have no
                // joint of their own to carry it.
                if (pn < 0) {
                    const int p = parentOf[static_cast<std::size_t>(node)];
                    j.base = p >= 0 ? world[static_cast<std::size_t>(p)] : glm::mat4(1.0f);
                }
                jointOfNode[node] = static_cast<int>(out.joints.size());
                skinToJoint[i] = static_cast<int>(out.joints.size());
                out.joints.push_back(std::move(j));
                placed[i] = true;
            }
        if (out.joints.size() != n) fail(name, "joint hierarchy is not a tree");
    }

    // Turns one node's mesh into a ModelMesh with the node's transform baked into its vertices. A
    // mesh used by two nodes is therefore emitted twice, once at each place.
    void mesh(int node) {
        const tinygltf::Node& nd = g.nodes[static_cast<std::size_t>(node)];
        if (nd.mesh < 0) return;
        if (static_cast<std::size_t>(nd.mesh) >= g.meshes.size()) fail(name, "mesh out of range");
        const bool skinned = nd.skin >= 0 && !out.joints.empty();
        // A skinned mesh keeps its own space, since glTF places it through its joints and ignores
        // the transform of the node holding it. Applying the world matrix here too would move it
        // twice.
        const glm::mat4 xf = skinned ? glm::mat4(1.0f) : world[static_cast<std::size_t>(node)];
        // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale
        // (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0); the length is restored
        // later.
        const glm::mat3 nxf = glm::transpose(glm::inverse(glm::mat3(xf)));
        ModelMesh mesh;
        mesh.skinned = skinned;
        // Keyed by the POSITION accessor: the first primitive using it appends the vertices, and
        // later ones reuse that block through the remembered start.
        std::map<int, std::uint32_t> baseOfPosition; // primitives sharing vertices share them
        for (const tinygltf::Primitive& p :
             g.meshes[static_cast<std::size_t>(nd.mesh)].primitives) {
            // A mode of -1 means the file left it out, and glTF's default is triangles. Points,
            // lines, strips and fans are skipped without an error.
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            const auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) fail(name, "primitive without positions");
            std::uint32_t base;
            const auto seen = baseOfPosition.find(pos->second);
            if (seen != baseOfPosition.end()) {
                base = seen->second;
            } else {
                base = static_cast<std::uint32_t>(mesh.vertices.size());
                baseOfPosition[pos->second] = base;
                appendVertices(mesh, p, xf, nxf, skinned);
            }
            const std::size_t count = mesh.vertices.size() - base;
            ModelPrimitive prim;
            prim.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
            prim.material =
                p.material >= 0 && static_cast<std::size_t>(p.material) < out.materials.size()
                    ? p.material
                    : defaultMaterial();
            if (p.indices >= 0) {
                for (float f : readFloats(name, g, p.indices, 1)) {
                    const auto i = static_cast<std::uint32_t>(f);
                    // File indices count from the primitive's own first vertex, so `base` shifts
                    // them into the shared array: with base 100, index 2 becomes 102. The check
                    // comes before the shift.
                    if (i >= count) fail(name, "index out of range");
                    mesh.indices.push_back(base + i);
                }
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    mesh.indices.push_back(base + static_cast<std::uint32_t>(i));
            }
            prim.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - prim.firstIndex;
            if (prim.indexCount % 3 != 0) fail(name, "index count is not whole triangles");
            if (prim.indexCount > 0) mesh.primitives.push_back(prim);
        }
        // A mesh whose primitives were all skipped is dropped, so run() can tell a model with
        // nothing to draw from out.meshes being empty.
        if (!mesh.primitives.empty()) out.meshes.push_back(std::move(mesh));
    }

    void appendVertices(ModelMesh& mesh, const tinygltf::Primitive& p, const glm::mat4& xf,
                        const glm::mat3& nxf, bool skinned) {
        // A missing attribute yields an empty vector, which later code takes as "not given" and
        // leaves the vertex's default in place.
        auto attr = [&](const char* key, int comps) {
            const auto it = p.attributes.find(key);
            return it == p.attributes.end() ? std::vector<float>{}
                                            : readFloats(name, g, it->second, comps);
        };
        const std::vector<float> pos = attr("POSITION", 3);
        const std::vector<float> nrm = attr("NORMAL", 3);
        const std::vector<float> col = attr("COLOR_0", 3);
        const std::vector<float> jnt = skinned ? attr("JOINTS_0", 4) : std::vector<float>{};
        const std::vector<float> wgt = skinned ? attr("WEIGHTS_0", 4) : std::vector<float>{};
        const std::size_t n = pos.size() / 3;
        auto sized = [&](const std::vector<float>& v, std::size_t comps) {
            return v.empty() || v.size() == n * comps;
        };
        // Optional attributes must be absent or cover each vertex, because the loop below indexes
        // them without further checks.
        if (!sized(nrm, 3) || !sized(col, 3) || !sized(jnt, 4) || !sized(wgt, 4))
            fail(name, "vertex attributes of different lengths");
        for (std::size_t i = 0; i < n; ++i) {
            ModelVertex v;
            v.pos = glm::vec3(xf * glm::vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f));
            if (!nrm.empty()) {
                const glm::vec3 nn = nxf * glm::vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
                const float len = glm::length(nn);
                // A zero or nearly zero normal can't be normalised without dividing by almost
                // nothing, so straight up is used instead.
                v.normal = len > 1e-8f ? nn / len : glm::vec3(0, 1, 0);
            }
            if (!col.empty()) v.color = glm::vec3(col[i * 3], col[i * 3 + 1], col[i * 3 + 2]);
            if (skinned && !jnt.empty()) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const auto sj =
                        static_cast<std::size_t>(jnt[i * 4 + static_cast<std::size_t>(k)]);
                    // All four slots are checked, even those with zero weight, because each one is
                    // looked up in skinToJoint.
                    if (sj >= skinToJoint.size()) fail(name, "vertex joint out of range");
                    v.joints[k] = static_cast<std::uint8_t>(skinToJoint[sj]);
                    // Joints without weights bind the vertex fully to its first joint.
                    v.weights[k] = wgt.empty() ? (k == 0 ? 1.0f : 0.0f)
                                               : wgt[i * 4 + static_cast<std::size_t>(k)];
                    sum += v.weights[k];
                }
                // Scales the weights to add up to 1, so weights 0.5, 0.3, 0, 0 become 0.625,
                // 0.375, 0, 0. A sum near zero is left alone to avoid the division.
                if (sum > 1e-6f) v.weights /= sum;
            }
            mesh.vertices.push_back(v);
        }
    }

    void animations() {
        for (const tinygltf::Animation& a : g.animations) {
            ModelClip clip;
            clip.name = a.name;
            for (const tinygltf::AnimationChannel& c : a.channels) {
                const auto joint = jointOfNode.find(c.target_node);
                // Channels on other nodes are dropped before their sampler is looked at, so an
                // unsupported curve on such a node doesn't reject the model.
                if (joint == jointOfNode.end()) continue; // only the skeleton animates
                if (c.sampler < 0 || static_cast<std::size_t>(c.sampler) >= a.samplers.size())
                    fail(name, "animation sampler out of range");
                const tinygltf::AnimationSampler& s =
                    a.samplers[static_cast<std::size_t>(c.sampler)];
                if (s.interpolation == "CUBICSPLINE") fail(name, "cubic spline clips unsupported");
                ModelChannel ch;
                ch.joint = joint->second;
                if (c.target_path == "translation")
                    ch.path = ModelChannel::Translation;
                else if (c.target_path == "rotation")
                    ch.path = ModelChannel::Rotation;
                else if (c.target_path == "scale")
                    ch.path = ModelChannel::Scale;
                else
                    continue;
                ch.step = s.interpolation == "STEP";
                ch.times = readFloats(name, g, s.input, 1);
                const int comps = ch.path == ModelChannel::Rotation ? 4 : 3;
                const std::vector<float> v = readFloats(name, g, s.output, comps);
                // One value per key is required, since sampling pairs times[k] with values[k]. An
                // empty list is refused too, because times.back() is read below.
                if (ch.times.empty() ||
                    v.size() != ch.times.size() * static_cast<std::size_t>(comps))
                    fail(name, "animation keys and values differ in count");
                if (!std::is_sorted(ch.times.begin(), ch.times.end()))
                    fail(name, "animation times go backwards");
                ch.values.resize(ch.times.size());
                for (std::size_t k = 0; k < ch.times.size(); ++k) {
                    const float* f = &v[k * static_cast<std::size_t>(comps)];
                    // Rotations keep the file's x, y, z, w order, so w is the fourth number here;
                    // translation and scale leave it at 0.
                    ch.values[k] = glm::vec4(f[0], f[1], f[2], comps == 4 ? f[3] : 0.0f);
                }
                // Times are sorted, so back() is the channel's last key. Channels ending at 0.8
                // and 1.2 give a clip of 1.2 seconds.
                clip.duration = std::max(clip.duration, ch.times.back());
                clip.channels.push_back(std::move(ch));
            }
            out.clips.push_back(std::move(clip));
        }
    }

    // The first vertex sets both corners, so the box doesn't wrongly include the origin. Skinned
    // vertices count in their unposed mesh space, so an animated pose can reach outside it.
    void bounds() {
        bool first = true;
        for (const ModelMesh& m : out.meshes)
            for (const ModelVertex& v : m.vertices) {
                out.boundsMin = first ? v.pos : glm::min(out.boundsMin, v.pos);
                out.boundsMax = first ? v.pos : glm::max(out.boundsMax, v.pos);
                first = false;
            }
    }

    // Order matters: materials before meshes check material indices, the walk before the skeleton
    // needs parents and world matrices, the skeleton before meshes and animations look up joints,
    // and bounds last, over the finished vertices.
    void run() {
        out.name = name;
        materials();
        parentOf.assign(g.nodes.size(), -2);
        world.assign(g.nodes.size(), glm::mat4(1.0f));
        if (g.scenes.empty()) fail(name, "no scene");
        // A missing or invalid default scene falls back to the first one.
        const int sceneIndex =
            g.defaultScene >= 0 && static_cast<std::size_t>(g.defaultScene) < g.scenes.size()
                ? g.defaultScene
                : 0;
        for (int root : g.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
            walk(root, -1, glm::mat4(1.0f));
        skeleton();
        for (std::size_t n = 0; n < g.nodes.size(); ++n)
            if (parentOf[n] != -2) mesh(static_cast<int>(n));
        if (out.meshes.empty()) fail(name, "no triangles");
        animations();
        bounds();
    }
};

} // namespace

ModelData parseGlb(const std::string& name, std::span<const std::uint8_t> bytes) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    // The empty check runs first, so the loader is never given an empty buffer. Its warnings are
    // collected but don't stop the load.
    if (bytes.empty() || !loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(),
                                                      static_cast<unsigned int>(bytes.size())))
        fail(name, err.empty() ? "not a glTF binary" : err);
    Parser p{name, g, {}, {}, {}, {}, {}};
    p.run();
    // The move is explicit because a member of a local object isn't moved implicitly on return;
    // without it the whole model would be copied.
    return std::move(p.out);
}

} // namespace bramble
