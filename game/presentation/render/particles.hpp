// Quads in the world that the effects draw: weather, bursts, ambient life and the rainbow. Each
// is a flat quad at `pos` spanning ±`u` and ±`v` (half extents as world vectors, so the caller
// decides whether it faces the camera, stands upright or follows an arc), in a linear colour
// with opacity. The renderer draws all of one list with a single instanced call.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace bramble {

enum class ParticleShape : std::uint8_t {
    Round, // a soft disc: snow, petals, motes, fireflies, sparks
    Band,  // soft across v only, sharp along u: rainbow bands, rain streaks
    Flat,  // a plain quad: leaves, confetti
};

struct Particle {
    glm::vec3 pos{0.0f};
    glm::vec3 u{0.0f};
    glm::vec3 v{0.0f};
    glm::vec4 color{1.0f}; // linear rgb, opacity
    ParticleShape shape = ParticleShape::Round;
};

// What one frame's effects hand the renderer: blended quads, and glowing ones that add light
// (fireflies, sparkles).
struct ParticleFrame {
    std::vector<Particle> blended;
    std::vector<Particle> glowing;
    void clear() {
        blended.clear();
        glowing.clear();
    }
};

} // namespace bramble
