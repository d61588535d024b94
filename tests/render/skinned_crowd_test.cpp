// The instanced skinned path draws every copy of a crowd exactly as the one-by-one path draws
// the same instance with its joints as uniforms: each copy finds its own transform and joint
// palette in the shared buffer. A two-joint box rig whose vertices follow the second joint;
// rendered offscreen, skipped where no GL context can be made.
#include "game/base/lighting.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"
#include "game/presentation/render/gl.hpp"
#include "game/presentation/scene/scene_meshes.hpp"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace bramble {
namespace {

constexpr int SIZE = 96;

// A unit box skinned wholly to joint 1 (joint 0 is its parent at the origin).
ModelData boxRig() {
    ModelData m = unitBoxModel("test/box_rig");
    for (ModelMesh& mesh : m.meshes) {
        mesh.skinned = true;
        for (ModelVertex& v : mesh.vertices) {
            v.joints[0] = 1;
            v.weights = glm::vec4(1, 0, 0, 0);
        }
    }
    m.joints.resize(2);
    m.joints[0].name = "root";
    m.joints[1].name = "bone";
    m.joints[1].parent = 0;
    return m;
}

class SkinnedCrowdGl : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("t", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ != nullptr) gl_ = SDL_GL_CreateContext(window_);
        if (gl_ == nullptr) GTEST_SKIP() << "no GL context: " << SDL_GetError();
        SDL_GL_MakeCurrent(window_, gl_);
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, SIZE, SIZE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    void TearDown() override {
        if (gl_ != nullptr) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteRenderbuffers(2, rbo_);
            SDL_GL_DeleteContext(gl_);
        }
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // Draws the renderer's frame and returns the picture.
    std::vector<unsigned char> draw(ModelRenderer& r) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, SIZE, SIZE);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ModelMainPass pass;
        pass.lighting = &light_;
        pass.camPos = glm::vec3(0, 0, 8);
        pass.viewProj = glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, 0.1f, 20.0f) *
                        glm::lookAt(pass.camPos, glm::vec3(0), glm::vec3(0, 1, 0));
        r.drawMain(pass);
        std::vector<unsigned char> pixels(SIZE * SIZE * 4);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return pixels;
    }
    static int covered(const std::vector<unsigned char>& pixels) {
        int n = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) n += pixels[i + 3] > 0 ? 1 : 0;
        return n;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    GLuint fbo_ = 0, rbo_[2] = {0, 0};
    Lighting light_ = computeLighting(12, false);
};

TEST_F(SkinnedCrowdGl, EveryCopyDrawsAsTheSameInstanceDrawnAlone) {
    ModelLibrary lib(nullptr);
    const int rig = lib.add(boxRig());
    ModelRenderer r;
    r.init();
    r.sync(lib);

    // Three copies, each moved and scaled its own way and its bone moved its own way.
    std::vector<ModelInstance> copies(3);
    const glm::vec3 at[] = {{-3, -2, 0}, {0, 1, 0}, {3, -1, 0}};
    const glm::vec3 bone[] = {{0, 2, 0}, {0.5f, -1.5f, 0}, {-0.5f, 0.5f, 0}};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i].model = rig;
        copies[i].scale = 0.8f + 0.2f * static_cast<float>(i);
        copies[i].place(at[i], 0.4f * static_cast<float>(i));
        copies[i].skin = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), bone[i])};
    }

    r.beginFrame();
    for (const ModelInstance& c : copies) r.submit(c);
    r.setCrowd(SkinnedCrowd{});
    const std::vector<unsigned char> alone = draw(r);
    ASSERT_GT(covered(alone), 200);

    SkinnedCrowd crowd;
    crowd.groups.push_back({rig, 2, 0, static_cast<std::uint32_t>(copies.size()), true});
    for (const ModelInstance& c : copies) {
        crowd.matrices.push_back(c.transform);
        crowd.matrices.insert(crowd.matrices.end(), c.skin.begin(), c.skin.end());
    }
    r.beginFrame();
    r.setCrowd(crowd);
    const std::vector<unsigned char> together = draw(r);
    int differing = 0;
    for (std::size_t i = 0; i < alone.size(); ++i)
        differing += std::abs(alone[i] - together[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // A group whose joint count does not match its model is refused, not misread.
    crowd.groups[0].jointCount = 3;
    r.setCrowd(crowd);
    EXPECT_EQ(covered(draw(r)), 0);
}

} // namespace
} // namespace bramble
