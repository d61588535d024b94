// What the scene renderer asks of whoever draws models: depth into the sun's shadow map, and
// the lit models into the scene's floating-point target, between the terrain and the water.
#pragma once

#include <glm/glm.hpp>

namespace bramble {

struct Lighting;

struct ModelDrawStats {
    int drawCalls = 0;
    long triangles = 0;
};

struct ModelMainPass {
    const Lighting* lighting = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::mat4 lightViewProj{1.0f};
    glm::vec3 camPos{0.0f};
    unsigned shadowTex = 0; // depth texture with compare mode, as the terrain samples it
};

class ModelDrawer {
  public:
    virtual ~ModelDrawer() = default;
    // The shadow framebuffer is bound, depth testing and polygon offset are on.
    virtual ModelDrawStats drawShadow(const glm::mat4& lightViewProj) = 0;
    // The scene target is bound with depth testing on.
    virtual ModelDrawStats drawMain(const ModelMainPass& pass) = 0;
};

} // namespace bramble
