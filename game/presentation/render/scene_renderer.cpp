// Scene rendering and the post-processing chain.
#include "game/presentation/render/scene_renderer.hpp"

#include "game/core/game.hpp"
#include "game/presentation/models/model_drawer.hpp"
#include "game/presentation/render/camera_rig.hpp"
#include "game/presentation/render/frustum.hpp"
#include "game/presentation/render/shaders.hpp"
#include "game/world/chunk_mesh.hpp"
#include "game/world/river.hpp"
#include "game/world/voxel_world.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace bramble {

namespace {

// Keeps GPU copies of the terrain, river and build grid and turns them into a finished frame. init
// creates the GL objects; the sync functions then upload meshes whose version changed, and a
// terrain change near the centre marks the shadow map stale. render refreshes that map if needed,
// draws the scene into the floating-point target hdr_, adds outlines, and sends the result to the
// window through the full effects chain or one output pass. Draw and triangle counts gather in
// stats_ along the way.
glm::vec3 linear(const Rgb& c) {
    return {std::pow(static_cast<float>(c[0]), 2.2f), std::pow(static_cast<float>(c[1]), 2.2f),
            std::pow(static_cast<float>(c[2]), 2.2f)};
}
// Changes only the type. linear raises channels to the power 2.2, so 0.5 becomes about 0.22 there
// but stays 0.5 here.
glm::vec3 srgb(const Rgb& c) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t(3);
}

} // namespace

SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    for (ChunkGpu& c : chunks_) {
        // Slots that have had no geometry so far own no GL objects.
        if (!c.uploaded) continue;
        glDeleteVertexArrays(1, &c.vao);
        glDeleteBuffers(1, &c.vbo);
        glDeleteBuffers(1, &c.ebo);
    }
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteVertexArrays(1, &riverVao_);
    glDeleteBuffers(1, &riverVbo_);
    glDeleteBuffers(1, &riverEbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &gridVao_);
    glDeleteBuffers(1, &gridVbo_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
    if (waterTex_) glDeleteTextures(1, &waterTex_);
    for (Target* t : {&hdr_, &bloomA_, &bloomB_, &graded_, &ldr_, &mask_, &outlined_})
        freeTarget(*t);
}

void SceneRenderer::init() {
    terrain_.build("terrain", shaders::TERRAIN_VS, shaders::TERRAIN_FS, shaders::SUN_SHADOW_GLSL);
    shadow_.build("shadow", shaders::SHADOW_VS, shaders::SHADOW_FS);
    water_.build("water", shaders::WATER_VS, shaders::WATER_FS);
    grid_.build("grid", shaders::GRID_VS, shaders::GRID_FS);
    bright_.build("bright", shaders::FULLSCREEN_VS, shaders::BRIGHT_FS);
    blur_.build("blur", shaders::FULLSCREEN_VS, shaders::BLUR_FS);
    grade_.build("grade", shaders::FULLSCREEN_VS, shaders::GRADE_FS);
    output_.build("output", shaders::FULLSCREEN_VS, shaders::OUTPUT_FS, shaders::TONE_MAP_GLSL);
    fxaa_.build("fxaa", shaders::FULLSCREEN_VS, shaders::FXAA_FS);
    outline_.build("outline", shaders::FULLSCREEN_VS, shaders::OUTLINE_FS);
    particles_.init();

    // One slot per render chunk, addressed by VoxelWorld::renderIndex in syncTerrain.
    chunks_.resize(VoxelWorld::RENDER_COUNT);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return the result of a depth test instead of the stored
    // depth, so shaders must read this texture through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth but no colour, so colour drawing and reading are switched off;
    // otherwise GL 3.3 can report it incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("shadow framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &riverVao_);
    glGenBuffers(1, &riverVbo_);
    glGenBuffers(1, &riverEbo_);
    // The core profile refuses to draw without a bound vertex array, even when no attributes are
    // read; fullscreen uses this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &gridVao_);
    glGenBuffers(1, &gridVbo_);
    // Must come before resize, which otherwise stores the size and returns without creating the
    // targets.
    ready_ = true;
    resize(width_, height_);
}

// Replaces whatever the target held, so it serves both first creation and resizing. Sizes are
// raised to at least 1, and t.w and t.h hold the real size that later viewports use. Leaves the
// default framebuffer bound.
void SceneRenderer::makeTarget(Target& t, int w, int h, GLenum internal, bool depth) {
    freeTarget(t);
    t.w = std::max(1, w);
    t.h = std::max(1, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // No pixels are passed, but GL still checks that the type is valid.
    const GLenum type = internal == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_HALF_FLOAT;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), t.w, t.h, 0, GL_RGBA, type,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        // A texture, not a renderbuffer: the outline pass reads the scene's depth.
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, t.w, t.h, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Averaging depths across an edge would give a distance that belongs to neither surface,
        // so no filtering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render target incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::freeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    // Clearing the handles makes a second call harmless and leaves the target ready for
    // makeTarget.
    t = Target{};
}

void SceneRenderer::resize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    // Before init only the size is remembered; init then calls this function again with it.
    if (!ready_) return;
    makeTarget(hdr_, width_, height_, GL_RGBA16F, true);
    // Bloom works on a quarter of the pixels: 1280 by 800 becomes 640 by 400. A width of 1 halves
    // to 0, which makeTarget lifts back to 1.
    makeTarget(bloomA_, width_ / 2, height_ / 2, GL_RGBA16F, false);
    makeTarget(bloomB_, width_ / 2, height_ / 2, GL_RGBA16F, false);
    makeTarget(graded_, width_, height_, GL_RGBA16F, false);
    makeTarget(ldr_, width_, height_, GL_RGBA8, false);
    makeTarget(mask_, width_, height_, GL_RGBA8, false);
    makeTarget(outlined_, width_, height_, GL_RGBA16F, false);
}

void SceneRenderer::uploadChunk(ChunkGpu& gpu, const ChunkMesh& mesh) {
    // Recorded before the empty check, so an empty chunk also counts as up to date and syncTerrain
    // does not return to it until its version changes.
    gpu.version = mesh.version;
    gpu.indexCount = static_cast<GLsizei>(mesh.indexCount());
    if (!mesh.present || gpu.indexCount == 0) {
        // A zero count makes drawTerrain skip the chunk. Existing buffers stay for when it has
        // geometry again.
        gpu.indexCount = 0;
        return;
    }
    if (!gpu.uploaded) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        gpu.uploaded = true;
    }
    // One buffer, four 4-byte-aligned sections: positions, normals, colours, uvs.
    const std::size_t pos = 0, nrm = align4(mesh.positions.size()),
                      col = nrm + align4(mesh.normals.size()),
                      uvo = col + align4(mesh.colors.size()), total = uvo + mesh.uvs.size() * 2;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // Reserves the whole buffer, then fills it by section. With 101 vertices, positions take 303
    // bytes padded to 304, normals start at 304, colours at 608 and uvs at 912, for a total of
    // 1316 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, pos, static_cast<GLsizeiptr>(mesh.positions.size()),
                    mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(nrm),
                    static_cast<GLsizeiptr>(mesh.normals.size()), mesh.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(col),
                    static_cast<GLsizeiptr>(mesh.colors.size()), mesh.colors.data());
    if (!mesh.uvs.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uvo),
                        static_cast<GLsizeiptr>(mesh.uvs.size() * 2), mesh.uvs.data());
    glEnableVertexAttribArray(0);
    // Positions stay whole numbers local to the chunk, and drawTerrain supplies the chunk's
    // origin. Normals, colours and uvs are normalised, so a colour byte of 255 arrives as 1.0.
    glVertexAttribPointer(0, 3, GL_UNSIGNED_BYTE, GL_FALSE, 3, reinterpret_cast<void*>(pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, 3, reinterpret_cast<void*>(nrm));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_UNSIGNED_BYTE, GL_TRUE, 3, reinterpret_cast<void*>(col));
    if (!mesh.uvs.empty()) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_UNSIGNED_SHORT, GL_TRUE, 4, reinterpret_cast<void*>(uvo));
    } else {
        // The vertex array remembers an earlier upload that had uvs; left enabled, the attribute
        // would read outside the new data.
        glDisableVertexAttribArray(3);
    }
    // The index buffer binding is part of the vertex array, so it has to be made while gpu.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    // 32-bit indices win when present. The chosen type is stored because drawTerrain must pass the
    // same one to glDrawElements.
    if (!mesh.indices32.empty()) {
        gpu.indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices32.size() * 4),
                     mesh.indices32.data(), GL_STATIC_DRAW);
    } else {
        gpu.indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices16.size() * 2),
                     mesh.indices16.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    gpu.origin = {static_cast<float>(mesh.originX), static_cast<float>(mesh.originY),
                  static_cast<float>(mesh.originZ)};
    // render does not reset this count, since uploads happen outside it.
    ++stats_.chunksUploaded;
}

void SceneRenderer::syncTerrain(VoxelWorld& world) {
    if (!ready_) return;
    for (int rz = 0; rz < VoxelWorld::RENDER_PER_SIDE; ++rz)
        for (int rx = 0; rx < VoxelWorld::RENDER_PER_SIDE; ++rx) {
            const ChunkMesh& mesh = world.renderMesh(rx, rz);
            ChunkGpu& gpu = chunks_[static_cast<std::size_t>(VoxelWorld::renderIndex(rx, rz))];
            // Equal versions mean the GPU copy is current, so an unchanged world costs one
            // comparison per chunk.
            if (mesh.version == gpu.version) continue;
            if (mesh.released) {
                // A new renderer over a world whose meshes were freed: build them again.
                world.markRenderDirty(rx, rz);
                // gpu.version keeps its old value, so a later sync picks the chunk up once its
                // mesh has been rebuilt.
                continue;
            }
            uploadChunk(gpu, mesh);
            // Must follow uploadChunk, which copies straight from the mesh's arrays.
            world.releaseRenderMesh(rx, rz); // the GPU holds it now
            // A change inside the shadowed square moves shadows.
            const float cx = static_cast<float>(mesh.originX) + 32.0f;
            const float cz = static_cast<float>(mesh.originZ) + 32.0f;
            // The test uses a single point, 32 units in from the chunk's origin on both axes. The
            // margin of 46 also catches chunks whose point lies outside the square while part of
            // them reaches in.
            if (std::fabs(cx) < SHADOW_HALF + 46 && std::fabs(cz) < SHADOW_HALF + 46)
                shadowDirty_ = true;
        }
}

void SceneRenderer::setBlockAtlas(const unsigned char* rgba, int width, int height) {
    // A call before init is dropped, not stored, so the atlas has to be set again afterwards.
    if (!ready_ || rgba == nullptr || width <= 0 || height <= 0) return;
    if (atlasTex_ == 0) glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sRGB format makes the GPU convert colours to linear when sampling; alpha is left as it
    // is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The water block's top tile, inner 48 x 48 px, repeated along the river.
    constexpr int TILE = 64, INNER = 48, MARGIN = 8, COL = 13, ROW = 2;
    // The tile needs an atlas of at least 896 by 192 pixels. A smaller one still serves the
    // terrain, while the water texture stays as it was.
    if (width < (COL + 1) * TILE || height < (ROW + 1) * TILE) return;
    // Texture repeat works on whole textures, not on a part of an atlas, so the tile is copied out
    // row by row, starting at pixel (840, 136).
    std::vector<unsigned char> water(static_cast<std::size_t>(INNER) * INNER * 4);
    for (int y = 0; y < INNER; ++y)
        std::memcpy(&water[static_cast<std::size_t>(y) * INNER * 4],
                    rgba + (static_cast<std::size_t>(ROW * TILE + MARGIN + y) * width + COL * TILE +
                            MARGIN) *
                               4,
                    INNER * 4);
    if (waterTex_ == 0) glGenTextures(1, &waterTex_);
    glBindTexture(GL_TEXTURE_2D, waterTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, INNER, INNER, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 water.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void SceneRenderer::syncRiver(const RiverSurface& river) {
    // The river is uploaded again only when its version differs from the last one seen.
    if (!ready_ || river.version == riverVersion_) return;
    riverVersion_ = river.version;
    glBindVertexArray(riverVao_);
    glBindBuffer(GL_ARRAY_BUFFER, riverVbo_);
    const std::size_t posBytes = river.positions.size() * sizeof(float);
    const std::size_t uvBytes = river.uvs.size() * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(posBytes + uvBytes), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(posBytes), river.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes),
                    static_cast<GLsizeiptr>(uvBytes), river.uvs.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(1);
    // The uvs start right behind the positions, so this offset moves with the river's size and has
    // to be set again at each upload.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(posBytes));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, riverEbo_);
    // Indices are two bytes wide, matching the GL_UNSIGNED_SHORT in drawScene.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(river.indices.size() * 2),
                 river.indices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    // An empty river gives zero here, and drawScene then leaves out the whole water pass.
    riverIndices_ = static_cast<GLsizei>(river.indices.size());
}

// Serves both the shadow and the main pass: the matrix passed in decides which chunks are culled.
// The program must already be in use, because glUniform3f writes to the current one, and it needs
// a uOrigin uniform.
void SceneRenderer::drawTerrain(const GlProgram& prog, const glm::mat4& viewProj, bool cull) {
    const auto planes = frustumPlanes(viewProj);
    const GLint originLoc = prog.uniform("uOrigin");
    const float r = static_cast<float>(ChunkMesh::boundRadius());
    for (const ChunkGpu& c : chunks_) {
        if (c.indexCount == 0) continue;
        const glm::vec3 centre =
            c.origin + glm::vec3(ChunkMesh::BOUND_CENTER_X, ChunkMesh::BOUND_CENTER_Y,
                                 ChunkMesh::BOUND_CENTER_Z);
        // One sphere radius fits all chunks. A sphere that merely touches the frustum still gets
        // drawn, so the test may keep too much but does not drop a chunk whose sphere reaches in.
        if (cull && !sphereVisible(planes, centre, r)) continue;
        glUniform3f(originLoc, c.origin.x, c.origin.y, c.origin.z);
        glBindVertexArray(c.vao);
        glDrawElements(GL_TRIANGLES, c.indexCount, c.indexType, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += c.indexCount / 3;
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawShadowMap(const glm::mat4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    // glClear obeys the depth mask, so depth writes must be on here; the river, particle and grid
    // passes turn them back on when they finish.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more so on steep faces, so that lit surfaces do
    // not shadow themselves through rounding.
    glPolygonOffset(1.5f, 2.0f);
    shadow_.use();
    shadow_.set("uLightViewProj", lightViewProj);
    // Culls against the light's box, not the camera's view, so chunks behind the camera still cast
    // shadows.
    drawTerrain(shadow_, lightViewProj, true);
    if (modelDrawer_) {
        const ModelDrawStats m = modelDrawer_->drawShadow(lightViewProj);
        stats_.drawCalls += m.drawCalls;
        stats_.triangles += m.triangles;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.shadowRedraws;
}

// Order matters: terrain and models fill the depth buffer first, then the river, particles and
// grid blend over them without writing depth, and the model overlay comes last.
void SceneRenderer::drawScene(const Game& game, const CameraRig& camera,
                              const glm::mat4& lightViewProj) {
    const Lighting& L = game.lighting;
    const glm::vec3 sky = linear(L.sky);
    glBindFramebuffer(GL_FRAMEBUFFER, hdr_.fbo);
    glViewport(0, 0, hdr_.w, hdr_.h);
    // The same sky colour is used for the fog, so distant ground fades into the background without
    // a visible edge.
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const glm::mat4 viewProj = camera.projection() * camera.view();
    const glm::vec3 sunDir = glm::normalize(glm::vec3(L.sunPos[0], L.sunPos[1], L.sunPos[2]));
    const glm::vec3 camPos(camera.position());

    terrain_.use();
    terrain_.set("uViewProj", viewProj);
    terrain_.set("uLightViewProj", lightViewProj);
    terrain_.set("uSunDir", sunDir);
    terrain_.set("uSunColor", srgb(L.sunColor));
    terrain_.set("uSunI", static_cast<float>(L.sunIntensity));
    terrain_.set("uHemiSky", linear(L.hemiSky));
    terrain_.set("uHemiGround", linear(L.hemiGround));
    terrain_.set("uHemiI", static_cast<float>(L.hemiIntensity));
    terrain_.set("uAmbI", static_cast<float>(L.ambientIntensity));
    terrain_.set("uEnvI", static_cast<float>(L.envIntensity));
    terrain_.set("uFogColor", sky);
    terrain_.set("uFogDensity", FOG_DENSITY);
    terrain_.set("uCamPos", camPos);
    terrain_.set("uColorScale", static_cast<float>(ChunkMesh::MATERIAL_COLOR));
    terrain_.set("uClipY", 1e6f);
    // The width of one shadow map texel in texture coordinates.
    terrain_.set("uShadowTexel", 1.0f / SHADOW_SIZE);
    // Sampler uniforms hold texture unit numbers, so 0 and 1 must agree with the units bound
    // below.
    terrain_.set("uShadow", 0);
    terrain_.set("uAtlas", 1);
    terrain_.set("uUseAtlas", atlasTex_ != 0 ? 1 : 0);
    terrain_.set("uSnow", game.seasonLook.season == 3 ? WINTER_SNOW : 0.0f);
    terrain_.set("uSnowColor", srgb(rgbOf(SNOW_COLOR)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Unit 0 is made active last because later code binds textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    drawTerrain(terrain_, viewProj, true);
    // The model drawer is optional; without one, the terrain, river, particles and grid are still
    // drawn.
    if (modelDrawer_) {
        const ModelDrawStats m =
            modelDrawer_->drawMain({&L, viewProj, lightViewProj, camPos, shadowTex_});
        stats_.drawCalls += m.drawCalls;
        stats_.triangles += m.triangles;
    }

    if (riverIndices_ > 0) {
        const bool frozen = game.seasonLook.riverFrozen;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Water is tested against the scene's depth but writes none, so it cannot hide the
        // particles and grid lines drawn after it.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        water_.use();
        water_.set("uViewProj", viewProj);
        // A frozen river drops the texture even when one is loaded and shows a flat, fully opaque
        // colour with less gloss.
        const bool textured = waterTex_ != 0 && !frozen;
        water_.set("uUseTexture", textured ? 1 : 0);
        water_.set("uWaterTex", 0);
        glBindTexture(GL_TEXTURE_2D, waterTex_);
        water_.set("uWaterColor", srgb(rgbOf(frozen     ? 0xDFEEF8
                                             : textured ? RiverSurface::TEXTURED_COLOR
                                                        : RiverSurface::PLAIN_COLOR)));
        water_.set("uOpacity", static_cast<float>(frozen ? 1.0 : RiverSurface::OPACITY));
        water_.set("uGloss", frozen ? 0.6f : 1.0f);
        water_.set("uSunDir", sunDir);
        water_.set("uSunColor", srgb(L.sunColor));
        water_.set("uSunI", static_cast<float>(L.sunIntensity));
        water_.set("uHemiI", static_cast<float>(L.hemiIntensity));
        water_.set("uAmbI", static_cast<float>(L.ambientIntensity));
        water_.set("uFogColor", sky);
        water_.set("uFogDensity", FOG_DENSITY);
        water_.set("uCamPos", camPos);
        glBindVertexArray(riverVao_);
        glDrawElements(GL_TRIANGLES, riverIndices_, GL_UNSIGNED_SHORT, nullptr);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        stats_.triangles += riverIndices_ / 3;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Needed for the case without a river, where culling is still on from the opaque pass.
    glDisable(GL_CULL_FACE);
    if (particleFrame_) stats_.drawCalls += particles_.draw(*particleFrame_, viewProj);
    if (game.buildGridVisible) drawGrid(game, viewProj);
    if (modelDrawer_) {
        const ModelDrawStats m =
            modelDrawer_->drawOverlay({&L, viewProj, lightViewProj, camPos, shadowTex_});
        stats_.drawCalls += m.drawCalls;
        stats_.triangles += m.triangles;
    }
    // The fullscreen passes that follow must not be tested against depth.
    glDisable(GL_DEPTH_TEST);
}

// Returns the texture the next pass should read: the untouched scene, or outlined_ with the
// outlines drawn in. It runs after drawScene because it needs that pass's colour and depth.
GLuint SceneRenderer::outlinePass(const CameraRig& camera) {
    // Nothing outlined: the scene goes on as it is, at no cost.
    if (modelDrawer_ == nullptr || !modelDrawer_->hasOutline()) return hdr_.color;
    glBindFramebuffer(GL_FRAMEBUFFER, mask_.fbo);
    glViewport(0, 0, mask_.w, mask_.h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Overlapping shapes keep the larger value in each channel, so the mask does not depend on
    // drawing order.
    glBlendEquation(GL_MAX);
    OutlineMaskPass pass;
    pass.viewProj = camera.projection() * camera.view();
    // The scene's depth can be sampled here because the mask is drawn into a different
    // framebuffer.
    pass.sceneDepthTex = hdr_.depth;
    pass.nearPlane = static_cast<float>(CameraRig::NEAR);
    pass.farPlane = static_cast<float>(CameraRig::FAR);
    const ModelDrawStats m = modelDrawer_->drawOutlineMask(pass);
    stats_.drawCalls += m.drawCalls;
    stats_.triangles += m.triangles;
    // Blending elsewhere in the renderer expects addition, and the equation is global GL state.
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);

    glBindFramebuffer(GL_FRAMEBUFFER, outlined_.fbo);
    glViewport(0, 0, outlined_.w, outlined_.h);
    outline_.use();
    outline_.set("uScene", 0);
    outline_.set("uMask", 1);
    outline_.set("uTexel", glm::vec2(1.0f / mask_.w, 1.0f / mask_.h));
    outline_.set("uThickness", 1.4f);
    outline_.set("uStrength", 6.0f);
    outline_.set("uGlow", 0.3f);
    // Selection gold, then the gather hover's green and red; each visible and hidden.
    const glm::vec3 visible[3] = {linear(rgbOf(0xFFD23F)), linear(rgbOf(0x7CE85A)),
                                  linear(rgbOf(0xFF5A46))};
    // Entries share their index with the visible colours, so both arrays must keep the same order.
    const glm::vec3 hidden[3] = {linear(rgbOf(0xC58A1E)), linear(rgbOf(0x3F8F35)),
                                 linear(rgbOf(0xA0302A))};
    glUniform3fv(outline_.uniform("uVisible"), 3, &visible[0][0]);
    glUniform3fv(outline_.uniform("uHidden"), 3, &hidden[0][0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask_.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, hdr_.color);
    fullscreen();
    return outlined_.color;
}

void SceneRenderer::drawGrid(const Game& game, const glm::mat4& viewProj) {
    // 150 cells of 2 m each way around the centre, lines on the cell borders (odd metres),
    // each segment lifted to the higher ground of the cells it separates.
    constexpr int HALF = 75;
    // Sampling the ground for 45,300 segments is costly, so the lines are built on first use and
    // kept until the world seed changes.
    if (!gridBuilt_ || gridSeed_ != game.world.worldSeed) {
        std::vector<float> v;
        // 151 lines of 150 segments, in two directions, with two ends of three floats: 271,800
        // floats in all.
        v.reserve(static_cast<std::size_t>(2 * HALF + 1) * 2 * HALF * 2 * 2 * 3);
        auto ground = [&](double x, double z) {
            // The small lift keeps lines from flickering against the ground they lie on.
            return static_cast<float>(game.heightAt(x, z)) + 0.06f;
        };
        for (int i = -HALF; i <= HALF; ++i) {
            // Lines run from -151 to 149 in steps of 2, which encloses 150 cells.
            const float line = static_cast<float>(2 * i - 1);
            for (int j = -HALF; j < HALF; ++j) {
                // For j = 0 the segment runs from -1 to 1 with its middle at 0. Ground is sampled
                // at that middle, half a unit to either side of the line.
                const float a = static_cast<float>(2 * j - 1), b = a + 2;
                const float mid = (a + b) * 0.5f;
                // Along z at x = line.
                const float hx = std::max(ground(line - 0.5, mid), ground(line + 0.5, mid));
                v.insert(v.end(), {line, hx, a, line, hx, b});
                // Along x at z = line.
                const float hz = std::max(ground(mid, line - 0.5), ground(mid, line + 0.5));
                v.insert(v.end(), {a, hz, line, b, hz, line});
            }
        }
        glBindVertexArray(gridVao_);
        glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindVertexArray(0);
        gridVertices_ = static_cast<GLsizei>(v.size() / 3);
        gridBuilt_ = true;
        gridSeed_ = game.world.worldSeed;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    grid_.use();
    grid_.set("uViewProj", viewProj);
    const glm::vec3 c = linear(rgbOf(0x3A5A2A));
    glUniform4f(grid_.uniform("uColor"), c.r, c.g, c.b, 0.22f);
    glBindVertexArray(gridVao_);
    glDrawArrays(GL_LINES, 0, gridVertices_);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one triangle with no vertex data, so the vertex shader has to derive the corners from the
// vertex index. The caller sets the program, target, viewport and textures beforehand.
void SceneRenderer::fullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

// Turns a linear scene into display colours. The target is either ldr_, for anti-aliasing later,
// or the window; both use the same full-size viewport.
void SceneRenderer::outputPass(GLuint sceneTex, float exposure, GLuint targetFbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width_, height_);
    output_.use();
    output_.set("uScene", 0);
    output_.set("uExposure", exposure);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex);
    fullscreen();
}

void SceneRenderer::postProcess(const Game& game, GLuint sceneTex) {
    // Bloom at half resolution: bright pass, then a separable blur.
    glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
    glViewport(0, 0, bloomA_.w, bloomA_.h);
    bright_.use();
    bright_.set("uScene", 0);
    bright_.set("uThreshold", 0.9f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex);
    fullscreen();
    blur_.use();
    blur_.set("uSrc", 0);
    const float radius = 0.4f * 4.0f;
    // The two targets take turns because a texture must not be read while it is being written.
    // Each round blurs across into bloomB_ and back down into bloomA_, so the result ends in
    // bloomA_, where the grade pass reads it.
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
        // The step is in texture coordinates: at a width of 640 it is 0.0025, or 1.6 texels.
        blur_.set("uStep", glm::vec2(radius / bloomA_.w, 0));
        glBindTexture(GL_TEXTURE_2D, bloomA_.color);
        fullscreen();
        glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
        blur_.set("uStep", glm::vec2(0, radius / bloomA_.h));
        glBindTexture(GL_TEXTURE_2D, bloomB_.color);
        fullscreen();
    }

    // Colour grade (still linear).
    glBindFramebuffer(GL_FRAMEBUFFER, graded_.fbo);
    // graded_ is floating point, so values above 1 survive until tone mapping.
    glViewport(0, 0, graded_.w, graded_.h);
    grade_.use();
    grade_.set("uScene", 0);
    grade_.set("uBloom", 1);
    grade_.set("uBloomStrength", 0.2f);
    grade_.set("uWarmth", 0.022f);
    grade_.set("uSaturation", 1.12f);
    grade_.set("uContrast", 1.05f);
    grade_.set("uVignette", 0.5f);
    // Bloom goes to unit 1 and the scene to unit 0, leaving unit 0 active for outputPass and the
    // final bind.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomA_.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex);
    fullscreen();

    // Tone mapping and sRGB into a display-ready image, then anti-aliasing to the screen.
    outputPass(graded_.color, static_cast<float>(game.lighting.exposure), ldr_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    fxaa_.use();
    fxaa_.set("uSrc", 0);
    // Anti-aliasing reads neighbouring pixels at full resolution, so the texel size comes from the
    // window, not from the bloom targets.
    fxaa_.set("uTexel", glm::vec2(1.0f / width_, 1.0f / height_));
    glBindTexture(GL_TEXTURE_2D, ldr_.color);
    fullscreen();
}

void SceneRenderer::render(const Game& game, const CameraRig& camera, bool effects) {
    // Cleared before the ready check, so a call before init reports zeros instead of old counts.
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    stats_.shadowRedraws = 0;
    if (!ready_) return;

    const Lighting& L = game.lighting;
    const glm::vec3 sunDir = glm::normalize(glm::vec3(L.sunPos[0], L.sunPos[1], L.sunPos[2]));
    // The light looks at the world's centre from 60 units away. The shadowed area does not follow
    // the camera, so moving the view does not make the map stale.
    const glm::mat4 lightView = glm::lookAt(sunDir * 60.0f, glm::vec3(0), glm::vec3(0, 1, 0));
    // The depth range of 1 to 120 reaches 59 units from the centre towards the light and 60 beyond
    // it.
    const glm::mat4 lightProj =
        glm::ortho(-SHADOW_HALF, SHADOW_HALF, -SHADOW_HALF, SHADOW_HALF, 1.0f, 120.0f);
    const glm::mat4 lightViewProj = lightProj * lightView;
    // The map is reused between frames until something marks it stale. The matrix is still
    // computed on each call because the scene shaders need it to look up shadows.
    if (shadowDirty_) {
        drawShadowMap(lightViewProj);
        shadowDirty_ = false;
    }

    drawScene(game, camera, lightViewProj);
    // The outline belongs to the effects chain, but a player who turned effects off still
    // needs to see what is selected, so it runs either way (only while something is outlined).
    const GLuint scene = outlinePass(camera);
    // Without effects the scene goes straight to the window: exposure still applies, but bloom,
    // grading and anti-aliasing are left out.
    if (effects)
        postProcess(game, scene);
    else
        outputPass(scene, static_cast<float>(L.exposure), 0);
}

} // namespace bramble
