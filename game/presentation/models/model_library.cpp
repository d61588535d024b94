// Model names to loaded models, instances and instanced batches.
#include "game/presentation/models/model_library.hpp"

#include <cmath>
#include <stdexcept>

namespace bramble {

// Rebuilds the whole matrix from `scale` as it is now, so a later change of `scale` shows only
// after another call. With scale 2 and a quarter turn, c is 0 and s is 2: the model's +x axis
// points to -z at twice its length, and its +z axis to +x.
void ModelInstance::place(const glm::vec3& pos, float turnY) {
    const float c = std::cos(turnY) * scale, s = std::sin(turnY) * scale;
    transform = glm::mat4(glm::vec4(c, 0, -s, 0), glm::vec4(0, scale, 0, 0), glm::vec4(s, 0, c, 0),
                          glm::vec4(pos, 1.0f));
}

void buildInstanceMatrices(std::span<const InstancePlacement> placements,
                           std::vector<glm::mat4>& out) {
    // Resizing keeps the vector's capacity, so a caller that passes the same vector again avoids a
    // new allocation unless the list has outgrown it.
    out.resize(placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const InstancePlacement& p = placements[i];
        // A placement without scale, turn or height stands at size 1, unturned, at height 0. An
        // explicit scale of 0 is kept and collapses the copy to a point.
        const float k = p.scale.value_or(1.0f);
        const float a = p.turn.value_or(0.0f);
        const float c = std::cos(a) * k, s = std::sin(a) * k;
        glm::mat4& m = out[i];
        m[0] = glm::vec4(c, 0, -s, 0);
        m[1] = glm::vec4(0, k, 0, 0);
        m[2] = glm::vec4(s, 0, c, 0);
        m[3] = glm::vec4(p.x, p.y.value_or(0.0f), p.z, 1.0f);
    }
}

namespace {

// substr cuts off at the end of the string, so a name shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

void applyNameRules(ModelData& model) {
    const std::string_view n = model.name;
    const bool matte = startsWith(n, "cozytree_") || startsWith(n, "ore_") ||
                       startsWith(n, "house_") || startsWith(n, "crop_") ||
                       startsWith(n, "prop_") || startsWith(n, "tf_");
    if (matte)
        for (ModelMaterial& m : model.materials) {
            m.metallic = 0.0f;
            m.roughness = 0.9f;
        }
    if (startsWith(n, "tf_") && !model.meshes.empty()) {
        // Needs the bounds already computed. A lowest point of -0.5 gives a lift of 0.5, and one
        // of 0.2 gives -0.2, which lowers the model. The value is taken before boundsMin changes
        // below.
        const float lift = -model.boundsMin.y;
        for (ModelMesh& mesh : model.meshes)
            for (ModelVertex& v : mesh.vertices) v.pos.y += lift;
        for (ModelJoint& j : model.joints) {
            j.base[3].y += lift;
        }
        model.boundsMin.y += lift;
        model.boundsMax.y += lift;
    }
}

ModelLibrary::ModelLibrary(AssetReader reader) : read_(std::move(reader)) {}

std::string ModelLibrary::modelPath(std::string_view name) {
    return "/assets/models/" + std::string(name) + ".glb";
}

ModelLibrary::PreloadResult ModelLibrary::preload(std::span<const std::string> names,
                                                  bool castShadow) {
    PreloadResult result;
    for (const std::string& name : names) {
        // Also covers a name repeated within the list: once the first has loaded, the second is
        // skipped and not counted.
        if (loaded(name)) continue;
        const std::string path = modelPath(name);
        // A library built without a reader reports each name as missing instead of calling an
        // empty function, which would throw.
        const auto bytes = read_ ? read_(path) : std::nullopt;
        if (!bytes) {
            result.errors.push_back(path + " is not in the asset table");
            continue;
        }
        try {
            // Parsing comes before any table is touched, so a file that throws leaves no
            // half-registered entry and the loop goes on with the next name.
            ModelData m = parseGlb(name, *bytes);
            m.castShadow = castShadow;
            applyNameRules(m);
            // The id is the index the model is about to take. models_ and revisions_ must grow
            // together, as both are indexed by it.
            ids_[name] = static_cast<int>(models_.size());
            models_.push_back(std::move(m));
            revisions_.push_back(0);
            ++result.loaded;
        } catch (const std::exception& e) {
            result.errors.push_back(e.what());
        }
    }
    return result;
}

int ModelLibrary::add(ModelData model) {
    if (const int existing = id(model.name); existing >= 0) return existing;
    const int i = static_cast<int>(models_.size());
    // The name is read before the model is moved from on the next line.
    ids_[model.name] = i;
    models_.push_back(std::move(model));
    revisions_.push_back(0);
    return i;
}

void ModelLibrary::replace(int id, ModelData model) {
    if (id < 0 || static_cast<std::size_t>(id) >= models_.size()) return;
    ModelData& slot = models_[static_cast<std::size_t>(id)];
    // The slot keeps its registered name, because ids_ still maps that name to this id. An unknown
    // id is ignored.
    model.name = slot.name;
    slot = std::move(model);
    // The count tells holders of a copy that this model has changed while its id stayed the same.
    ++revisions_[static_cast<std::size_t>(id)];
}

int ModelLibrary::id(std::string_view name) const {
    const auto it = ids_.find(std::string(name));
    return it == ids_.end() ? -1 : it->second;
}

// The reference points into models_, so adding or preloading another model can invalidate it; keep
// the id for longer use.
const ModelData& ModelLibrary::require(std::string_view name) const {
    const int i = id(name);
    // Asking for a model nobody preloaded is a programming error, not a player's.
    if (i < 0) throw std::runtime_error("model not loaded: " + std::string(name));
    return models_[static_cast<std::size_t>(i)];
}

ModelInstance ModelLibrary::inst(std::string_view name, float scale) const {
    const ModelData& m = require(name);
    ModelInstance out;
    out.model = id(name);
    out.scale = scale;
    out.place(glm::vec3(0.0f));
    out.skin.assign(m.joints.size(), glm::mat4(1.0f));
    return out;
}

InstancedBatch ModelLibrary::buildInstancedFromModel(std::string_view name,
                                                     std::span<const InstancePlacement> placements,
                                                     const InstancedOptions& options) const {
    // Called only for its exception, so an unknown name fails here instead of giving a batch with
    // model -1.
    require(name);
    InstancedBatch batch;
    batch.model = id(name);
    batch.castShadow = options.castShadow;
    buildInstanceMatrices(placements, batch.matrices);
    return batch;
}

bool ModelLibrary::play(ModelInstance& instance, std::string_view clip, float fadeSeconds) const {
    if (instance.model < 0) return false;
    const int c = model(instance.model).findClip(clip);
    if (c < 0) return false;
    instance.anim.play(c, fadeSeconds);
    return true;
}

void ModelLibrary::animate(ModelInstance& instance, float dt) {
    if (instance.model < 0) return;
    const ModelData& m = model(instance.model);
    if (!m.rigged()) return;
    instance.anim.advance(dt, m);
    // The matrix count can differ after replace() swaps in a model with other joints, so it is
    // matched before evaluate writes the pose for the time just advanced.
    if (instance.skin.size() != m.joints.size())
        instance.skin.assign(m.joints.size(), glm::mat4(1));
    animator_.evaluate(m, instance.anim, instance.skin);
}

} // namespace bramble
