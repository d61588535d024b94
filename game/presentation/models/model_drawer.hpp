// What the scene renderer asks of whoever draws models: depth into the sun's shadow map, the
// lit models into the scene's floating-point target between the terrain and the water, the
// see-through and glowing overlays after the water, and the mask of outlined objects the
// outline pass traces.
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

// The outline mask: each outlined object writes its channel, 1 where it is in front of the
// scene's depth and 0.5 where something hides it.
struct OutlineMaskPass {
    glm::mat4 viewProj{1.0f};
    unsigned sceneDepthTex = 0;
    float nearPlane = 0.6f;
    float farPlane = 360.0f;
};

class ModelDrawer {
  public:
    virtual ~ModelDrawer() = default;
    // The shadow framebuffer is bound, depth testing and polygon offset are on.
    virtual ModelDrawStats drawShadow(const glm::mat4& lightViewProj) = 0;
    // The scene target is bound with depth testing on.
    virtual ModelDrawStats drawMain(const ModelMainPass& pass) = 0;
    // After the water, same target: blended things that write no depth.
    virtual ModelDrawStats drawOverlay(const ModelMainPass&) { return {}; }
    // Whether anything is outlined this frame (the outline pass runs only then).
    virtual bool hasOutline() const { return false; }
    // The mask target is bound and cleared; blending keeps the larger value per channel.
    virtual ModelDrawStats drawOutlineMask(const OutlineMaskPass&) { return {}; }
};

} // namespace bramble
