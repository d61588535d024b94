// Skeletal animation on the CPU: sampling a clip's keys into a pose, cross-fading two poses,
// and turning a pose into the joint matrices the GPU skins with. Plain math over ModelData;
// the scratch buffers live in Animator so a frame allocates nothing.
#pragma once

#include "game/presentation/models/model_data.hpp"

#include <span>
#include <vector>

namespace bramble {

struct JointPose {
    glm::vec3 t{0.0f};
    glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 s{1.0f};
};

// Which clip plays, how far in, and the clip it is fading out of.
struct AnimationState {
    static constexpr float DEFAULT_FADE = 0.25f;

    int clip = -1; // -1: rest pose
    float time = 0.0f;
    int fromClip = -1; // the clip fading out, or -1
    float fromTime = 0.0f;
    float fade = 0.0f; // seconds since the switch
    float fadeDuration = 0.0f;
    float speed = 1.0f;
    bool loop = true;

    // Switches to `next`, fading over `fadeSeconds` (0 snaps). Asking for the clip that
    // already plays changes nothing.
    void play(int next, float fadeSeconds = DEFAULT_FADE);
    // Moves both clips on by dt seconds of animation time (times `speed`); loops or holds at
    // the end. A finished fade drops the old clip.
    void advance(float dt, const ModelData& model);
    // The new clip's share of the pose, 0 to 1; 1 when no fade runs.
    float blendWeight() const;
};

// Writes the model's rest pose.
void restPose(const ModelData& model, std::span<JointPose> pose);
// Overwrites the joints the clip animates with its keys at `time` (clamped to the keys):
// linear for positions and scales, shortest-path slerp for rotations.
void sampleClip(const ModelData& model, int clip, float time, std::span<JointPose> pose);
// out = a blended towards b by w (0: a, 1: b). out may alias a.
void blendPoses(std::span<const JointPose> a, std::span<const JointPose> b, float w,
                std::span<JointPose> out);
// Joint matrices for skinning: global joint transform times inverse bind matrix. `globals`
// is scratch of the joint count.
void poseToSkin(const ModelData& model, std::span<const JointPose> pose,
                std::span<glm::mat4> globals, std::span<glm::mat4> skin);

class Animator {
  public:
    // Fills `skin` (one matrix per joint) from the state: rest pose, clip, and cross-fade.
    void evaluate(const ModelData& model, const AnimationState& state, std::span<glm::mat4> skin);

  private:
    std::vector<JointPose> a_, b_;
    std::vector<glm::mat4> globals_;
};

} // namespace bramble
