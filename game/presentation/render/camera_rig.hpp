// The orbit camera: a perspective camera circling a target point on the ground, moved by
// keys (real time, also while paused), orbited and panned by the mouse, with damping and the
// game's limits on distance, tilt and target range. Pure math: no GL, no SDL.
#pragma once

#include <glm/glm.hpp>

namespace bramble {

struct CameraKeys {
    bool forward = false, back = false, left = false, right = false;
    bool turnLeft = false, turnRight = false; // Q, E
};

class CameraRig {
  public:
    static constexpr double FOV_DEG = 50;
    static constexpr double NEAR = 0.6;
    static constexpr double FAR = 360;
    static constexpr double MIN_DIST = 10;
    static constexpr double MAX_DIST = 92;
    static constexpr double MIN_POLAR = 0.12 * 3.14159265358979323846;
    static constexpr double MAX_POLAR = 0.34 * 3.14159265358979323846;
    static constexpr double DAMPING = 0.08;
    static constexpr double TARGET_LIMIT = 270; // BUILD_R + 120 on each axis
    static constexpr double MOVE_SPEED = 14;
    static constexpr double TURN_SPEED = 1.2;

    CameraRig();

    glm::dvec3 target() const { return target_; }
    glm::dvec3 position() const { return position_; }
    double distance() const { return glm::length(position_ - target_); }

    // Keys move and turn the camera by the real step e.
    void updateCameraMove(double e, const CameraKeys& keys);
    // Mouse input, applied with damping on the next update. Pixels of drag; wheel steps
    // (positive: towards the target).
    void rotateByPixels(double dx, double dy, double viewportHeight);
    void panByPixels(double dx, double dy, double viewportHeight);
    void zoomBySteps(double steps);
    // Applies the damped mouse motion; called once per frame after the key movement.
    void updateControls();

    void setOrbit(glm::dvec3 target, double distance, double polar, double azimuth);
    void setAspect(double aspect) { aspect_ = aspect; }
    double aspect() const { return aspect_; }

    glm::mat4 view() const;
    glm::mat4 projection() const;
    // The ray under a pointer at normalised device coordinates (-1..1, y up).
    void ray(double ndcX, double ndcY, glm::dvec3& origin, glm::dvec3& dir) const;

  private:
    void clampTarget(glm::dvec3& delta);
    glm::dvec3 target_;
    glm::dvec3 position_;
    double aspect_ = 1280.0 / 800.0;
    // Pending mouse motion, eased out by DAMPING each frame.
    double dTheta_ = 0, dPhi_ = 0, dolly_ = 1;
    glm::dvec3 panPending_{0.0};
};

} // namespace bramble
