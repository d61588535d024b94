// Draws a frame's effect quads (render/particles.hpp): one instanced call for the blended ones
// and one for the glowing ones, after the water, depth-tested against the scene but writing no
// depth, so they pass behind buildings and never hide each other.
#pragma once

#include "game/presentation/render/gl_program.hpp"
#include "game/presentation/render/particles.hpp"

namespace bramble {

class ParticleRenderer {
  public:
    ParticleRenderer() = default;
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;
    ~ParticleRenderer();

    // Needs a current GL 3.3 core context.
    void init();
    // Returns the draw calls made (0 to 2).
    int draw(const ParticleFrame& frame, const glm::mat4& viewProj);

  private:
    int drawList(const std::vector<Particle>& list);

    GlProgram program_;
    GLuint vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    std::size_t capacity_ = 0; // instances the instance buffer holds
    std::vector<float> scratch_;
    bool ready_ = false;
};

} // namespace bramble
