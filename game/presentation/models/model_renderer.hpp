// Models on the GPU: one vertex and index buffer per mesh, instanced batches with their own
// matrix buffer, and the per-frame list of single instances. Shades exactly like the terrain
// (sun with the shadow map, hemisphere, ambient, fog) so models sit in the same light.
#pragma once

#include "game/presentation/models/model_drawer.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/presentation/render/gl_program.hpp"

#include <vector>

namespace bramble {

class ModelRenderer final : public ModelDrawer {
  public:
    static constexpr int MAX_JOINTS = 32;

    ModelRenderer() = default;
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;
    ~ModelRenderer() override;

    // Needs a current GL 3.3 core context. Throws std::runtime_error on a shader failure.
    void init();
    // Uploads every model of the library not on the GPU yet.
    void sync(const ModelLibrary& library);

    // Instanced batches: a handle per batch; update rewrites its matrices.
    int addBatch(const InstancedBatch& batch);
    void updateBatch(int handle, const InstancedBatch& batch);
    void removeBatch(int handle);

    // This frame's single instances. They must stay alive until the frame is drawn; the list
    // keeps its capacity, so a steady scene allocates nothing.
    void beginFrame() { frame_.clear(); }
    void submit(const ModelInstance& instance) { frame_.push_back(&instance); }

    ModelDrawStats drawShadow(const glm::mat4& lightViewProj) override;
    ModelDrawStats drawMain(const ModelMainPass& pass) override;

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
    };
    struct Batch {
        int model = -1;
        GLsizei count = 0;
        bool castShadow = false;
        bool alive = false;
        GLuint instanceVbo = 0;
        std::vector<GLuint> vaos; // one per mesh of the model
    };
    struct Uniforms {
        GLint viewProj = -1, lightViewProj = -1, model = -1, instanced = -1, skinned = -1,
              joints = -1, baseColor = -1, emissive = -1, roughness = -1, sunDir = -1,
              sunColor = -1, sunI = -1, hemiSky = -1, hemiGround = -1, hemiI = -1, ambI = -1,
              envI = -1, fogColor = -1, fogDensity = -1, camPos = -1, shadow = -1, shadowTexel = -1,
              glow = -1;
        void find(const GlProgram& p);
    };

    void setMeshAttributes(const GpuMesh& mesh);
    void fillBatch(Batch& b, const InstancedBatch& batch);
    ModelDrawStats drawAll(const Uniforms& u, bool shadowPass, bool materials);
    void drawMesh(const Uniforms& u, const GpuModel& m, const GpuMesh& mesh, GLuint vao,
                  GLsizei instances, bool materials, ModelDrawStats& stats) const;

    bool ready_ = false;
    GlProgram main_, shadow_;
    Uniforms mainU_, shadowU_;
    std::vector<GpuModel> models_;
    std::vector<Batch> batches_;
    std::vector<const ModelInstance*> frame_;
    float glow_ = 0.0f;
};

} // namespace bramble
