// View frustum planes for culling: the terrain's chunks and the model batches both skip what
// the camera (or the sun's shadow box) cannot see.
#pragma once

#include <array>
#include <glm/glm.hpp>

namespace bramble {

using FrustumPlanes = std::array<glm::vec4, 6>;

// The six planes (Gribb-Hartmann) of a view-projection matrix, normalised, pointing inwards.
inline FrustumPlanes frustumPlanes(const glm::mat4& m) {
    FrustumPlanes p;
    const glm::mat4 t = glm::transpose(m);
    p[0] = t[3] + t[0];
    p[1] = t[3] - t[0];
    p[2] = t[3] + t[1];
    p[3] = t[3] - t[1];
    p[4] = t[3] + t[2];
    p[5] = t[3] - t[2];
    for (auto& pl : p) pl /= glm::length(glm::vec3(pl));
    return p;
}

inline bool sphereVisible(const FrustumPlanes& planes, glm::vec3 c, float r) {
    for (const auto& pl : planes)
        if (glm::dot(glm::vec3(pl), c) + pl.w < -r) return false;
    return true;
}

} // namespace bramble
