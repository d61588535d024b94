// GPU meshes, instanced batches and the model shaders.
#include "game/presentation/models/model_renderer.hpp"
#include "game/presentation/render/shaders.hpp"

#include "game/base/lighting.hpp"
#include "game/presentation/render/frustum.hpp"
#include "game/presentation/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bramble {

namespace {

// One vertex shader for both passes: optional skinning (rigid or blended, up to four joints),
// then either the instance's matrix attribute or the single model matrix.
const char* const MODEL_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in mat4 aInstance;
layout(location = 9) in vec3 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
uniform bool uInstanced;
uniform bool uSkinned;
uniform mat4 uJoints[32];
// The crowd: each copy's transform and then its joints, four texels a matrix, read by instance.
uniform bool uCrowd;
uniform samplerBuffer uCrowdData;
uniform int uCrowdFirst;  // texel of the group's first copy
uniform int uCrowdStride; // texels per copy
uniform float uSway;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
out vec4 vLight;
mat4 crowdMatrix(int texel) {
    return mat4(texelFetch(uCrowdData, texel), texelFetch(uCrowdData, texel + 1),
                texelFetch(uCrowdData, texel + 2), texelFetch(uCrowdData, texel + 3));
}
mat4 joint(uint j, int copy) {
    return uCrowd ? crowdMatrix(copy + 4 + 4 * int(j)) : uJoints[j];
}
void main() {
    int copy = uCrowdFirst + gl_InstanceID * uCrowdStride;
    mat4 model = uCrowd ? crowdMatrix(copy) : (uInstanced ? aInstance : uModel);
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
    if (uSkinned) {
        mat4 s = joint(aJoints.x, copy) * aWeights.x + joint(aJoints.y, copy) * aWeights.y +
                 joint(aJoints.z, copy) * aWeights.z + joint(aJoints.w, copy) * aWeights.w;
        p = s * p;
        n = mat3(s) * n;
    }
    vec4 w = model * p;
    if (uSway > 0.0) {
        // Wind: the copy leans by its height above its own foot, each copy on its own phase.
        vec2 at = model[3].xz;
        float h = max(w.y - model[3].y, 0.0);
        float gust = sin(uTime * 1.7 + at.x * 0.37 + at.y * 0.23);
        float side = cos(uTime * 1.3 + at.x * 0.21 - at.y * 0.31);
        w.xz += vec2(gust, side * 0.6) * uSway * h;
    }
    vWorld = w.xyz;
    vNormal = normalize(mat3(model) * n);
    vColor = aColor * aTint;
    vLight = uLightViewProj * vec4(w.xyz + vNormal * 0.06, 1.0);
    gl_Position = uViewProj * w;
}
)";

// The terrain's lighting with the material on top: vertex colours are linear already; glow
// adds the warm window and lamp light, brighter at night; glossy water gets a sun highlight.
const char* const MODEL_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
in vec4 vLight;
uniform vec3 uBaseColor;
uniform vec3 uEmissive;
uniform float uRoughness;
uniform float uGlow;
uniform float uSnow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunI;
uniform vec3 uHemiSky;
uniform vec3 uHemiGround;
uniform float uHemiI;
uniform float uAmbI;
uniform float uEnvI;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = vColor * uBaseColor;
    // Winter: snow on the faces that look up (roofs slope, so it starts at about 50 degrees).
    if (uSnow > 0.0 && uRoughness >= 0.5)
        base = mix(base, vec3(0.86, 0.9, 0.93), uSnow * smoothstep(0.45, 0.8, n.y));
    float ndl = max(dot(n, uSunDir), 0.0);
    float sh = sunShadow(vLight);
    vec3 hemi = mix(uHemiGround, uHemiSky, n.y * 0.5 + 0.5) * uHemiI;
    vec3 light = hemi + vec3(uAmbI + uEnvI) + uSunColor * uSunI * ndl * sh;
    vec3 col = base * light * 0.31831;
    if (uRoughness < 0.5) {
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(v + uSunDir);
        float gloss = 1.0 - uRoughness;
        col += uSunColor * uSunI * sh * pow(max(dot(n, h), 0.0), 80.0 * gloss) * 0.3 * gloss;
    }
    col += uEmissive * uGlow;
    float d = length(vWorld - uCamPos);
    float fog = 1.0 - exp(-uFogDensity * uFogDensity * d * d);
    fragColor = vec4(mix(col, uFogColor, clamp(fog, 0.0, 1.0)), 1.0);
}
)";

// Overlays: one flat colour like the grid (a ring or a ghost tile reads the same by day and by
// night), or a soft light that fades from its centre out and on faces seen edge-on. Additive
// overlays fade their colour, blended ones their opacity.
const char* const OVERLAY_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec4 uFade;
uniform bool uFadeEdges;
uniform float uFadeRgb;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
    float k = 1.0;
    if (uFade.w > 0.0) {
        float d = clamp(1.0 - length(vWorld - uFade.xyz) / uFade.w, 0.0, 1.0);
        k *= d * d;
    }
    if (uFadeEdges) {
        float facing = abs(dot(normalize(vNormal), normalize(uCamPos - vWorld)));
        k *= facing * facing;
    }
    fragColor = vec4(uColor.rgb * mix(1.0, k, uFadeRgb), uColor.a * k);
}
)";

// Nothing to output: the shadow pass needs only depth, which the rasteriser writes from
// gl_Position without help from the fragment stage.
const char* const DEPTH_FS = R"(
void main() {}
)";

// The outline mask: the channel's value, full where the fragment is the nearest surface and
// half where the scene hides it (compared in metres, so far objects get the same slack).
const char* const MASK_FS = R"(
uniform vec3 uMaskValue;
uniform sampler2D uSceneDepth;
uniform vec2 uNearFar;
out vec4 fragColor;
float metres(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uNearFar.x * uNearFar.y / (uNearFar.y + uNearFar.x - z * (uNearFar.y - uNearFar.x));
}
void main() {
    float scene = metres(texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy), 0).r);
    float self = metres(gl_FragCoord.z);
    bool visible = self <= scene + 0.05 + self * 0.004;
    fragColor = vec4(uMaskValue * (visible ? 1.0 : 0.5), 1.0);
}
)";

// The texture unit of the crowd's matrices.
constexpr GLint CROWD_UNIT = 2;

// Approximates the sRGB curve with a plain 2.2 power, so 0.5 becomes about 0.218 while 0 and 1
// stay put. Channels must not be negative, as pow would give NaN.
glm::vec3 linear(const Rgb& c) {
    return {std::pow(static_cast<float>(c[0]), 2.2f), std::pow(static_cast<float>(c[1]), 2.2f),
            std::pow(static_cast<float>(c[2]), 2.2f)};
}
// Applies no curve: the channels are only narrowed to float, so 0.5 stays 0.5. useMain passes the
// sun colour this way and the sky, ground and fog colours through linear().
glm::vec3 srgb(const Rgb& c) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

// Writes to whichever program is in use, so the caller must have bound the one that the location
// came from.
void set3(GLint loc, const glm::vec3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

} // namespace

// One set of locations serves four programs that each use only some of the names. GL ignores
// writes to location -1, its answer for a name the linked program lacks, which lets the shared
// draw code set snow or sway without asking which pass is running. Locations belong to one linked
// program, so this must run after each build.
void ModelRenderer::Uniforms::find(const GlProgram& p) {
    viewProj = p.uniform("uViewProj");
    lightViewProj = p.uniform("uLightViewProj");
    model = p.uniform("uModel");
    instanced = p.uniform("uInstanced");
    skinned = p.uniform("uSkinned");
    joints = p.uniform("uJoints");
    baseColor = p.uniform("uBaseColor");
    emissive = p.uniform("uEmissive");
    roughness = p.uniform("uRoughness");
    sunDir = p.uniform("uSunDir");
    sunColor = p.uniform("uSunColor");
    sunI = p.uniform("uSunI");
    hemiSky = p.uniform("uHemiSky");
    hemiGround = p.uniform("uHemiGround");
    hemiI = p.uniform("uHemiI");
    ambI = p.uniform("uAmbI");
    envI = p.uniform("uEnvI");
    fogColor = p.uniform("uFogColor");
    fogDensity = p.uniform("uFogDensity");
    camPos = p.uniform("uCamPos");
    shadow = p.uniform("uShadow");
    shadowTexel = p.uniform("uShadowTexel");
    glow = p.uniform("uGlow");
    snow = p.uniform("uSnow");
    sway = p.uniform("uSway");
    time = p.uniform("uTime");
    color = p.uniform("uColor");
    fade = p.uniform("uFade");
    fadeEdges = p.uniform("uFadeEdges");
    fadeRgb = p.uniform("uFadeRgb");
    maskValue = p.uniform("uMaskValue");
    sceneDepth = p.uniform("uSceneDepth");
    nearFar = p.uniform("uNearFar");
    crowd = p.uniform("uCrowd");
    crowdData = p.uniform("uCrowdData");
    crowdFirst = p.uniform("uCrowdFirst");
    crowdStride = p.uniform("uCrowdStride");
}

// Makes no GL calls unless init finished, so a renderer that never had a context can still be
// destroyed. After init, the context must still be current here.
ModelRenderer::~ModelRenderer() {
    if (!ready_) return;
    for (GpuModel& m : models_)
        for (GpuMesh& mesh : m.meshes) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ebo);
        }
    // Removed batches leave dead slots in the vector; removeBatch skips those, so nothing is
    // deleted twice.
    for (std::size_t i = 0; i < batches_.size(); ++i) removeBatch(static_cast<int>(i));
    glDeleteTextures(1, &crowdTexture_);
    glDeleteBuffers(1, &crowdBuffer_);
}

// Builds the programs first, then looks up their uniforms, then creates the crowd's buffer and
// texture. ready_ is set last: if a build throws it stays false, and sync, addBatch and the draw
// calls return without touching GL.
void ModelRenderer::init() {
    main_.build("model", MODEL_VS, MODEL_FS, shaders::SUN_SHADOW_GLSL);
    shadow_.build("model shadow", MODEL_VS, DEPTH_FS);
    overlay_.build("model overlay", MODEL_VS, OVERLAY_FS);
    mask_.build("outline mask", MODEL_VS, MASK_FS);
    mainU_.find(main_);
    shadowU_.find(shadow_);
    overlayU_.find(overlay_);
    maskU_.find(mask_);
    // The crowd's buffer sits on its own texture unit, apart from the shadow map and the scene
    // depth (unit 0), in every program.
    for (auto [program, u] : {std::pair{&main_, &mainU_}, std::pair{&shadow_, &shadowU_},
                              std::pair{&overlay_, &overlayU_}, std::pair{&mask_, &maskU_}}) {
        program->use();
        // A samplerBuffer and a sampler2D may not share a unit when a program draws, and samplers
        // start out on unit 0, so this is needed even for passes without a crowd. The value stays
        // with the program, so setting it once is enough.
        glUniform1i(u->crowdData, CROWD_UNIT);
        glUniform1i(u->crowd, 0);
    }
    glUseProgram(0);
    // Counted in texels, not bytes; setCrowd divides by four to get whole matrices.
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &crowdTexelLimit_);
    glGenBuffers(1, &crowdBuffer_);
    glGenTextures(1, &crowdTexture_);
    ready_ = true;
}

// Records the layout in whichever VAO is bound, so the caller binds one first. Both the mesh's own
// VAO (sync) and every batch's VAO (addBatch) go through here and so read the same vertex and
// index buffers.
void ModelRenderer::setMeshAttributes(const GpuMesh& mesh) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, color)));
    glEnableVertexAttribArray(3);
    // The integer form is required because the shader declares aJoints as uvec4; the plain form
    // would turn the bytes into floats.
    glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(ModelVertex, joints)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, weights)));
    // The index buffer binding is part of the VAO's state, unlike the array buffer binding, so it
    // has to be made while the VAO is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
}

// The mesh's VAO must be bound by the caller, because binding the index buffer changes the bound
// VAO. Buffer names stay the same when contents are replaced, so batch VAOs that point at them
// remain valid after a refresh.
void ModelRenderer::uploadMesh(const GpuMesh& g, const ModelMesh& mesh) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ModelVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
}

// Works in two steps: refresh the uploaded models whose revision moved on, then append those the
// library has beyond them. A model's index in models_ equals its library id, which is why new ones
// are added strictly in order.
void ModelRenderer::sync(const ModelLibrary& library) {
    if (!ready_) return;
    // Models built in code may have changed shape: same buffers, new contents.
    for (std::size_t i = 0; i < models_.size(); ++i) {
        GpuModel& gm = models_[i];
        const int id = static_cast<int>(i);
        if (gm.revision == library.revision(id)) continue;
        gm.revision = library.revision(id);
        const ModelData& data = library.model(id);
        // Each batch holds one VAO per mesh of its model, so the number of meshes is fixed once
        // uploaded. A model that comes back with another count keeps its old geometry.
        if (data.meshes.size() != gm.meshes.size()) continue;
        for (std::size_t k = 0; k < gm.meshes.size(); ++k) {
            glBindVertexArray(gm.meshes[k].vao);
            uploadMesh(gm.meshes[k], data.meshes[k]);
            // The index ranges live on the CPU side and are read at draw time, so they must change
            // together with the index buffer.
            gm.meshes[k].primitives = data.meshes[k].primitives;
            glBindVertexArray(0);
        }
    }
    // With 3 models uploaded and 5 in the library, this adds ids 3 and 4.
    while (models_.size() < library.size()) {
        const int id = static_cast<int>(models_.size());
        const ModelData& data = library.model(id);
        GpuModel gm;
        gm.materials = data.materials;
        gm.castShadow = data.castShadow;
        gm.jointCount = static_cast<int>(data.joints.size());
        gm.revision = library.revision(id);
        for (const ModelMesh& mesh : data.meshes) {
            GpuMesh g;
            // The shader's uJoints array holds 32 matrices. A mesh of a model with no joints, or
            // with more than MAX_JOINTS, is treated as rigid and drawn in its rest pose.
            g.skinned = mesh.skinned && gm.jointCount > 0 && gm.jointCount <= MAX_JOINTS;
            g.primitives = mesh.primitives;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            // Bound before the upload so that the index buffer attaches to this VAO and not to
            // whichever was bound before.
            glBindVertexArray(g.vao);
            uploadMesh(g, mesh);
            setMeshAttributes(g);
            glBindVertexArray(0);
            gm.meshes.push_back(std::move(g));
        }
        models_.push_back(std::move(gm));
    }
}

namespace {

// Rewrites a buffer's contents, growing it only when the new data does not fit: a batch that
// changes every frame (crops, markers) keeps its storage.
void writeBuffer(GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    // The buffer stays bound to GL_ARRAY_BUFFER on return; callers unbind it when they are done.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Storage is also given back when the data fills less than a quarter of it. With 6400 bytes
    // held, 3200 bytes reuse the storage, 1000 bytes (under 1600) reallocate to 1000, and 10 bytes
    // would get the minimum of 64.
    if (bytes > capacity || bytes < capacity / 4) {
        capacity = std::max<GLsizeiptr>(bytes, 64);
        // Replaces the storage but keeps the buffer's name, so VAOs need no change. The new
        // capacity tells a caller that storage was replaced, which setCrowd relies on.
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

} // namespace

// Shared by addBatch and updateBatch: copies the settings, rewrites the per-copy buffers and
// switches the tint on or off. The batch's buffers and VAOs must exist already.
void ModelRenderer::fillBatch(Batch& b, const InstancedBatch& batch) {
    b.model = batch.model;
    b.castShadow = batch.castShadow;
    b.sway = batch.sway;
    b.snowy = batch.snowy;
    b.bounds = batch.bounds;
    b.count = static_cast<GLsizei>(batch.matrices.size());
    writeBuffer(b.instanceVbo, b.instanceBytes, batch.matrices.data(),
                static_cast<GLsizeiptr>(batch.matrices.size() * sizeof(glm::mat4)));
    // Tints count only when there is exactly one per matrix; 3 tints for 5 copies leave the whole
    // batch untinted, since the attribute would otherwise be read past its data.
    b.tinted = batch.tints.size() == batch.matrices.size() && !batch.tints.empty();
    if (b.tinted)
        writeBuffer(b.tintVbo, b.tintBytes, batch.tints.data(),
                    static_cast<GLsizeiptr>(batch.tints.size() * sizeof(glm::vec3)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Whether the tint attribute reads the buffer or the constant white is part of each VAO.
    for (GLuint vao : b.vaos) {
        // Tints may come or go between updates, so the attribute is set both ways each time and
        // not just enabled.
        glBindVertexArray(vao);
        if (b.tinted)
            glEnableVertexAttribArray(9);
        else
            glDisableVertexAttribArray(9);
    }
    glBindVertexArray(0);
}

// The handle is the slot's index, and the first dead slot is reused before the vector grows. A
// caller must therefore forget a handle once it has removed it, as the same number may later name
// another batch.
int ModelRenderer::addBatch(const InstancedBatch& batch) {
    if (!ready_ || !validModel(batch.model)) return -1;
    std::size_t slot = 0;
    while (slot < batches_.size() && batches_[slot].alive) ++slot;
    // Growing may move the batches in memory, so the reference is taken only afterwards. Handles
    // are indices and survive the move.
    if (slot == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[slot];
    b.alive = true;
    glGenBuffers(1, &b.instanceVbo);
    glGenBuffers(1, &b.tintVbo);
    // The tint buffer needs storage before a VAO can point at it.
    writeBuffer(b.tintVbo, b.tintBytes, nullptr, 0);
    // The VAOs are pushed in the order of the model's meshes; drawAll pairs mesh i with VAO i.
    for (const GpuMesh& mesh : models_[static_cast<std::size_t>(batch.model)].meshes) {
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        setMeshAttributes(mesh);
        glBindBuffer(GL_ARRAY_BUFFER, b.instanceVbo);
        // A mat4 attribute takes four locations in a row, 5 to 8 here, one per column: column 2
        // goes to location 7 at byte offset 32. The divisor of 1 moves on once per copy instead of
        // once per vertex.
        for (int c = 0; c < 4; ++c) {
            const auto loc = static_cast<GLuint>(5 + c);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(sizeof(glm::vec4) * c));
            glVertexAttribDivisor(loc, 1);
        }
        glBindBuffer(GL_ARRAY_BUFFER, b.tintVbo);
        // Only the pointer and the divisor are set here; fillBatch decides whether location 9 is
        // enabled.
        glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glVertexAttribDivisor(9, 1);
        glBindVertexArray(0);
        b.vaos.push_back(vao);
    }
    // Must follow the loop, because it sets the tint attribute in each VAO collected there.
    fillBatch(b, batch);
    return static_cast<int>(slot);
}

// The VAOs were built for the meshes of one model, so an update naming another model is ignored,
// as is a dead or unknown handle. To change the model, remove the batch and add a new one.
void ModelRenderer::updateBatch(int handle, const InstancedBatch& batch) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= batches_.size()) return;
    Batch& b = batches_[static_cast<std::size_t>(handle)];
    if (!b.alive || b.model != batch.model) return;
    fillBatch(b, batch);
}

// Empties the slot without erasing it, so the handles of the other batches keep their meaning.
// Removing the same handle twice in a row does nothing the second time.
void ModelRenderer::removeBatch(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= batches_.size()) return;
    Batch& b = batches_[static_cast<std::size_t>(handle)];
    if (!b.alive) return;
    glDeleteBuffers(1, &b.instanceVbo);
    glDeleteBuffers(1, &b.tintVbo);
    glDeleteVertexArrays(static_cast<GLsizei>(b.vaos.size()), b.vaos.data());
    // Also zeroes the recorded buffer sizes. Otherwise the next batch in this slot would take its
    // new, empty buffers for ones that already have storage.
    b = Batch{};
}

// Replaces the previous crowd entirely, so passing one without groups stops it being drawn. Each
// copy takes 1 + jointCount matrices in a row, its transform first, and a group's `first` counts
// matrices.
void ModelRenderer::setCrowd(const SkinnedCrowd& crowd) {
    crowdGroups_.clear();
    if (!ready_) return;
    // Whole groups only, up to the buffer's texel limit (four texels a matrix).
    const auto limit = static_cast<std::size_t>(std::max(crowdTexelLimit_, 0)) / 4;
    // The end of the furthest accepted group. Everything up to it is uploaded without closing
    // gaps, so each group's `first` stays valid in the buffer.
    std::size_t used = 0;
    for (const SkinnedCrowd::Group& g : crowd.groups) {
        if (!validModel(g.model) || g.count == 0) continue;
        const GpuModel& m = models_[static_cast<std::size_t>(g.model)];
        // The joint count sets the distance from one copy to the next; a mismatch with the model
        // would make the shader read matrices of other copies.
        if (m.jointCount != g.jointCount) continue;
        // For example, first 100 with 10 copies of 4 joints ends at 100 + 10 * 5 = 150. With a
        // limit of 65536 texels, up to 16384 matrices fit.
        const std::size_t end = g.first + std::size_t(g.count) * (1 + std::size_t(g.jointCount));
        // Only this group is dropped; a later one that ends within both bounds is still accepted.
        if (end > crowd.matrices.size() || end > limit) continue;
        used = std::max(used, end);
        crowdGroups_.push_back(g);
    }
    if (crowdGroups_.empty()) return;
    const GLsizeiptr before = crowdBytes_;
    writeBuffer(crowdBuffer_, crowdBytes_, crowd.matrices.data(),
                static_cast<GLsizeiptr>(used * sizeof(glm::mat4)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The first upload gets here too, since the size starts at zero, so the texture is attached
    // before anything is drawn from it.
    if (crowdBytes_ != before) { // new storage: point the texture at it again
        glBindTexture(GL_TEXTURE_BUFFER, crowdTexture_);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, crowdBuffer_);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
}

// The last step of every draw path. The caller has the program in use and the transform, skinning
// and crowd uniforms set. The VAO is passed separately because a batch draws the mesh through its
// own; `instances` of 0 means one plain draw. Passes without materials leave those uniforms alone.
void ModelRenderer::drawMesh(const Uniforms& u, const GpuModel& m, const GpuMesh& mesh, GLuint vao,
                             GLsizei instances, bool materials, ModelDrawStats& stats) const {
    glBindVertexArray(vao);
    for (const ModelPrimitive& p : mesh.primitives) {
        if (materials) {
            // The index is not checked, so every primitive must name a material its model has.
            const ModelMaterial& mat = m.materials[static_cast<std::size_t>(p.material)];
            set3(u.baseColor, mat.baseColor);
            set3(u.emissive, mat.emissive);
            glUniform1f(u.roughness, mat.roughness);
        }
        // GL wants a byte offset and the indices are 32 bits wide: first index 300 starts at byte
        // 1200.
        const void* first = reinterpret_cast<void*>(std::size_t(p.firstIndex) * 4);
        if (instances > 0)
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(p.indexCount),
                                    GL_UNSIGNED_INT, first, instances);
        else
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(p.indexCount), GL_UNSIGNED_INT,
                           first);
        ++stats.drawCalls;
        // A primitive of 36 indices drawn 50 times counts 12 * 50 = 600 triangles; a plain draw
        // counts once.
        stats.triangles += static_cast<long>(p.indexCount / 3) * std::max<GLsizei>(1, instances);
    }
}

// Expects a model index already checked with validModel and uInstanced at 0, so that the shader
// takes its transform from uModel.
void ModelRenderer::drawInstance(const Uniforms& u, const ModelInstance& inst, bool materials,
                                 ModelDrawStats& stats) const {
    const GpuModel& m = models_[static_cast<std::size_t>(inst.model)];
    glUniformMatrix4fv(u.model, 1, GL_FALSE, &inst.transform[0][0]);
    // A mesh's own VAO leaves location 9 disabled, so the shader reads this constant for every
    // vertex.
    glVertexAttrib3f(9, inst.tint.r, inst.tint.g, inst.tint.b);
    for (const GpuMesh& mesh : m.meshes) {
        // A skin whose size differs from the model's joint count is ignored and the mesh is drawn
        // in its rest pose. Skinned meshes have at most MAX_JOINTS joints, so the upload below
        // fits the array.
        const bool skinned = mesh.skinned && inst.skin.size() == std::size_t(m.jointCount);
        glUniform1i(u.skinned, skinned ? 1 : 0);
        if (skinned) glUniformMatrix4fv(u.joints, m.jointCount, GL_FALSE, &inst.skin[0][0][0]);
        drawMesh(u, m, mesh, mesh.vao, 0, materials, stats);
    }
}

// Common to the shadow and the main pass: single instances, then batches, then the crowd. The
// caller has bound the program and set its camera and light. Only batches are tested against the
// view.
ModelDrawStats ModelRenderer::drawAll(const Uniforms& u, const glm::mat4& viewProj, bool shadowPass,
                                      bool materials) {
    ModelDrawStats stats;
    // In the shadow pass these are the light's planes, so a batch outside the camera's view can
    // still cast a shadow into it.
    const FrustumPlanes planes = frustumPlanes(viewProj);
    glUniform1f(u.time, windTime_);
    // Single instances, each with its own matrix and joints.
    glUniform1i(u.instanced, 0);
    // Uniforms keep their values between frames; without this, single instances would lean with
    // the last batch of the frame before.
    glUniform1f(u.sway, 0.0f);
    for (const ModelInstance* inst : frame_) {
        if (!inst->visible || !validModel(inst->model)) continue;
        if (shadowPass && !models_[static_cast<std::size_t>(inst->model)].castShadow) continue;
        drawInstance(u, *inst, materials, stats);
    }
    // Batches: one draw per mesh primitive, every copy at once, in the rest pose.
    glUniform1i(u.instanced, 1);
    glUniform1i(u.skinned, 0);
    // drawInstance left the last instance's tint in this constant, and untinted batches would take
    // it on.
    glVertexAttrib3f(9, 1.0f, 1.0f, 1.0f);
    for (const Batch& b : batches_) {
        if (!b.alive || b.count == 0 || (shadowPass && !b.castShadow)) continue;
        // The bounds are a centre and a radius in w. A negative radius, the default, means the
        // extent is unknown and the batch is always drawn.
        if (b.bounds.w >= 0 && !sphereVisible(planes, glm::vec3(b.bounds), b.bounds.w)) continue;
        glUniform1f(u.sway, b.sway);
        glUniform1f(u.snow, b.snowy ? snow_ : 0.0f);
        const GpuModel& m = models_[static_cast<std::size_t>(b.model)];
        for (std::size_t i = 0; i < m.meshes.size(); ++i)
            drawMesh(u, m, m.meshes[i], b.vaos[i], b.count, materials, stats);
    }
    // Single instances, the crowd and drawModel do not set snow themselves, so it is cleared here
    // after the last batch.
    glUniform1f(u.snow, 0.0f);
    drawCrowd(u, shadowPass, materials, stats);
    glBindVertexArray(0);
    return stats;
}

// Draws each group in one instanced call per primitive through the mesh's own VAO. The shader
// finds a copy's matrices from gl_InstanceID, so no per-copy attributes are needed.
void ModelRenderer::drawCrowd(const Uniforms& u, bool shadowPass, bool materials,
                              ModelDrawStats& stats) const {
    if (crowdGroups_.empty()) return;
    glUniform1i(u.instanced, 0);
    glUniform1f(u.sway, 0.0f);
    glUniform1i(u.crowd, 1);
    glVertexAttrib3f(9, 1.0f, 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0 + CROWD_UNIT);
    glBindTexture(GL_TEXTURE_BUFFER, crowdTexture_);
    // Back to unit 0, where the shadow map and the scene depth are bound.
    glActiveTexture(GL_TEXTURE0);
    for (const SkinnedCrowd::Group& g : crowdGroups_) {
        if (shadowPass && !g.castShadow) continue;
        const GpuModel& m = models_[static_cast<std::size_t>(g.model)];
        // Turns matrices into texels. With first 100 and 4 joints, the group starts at texel 400
        // and the stride is 20, so copy 3 starts at 460 and its joint 2 at 460 + 4 + 8 = 472.
        glUniform1i(u.crowdFirst, static_cast<GLint>(g.first * 4));
        glUniform1i(u.crowdStride, (1 + g.jointCount) * 4);
        for (const GpuMesh& mesh : m.meshes) {
            // A rigid mesh of the model still gets the copy's transform, just without joints.
            glUniform1i(u.skinned, mesh.skinned ? 1 : 0);
            drawMesh(u, m, mesh, mesh.vao, static_cast<GLsizei>(g.count), materials, stats);
        }
    }
    // Must be cleared: while it is set, the shader prefers the crowd's matrices over uModel and
    // the instance attribute, so the next draw with this program would land in the wrong place.
    glUniform1i(u.crowd, 0);
    glUniform1i(u.skinned, 0);
}

// The light's matrix takes the camera's place. Culling is off so that single-sided parts cast a
// shadow whichever way they face.
ModelDrawStats ModelRenderer::drawShadow(const glm::mat4& lightViewProj) {
    if (!ready_) return {};
    shadow_.use();
    glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    glUniformMatrix4fv(shadowU_.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    glDisable(GL_CULL_FACE);
    return drawAll(shadowU_, lightViewProj, true, false);
}

// Leaves the lit program in use and the shadow map on unit 0. The lighting pointer must not be
// null; both callers check it.
void ModelRenderer::useMain(const ModelMainPass& pass, float fogDensity) {
    const Lighting& L = *pass.lighting;
    const Uniforms& u = mainU_;
    main_.use();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &pass.lightViewProj[0][0]);
    // Points from the origin towards the sun, so faces turned to it get a positive dot product in
    // the shader. The sun's position must not be the origin, which has no direction.
    set3(u.sunDir, glm::normalize(glm::vec3(L.sunPos[0], L.sunPos[1], L.sunPos[2])));
    set3(u.sunColor, srgb(L.sunColor));
    glUniform1f(u.sunI, static_cast<float>(L.sunIntensity));
    set3(u.hemiSky, linear(L.hemiSky));
    set3(u.hemiGround, linear(L.hemiGround));
    glUniform1f(u.hemiI, static_cast<float>(L.hemiIntensity));
    glUniform1f(u.ambI, static_cast<float>(L.ambientIntensity));
    glUniform1f(u.envI, static_cast<float>(L.envIntensity));
    set3(u.fogColor, linear(L.sky));
    glUniform1f(u.fogDensity, fogDensity);
    set3(u.camPos, pass.camPos);
    glUniform1f(u.glow, static_cast<float>(L.windowGlow));
    glUniform1i(u.shadow, 0);
    glUniform1f(u.shadowTexel, 1.0f / SceneRenderer::SHADOW_SIZE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pass.shadowTex);
}

// Unlike drawModel, it draws the submitted instances, batches and crowd, with shadow and fog.
ModelDrawStats ModelRenderer::drawMain(const ModelMainPass& pass) {
    if (!ready_ || pass.lighting == nullptr) return {};
    useMain(pass, SceneRenderer::FOG_DENSITY);
    // Thin parts (leaves, sails, fences) are single-sided; draw both faces.
    glDisable(GL_CULL_FACE);
    ModelDrawStats stats = drawAll(mainU_, pass.viewProj, false, true);
    glEnable(GL_CULL_FACE);
    return stats;
}

ModelDrawStats ModelRenderer::drawModel(int model, const glm::mat4& transform,
                                        const ModelMainPass& pass) {
    ModelDrawStats stats;
    if (!ready_ || pass.lighting == nullptr || !validModel(model)) return stats;
    ModelMainPass alone = pass;
    // A light matrix that sends every point outside the shadow map reads as fully sunlit.
    alone.lightViewProj = glm::mat4(0.0f);
    // Only the last column is set, so every point maps to (4, 4, 4), well beyond the -1 to 1 range
    // that the shadow map covers.
    alone.lightViewProj[3] = glm::vec4(4.0f, 4.0f, 4.0f, 1.0f);
    alone.shadowTex = 0;
    // With a density of 0 the shader's fog term is 1 - exp(0) = 0, so the colour is left as lit.
    useMain(alone, 0.0f);
    const Uniforms& u = mainU_;
    // These are set by hand because this path skips drawAll. The crowd switch needs no reset here,
    // as init and drawCrowd leave it at 0.
    glUniform1i(u.instanced, 0);
    glUniform1i(u.skinned, 0);
    glUniform1f(u.sway, 0.0f);
    glUniform1f(u.time, 0.0f);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, &transform[0][0]);
    glVertexAttrib3f(9, 1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    const GpuModel& m = models_[static_cast<std::size_t>(model)];
    for (const GpuMesh& mesh : m.meshes) drawMesh(u, m, mesh, mesh.vao, 0, true, stats);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    return stats;
}

// Draws in the order of submission, which matters where blended overlays overlap. Depth writes are
// off, so one overlay does not hide another behind it.
ModelDrawStats ModelRenderer::drawOverlay(const ModelMainPass& pass) {
    ModelDrawStats stats;
    if (!ready_ || overlays_.empty()) return stats;
    const Uniforms& u = overlayU_;
    overlay_.use();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
    glUniform1i(u.instanced, 0);
    glUniform1i(u.skinned, 0);
    glUniform1f(u.sway, 0.0f);
    set3(u.camPos, pass.camPos);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Pulled a little toward the camera so rings lying on the ground do not flicker in it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (const OverlayDraw& d : overlays_) {
        if (!validModel(d.model)) continue;
        // The fade is centred on the transform's translation. With a radius of 4, a point 2 metres
        // away gets 1 - 2/4 = 0.5, squared to 0.25.
        glUniform4f(u.fade, d.transform[3].x, d.transform[3].y, d.transform[3].z, d.fadeRadius);
        glUniform1i(u.fadeEdges, d.fadeEdges ? 1 : 0);
        glUniform1f(u.fadeRgb, d.blend == OverlayBlend::Additive ? 1.0f : 0.0f);
        if (d.blend == OverlayBlend::Additive) {
            // This blend adds the colour as it is and ignores opacity, so opacity is multiplied in
            // beforehand: 0.8 at opacity 0.5 adds 0.4.
            glBlendFunc(GL_ONE, GL_ONE);
            glUniform4f(u.color, d.color.r * d.color.a, d.color.g * d.color.a,
                        d.color.b * d.color.a, 1.0f);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glUniform4f(u.color, d.color.r, d.color.g, d.color.b, d.color.a);
        }
        const GpuModel& m = models_[static_cast<std::size_t>(d.model)];
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &d.transform[0][0]);
        glVertexAttrib3f(9, 1.0f, 1.0f, 1.0f);
        for (const GpuMesh& mesh : m.meshes) drawMesh(u, m, mesh, mesh.vao, 0, false, stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Depth writes must be back on before the next depth clear, since glClear obeys the mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return stats;
}

// Visibility is worked out in the shader against the scene's depth texture, read at the fragment's
// own pixel, so that texture and the mask target must have the same size.
ModelDrawStats ModelRenderer::drawOutlineMask(const OutlineMaskPass& pass) {
    ModelDrawStats stats;
    if (!ready_ || outlined_.empty()) return stats;
    const Uniforms& u = maskU_;
    mask_.use();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &pass.viewProj[0][0]);
    glUniform1f(u.sway, 0.0f);
    glUniform1i(u.instanced, 0);
    // These must be the planes of the projection that made the scene depth; the shader uses them
    // to turn depth into metres, 0 giving the near plane and 1 the far one.
    glUniform2f(u.nearFar, pass.nearPlane, pass.farPlane);
    glUniform1i(u.sceneDepth, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pass.sceneDepthTex);
    for (const Outlined& o : outlined_) {
        if (!validModel(o.instance->model)) continue;
        // Exactly one component is 1. OUTLINE_OK gives (0, 1, 0), which the shader writes as 1
        // where the object is in view and 0.5 where it is hidden.
        const glm::vec3 channel(o.channel == OUTLINE_SELECTED ? 1.0f : 0.0f,
                                o.channel == OUTLINE_OK ? 1.0f : 0.0f,
                                o.channel == OUTLINE_BAD ? 1.0f : 0.0f);
        set3(u.maskValue, channel);
        drawInstance(u, *o.instance, false, stats);
    }
    glBindVertexArray(0);
    return stats;
}

} // namespace bramble
