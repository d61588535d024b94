// Small pictures of the game's models for the interface (the Plant panel's seed cards): each
// model is rendered once, alone on a transparent background from a fixed three-quarter view in
// soft daylight, and kept as an RGBA texture by name. Rendering happens lazily the first time
// a card asks, a few per frame, so opening a page of cards never stalls a frame.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace bramble {

class ModelLibrary;
class ModelRenderer;
class GlProgram;
struct ModelData;

// Where a thumbnail's camera stands and what it sees: an orthographic box fitted around the
// model's vertices as seen from the fixed view, square, with a margin all round.
struct ThumbnailFraming {
    glm::mat4 viewProj{1.0f};
    glm::vec3 camPos{0.0f};
    glm::vec3 toCamera{0.0f, 0.0f, 1.0f}; // unit vector from the model toward the camera
};

// The fixed view of every thumbnail; `margin` is the share of the picture left free on each
// side. A model without vertices gets a unit box around the origin.
ThumbnailFraming thumbnailFraming(const ModelData& model, float margin);

class ModelThumbnails {
  public:
    static constexpr int SIZE = 96;         // pixels per side of a finished thumbnail
    static constexpr int SUPERSAMPLE = 3;   // rendered at 3 x 3 samples per pixel, then averaged
    static constexpr int MAX_PER_FRAME = 6; // thumbnails made in one frame at most
    static constexpr float MARGIN = 0.06f;

    // Both must outlive this object; a GL context must be current whenever it is used,
    // including its destruction.
    ModelThumbnails(const ModelLibrary& library, ModelRenderer& renderer);
    ~ModelThumbnails();
    ModelThumbnails(const ModelThumbnails&) = delete;
    ModelThumbnails& operator=(const ModelThumbnails&) = delete;

    // Starts a frame's budget of new thumbnails.
    void newFrame() { budget_ = MAX_PER_FRAME; }
    // The thumbnail texture of a model, rendering it now if the frame's budget allows. 0 when
    // the model is not loaded, cannot be drawn, or waits for a later frame.
    unsigned texture(const std::string& model);
    std::size_t size() const { return textures_.size(); }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    bool ensureTargets();
    unsigned render(int model);

    const ModelLibrary& library_;
    ModelRenderer& renderer_;
    std::unordered_map<std::string, unsigned, NameHash, std::equal_to<>> textures_;
    int budget_ = MAX_PER_FRAME;
    bool targetsTried_ = false, targetsOk_ = false;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0; // supersampled, floating point
    unsigned outFbo_ = 0, emptyVao_ = 0;
    std::unique_ptr<GlProgram> resolve_;
    int uSrc_ = -1, uExposure_ = -1;
};

} // namespace bramble
