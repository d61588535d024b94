// Clip sampling, cross-fades and joint matrices.
#include "game/presentation/models/animation.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {

// The new clip starts at time 0 while the old one is kept as the source of the fade. With no clip
// playing, or a zero fade, the switch is immediate. Passing -1 fades to the rest pose.
void AnimationState::play(int next, float fadeSeconds) {
    if (next == clip) return;
    if (clip >= 0 && fadeSeconds > 0.0f) {
        // Mid-fade, the pose fades out of whichever clip shows the most.
        if (fromClip < 0 || blendWeight() >= 0.5f) {
            // Going from A to B and then to C when B has reached 30% keeps A as the source and
            // drops B; at 70%, B becomes the source at its current time.
            fromClip = clip;
            fromTime = time;
        }
        // Must come after the weight test above, which still reads the old fade.
        fade = 0.0f;
        fadeDuration = fadeSeconds;
    } else {
        fromClip = -1;
        fade = fadeDuration = 0.0f;
    }
    clip = next;
    time = 0.0f;
}

namespace {

float wrapTime(float t, float duration, bool loop) {
    // Covers empty clips and the rest pose, and keeps fmod from dividing by zero.
    if (duration <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(t, 0.0f, duration);
    t = std::fmod(t, duration);
    // fmod keeps the sign of its input, so playing backwards needs the shift: -0.25 in a 1 second
    // clip becomes 0.75.
    return t < 0.0f ? t + duration : t;
}

float clipDuration(const ModelData& m, int clip) {
    return clip >= 0 && static_cast<std::size_t>(clip) < m.clips.size()
               ? m.clips[static_cast<std::size_t>(clip)].duration
               : 0.0f;
}

} // namespace

void AnimationState::advance(float dt, const ModelData& model) {
    const float step = dt * speed;
    time = wrapTime(time + step, clipDuration(model, clip), loop);
    if (fromClip >= 0) {
        fromTime = wrapTime(fromTime + step, clipDuration(model, fromClip), loop);
        // The fade counts dt without `speed`, so its length does not change with playback speed:
        // at speed 2, a dt of 0.1 moves the clips by 0.2 but the fade by 0.1.
        fade += std::fabs(dt);
        if (fade >= fadeDuration) {
            fromClip = -1;
            fade = fadeDuration = 0.0f;
        }
    }
}

float AnimationState::blendWeight() const {
    if (fromClip < 0 || fadeDuration <= 0.0f) return 1.0f;
    return std::clamp(fade / fadeDuration, 0.0f, 1.0f);
}

void restPose(const ModelData& model, std::span<JointPose> pose) {
    const std::size_t n = std::min(pose.size(), model.joints.size());
    for (std::size_t j = 0; j < n; ++j) {
        const ModelJoint& joint = model.joints[j];
        pose[j] = {joint.restT, joint.restR, joint.restS};
    }
}

// An index outside the clip list, such as -1, leaves the pose as it was. Properties without a
// channel also keep their values, so callers fill in the rest pose first.
void sampleClip(const ModelData& model, int clip, float time, std::span<JointPose> pose) {
    if (clip < 0 || static_cast<std::size_t>(clip) >= model.clips.size()) return;
    for (const ModelChannel& ch : model.clips[static_cast<std::size_t>(clip)].channels) {
        if (static_cast<std::size_t>(ch.joint) >= pose.size()) continue;
        const std::vector<float>& ts = ch.times;
        glm::vec4 v;
        glm::quat q;
        const bool rot = ch.path == ModelChannel::Rotation;
        // Each channel needs at least one key, since front() is read unchecked.
        if (time <= ts.front() || ts.size() == 1) {
            v = ch.values.front();
            // The quaternion constructor takes w first, while keys store x, y, z, w.
            q = glm::quat(v.w, v.x, v.y, v.z);
        } else if (time >= ts.back()) {
            v = ch.values.back();
            q = glm::quat(v.w, v.x, v.y, v.z);
        } else {
            // The branches above leave only times strictly between the first and last key, so both
            // `hi` and `lo` are valid. Keys at 0, 0.5 and 1 with time 0.6 give hi 2, lo 1 and u
            // 0.2.
            const auto hi =
                static_cast<std::size_t>(std::upper_bound(ts.begin(), ts.end(), time) - ts.begin());
            const std::size_t lo = hi - 1;
            const float span = ts[hi] - ts[lo];
            // A step channel holds the earlier key until the next one is reached.
            const float u = ch.step || span <= 0.0f ? 0.0f : (time - ts[lo]) / span;
            const glm::vec4& a = ch.values[lo];
            const glm::vec4& b = ch.values[hi];
            if (rot) {
                q = glm::normalize(
                    glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), u));
            } else {
                v = a + (b - a) * u;
            }
        }
        JointPose& p = pose[static_cast<std::size_t>(ch.joint)];
        switch (ch.path) {
        case ModelChannel::Translation:
            p.t = glm::vec3(v);
            break;
        case ModelChannel::Rotation:
            p.r = q;
            break;
        case ModelChannel::Scale:
            p.s = glm::vec3(v);
            break;
        }
    }
}

void blendPoses(std::span<const JointPose> a, std::span<const JointPose> b, float w,
                std::span<JointPose> out) {
    const std::size_t n = std::min({a.size(), b.size(), out.size()});
    for (std::size_t j = 0; j < n; ++j) {
        // Each field is read from both inputs before it is written, so `out` may share storage
        // with either.
        out[j].t = glm::mix(a[j].t, b[j].t, w);
        out[j].s = glm::mix(a[j].s, b[j].s, w);
        out[j].r = glm::normalize(glm::slerp(a[j].r, b[j].r, w));
    }
}

void poseToSkin(const ModelData& model, std::span<const JointPose> pose,
                std::span<glm::mat4> globals, std::span<glm::mat4> skin) {
    const std::size_t n = std::min({model.joints.size(), pose.size(), globals.size(), skin.size()});
    // One forward pass is enough because parents come before their children, so a parent's global
    // matrix is ready when needed.
    for (std::size_t j = 0; j < n; ++j) {
        const ModelJoint& joint = model.joints[j];
        const JointPose& p = pose[j];
        // T * R * S without building three matrices.
        glm::mat4 local = glm::mat4_cast(p.r);
        // Scaling the columns of the rotation applies the scale before the rotation.
        local[0] *= p.s.x;
        local[1] *= p.s.y;
        local[2] *= p.s.z;
        local[3] = glm::vec4(p.t, 1.0f);
        globals[j] =
            (joint.parent >= 0 ? globals[static_cast<std::size_t>(joint.parent)] : joint.base) *
            local;
        // The inverse bind takes a vertex from bind space into the joint's frame; the global
        // matrix then carries it to the posed position.
        skin[j] = globals[j] * joint.inverseBind;
    }
}

void Animator::evaluate(const ModelData& model, const AnimationState& state,
                        std::span<glm::mat4> skin) {
    const std::size_t n = model.joints.size();
    // The buffers only grow and are resized together, so checking one is enough. The spans below
    // cut them to this model's joint count.
    if (a_.size() < n) {
        a_.resize(n);
        b_.resize(n);
        globals_.resize(n);
    }
    const std::span<JointPose> a(a_.data(), n), b(b_.data(), n);
    restPose(model, a);
    sampleClip(model, state.clip, state.time, a);
    if (state.fromClip >= 0 && state.blendWeight() < 1.0f) {
        restPose(model, b);
        sampleClip(model, state.fromClip, state.fromTime, b);
        // The old clip is the first input, so the weight moves the result towards the new one: at
        // 0.25, three quarters still come from the old clip.
        blendPoses(b, a, state.blendWeight(), a);
    }
    poseToSkin(model, a, std::span<glm::mat4>(globals_.data(), n), skin);
}

} // namespace bramble
