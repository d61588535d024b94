// Effect quads: the corners are built in the vertex shader from each instance's centre and
// half extents; the fragment shader gives the quad its shape (a soft disc, a band soft across
// its width, or a plain quad).
#include "game/presentation/render/particle_renderer.hpp"

#include <cstddef>

namespace bramble {

namespace {

// Draws effect quads by instancing: four shared corners plus one packed record of floats for each
// particle. init builds the program and the vertex layout and has to run before draw does
// anything. draw sets the blend and depth state, then passes the two lists in turn to drawList,
// which packs a list into scratch_, uploads it and issues one call. Both lists share the same
// instance buffer.
const char* const PARTICLE_VS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aPos;
layout(location = 2) in vec3 aU;
layout(location = 3) in vec3 aV;
layout(location = 4) in vec4 aColor;
layout(location = 5) in float aShape;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
flat out int vShape;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vShape = int(aShape + 0.5);
    gl_Position = uViewProj * vec4(aPos + aCorner.x * aU + aCorner.y * aV, 1.0);
}
)";

// The disc is solid up to 0.35 of the half extent and gone at 1, so the square's corners, at about
// 1.41, are discarded.
const char* const PARTICLE_FS = R"(
in vec2 vCorner;
in vec4 vColor;
flat in int vShape;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float k = 1.0;
    if (vShape == 0) k = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
    else if (vShape == 1) k = 1.0 - smoothstep(0.55, 1.0, abs(vCorner.y));
    float a = vColor.a * k;
    if (a < 0.004) discard;
    // Additive quads carry their strength in the colour; blended ones in the opacity.
    fragColor = uAdditive > 0.5 ? vec4(vColor.rgb * a, 1.0) : vec4(vColor.rgb, a);
}
)";

// The sizes in init and the packing order in drawList must both match this count, or every
// instance after the first reads shifted data.
constexpr int FLOATS = 14; // pos 3, u 3, v 3, colour 4, shape 1

} // namespace

ParticleRenderer::~ParticleRenderer() {
    if (!ready_) return;
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &instanceVbo_);
}

void ParticleRenderer::init() {
    program_.build("particles", PARTICLE_VS, PARTICLE_FS);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    // Strip order: the first three corners form one triangle, the last three the other.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = FLOATS * sizeof(float);
    const int sizes[] = {3, 3, 3, 4, 1};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i + 1);
        glVertexAttribPointer(i + 1, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        // A divisor of 1 advances the attribute once per instance instead of once per corner. The
        // float offsets come out as 0, 3, 6, 9 and 13.
        glVertexAttribDivisor(i + 1, 1);
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glBindVertexArray(0);
    ready_ = true;
}

// Expects draw to have bound the program, the vertex array and the blend mode. An empty list costs
// no GL call.
int ParticleRenderer::drawList(const std::vector<Particle>& list) {
    if (list.empty()) return 0;
    scratch_.clear();
    for (const Particle& p : list)
        scratch_.insert(scratch_.end(), {p.pos.x, p.pos.y, p.pos.z, p.u.x, p.u.y, p.u.z, p.v.x,
                                         p.v.y, p.v.z, p.color.r, p.color.g, p.color.b, p.color.a,
                                         static_cast<float>(static_cast<int>(p.shape))});
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = scratch_.size() * sizeof(float);
    // Growing to twice the need avoids reallocating for small increases: 100 particles in a buffer
    // for 60 make room for 200.
    if (list.size() > capacity_) {
        capacity_ = list.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * FLOATS * sizeof(float)),
                     nullptr, GL_STREAM_DRAW);
    }
    // The second list overwrites the first one's data, which works because GL runs commands in
    // order and the first draw has already been issued.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
    return 1;
}

int ParticleRenderer::draw(const ParticleFrame& frame, const glm::mat4& viewProj) {
    if (!ready_ || (frame.blended.empty() && frame.glowing.empty())) return 0;
    program_.use();
    program_.set("uViewProj", viewProj);
    glBindVertexArray(vao_);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Quads can face either way, so back faces must be drawn too. Culling is still off when draw
    // returns.
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.set("uAdditive", 0.0f);
    int calls = drawList(frame.blended);
    // Plain addition: the shader has already multiplied the colour by its opacity.
    glBlendFunc(GL_ONE, GL_ONE);
    program_.set("uAdditive", 1.0f);
    calls += drawList(frame.glowing);
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

} // namespace bramble
