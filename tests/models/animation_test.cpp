// Clip sampling, cross-fades, joint matrices, instance matrices and the name rules, on small
// hand-built models whose right answers are known.
#include "game/presentation/models/animation.hpp"
#include "game/presentation/models/model_library.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace bramble {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

glm::vec4 quatKey(float degreesAboutY) {
    const glm::quat q = glm::angleAxis(glm::radians(degreesAboutY), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

float yawDegrees(const glm::quat& q) {
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(-x.z, x.x));
}

// Two joints: a root at the origin and a child 1 m up. Clip 0 ("slide") moves the root from
// x = 0 to x = 2 over one second and turns it 0 -> 90 degrees; clip 1 ("hold") keeps the root
// at x = 4.
ModelData twoJointModel() {
    ModelData m;
    m.name = "test_rig";
    ModelJoint root;
    root.name = "root";
    ModelJoint child;
    child.name = "child";
    child.parent = 0;
    child.restT = {0, 1, 0};
    child.inverseBind = glm::translate(glm::mat4(1), glm::vec3(0, -1, 0));
    child.bind = glm::inverse(child.inverseBind);
    m.joints = {root, child};

    ModelClip slide;
    slide.name = "slide";
    slide.duration = 1.0f;
    ModelChannel move;
    move.joint = 0;
    move.path = ModelChannel::Translation;
    move.times = {0.0f, 1.0f};
    move.values = {{0, 0, 0, 0}, {2, 0, 0, 0}};
    ModelChannel turn;
    turn.joint = 0;
    turn.path = ModelChannel::Rotation;
    turn.times = {0.0f, 1.0f};
    turn.values = {quatKey(0), quatKey(90)};
    slide.channels = {move, turn};

    ModelClip hold;
    hold.name = "hold";
    hold.duration = 2.0f;
    ModelChannel at4 = move;
    at4.times = {0.0f, 2.0f};
    at4.values = {{4, 0, 0, 0}, {4, 0, 0, 0}};
    hold.channels = {at4};
    m.clips = {slide, hold};
    return m;
}

TEST(ClipSampling, InterpolatesBetweenKeysAndClampsOutside) {
    const ModelData m = twoJointModel();
    struct Case {
        float time, x, yaw;
    };
    const Case cases[] = {
        {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},  {0.25f, 0.5f, 22.5f}, {0.5f, 1.0f, 45.0f},
        {0.9f, 1.8f, 81.0f}, {1.0f, 2.0f, 90.0f}, {3.0f, 2.0f, 90.0f},
    };
    for (const Case& c : cases) {
        std::vector<JointPose> pose(2);
        restPose(m, pose);
        sampleClip(m, 0, c.time, pose);
        EXPECT_NEAR(pose[0].t.x, c.x, 1e-5f) << "t=" << c.time;
        EXPECT_NEAR(yawDegrees(pose[0].r), c.yaw, 1e-3f) << "t=" << c.time;
        // The child is not animated by the clip and keeps its rest offset.
        EXPECT_NEAR(pose[1].t.y, 1.0f, 1e-6f);
    }
}

TEST(ClipSampling, RotationsTakeTheShortWayAndStepKeysHold) {
    ModelData m = twoJointModel();
    ModelChannel& turn = m.clips[0].channels[1];
    // The same 90 degree turn written as the negated quaternion must not spin the long way.
    const glm::vec4 k = quatKey(90);
    turn.values[1] = -k;
    std::vector<JointPose> pose(2);
    sampleClip(m, 0, 0.5f, pose);
    EXPECT_NEAR(yawDegrees(pose[0].r), 45.0f, 1e-3f);

    m.clips[0].channels[0].step = true;
    sampleClip(m, 0, 0.75f, pose);
    EXPECT_NEAR(pose[0].t.x, 0.0f, 1e-6f);
}

TEST(CrossFade, WeightsRiseOverTheFadeThenTheOldClipDrops) {
    const ModelData m = twoJointModel();
    AnimationState s;
    s.play(0, 0.25f); // from the rest pose: nothing to fade out of
    EXPECT_EQ(s.fromClip, -1);
    EXPECT_FLOAT_EQ(s.blendWeight(), 1.0f);
    s.advance(0.3f, m);
    s.play(1, 0.25f);
    EXPECT_EQ(s.fromClip, 0);
    EXPECT_FLOAT_EQ(s.fromTime, 0.3f);
    EXPECT_FLOAT_EQ(s.blendWeight(), 0.0f);
    struct Step {
        float dt, weight;
        int from;
    };
    const Step steps[] = {{0.1f, 0.4f, 0}, {0.1f, 0.8f, 0}, {0.1f, 1.0f, -1}};
    for (const Step& st : steps) {
        s.advance(st.dt, m);
        EXPECT_NEAR(s.blendWeight(), st.weight, 1e-5f);
        EXPECT_EQ(s.fromClip, st.from);
    }
    // Asking for the playing clip again neither restarts nor fades.
    const float t = s.time;
    s.play(1, 0.25f);
    EXPECT_FLOAT_EQ(s.time, t);
    EXPECT_EQ(s.fromClip, -1);
    // A zero fade snaps.
    s.play(0, 0.0f);
    EXPECT_EQ(s.fromClip, -1);
    EXPECT_FLOAT_EQ(s.blendWeight(), 1.0f);
}

TEST(CrossFade, LoopingClipsWrapAndOneShotsHold) {
    const ModelData m = twoJointModel();
    AnimationState s;
    s.play(0, 0.0f);
    s.advance(1.25f, m);
    EXPECT_NEAR(s.time, 0.25f, 1e-5f);
    s.loop = false;
    s.advance(5.0f, m);
    EXPECT_FLOAT_EQ(s.time, 1.0f);
}

TEST(CrossFade, AnimatorBlendsThePoses) {
    const ModelData m = twoJointModel();
    Animator animator;
    AnimationState s;
    s.play(0, 0.0f); // slide, at t = 0: root at x = 0
    s.play(1, 0.5f); // hold: root at x = 4
    std::vector<glm::mat4> skin(2);
    struct Case {
        float dt, rootX;
    };
    // Halfway through the fade the root sits halfway between x = 0.25 (slide at 0.25 s)
    // and x = 4.
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f * 0.5f + 0.5f * 4.0f}, {0.25f, 4.0f}};
    for (const Case& c : cases) {
        s.advance(c.dt, m);
        animator.evaluate(m, s, skin);
        EXPECT_NEAR(skin[0][3].x, c.rootX, 1e-4f) << "after " << c.dt;
    }
}

TEST(JointMatrices, RestPoseIsIdentityAndChildrenFollowTheirParent) {
    const ModelData m = twoJointModel();
    std::vector<JointPose> pose(2);
    std::vector<glm::mat4> globals(2), skin(2);
    restPose(m, pose);
    poseToSkin(m, pose, globals, skin);
    for (const glm::mat4& s : skin)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(s[c][r], c == r ? 1.0f : 0.0f, 1e-6f);

    // Root at x = 2 turned 90 degrees: a vertex 0.5 m along +x from the child (bound at
    // y = 1) swings to -z and moves with the root.
    sampleClip(m, 0, 1.0f, pose);
    poseToSkin(m, pose, globals, skin);
    const glm::vec4 v = skin[1] * glm::vec4(0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(v.x, 2.0f, 1e-5f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v.z, -0.5f, 1e-5f);
}

TEST(InstanceMatrices, MatchTranslateTurnScale) {
    std::vector<InstancePlacement> placements = {
        {1.0f, std::nullopt, 2.0f, std::nullopt, std::nullopt},
        {-3.0f, 1.5f, 4.0f, PI / 2, std::nullopt},
        {10.0f, -0.5f, -7.0f, 0.3f, 2.5f},
        {0.0f, std::nullopt, 0.0f, -PI, 0.5f},
    };
    std::vector<glm::mat4> out(7); // stale contents must go
    buildInstanceMatrices(placements, out);
    ASSERT_EQ(out.size(), placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const InstancePlacement& p = placements[i];
        const glm::mat4 want = glm::scale(
            glm::rotate(glm::translate(glm::mat4(1), glm::vec3(p.x, p.y.value_or(0), p.z)),
                        p.turn.value_or(0), glm::vec3(0, 1, 0)),
            glm::vec3(p.scale.value_or(1)));
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(out[i][c][r], want[c][r], 1e-5f) << i;
        // A model facing +z turned by `turn` faces (sin turn, 0, cos turn).
        const glm::vec3 facing = glm::normalize(glm::vec3(out[i] * glm::vec4(0, 0, 1, 0)));
        EXPECT_NEAR(facing.x, std::sin(p.turn.value_or(0)), 1e-5f);
        EXPECT_NEAR(facing.z, std::cos(p.turn.value_or(0)), 1e-5f);
    }
    ModelInstance inst;
    inst.scale = 2.5f;
    inst.place({10.0f, -0.5f, -7.0f}, 0.3f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(inst.transform[c][r], out[2][c][r], 1e-5f);
}

TEST(NameRules, MatteLookAndLiftByPrefix) {
    struct Case {
        const char* name;
        bool matte, lifted;
    };
    const Case cases[] = {{"prop_crate", true, false},   {"crop_wheat_s0", true, false},
                          {"cozytree_oak", true, false}, {"ore_iron", true, false},
                          {"tf_arch", true, true},       {"water_well", false, false}};
    for (const Case& c : cases) {
        ModelData m;
        m.name = c.name;
        ModelMaterial water;
        water.kind = MaterialKind::Water;
        water.roughness = 0.25f;
        water.metallic = 0.5f;
        m.materials = {water};
        ModelMesh mesh;
        ModelVertex a, b;
        a.pos = {0, -0.4f, 0};
        b.pos = {0, 1.0f, 0};
        mesh.vertices = {a, b};
        m.meshes = {mesh};
        m.boundsMin = {0, -0.4f, 0};
        m.boundsMax = {0, 1.0f, 0};
        applyNameRules(m);
        EXPECT_FLOAT_EQ(m.materials[0].roughness, c.matte ? 0.9f : 0.25f) << c.name;
        EXPECT_FLOAT_EQ(m.materials[0].metallic, c.matte ? 0.0f : 0.5f) << c.name;
        EXPECT_NEAR(m.meshes[0].vertices[0].pos.y, c.lifted ? 0.0f : -0.4f, 1e-6f) << c.name;
        EXPECT_NEAR(m.boundsMin.y, c.lifted ? 0.0f : -0.4f, 1e-6f) << c.name;
    }
}

} // namespace
} // namespace bramble
