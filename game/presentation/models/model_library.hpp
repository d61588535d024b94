// The game's models by name: `preload` reads "/assets/models/{name}.glb" through a reader
// the host supplies (the asset table in the game, anything in tests), `inst` hands out a
// light instance of a loaded model, `buildInstancedFromModel` turns a list of placements
// into one instanced batch. CPU side only; ModelRenderer puts the results on the GPU.
#pragma once

#include "game/presentation/models/animation.hpp"
#include "game/presentation/models/model_data.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramble {

using AssetReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;

// One copy of a model in the scene: where it stands and how it moves. The joint matrices
// are sized once when the instance is made and rewritten in place every frame.
struct ModelInstance {
    int model = -1;
    float scale = 1.0f;
    glm::mat4 transform{1.0f}; // includes the scale
    glm::vec3 tint{1.0f};      // multiplies the vertex colours
    bool visible = true;
    AnimationState anim;
    std::vector<glm::mat4> skin; // one per joint; empty for unrigged models

    // Stands the model at `pos`, turned by `turnY` radians about the vertical.
    void place(const glm::vec3& pos, float turnY = 0.0f);
};

// One copy in an instanced batch: x, z on the ground, optional height, turn about the
// vertical (radians) and uniform scale.
struct InstancePlacement {
    float x = 0.0f;
    std::optional<float> y;
    float z = 0.0f;
    std::optional<float> turn;
    std::optional<float> scale;
};

struct InstancedOptions {
    bool castShadow = false; // batches are scenery: no shadows unless asked
};

struct InstancedBatch {
    int model = -1;
    bool castShadow = false;
    std::vector<glm::mat4> matrices;
    // One colour multiplier per matrix (soil by fertility, leaf jitter), or empty for none.
    std::vector<glm::vec3> tints;
    // Wind lean in radians at full gust, for grass and crops; 0 stands still.
    float sway = 0.0f;
    // Snow settles on what faces the sky (roofs, crowns, rocks) while the renderer's snow is on.
    bool snowy = false;
    // A sphere around every copy (centre, radius) so off-screen batches are skipped; a
    // negative radius means always drawn.
    glm::vec4 bounds{0.0f, 0.0f, 0.0f, -1.0f};
};

// Skinned copies drawn instanced: every copy's transform followed by its joint matrices, the
// copies of one model side by side, so the renderer uploads one array per frame and draws each
// model's copies with one instanced draw per primitive. Reused from frame to frame: once the
// vectors have grown to the crowd's size, refilling them allocates nothing.
struct SkinnedCrowd {
    struct Group {
        int model = -1;
        int jointCount = 0;
        std::uint32_t first = 0; // index of the group's first copy's transform in `matrices`
        std::uint32_t count = 0; // copies
        bool castShadow = true;
    };
    std::vector<Group> groups;
    std::vector<glm::mat4> matrices;

    std::size_t copies() const {
        std::size_t n = 0;
        for (const Group& g : groups) n += g.count;
        return n;
    }
};

// Rewrites `out` with one matrix per placement: translate * turn about y * scale.
void buildInstanceMatrices(std::span<const InstancePlacement> placements,
                           std::vector<glm::mat4>& out);

// The look rules by name prefix. Our art is authored standing up, so models the older naming
// marked as lying down ("cozytree_", "ore_", "house_") get no upright turn. Those and
// "crop_", "prop_" and "tf_" models draw matte (metalness 0, roughness 0.9; their normals are
// already flat per face); "tf_" models are lifted so their lowest point is at height 0.
void applyNameRules(ModelData& model);

class ModelLibrary {
  public:
    struct PreloadResult {
        int loaded = 0;                  // newly loaded by this call
        std::vector<std::string> errors; // one line per name that could not be loaded
    };

    explicit ModelLibrary(AssetReader reader);

    static std::string modelPath(std::string_view name);

    // Loads every name not loaded yet. Meshes cast shadows as `castShadow` says and always
    // receive them. Names that fail are reported and stay unloaded.
    PreloadResult preload(std::span<const std::string> names, bool castShadow);

    // Registers a model built in code (grass tufts, rings, markers) under `name`, replacing
    // nothing: a name already loaded keeps its model. Returns the model's id.
    int add(ModelData model);
    // Swaps the meshes of a model built in code (a ring that follows the ground); the GPU
    // copy follows on the renderer's next sync.
    void replace(int id, ModelData model);
    std::uint32_t revision(int id) const { return revisions_.at(static_cast<std::size_t>(id)); }

    bool loaded(std::string_view name) const { return id(name) >= 0; }
    int id(std::string_view name) const;
    const ModelData& model(int id) const { return models_.at(static_cast<std::size_t>(id)); }
    std::size_t size() const { return models_.size(); }

    // A copy of a loaded model, scaled uniformly, standing at the origin. Throws
    // std::runtime_error "model not loaded: {name}" for a name that was never loaded.
    ModelInstance inst(std::string_view name, float scale = 1.0f) const;
    // Many copies of one model as one instanced batch. Throws like `inst`.
    InstancedBatch buildInstancedFromModel(std::string_view name,
                                           std::span<const InstancePlacement> placements,
                                           const InstancedOptions& options = {}) const;

    // Starts the named clip with a cross-fade; false when the model has no such clip.
    bool play(ModelInstance& instance, std::string_view clip,
              float fadeSeconds = AnimationState::DEFAULT_FADE) const;
    // Advances the instance's clips by dt and rewrites its joint matrices.
    void animate(ModelInstance& instance, float dt);

  private:
    const ModelData& require(std::string_view name) const;

    AssetReader read_;
    std::vector<ModelData> models_;
    std::vector<std::uint32_t> revisions_;
    std::unordered_map<std::string, int> ids_;
    Animator animator_;
};

} // namespace bramble
