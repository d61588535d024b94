// Draws the world from the game's state: the block terrain from the core's chunk meshes
// (uploaded only when a mesh's version changes), the river strip, the sun's shadow map
// (redrawn on request), fog, and the post-processing chain. Holds GPU objects only; every
// number it applies comes from the core (lighting, season look).
#pragma once

#include "game/presentation/render/gl_program.hpp"
#include "game/presentation/render/particle_renderer.hpp"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace bramble {

class Game;
class VoxelWorld;
class CameraRig;
struct ChunkMesh;
struct RiverSurface;
class ModelDrawer;

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int chunksUploaded = 0;
    int shadowRedraws = 0;
};

class SceneRenderer {
  public:
    static constexpr int SHADOW_SIZE = 2048;
    static constexpr float SHADOW_HALF = 38.0f;
    static constexpr float FOG_DENSITY = 0.0015f;
    // Winter's snow on the ground: how thickly it covers the tops, and its colour.
    static constexpr float WINTER_SNOW = 0.82f;
    static constexpr unsigned SNOW_COLOR = 0xEEF3F7;

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    // Needs a current GL 3.3 core context. Throws std::runtime_error on a shader failure.
    void init();
    void resize(int pixelWidth, int pixelHeight);

    // Uploads every render chunk whose mesh changed since the last call.
    void syncTerrain(VoxelWorld& world);
    void syncRiver(const RiverSurface& river);
    // Installs the block atlas (RGBA, sRGB, 1024 x 1024) and cuts the river's repeating
    // water texture from its water tile. The world must then mesh for the atlas.
    void setBlockAtlas(const unsigned char* rgba, int width, int height);
    bool hasAtlas() const { return atlasTex_ != 0; }
    // Asks for a shadow redraw on the next frame (the clock asks 12 times per game second,
    // and any terrain change near the settlement does too).
    void requestShadow() { shadowDirty_ = true; }

    void render(const Game& game, const CameraRig& camera, bool effects);
    // Models (game/presentation/models) draw through this in the shadow and scene passes.
    void setModelDrawer(ModelDrawer* drawer) { modelDrawer_ = drawer; }
    // Weather, bursts, ambient life and the rainbow, drawn after the water (null: none).
    void setParticles(const ParticleFrame* frame) { particleFrame_ = frame; }
    // The build grid follows the ground; rebuild it when the terrain changed.
    void invalidateGrid() { gridBuilt_ = false; }
    const RenderStats& stats() const { return stats_; }

  private:
    struct ChunkGpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        std::uint32_t version = 0;
        bool uploaded = false;
        glm::vec3 origin{0.0f};
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    };

    ParticleRenderer particles_;
    const ParticleFrame* particleFrame_ = nullptr;

    void uploadChunk(ChunkGpu& gpu, const ChunkMesh& mesh);
    void drawShadowMap(const glm::mat4& lightViewProj);
    void drawScene(const Game& game, const CameraRig& camera, const glm::mat4& lightViewProj);
    void drawTerrain(const GlProgram& prog, const glm::mat4& viewProj, bool cull);
    void postProcess(const Game& game, GLuint sceneTex);
    // Traces the outlined objects' edges over the scene; returns the texture to go on with.
    GLuint outlinePass(const CameraRig& camera);
    void outputPass(GLuint sceneTex, float exposure, GLuint targetFbo);
    void makeTarget(Target& t, int w, int h, GLenum internal, bool depth);
    void freeTarget(Target& t);
    void fullscreen();
    void drawGrid(const Game& game, const glm::mat4& viewProj);

    bool ready_ = false;
    int width_ = 1, height_ = 1;
    GlProgram terrain_, shadow_, water_, grid_, bright_, blur_, grade_, output_, fxaa_, outline_;
    GLuint gridVao_ = 0, gridVbo_ = 0;
    GLsizei gridVertices_ = 0;
    bool gridBuilt_ = false;
    std::uint32_t gridSeed_ = 0;
    std::vector<ChunkGpu> chunks_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    bool shadowDirty_ = true;
    GLuint riverVao_ = 0, riverVbo_ = 0, riverEbo_ = 0;
    GLsizei riverIndices_ = 0;
    std::uint32_t riverVersion_ = 0;
    GLuint emptyVao_ = 0;
    GLuint atlasTex_ = 0, waterTex_ = 0;
    Target hdr_, bloomA_, bloomB_, graded_, ldr_, mask_, outlined_;
    RenderStats stats_;
    ModelDrawer* modelDrawer_ = nullptr;
};

} // namespace bramble
