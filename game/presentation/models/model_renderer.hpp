// Models on the GPU: one vertex and index buffer per mesh, instanced batches with their own
// matrix (and optional tint) buffer, and the per-frame lists of single instances, blended
// overlays and outlined objects. Shades exactly like the terrain (sun with the shadow map,
// hemisphere, ambient, fog) so models sit in the same light.
#pragma once

#include "game/presentation/models/model_drawer.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/render/gl_program.hpp"

#include <vector>

namespace bramble {

// How an overlay mixes into the scene.
enum class OverlayBlend : std::uint8_t { Alpha, Additive };

// One unlit, see-through draw after the water (selection ring, plant ghost, gather ring).
struct OverlayDraw {
    int model = -1;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f}; // linear colour and opacity
    OverlayBlend blend = OverlayBlend::Alpha;
    // Soft light instead of a flat colour: fades from full at the transform's origin to
    // nothing this many metres away (0: no fade), and (fadeEdges) away on faces seen edge-on,
    // so a glowing ball has no hard rim.
    float fadeRadius = 0.0f;
    bool fadeEdges = false;
};

class ModelRenderer final : public ModelDrawer {
  public:
    static constexpr int MAX_JOINTS = 32;
    // Outline channels: the selection (gold) and the gather hover (green when it can be
    // gathered, red when not).
    enum OutlineChannel { OUTLINE_SELECTED = 0, OUTLINE_OK = 1, OUTLINE_BAD = 2 };

    ModelRenderer() = default;
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;
    ~ModelRenderer() override;

    // Needs a current GL 3.3 core context. Throws std::runtime_error on a shader failure.
    void init();
    bool ready() const { return ready_; }
    // Uploads every model of the library not on the GPU yet.
    void sync(const ModelLibrary& library);

    // Instanced batches: a handle per batch; update rewrites its matrices. Without a GL
    // context (tests, benchmarks) addBatch returns -1 and the rest does nothing.
    int addBatch(const InstancedBatch& batch);
    void updateBatch(int handle, const InstancedBatch& batch);
    void removeBatch(int handle);

    // This frame's single instances, overlays and outlines. Instances must stay alive until
    // the frame is drawn; the lists keep their capacity, so a steady scene allocates nothing.
    void beginFrame() {
        frame_.clear();
        overlays_.clear();
        outlined_.clear();
    }
    void submit(const ModelInstance& instance) { frame_.push_back(&instance); }
    void overlay(const OverlayDraw& draw) { overlays_.push_back(draw); }
    void outline(const ModelInstance& instance, OutlineChannel channel) {
        outlined_.push_back({&instance, channel});
    }
    // This frame's skinned crowd (the settlers): its matrices go into one texture buffer that
    // the instanced skinned shader path reads by instance, four texels per matrix; every pass
    // draws it until the next call. Groups that would overflow the buffer's limit are cut.
    // Keeps its storage from frame to frame. Without a GL context it does nothing.
    void setCrowd(const SkinnedCrowd& crowd);
    // Seconds on the wind's clock (grass and crops lean with it).
    void setWindTime(float seconds) { windTime_ = seconds; }
    // How thickly snow lies on the batches that take it (0: none; Winter).
    void setSnow(float amount) { snow_ = amount; }

    ModelDrawStats drawShadow(const glm::mat4& lightViewProj) override;
    ModelDrawStats drawMain(const ModelMainPass& pass) override;
    ModelDrawStats drawOverlay(const ModelMainPass& pass) override;
    bool hasOutline() const override { return !outlined_.empty(); }
    ModelDrawStats drawOutlineMask(const OutlineMaskPass& pass) override;

    // One model on its own with its materials, lit by `pass.lighting` in the rest pose, with
    // neither shadow nor fog (the interface's thumbnails). The caller binds the target and
    // sets depth testing; the pass's shadow fields are ignored.
    ModelDrawStats drawModel(int model, const glm::mat4& transform, const ModelMainPass& pass);

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        bool skinned = false;
        std::vector<ModelPrimitive> primitives;
    };
    struct GpuModel {
        std::vector<GpuMesh> meshes;
        std::vector<ModelMaterial> materials;
        bool castShadow = true;
        int jointCount = 0;
        std::uint32_t revision = 0;
    };
    struct Batch {
        int model = -1;
        GLsizei count = 0;
        bool castShadow = false;
        bool alive = false;
        bool tinted = false;
        bool snowy = false;
        float sway = 0.0f;
        glm::vec4 bounds{0.0f, 0.0f, 0.0f, -1.0f};
        GLuint instanceVbo = 0, tintVbo = 0;
        GLsizeiptr instanceBytes = 0, tintBytes = 0; // buffer sizes, reused when they fit
        std::vector<GLuint> vaos;                    // one per mesh of the model
    };
    struct Outlined {
        const ModelInstance* instance;
        OutlineChannel channel;
    };
    struct Uniforms {
        GLint viewProj = -1, lightViewProj = -1, model = -1, instanced = -1, skinned = -1,
              joints = -1, baseColor = -1, emissive = -1, roughness = -1, sunDir = -1,
              sunColor = -1, sunI = -1, hemiSky = -1, hemiGround = -1, hemiI = -1, ambI = -1,
              envI = -1, fogColor = -1, fogDensity = -1, camPos = -1, shadow = -1, shadowTexel = -1,
              glow = -1, sway = -1, time = -1, color = -1, maskValue = -1, sceneDepth = -1,
              nearFar = -1, crowd = -1, crowdData = -1, crowdFirst = -1, crowdStride = -1,
              fade = -1, fadeEdges = -1, fadeRgb = -1, snow = -1;
        void find(const GlProgram& p);
    };

    // Binds the lit program and sets the light, fog and shadow uniforms of a main pass.
    void useMain(const ModelMainPass& pass, float fogDensity);
    void setMeshAttributes(const GpuMesh& mesh);
    static void uploadMesh(const GpuMesh& g, const ModelMesh& mesh);
    void fillBatch(Batch& b, const InstancedBatch& batch);
    ModelDrawStats drawAll(const Uniforms& u, const glm::mat4& viewProj, bool shadowPass,
                           bool materials);
    void drawCrowd(const Uniforms& u, bool shadowPass, bool materials, ModelDrawStats& stats) const;
    void drawInstance(const Uniforms& u, const ModelInstance& inst, bool materials,
                      ModelDrawStats& stats) const;
    void drawMesh(const Uniforms& u, const GpuModel& m, const GpuMesh& mesh, GLuint vao,
                  GLsizei instances, bool materials, ModelDrawStats& stats) const;
    bool validModel(int model) const {
        return model >= 0 && static_cast<std::size_t>(model) < models_.size();
    }

    bool ready_ = false;
    GlProgram main_, shadow_, overlay_, mask_;
    Uniforms mainU_, shadowU_, overlayU_, maskU_;
    std::vector<GpuModel> models_;
    std::vector<Batch> batches_;
    std::vector<const ModelInstance*> frame_;
    std::vector<OverlayDraw> overlays_;
    std::vector<Outlined> outlined_;
    // The crowd's texture buffer and the groups it holds this frame.
    GLuint crowdBuffer_ = 0, crowdTexture_ = 0;
    GLsizeiptr crowdBytes_ = 0;
    GLint crowdTexelLimit_ = 65536;
    std::vector<SkinnedCrowd::Group> crowdGroups_;
    float glow_ = 0.0f;
    float windTime_ = 0.0f;
    float snow_ = 0.0f;
};

} // namespace bramble
