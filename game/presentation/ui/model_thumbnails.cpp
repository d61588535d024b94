// Model thumbnails: a supersampled floating-point render through the model shader, then one
// pass that tone-maps each sample like the scene's output and averages them into the
// finished RGBA8 picture with straight (not premultiplied) alpha, as ImGui blends it.
#include "game/presentation/ui/model_thumbnails.hpp"

#include "game/base/lighting.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"
#include "game/presentation/render/gl.hpp"
#include "game/presentation/render/gl_program.hpp"
#include "game/presentation/render/shaders.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace bramble {

namespace {

// The view: from the front left, a little above, so crops and trees show their shape and
// their top at once.
constexpr float VIEW_YAW = 0.62f;   // radians about the vertical
constexpr float VIEW_PITCH = 0.62f; // radians above the horizon
// The sun comes from over the viewer's right shoulder, high, so the faces seen are lit.
constexpr float SUN_YAW_OFFSET = 0.95f;
constexpr float SUN_PITCH = 0.95f;
// A late-morning sky's light, a touch brighter than the world's: on a cream card the
// world's exposure reads dull.
constexpr double LIGHT_HOUR = 11.0;
constexpr float EXPOSURE_BOOST = 1.2f;

glm::vec3 direction(float yaw, float pitch) {
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// Tone-maps each sample as the scene's output pass does (the shared tone-map functions), then
// averages the covered samples' colours weighted by coverage: edges get partial alpha with
// the model's own colour, not a dark fringe.
const char* const RESOLVE_FS = R"(
uniform sampler2D uSrc;
out vec4 fragColor;
void main() {
    ivec2 base = ivec2(gl_FragCoord.xy) * SS;
    vec3 sum = vec3(0.0);
    float cover = 0.0;
    for (int y = 0; y < SS; ++y)
        for (int x = 0; x < SS; ++x) {
            vec4 s = texelFetch(uSrc, base + ivec2(x, y), 0);
            sum += toSrgb(acesFilmic(max(s.rgb, 0.0))) * s.a;
            cover += s.a;
        }
    fragColor = cover > 0.0 ? vec4(sum / cover, cover / float(SS * SS)) : vec4(0.0);
}
)";

// The GL state a thumbnail render changes, put back afterwards so the frame carries on
// exactly as it was.
class SavedGlState {
  public:
    SavedGlState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
        blend_ = glIsEnabled(GL_BLEND);
        depthTest_ = glIsEnabled(GL_DEPTH_TEST);
        cull_ = glIsEnabled(GL_CULL_FACE);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        polygonOffset_ = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        srgb_ = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    }
    ~SavedGlState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(vao_));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0_));
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
        glDepthFunc(static_cast<GLenum>(depthFunc_));
        glDepthMask(depthMask_);
        glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
        set(GL_BLEND, blend_);
        set(GL_DEPTH_TEST, depthTest_);
        set(GL_CULL_FACE, cull_);
        set(GL_SCISSOR_TEST, scissor_);
        set(GL_POLYGON_OFFSET_FILL, polygonOffset_);
        set(GL_FRAMEBUFFER_SRGB, srgb_);
    }
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

  private:
    static void set(GLenum cap, GLboolean on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }
    GLint drawFbo_ = 0, readFbo_ = 0, viewport_[4] = {0, 0, 0, 0}, program_ = 0, vao_ = 0;
    GLint activeTexture_ = GL_TEXTURE0, texture0_ = 0, depthFunc_ = GL_LESS;
    GLfloat clearColor_[4] = {0, 0, 0, 0};
    GLboolean depthMask_ = GL_TRUE, colorMask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean blend_ = GL_FALSE, depthTest_ = GL_FALSE, cull_ = GL_FALSE, scissor_ = GL_FALSE,
              polygonOffset_ = GL_FALSE, srgb_ = GL_FALSE;
};

} // namespace

ThumbnailFraming thumbnailFraming(const ModelData& model, float margin) {
    ThumbnailFraming f;
    f.toCamera = direction(VIEW_YAW, VIEW_PITCH);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const ModelMesh& mesh : model.meshes)
        for (const ModelVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.pos);
            hi = glm::max(hi, v.pos);
        }
    if (lo.x > hi.x) {
        lo = glm::vec3(-0.5f);
        hi = glm::vec3(0.5f);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    f.camPos = centre + f.toCamera * radius * 4.0f;
    const glm::mat4 view = glm::lookAt(f.camPos, centre, glm::vec3(0, 1, 0));
    // Fit the picture to the vertices as this view sees them, not to the box around them:
    // the model fills the thumbnail and sits in its middle.
    glm::vec2 vlo(std::numeric_limits<float>::max()), vhi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const ModelMesh& mesh : model.meshes)
        for (const ModelVertex& v : mesh.vertices) {
            const glm::vec2 p(view * glm::vec4(v.pos, 1.0f));
            vlo = glm::min(vlo, p);
            vhi = glm::max(vhi, p);
            any = true;
        }
    if (!any) {
        vlo = glm::vec2(-radius);
        vhi = glm::vec2(radius);
    }
    const glm::vec2 mid = (vlo + vhi) * 0.5f;
    const float half = std::max(std::max(vhi.x - vlo.x, vhi.y - vlo.y) * 0.5f, 0.005f) /
                       std::max(1.0f - 2.0f * margin, 0.1f);
    // Every vertex lies within `radius` of the centre, so 3 to 5 radii from the camera.
    const glm::mat4 proj = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half,
                                      radius * 2.5f, radius * 5.5f);
    f.viewProj = proj * view;
    return f;
}

ModelThumbnails::ModelThumbnails(const ModelLibrary& library, ModelRenderer& renderer)
    : library_(library), renderer_(renderer) {}

ModelThumbnails::~ModelThumbnails() {
    for (auto& [name, tex] : textures_) glDeleteTextures(1, &tex);
    if (sceneFbo_ != 0) glDeleteFramebuffers(1, &sceneFbo_);
    if (outFbo_ != 0) glDeleteFramebuffers(1, &outFbo_);
    if (sceneColor_ != 0) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_ != 0) glDeleteRenderbuffers(1, &sceneDepth_);
    if (emptyVao_ != 0) glDeleteVertexArrays(1, &emptyVao_);
}

bool ModelThumbnails::ensureTargets() {
    if (targetsTried_) return targetsOk_;
    targetsTried_ = true;
    const SavedGlState saved;
    try {
        resolve_ = std::make_unique<GlProgram>();
        const std::string fs =
            "#define SS " + std::to_string(SUPERSAMPLE) + "\n" + std::string(RESOLVE_FS);
        resolve_->build("thumbnail resolve", shaders::FULLSCREEN_VS, fs.c_str(),
                        shaders::TONE_MAP_GLSL);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bramblecroft: thumbnails are off: %s\n", e.what());
        return false;
    }
    uSrc_ = resolve_->uniform("uSrc");
    uExposure_ = resolve_->uniform("uExposure");
    const int big = SIZE * SUPERSAMPLE;
    glGenTextures(1, &sceneColor_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, big, big, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, big, big);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    targetsOk_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(1, &outFbo_);
    glGenVertexArrays(1, &emptyVao_);
    if (!targetsOk_) std::fprintf(stderr, "bramblecroft: thumbnails are off: no render target\n");
    return targetsOk_;
}

unsigned ModelThumbnails::texture(const std::string& model) {
    if (const auto it = textures_.find(model); it != textures_.end()) return it->second;
    if (budget_ <= 0 || !renderer_.ready()) return 0;
    const int id = library_.id(model);
    if (id < 0 || !ensureTargets()) return 0;
    --budget_;
    const unsigned tex = render(id);
    // A model the renderer has not uploaded yet is tried again on a later frame.
    if (tex != 0) textures_.emplace(model, tex);
    return tex;
}

unsigned ModelThumbnails::render(int model) {
    const SavedGlState saved;
    const ThumbnailFraming framing = thumbnailFraming(library_.model(model), MARGIN);
    Lighting light = computeLighting(LIGHT_HOUR, false);
    const glm::vec3 sun = direction(VIEW_YAW + SUN_YAW_OFFSET, SUN_PITCH);
    light.sunPos = {sun.x, sun.y, sun.z};
    // No window glow by day; keep emissive parts from blooming on a card.
    light.windowGlow = 0.0;

    const int big = SIZE * SUPERSAMPLE;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, big, big);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ModelMainPass pass;
    pass.lighting = &light;
    pass.viewProj = framing.viewProj;
    pass.camPos = framing.camPos;
    const ModelDrawStats drawn = renderer_.drawModel(model, glm::mat4(1.0f), pass);
    if (drawn.drawCalls == 0) return 0;

    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glViewport(0, 0, SIZE, SIZE);
    glDisable(GL_DEPTH_TEST);
    resolve_->use();
    glUniform1i(uSrc_, 0);
    glUniform1f(uExposure_, static_cast<float>(light.exposure) * EXPOSURE_BOOST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The texture stays ours alone: detach it so nothing draws into it again.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    return tex;
}

} // namespace bramble
