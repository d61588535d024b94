// The world's passing effects, drawn as quads (render/particles.hpp): the weather the clock
// asks for (rain, snowfall and each season's fair-weather petals, motes, leaves or flakes), the
// rainbow after a shower, the bursts the game queues (wood chips, soil, splashes, sparkles,
// coins, confetti), and ambient life: butterflies by day, fireflies at night, motes drifting in
// the sun, and fish leaping in the river.
//
// Visual only: nothing here feeds back into the game. The view keeps its own pools, sized once,
// so a frame allocates nothing; every frame `sync` moves them on and refills the frame's quads.
#pragma once

#include "game/base/outbox.hpp"
#include "game/base/seasons.hpp"
#include "game/presentation/render/particles.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace bramble {

class Game;

// Where the camera stands and looks: effects gather around what the player looks at and turn
// their faces to the camera.
struct EffectsCamera {
    glm::vec3 eye{0.0f, 30.0f, 30.0f};
    glm::vec3 target{0.0f};
};

struct EffectsStats {
    int weather = 0;     // weather particles shown
    int bursts = 0;      // burst particles alive
    int butterflies = 0; // shown
    int fireflies = 0;   // lit this frame
    int motes = 0;
    int fishLeaping = 0;
    int rainbowArcs = 0; // 0 or 6
};

// How a named burst looks: how many bits, their colours, how fast they fly out and up, how
// strongly they fall, how long they live, their size, shape, and whether they glow.
struct BurstLook {
    std::string_view name;
    int count = 10;
    std::array<std::uint32_t, 3> colours{};
    float spread = 1.5f, rise = 2.5f, gravity = 9.0f, life = 0.8f, size = 0.12f;
    ParticleShape shape = ParticleShape::Round;
    bool glow = false;
    bool atCamera = false; // drawn where the player looks (the game gives no spot)
};
// The look of a burst name; an unknown name gets a plain puff of dust.
const BurstLook& burstLook(std::string_view name);

class EffectsView {
  public:
    static constexpr int BUTTERFLIES = 10;
    static constexpr int FIREFLIES = 40;
    static constexpr int MOTES = 28;
    static constexpr int FISH = 3;
    static constexpr int MAX_BURST_BITS = 800;
    static constexpr int RAINBOW_ARCS = 6;
    static constexpr int RAINBOW_SEGMENTS = 56;
    static constexpr int RAIN_STREAKS = 4; // streaks each raindrop of the pool draws
    // The weather box around the point the camera looks at (x, z offsets) and the height new
    // particles start from, over the ground there.
    static constexpr float BOX_X0 = -20, BOX_X1 = 22, BOX_Z0 = -15, BOX_Z1 = 21;
    static constexpr float SPAWN_Y0 = 13, SPAWN_Y1 = 16;

    explicit EffectsView(std::uint32_t seed = 0x5EED);

    // Takes the bursts and rainbows out of this frame's events, moves everything on by the
    // time since the last sync, and rebuilds the frame's quads.
    void sync(const Game& game, const EffectsCamera& camera, std::span<const OutboxEvent> events);
    const ParticleFrame& frame() const { return frame_; }
    const EffectsStats& stats() const { return stats_; }

    // Butterflies flutter from 6.2 h to 20.5 h.
    static bool butterfliesOut(double hour) { return hour >= 6.2 && hour <= 20.5; }
    // The rainbow's opacity now (0: none).
    float rainbowOpacity() const;

  private:
    struct Drop { // one of the weather pool
        glm::vec3 pos{0.0f};
        float phase = 0, angle = 0;
    };
    struct Bit { // one bit of a burst
        glm::vec3 pos{0.0f}, vel{0.0f};
        glm::vec3 colour{1.0f};
        float age = 0, life = 1, size = 0.1f, gravity = 9, angle = 0, spin = 0;
        ParticleShape shape = ParticleShape::Round;
        bool glow = false;
    };
    struct Flier { // a butterfly, firefly or mote: wanders about an anchor
        glm::vec3 anchor{0.0f};
        float phase = 0, speed = 1, radius = 2, height = 1;
        std::uint32_t colour = 0xFFFFFF;
    };
    struct Fish {
        float wait = 0; // seconds to the next leap; < 0 while leaping
        float leap = 0; // seconds into the leap
        glm::vec3 from{0.0f};
        glm::vec2 dir{1.0f, 0.0f};
    };

    float rand01();
    float randRange(float a, float b) { return a + (b - a) * rand01(); }
    void spawnBurst(const Game& game, std::string_view name, float x, float z, bool hasSpot);
    void syncWeather(const Game& game, float dt);
    void syncBursts(float dt);
    void syncRainbow(float dt);
    void syncFliers(const Game& game);
    void syncFish(const Game& game, float dt);
    void placeFliers(std::vector<Flier>& fliers, float reach, float h0, float h1,
                     std::span<const std::uint32_t> colours);
    // A quad facing the camera, turned by `angle` in the screen's plane.
    Particle facing(glm::vec3 pos, float halfW, float halfH, float angle, glm::vec4 colour,
                    ParticleShape shape) const;
    float groundAt(const Game& game, float x, float z) const;

    std::uint32_t rng_;
    double lastTime_ = -1;
    float clock_ = 0;
    glm::vec3 target_{0.0f}, right_{1.0f, 0.0f, 0.0f}, up_{0.0f, 1.0f, 0.0f};
    glm::vec3 forward_{0.0f, 0.0f, -1.0f}; // horizontal, away from the camera
    float light_ = 1;                      // how brightly the sky lights what is not glowing

    std::array<Drop, WEATHER_POOL> drops_{};
    bool dropsPlaced_ = false;
    std::vector<Bit> bits_;
    std::vector<Flier> butterflies_, fireflies_, motes_;
    glm::vec3 fliersCentre_{1e9f};
    std::array<Fish, FISH> fish_{};
    float rainbowLeft_ = 0, rainbowSecs_ = 0, rainbowOpacity_ = 0;
    glm::vec3 rainbowCentre_{0.0f}, rainbowRight_{1.0f, 0.0f, 0.0f};

    ParticleFrame frame_;
    EffectsStats stats_;
};

} // namespace bramble
