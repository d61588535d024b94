// A loaded model on the CPU side: its meshes as plain vertex arrays, its materials, and for
// rigged models the skeleton and the animation clips. Parsing fills these from .glb bytes
// (model_gltf.cpp); the GPU upload (model_renderer.cpp) and the animation code only read them,
// so tests and benchmarks need neither tinygltf's headers nor a GL context.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bramble {

// Interleaved vertex, uploaded as is. Colours are linear light.
struct ModelVertex {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 color{1.0f};
    std::uint8_t joints[4] = {0, 0, 0, 0};
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

// Our art names three looks; anything else draws as plain matte.
enum class MaterialKind : std::uint8_t { Matte, Glow, Water };

struct ModelMaterial {
    std::string name;
    MaterialKind kind = MaterialKind::Matte;
    glm::vec3 baseColor{1.0f};
    glm::vec3 emissive{0.0f};
    float metallic = 0.0f;
    float roughness = 0.9f;
};

// One material's run of indices inside a mesh.
struct ModelPrimitive {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int material = 0;
};

struct ModelMesh {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ModelPrimitive> primitives;
    bool skinned = false;
};

struct ModelJoint {
    std::string name;
    int parent = -1; // index into the skeleton; parents always come before their children
    glm::vec3 restT{0.0f};
    glm::quat restR{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restS{1.0f};
    glm::mat4 inverseBind{1.0f};
    glm::mat4 bind{1.0f}; // inverse of inverseBind: the joint's frame at rest, in model space
    glm::mat4 base{1.0f}; // for a root joint: the transform of the nodes above the skeleton
};

// One animated property of one joint. Values are quaternions (x, y, z, w) for rotations and
// xyz vectors otherwise.
struct ModelChannel {
    enum Path : std::uint8_t { Translation, Rotation, Scale };
    int joint = 0;
    Path path = Rotation;
    bool step = false; // STEP interpolation; otherwise linear (slerp for rotations)
    std::vector<float> times;
    std::vector<glm::vec4> values;
};

struct ModelClip {
    std::string name;
    float duration = 0.0f;
    std::vector<ModelChannel> channels;
};

struct ModelData {
    std::string name;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelJoint> joints;
    std::vector<ModelClip> clips;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    bool castShadow = true;

    bool rigged() const { return !joints.empty(); }
    int findClip(std::string_view clip) const;
    int findJoint(std::string_view joint) const;
};

// Parses a glTF 2.0 binary. Static meshes get their node transforms baked in; skinned meshes
// stay in bind space. Throws std::runtime_error naming the model when the bytes are not a
// model we can draw.
ModelData parseGlb(const std::string& name, std::span<const std::uint8_t> bytes);

} // namespace bramble
