// Model thumbnails: the framing keeps any model whole and centred in the picture, and a real
// render (offscreen GL) gives an opaque model on a transparent background without disturbing
// the GL state of the frame it was made in.
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"
#include "game/presentation/render/gl.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/ui/model_thumbnails.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace bramble {
namespace {

// The unit box stretched and moved: stands for tall trees, flat crop patches and models
// authored away from their origin.
ModelData box(const std::string& name, glm::vec3 size, glm::vec3 offset) {
    ModelData m = unitBoxModel(name);
    for (ModelMesh& mesh : m.meshes)
        for (ModelVertex& v : mesh.vertices) v.pos = v.pos * size + offset;
    return m;
}

TEST(ThumbnailFraming, EveryModelFitsCentredInsideTheMargin) {
    struct Case {
        const char* what;
        glm::vec3 size, offset;
    };
    const Case cases[] = {
        {"cube", {1, 1, 1}, {0, 0, 0}},
        {"tall tree", {0.6f, 6.0f, 0.6f}, {0, 0, 0}},
        {"flat patch", {2.4f, 0.15f, 2.4f}, {0, 0, 0}},
        {"far from origin", {1, 2, 1}, {40, -3, -25}},
        {"tiny", {0.02f, 0.03f, 0.02f}, {0, 0, 0}},
    };
    constexpr float margin = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelData m = box("b", c.size, c.offset);
        const ThumbnailFraming f = thumbnailFraming(m, margin);
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const ModelVertex& v : m.meshes[0].vertices) {
            const glm::vec4 clip = f.viewProj * glm::vec4(v.pos, 1.0f);
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
        const float edge = 1.0f - 2.0f * margin + 1e-3f;
        EXPECT_GE(lo.x, -edge);
        EXPECT_GE(lo.y, -edge);
        EXPECT_LE(hi.x, edge);
        EXPECT_LE(hi.y, edge);
        // In front of the camera and inside the depth range.
        EXPECT_GT(lo.z, -1.0f);
        EXPECT_LT(hi.z, 1.0f);
        // Centred, and filling the picture along its longer side.
        EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-3f);
        EXPECT_NEAR(lo.y + hi.y, 0.0f, 1e-3f);
        EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y), 2.0f * (1.0f - 2.0f * margin), 1e-2f);
        // Seen from above and in front.
        EXPECT_GT(f.toCamera.y, 0.3f);
    }
}

TEST(ThumbnailFraming, AModelWithoutVerticesStillGetsAUsableView) {
    ModelData empty;
    const ThumbnailFraming f = thumbnailFraming(empty, 0.1f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(f.viewProj[c][r]));
}

// An offscreen GL 3.3 context for the test, skipped where none can be made.
class ModelThumbnailsGl : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ != nullptr) gl_ = SDL_GL_CreateContext(window_);
        if (gl_ == nullptr) GTEST_SKIP() << "no GL context: " << SDL_GetError();
        SDL_GL_MakeCurrent(window_, gl_);
    }
    void TearDown() override {
        if (gl_ != nullptr) SDL_GL_DeleteContext(gl_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
};

struct Rgba {
    unsigned char r, g, b, a;
};

std::vector<Rgba> readTexture(unsigned tex) {
    std::vector<Rgba> px(static_cast<std::size_t>(ModelThumbnails::SIZE) * ModelThumbnails::SIZE);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

TEST_F(ModelThumbnailsGl, AThumbnailIsTheModelOnATransparentGroundAndTheFrameStateSurvives) {
    ModelLibrary lib([](std::string_view) { return std::nullopt; });
    lib.add(box("crate", {1.0f, 1.4f, 1.0f}, {3, 0, -2}));
    for (int i = 0; i <= ModelThumbnails::MAX_PER_FRAME; ++i)
        lib.add(box("extra" + std::to_string(i), {1, 1, 1}, {0, 0, 0}));
    {
        ModelRenderer gpu;
        gpu.init();
        gpu.sync(lib);
        ModelThumbnails thumbs(lib, gpu);

        // The frame's own state before the thumbnail: a framebuffer of its own, a viewport,
        // blending on and depth testing off, as the interface pass has it.
        GLuint fbo = 0, rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 32, 32);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        glViewport(3, 4, 20, 21);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);

        thumbs.newFrame();
        const unsigned tex = thumbs.texture("crate");
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(thumbs.texture("crate"), tex); // made once, then kept
        EXPECT_EQ(thumbs.texture("not_a_model"), 0u);

        GLint bound = -1, viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(bound, static_cast<GLint>(fbo));
        EXPECT_EQ(viewport[0], 3);
        EXPECT_EQ(viewport[1], 4);
        EXPECT_EQ(viewport[2], 20);
        EXPECT_EQ(viewport[3], 21);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &rb);

        const std::vector<Rgba> px = readTexture(tex);
        const int n = ModelThumbnails::SIZE;
        auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * n + x)]; };
        // The middle is the lit crate: opaque and bright (a white crate in daylight).
        const Rgba mid = at(n / 2, n / 2);
        EXPECT_EQ(mid.a, 255);
        EXPECT_GT(0.299 * mid.r + 0.587 * mid.g + 0.114 * mid.b, 90.0);
        // The corners are background: fully transparent.
        for (const Rgba c : {at(0, 0), at(n - 1, 0), at(0, n - 1), at(n - 1, n - 1)})
            EXPECT_EQ(c.a, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // A frame makes a few at most; the rest follow on the next frames.
        thumbs.newFrame();
        int made = 0;
        for (int i = 0; i <= ModelThumbnails::MAX_PER_FRAME; ++i)
            made += thumbs.texture("extra" + std::to_string(i)) != 0 ? 1 : 0;
        EXPECT_EQ(made, ModelThumbnails::MAX_PER_FRAME);
        const std::string last = "extra" + std::to_string(ModelThumbnails::MAX_PER_FRAME);
        EXPECT_EQ(thumbs.texture(last), 0u);
        thumbs.newFrame();
        EXPECT_NE(thumbs.texture(last), 0u);
        EXPECT_EQ(thumbs.size(), static_cast<std::size_t>(ModelThumbnails::MAX_PER_FRAME) + 2);
    }
}

} // namespace
} // namespace bramble
