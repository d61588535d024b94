// A generated model: its mesh, and for rigged models the skeleton and animation clips.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kit.hpp"

namespace artgen {

struct Joint {
    std::string name;
    int parent = -1;     // index of the parent joint, -1 for the root
    glm::vec3 pos{0.0f}; // bind position in model space (joints are never rotated at rest)
};

// One animated property of one joint, sampled linearly.
struct Track {
    enum Path { Rotation, Translation, Scale };
    int joint = 0;
    Path path = Rotation;
    std::vector<glm::vec4> values; // quaternions (x, y, z, w) or vectors in xyz
};

struct Clip {
    std::string name;
    std::vector<float> times; // shared by every track of the clip
    std::vector<Track> tracks;
};

// The pose of a skeleton at one moment: per joint an Euler turn in degrees (applied x, then y,
// then z), an offset from its bind position, and a scale.
struct Pose {
    std::vector<glm::vec3> turn, offset, scale;
    explicit Pose(size_t joints)
        : turn(joints, glm::vec3(0)), offset(joints, glm::vec3(0)), scale(joints, glm::vec3(1)) {}
};

struct Model {
    std::string name;
    Mesh mesh;
    std::vector<Joint> joints; // empty for static models
    std::vector<Clip> clips;
    bool rigged() const { return !joints.empty(); }
};

// Samples a looping clip of `seconds` at `frames` keys per second (plus the closing key, equal
// to the first): pose(phase 0..1, pose) fills the pose.
Clip sampleClip(const std::string& name, const std::vector<Joint>& joints, float seconds,
                int framesPerSecond, const std::function<void(float, Pose&)>& pose);

// Scales a model uniformly (mesh, skeleton and moving clips) so its bind pose is `height` tall.
void normaliseHeight(Model& model, float height);

// Gives every clip of a rigged model a track for each joint property any clip animates.
void completeTracks(Model& model);

} // namespace artgen
