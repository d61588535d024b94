// Orbit camera movement and limits.
#include "game/presentation/render/camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace bramble {

namespace {
// Keeps a camera position circling a target point and turns input into motion along two routes.
// Keys act at once in updateCameraMove, scaled by the time step, while drags and wheel steps only
// add to pending values that updateControls spends a fraction of on each call. updateControls
// rebuilds the position from spherical coordinates around the target, which is where distance and
// tilt are limited. The view, projection and ray functions just read the resulting state.
constexpr double PI = 3.14159265358979323846;
}

CameraRig::CameraRig() : target_(0, 0.5, 2), position_(0, 30, 22) {}

void CameraRig::clampTarget(glm::dvec3& delta) {
    // Move the target, clamped per axis; the camera follows by the same clamped amount.
    const glm::dvec3 before = target_;
    target_.x = std::clamp(target_.x + delta.x, -TARGET_LIMIT, TARGET_LIMIT);
    target_.z = std::clamp(target_.z + delta.z, -TARGET_LIMIT, TARGET_LIMIT);
    // Handing back the real movement keeps the camera offset intact at the border: at x = 268 a
    // request of 5 stops at 270, so the camera also shifts by 2.
    delta = target_ - before;
    position_ += delta;
}

void CameraRig::updateCameraMove(double e, const CameraKeys& keys) {
    glm::dvec3 facing = target_ - position_;
    facing.y = 0;
    // A camera straight above its target has no horizontal direction, and normalising a zero
    // vector would give NaN, so a fixed heading stands in.
    if (glm::length(facing) < 1e-9) facing = {0, 0, -1};
    facing = glm::normalize(facing);
    const glm::dvec3 right = glm::cross(facing, glm::dvec3(0, 1, 0));

    glm::dvec3 move(0.0);
    if (keys.forward) move += facing;
    if (keys.back) move -= facing;
    if (keys.right) move += right;
    if (keys.left) move -= right;
    // Opposite keys cancel to zero and must not be normalised. Two adjacent keys give a diagonal
    // of normal speed.
    if (glm::length(move) > 1e-9) {
        // Speed grows with distance: at 40 it doubles to 28 per second, and below 12 the floor
        // holds it at 8.4.
        move = glm::normalize(move) * (MOVE_SPEED * e * std::max(0.6, distance() / 20.0));
        clampTarget(move);
    }

    const double q = (keys.turnLeft ? 1.0 : 0.0) - (keys.turnRight ? 1.0 : 0.0);
    if (q != 0) {
        const double a = q * TURN_SPEED * e;
        // Both offsets are read before position_.x changes, because the z line still needs the old
        // x.
        const double dx = position_.x - target_.x, dz = position_.z - target_.z;
        position_.x = target_.x + dx * std::cos(a) - dz * std::sin(a);
        position_.z = target_.z + dx * std::sin(a) + dz * std::cos(a);
    }
}

void CameraRig::rotateByPixels(double dx, double dy, double viewportHeight) {
    // Height scales both axes, so equal drags turn equally; dragging one viewport height adds a
    // full turn.
    const double h = std::max(1.0, viewportHeight);
    dTheta_ -= 2 * PI * dx / h;
    dPhi_ -= 2 * PI * dy / h;
}

void CameraRig::panByPixels(double dx, double dy, double viewportHeight) {
    // Pan along the ground: one viewport height of drag moves the visible ground height.
    const double h = std::max(1.0, viewportHeight);
    // FOV_DEG * PI / 360 is half the vertical angle in radians. At distance 20 and 800 pixels this
    // gives about 0.023 units per pixel.
    const double worldPerPixel = 2 * distance() * std::tan(FOV_DEG * PI / 360.0) / h;
    glm::dvec3 facing = target_ - position_;
    facing.y = 0;
    if (glm::length(facing) < 1e-9) facing = {0, 0, -1};
    facing = glm::normalize(facing);
    const glm::dvec3 right = glm::cross(facing, glm::dvec3(0, 1, 0));
    panPending_ += (-dx * right + dy * facing) * worldPerPixel;
}

void CameraRig::zoomBySteps(double steps) {
    dolly_ *= std::pow(0.95, steps);
}

void CameraRig::updateControls() {
    glm::dvec3 offset = position_ - target_;
    double radius = glm::length(offset);
    // Azimuth runs from +z towards +x, matching the sin and cos used to rebuild the position
    // below.
    double theta = std::atan2(offset.x, offset.z);
    double phi = std::acos(std::clamp(offset.y / std::max(radius, 1e-9), -1.0, 1.0));

    theta += dTheta_ * DAMPING;
    phi = std::clamp(phi + dPhi_ * DAMPING, MIN_POLAR, MAX_POLAR);
    radius = std::clamp(radius * std::pow(dolly_, DAMPING), MIN_DIST, MAX_DIST);
    glm::dvec3 pan = panPending_ * DAMPING;

    dTheta_ *= 1 - DAMPING;
    dPhi_ *= 1 - DAMPING;
    // Zoom is a factor, so its remainder is a power where the angles use a product: 8% is applied
    // now and 92% stays pending.
    dolly_ = std::pow(dolly_, 1 - DAMPING);
    panPending_ -= pan;

    target_.x = std::clamp(target_.x + pan.x, -TARGET_LIMIT, TARGET_LIMIT);
    target_.z = std::clamp(target_.z + pan.z, -TARGET_LIMIT, TARGET_LIMIT);
    position_ =
        target_ + glm::dvec3(radius * std::sin(phi) * std::sin(theta), radius * std::cos(phi),
                             radius * std::sin(phi) * std::cos(theta));
}

void CameraRig::setOrbit(glm::dvec3 target, double distance, double polar, double azimuth) {
    target_ = target;
    target_.x = std::clamp(target_.x, -TARGET_LIMIT, TARGET_LIMIT);
    target_.z = std::clamp(target_.z, -TARGET_LIMIT, TARGET_LIMIT);
    const double r = std::clamp(distance, MIN_DIST, MAX_DIST);
    const double phi = std::clamp(polar, MIN_POLAR, MAX_POLAR);
    position_ = target_ + glm::dvec3(r * std::sin(phi) * std::sin(azimuth), r * std::cos(phi),
                                     r * std::sin(phi) * std::cos(azimuth));
    // Leftover mouse motion would otherwise pull the camera off the new orbit at the next
    // updateControls.
    dTheta_ = dPhi_ = 0;
    dolly_ = 1;
    panPending_ = glm::dvec3(0.0);
}

glm::mat4 CameraRig::view() const {
    return glm::lookAt(glm::vec3(position_), glm::vec3(target_), glm::vec3(0, 1, 0));
}

glm::mat4 CameraRig::projection() const {
    return glm::perspective(static_cast<float>(FOV_DEG * PI / 180.0), static_cast<float>(aspect_),
                            static_cast<float>(NEAR), static_cast<float>(FAR));
}

void CameraRig::ray(double ndcX, double ndcY, glm::dvec3& origin, glm::dvec3& dir) const {
    const glm::dmat4 inv = glm::inverse(glm::dmat4(projection()) * glm::dmat4(view()));
    // Unprojects the near and far ends of the pointer's line; the division by w undoes
    // perspective. The origin therefore lies on the near plane, not at the camera.
    glm::dvec4 nearP = inv * glm::dvec4(ndcX, ndcY, -1, 1);
    glm::dvec4 farP = inv * glm::dvec4(ndcX, ndcY, 1, 1);
    nearP /= nearP.w;
    farP /= farP.w;
    origin = glm::dvec3(nearP);
    dir = glm::normalize(glm::dvec3(farP) - glm::dvec3(nearP));
}

} // namespace bramble
