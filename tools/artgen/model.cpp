/*
 * Turns pose functions into keyframed clips and adjusts finished models. sampleClip calls the pose
 * function once per key, then regroups the poses into tracks per joint and property. Translation
 * keys hold whole positions relative to the parent, not offsets, and the other two functions rely
 * on that when they scale or fill tracks. completeTracks needs to run once the model has all its
 * clips.
 */
#include "model.hpp"

#include <algorithm>
#include <cmath>

namespace artgen {

Clip sampleClip(const std::string& name, const std::vector<Joint>& joints, float seconds,
                int framesPerSecond, const std::function<void(float, Pose&)>& pose) {
    Clip clip;
    clip.name = name;
    // Rounding stretches the key spacing to fit: 0.33 s at 10 per second gives 3 steps of 0.11 s
    // and so 4 keys.
    const int frames = std::max(2, static_cast<int>(std::lround(seconds * framesPerSecond)));
    const size_t n = joints.size();
    std::vector<Pose> poses;
    for (int f = 0; f <= frames; ++f) {
        // The last key asks for phase 0 again, so the loop closes even if the pose function does
        // not return to its start.
        const float phase = f == frames ? 0.0f : static_cast<float>(f) / frames;
        clip.times.push_back(seconds * f / frames);
        Pose p(n);
        pose(phase, p);
        poses.push_back(std::move(p));
    }
    for (size_t j = 0; j < n; ++j) {
        Track rot{static_cast<int>(j), Track::Rotation, {}};
        Track pos{static_cast<int>(j), Track::Translation, {}};
        Track scl{static_cast<int>(j), Track::Scale, {}};
        bool moves = false, scales = false;
        const glm::vec3 local =
            joints[j].parent >= 0
                ? joints[j].pos - joints[static_cast<size_t>(joints[j].parent)].pos
                : joints[j].pos;
        for (const auto& p : poses) {
            const glm::vec3 r = glm::radians(p.turn[j]);
            glm::quat q = glm::angleAxis(r.z, glm::vec3(0, 0, 1)) *
                          glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                          glm::angleAxis(r.x, glm::vec3(1, 0, 0));
            q = glm::normalize(q);
            if (!rot.values.empty()) {
                // Keep neighbouring keys in the same hemisphere so interpolation takes the short
                // way.
                const glm::vec4& prev = rot.values.back();
                // q and -q are the same rotation. In a full turn about y in 4 steps, the key at
                // 270 degrees has w = -0.707 and the closing key w = 1; their dot product is
                // negative, so the closing key becomes w = -1 and the joint turns on instead of
                // spinning back.
                if (prev.x * q.x + prev.y * q.y + prev.z * q.z + prev.w * q.w < 0) q = -q;
            }
            rot.values.push_back({q.x, q.y, q.z, q.w});
            pos.values.push_back(glm::vec4(local + p.offset[j], 0));
            scl.values.push_back(glm::vec4(p.scale[j], 0));
            if (glm::length(p.offset[j]) > 1e-6f) moves = true;
            if (glm::length(p.scale[j] - glm::vec3(1)) > 1e-6f) scales = true;
        }
        // Rotation is kept even for a still joint, the other two only if some key differs from
        // rest.
        clip.tracks.push_back(std::move(rot));
        if (moves) clip.tracks.push_back(std::move(pos));
        if (scales) clip.tracks.push_back(std::move(scl));
    }
    return clip;
}

// Scales about the origin without moving the feet to y = 0: a mesh from -0.5 to 1.5 set to height
// 1 ends up from -0.25 to 0.75.
void normaliseHeight(Model& model, float height) {
    if (model.mesh.verts.empty()) return;
    float lo = model.mesh.verts[0].pos.y, hi = lo;
    for (const auto& v : model.mesh.verts) {
        lo = std::min(lo, v.pos.y);
        hi = std::max(hi, v.pos.y);
    }
    if (hi - lo <= 0) return;
    const float f = height / (hi - lo);
    for (auto& v : model.mesh.verts) v.pos *= f;
    for (auto& j : model.joints) j.pos *= f;
    for (auto& c : model.clips)
        for (auto& t : c.tracks)
            if (t.path == Track::Translation)
                for (auto& v : t.values) v = glm::vec4(glm::vec3(v) * f, 0);
}

void completeTracks(Model& model) {
    // Every clip animates the same set of joint properties (the union over all clips), so a
    // cross-fade never leaves a joint stuck in the previous clip's pose.
    std::vector<std::pair<int, Track::Path>> used;
    for (const auto& c : model.clips)
        for (const auto& t : c.tracks) {
            const std::pair<int, Track::Path> key{t.joint, t.path};
            if (std::find(used.begin(), used.end(), key) == used.end()) used.push_back(key);
        }
    std::sort(used.begin(), used.end());
    for (auto& c : model.clips) {
        for (const auto& [joint, path] : used) {
            bool found = false;
            for (const auto& t : c.tracks) found = found || (t.joint == joint && t.path == path);
            if (found) continue;
            const Joint& jt = model.joints[static_cast<size_t>(joint)];
            const glm::vec3 local =
                jt.parent >= 0 ? jt.pos - model.joints[static_cast<size_t>(jt.parent)].pos : jt.pos;
            // The filler holds the rest pose, repeated for each key time of the clip: no turn, the
            // bind position relative to the parent, or scale 1.
            glm::vec4 v = path == Track::Rotation      ? glm::vec4(0, 0, 0, 1)
                          : path == Track::Translation ? glm::vec4(local, 0)
                                                       : glm::vec4(1, 1, 1, 0);
            c.tracks.push_back({joint, path, std::vector<glm::vec4>(c.times.size(), v)});
        }
        std::sort(c.tracks.begin(), c.tracks.end(), [](const Track& a, const Track& b) {
            return a.joint != b.joint ? a.joint < b.joint : a.path < b.path;
        });
    }
}

} // namespace artgen
