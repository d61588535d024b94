// The orbit camera's key movement, turning and limits.
#include "game/presentation/render/camera_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

constexpr double PI = 3.14159265358979323846;

CameraRig rigAt(double distance) {
    CameraRig rig;
    // Looks down at 45 degrees from the +z side. At distance 40 the camera stands about 28.3 above
    // the target and 28.3 behind it, with no x offset.
    rig.setOrbit({0, 0.5, 0}, distance, 0.25 * PI, 0);
    return rig;
}

// Holds keys for `secs` at 60 frames per second.
void hold(CameraRig& rig, const CameraKeys& keys, double secs) {
    // Moves in whole frames, so 0.5 s is 30 updates and a remaining fraction of a frame is
    // dropped.
    for (int f = 0; f < static_cast<int>(secs * 60); ++f) rig.updateCameraMove(1.0 / 60.0, keys);
}

TEST(CameraRig, PanSpeedGrowsWithZoom) {
    struct Case {
        double distance;
        double metres; // after holding W for 2 s
    };
    // The speed is 14 m/s times distance / 20, but the factor does not go below 0.6. Distance 92
    // gives 4.6 and 128.8 m in 2 s; distance 10 would give 0.5 and gets 0.6, so 16.8 m.
    for (Case c : {Case{92, 14 * 4.6 * 2}, Case{10, 14 * 0.6 * 2}, Case{40, 14 * 2.0 * 2}}) {
        CameraRig rig = rigAt(c.distance);
        const glm::dvec3 before = rig.target();
        const glm::dvec3 offset = rig.position() - rig.target();
        CameraKeys keys;
        keys.forward = true;
        hold(rig, keys, 2);
        EXPECT_NEAR(glm::length(rig.target() - before), c.metres, 1e-6) << c.distance;
        // The camera keeps its offset from the target.
        EXPECT_NEAR(glm::length(rig.position() - rig.target() - offset), 0, 1e-9);
        // Forward is the camera's horizontal facing (towards -z at azimuth 0).
        EXPECT_LT(rig.target().z, before.z);
    }
}

TEST(CameraRig, TargetNeverLeavesTheMap) {
    CameraRig rig = rigAt(92);
    CameraKeys keys;
    keys.forward = true;
    keys.right = true;
    // At this zoom 30 s of movement would cover more than 1900 m, so the target is sure to run
    // into the limit. Each axis is checked by itself, which makes the allowed area a square.
    hold(rig, keys, 30);
    EXPECT_LE(std::fabs(rig.target().x), CameraRig::TARGET_LIMIT);
    EXPECT_LE(std::fabs(rig.target().z), CameraRig::TARGET_LIMIT);
    // The camera has to stop together with its target; if it moved on alone, the distance would
    // grow.
    EXPECT_NEAR(rig.distance(), 92, 1e-6);
}

TEST(CameraRig, QAndETurnOppositeWaysAndCancelOut) {
    const glm::dvec3 start = rigAt(40).position();
    CameraKeys both;
    both.turnLeft = both.turnRight = true;
    CameraRig rig = rigAt(40);
    hold(rig, both, 1);
    EXPECT_NEAR(glm::length(rig.position() - start), 0, 1e-9);

    CameraRig left = rigAt(40), right = rigAt(40);
    CameraKeys q, e;
    q.turnLeft = true;
    e.turnRight = true;
    hold(left, q, 0.5);
    hold(right, e, 0.5);
    // Without this check two cameras that did not turn at all would pass as mirror images.
    EXPECT_GT(glm::length(left.position() - start), 1);
    // Mirror images about the starting direction.
    EXPECT_NEAR(left.position().x, -right.position().x, 1e-9);
    EXPECT_NEAR(left.distance(), 40, 1e-9);
}

TEST(CameraRig, ZoomAndTiltStayInTheirLimits) {
    CameraRig rig = rigAt(40);
    for (int f = 0; f < 600; ++f) {
        rig.zoomBySteps(-5);              // away
        rig.rotateByPixels(0, -400, 800); // dragging up tilts toward the horizon
        // Zoom and drag are requested first and `updateControls` follows, so each round ends with
        // the limits applied.
        rig.updateControls();
    }
    EXPECT_NEAR(rig.distance(), CameraRig::MAX_DIST, 1e-6);
    const glm::dvec3 off = rig.position() - rig.target();
    // The polar angle is measured from straight up: 0 is overhead and a quarter turn is the
    // horizon.
    EXPECT_NEAR(std::acos(off.y / glm::length(off)), CameraRig::MAX_POLAR, 1e-6);
    // Starts from the far limits with equal and opposite input. If movement beyond a limit were
    // saved up, these rounds would only cancel it and never reach the near limits.
    for (int f = 0; f < 600; ++f) {
        rig.zoomBySteps(5);
        rig.rotateByPixels(0, 400, 800);
        rig.updateControls();
    }
    EXPECT_NEAR(rig.distance(), CameraRig::MIN_DIST, 1e-6);
    const glm::dvec3 off2 = rig.position() - rig.target();
    EXPECT_NEAR(std::acos(off2.y / glm::length(off2)), CameraRig::MIN_POLAR, 1e-6);
}

TEST(CameraRig, PointerRayGoesThroughTheTargetAtTheCentre) {
    CameraRig rig = rigAt(50);
    glm::dvec3 origin, dir;
    // (0, 0) is the middle of the view, where the ray must run along the line from the camera to
    // its target.
    rig.ray(0, 0, origin, dir);
    const glm::dvec3 toTarget = glm::normalize(rig.target() - origin);
    // The dot product is 1 only if the directions agree and `dir` has unit length, so this checks
    // both.
    EXPECT_NEAR(glm::dot(dir, toTarget), 1, 1e-6);
}

} // namespace
} // namespace bramble
