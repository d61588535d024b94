// Weather, bursts, the rainbow and ambient life (see effects_view.hpp).
#include "game/presentation/scene/effects_view.hpp"

#include "game/base/constants.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/colour.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

// Builds two particle lists each frame, one blended and one glowing, from weather, fliers, fish,
// bursts and the rainbow. The sync first derives the time step, the camera axes and the light
// level, which all the later steps read, then takes in the events, clears the frame and runs the
// steps in turn. Fish come before bursts because their splashes are spawned as bursts and so
// appear in the same frame. Weather drops and burst bits carry their motion from frame to frame,
// while fliers are computed afresh from a running clock. One random generator, seeded at
// construction, feeds every effect.
constexpr float PI = std::numbers::pi_v<float>;

// The order matters in one place: burstLook falls back on the entry at index 3, so dust must stay
// fourth. Dust and steam have negative gravity, which makes their bits float upwards and swell as
// they age.
const BurstLook BURSTS[] = {
    {"chips",
     10,
     {0x9A6A3C, 0xC8935A, 0x6E4A2A},
     2.2f,
     3.2f,
     9.0f,
     0.8f,
     0.09f,
     ParticleShape::Flat},
    {"demolish",
     18,
     {0x8A8078, 0xA7764A, 0x6E655E},
     2.6f,
     3.4f,
     9.0f,
     1.0f,
     0.12f,
     ParticleShape::Flat},
    {"soil",
     10,
     {0x7A5230, 0x5E3E24, 0x96683E},
     1.4f,
     2.6f,
     9.0f,
     0.7f,
     0.08f,
     ParticleShape::Flat},
    {"dust", 12, {0xD8C7A6, 0xC4B08C, 0xE6DCC4}, 0.9f, 0.8f, -0.3f, 1.2f, 0.22f},
    {"steam", 8, {0xF4F8FA, 0xE6EEF2, 0xFFFFFF}, 0.5f, 1.4f, -0.4f, 1.3f, 0.2f},
    {"splash", 12, {0x9FD4FF, 0xD6EEFF, 0x6FB6F0}, 1.3f, 3.6f, 9.5f, 0.8f, 0.08f},
    {"sparkle",
     14,
     {0xFFE27A, 0xFFF4C2, 0xFFD04A},
     1.0f,
     1.8f,
     0.6f,
     1.0f,
     0.09f,
     ParticleShape::Round,
     true},
    {"ripe",
     8,
     {0xFFF08A, 0xFFE066, 0xF8FFC0},
     0.6f,
     1.6f,
     0.4f,
     0.9f,
     0.08f,
     ParticleShape::Round,
     true},
    {"gold",
     12,
     {0xFFC83A, 0xFFE07A, 0xE8A21E},
     1.2f,
     3.4f,
     8.0f,
     1.0f,
     0.09f,
     ParticleShape::Flat,
     true},
    {"respawn",
     10,
     {0x8FE07A, 0xC8F5A8, 0x5CC45A},
     0.8f,
     1.8f,
     0.5f,
     1.1f,
     0.09f,
     ParticleShape::Round,
     true},
    {"confetti",
     48,
     {0xFF6B8B, 0x6BC8FF, 0xFFD84A},
     3.5f,
     5.5f,
     3.0f,
     2.6f,
     0.12f,
     ParticleShape::Flat,
     false,
     true},
    {"research",
     24,
     {0x9AB8FF, 0xC6A8FF, 0xE8F0FF},
     1.6f,
     2.8f,
     0.8f,
     1.6f,
     0.1f,
     ParticleShape::Round,
     true,
     true},
    {"rainbow",
     36,
     {0xFF7A7A, 0xFFE07A, 0x7AC8FF},
     3.0f,
     4.0f,
     1.5f,
     2.2f,
     0.12f,
     ParticleShape::Round,
     true,
     true},
};
// The first colour is the outermost arc and the last the innermost, as syncRainbow steps inwards
// through the list.
constexpr std::uint32_t RAINBOW[EffectsView::RAINBOW_ARCS] = {0xFF4A4A, 0xFF9A3A, 0xFFE14A,
                                                              0x5ACB5A, 0x4A8CFF, 0x9A5AE0};
constexpr std::uint32_t WING_COLOURS[] = {0xFFD23F, 0xFFFFFF, 0xFF9B42, 0x7EC8F8, 0xF7A8D8};
constexpr std::uint32_t FIREFLY = 0xD8FF6A, MOTE = 0xFFF4CF;

// A property with the right key but no double in it is passed over and the search goes on. The
// found flag is only ever set to true, so the caller must start it as false.
float propOr(const OutboxEvent& e, std::string_view key, float fallback, bool* found = nullptr) {
    for (const Prop& p : e.props)
        if (p.key == key)
            if (const double* d = std::get_if<double>(&p.value)) {
                if (found) *found = true;
                return static_cast<float>(*d);
            }
    return fallback;
}

} // namespace

const BurstLook& burstLook(std::string_view name) {
    for (const BurstLook& b : BURSTS)
        if (b.name == name) return b;
    return BURSTS[3]; // dust
}

// The lowest bit is forced on because the generator would return zero for ever from a state of
// zero. Seeds 4 and 5 therefore give the same sequence.
EffectsView::EffectsView(std::uint32_t seed) : rng_(seed | 1u) {
    bits_.reserve(MAX_BURST_BITS);
    butterflies_.resize(BUTTERFLIES);
    fireflies_.resize(FIREFLIES);
    motes_.resize(MOTES);
    // The room reserved is the sum of every effect's largest output, with two particles for each
    // butterfly's wings and a full set of streaks for each drop.
    frame_.blended.reserve(WEATHER_POOL * RAIN_STREAKS + MAX_BURST_BITS + 2 * BUTTERFLIES + MOTES +
                           FISH + RAINBOW_ARCS * RAINBOW_SEGMENTS);
    frame_.glowing.reserve(MAX_BURST_BITS + FIREFLIES);
    // The waits are staggered at 2, 5 and 8 seconds and so on, so the fish do not all leap
    // together.
    for (std::size_t i = 0; i < fish_.size(); ++i) fish_[i].wait = 2.0f + 3.0f * float(i);
}

// A xorshift step, of which the top 24 bits are kept. A float holds 24 bits exactly, so the result
// is at least 0 and stays below 1 without rounding up to it.
float EffectsView::rand01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

float EffectsView::groundAt(const Game& game, float x, float z) const {
    return static_cast<float>(game.heightAt(x, z));
}

// Turns the camera's right and up axes by the angle within the view plane, so the particle spins
// but still faces the viewer. The sizes are half extents measured from the centre. It relies on
// the axes that sync sets at the start of the frame.
Particle EffectsView::facing(glm::vec3 pos, float halfW, float halfH, float angle, glm::vec4 colour,
                             ParticleShape shape) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return {pos, (right_ * c + up_ * s) * halfW, (up_ * c - right_ * s) * halfH, colour, shape};
}

// The strength falls in a straight line with the time left: 0.55 with 3.5 of 7 seconds remaining
// gives 0.275. Before the first rainbow the length may be zero, and the test avoids dividing by
// it.
float EffectsView::rainbowOpacity() const {
    return rainbowSecs_ > 0 ? rainbowOpacity_ * std::max(0.0f, rainbowLeft_ / rainbowSecs_) : 0;
}

void EffectsView::sync(const Game& game, const EffectsCamera& camera,
                       std::span<const OutboxEvent> events) {
    const double now = game.timeAcc;
    // The first call gives a step of 0. After that a clock that jumps back also gives 0, and a
    // long gap counts as 0.1 s at most, so particles never leap far in one frame.
    const float dt =
        lastTime_ < 0 ? 0.0f : static_cast<float>(std::clamp(now - lastTime_, 0.0, 0.1));
    lastTime_ = now;
    // Wrapping each hour keeps the float fine enough for smooth motion: just under 3600 its steps
    // are still about 0.00024 s.
    clock_ = std::fmod(clock_ + dt, 3600.0f);
    target_ = camera.target;
    const glm::vec3 look = camera.target - camera.eye;
    const glm::vec3 flat(look.x, 0.0f, look.z);
    // With the camera looking straight down there is no flat direction to normalize, so -z stands
    // in. Taking right from the flat direction keeps its cross product with the vertical from
    // vanishing.
    forward_ = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, -1);
    right_ = glm::normalize(glm::cross(forward_, glm::vec3(0, 1, 0)));
    up_ = glm::length(look) > 1e-4f ? glm::normalize(glm::cross(right_, glm::normalize(look)))
                                    : glm::vec3(0, 1, 0);
    // Gives 0.3 with no daylight and 1 in full daylight, so effects dimmed by it never go black.
    light_ = static_cast<float>(0.3 + 0.7 * game.lighting.daylight);

    for (const OutboxEvent& e : events) {
        if (e.kind == OutboxKind::Burst) {
            bool hasX = false, hasZ = false;
            const float x = propOr(e, "x", 0, &hasX), z = propOr(e, "z", 0, &hasZ);
            // A burst lacking either coordinate counts as having no spot and is placed where the
            // camera looks.
            spawnBurst(game, e.name, x, z, hasX && hasZ);
        } else if (e.kind == OutboxKind::Rainbow) {
            // A new rainbow replaces one still showing. The floor of 0.1 s keeps the length above
            // zero for the fade's division.
            rainbowSecs_ = rainbowLeft_ = std::max(0.1f, propOr(e, "secs", 7));
            rainbowOpacity_ = propOr(e, "opacity", 0.55f);
            // It stands beyond what the player looks at, facing the camera.
            rainbowRight_ = right_;
            // The position and facing are fixed when the event arrives, so the rainbow stays put
            // while the camera moves on. Its centre lies 2 m below the ground, which on level land
            // buries the feet of the arcs.
            rainbowCentre_ = target_ + forward_ * 26.0f;
            rainbowCentre_.y = groundAt(game, rainbowCentre_.x, rainbowCentre_.z) - 2.0f;
        }
    }

    frame_.clear();
    stats_ = {};
    syncWeather(game, dt);
    syncFliers(game);
    syncFish(game, dt);
    syncBursts(dt);
    syncRainbow(dt);
}

// ---- Weather ------------------------------------------------------------------------------

void EffectsView::syncWeather(const Game& game, float dt) {
    const WeatherFx& fx = game.weatherFx;
    const ParticleLook& drops = fx.particles;
    if (!dropsPlaced_) { // the first frame shows weather already falling
        for (Drop& d : drops_) {
            d.pos = target_ + glm::vec3(randRange(BOX_X0, BOX_X1), 0, randRange(BOX_Z0, BOX_Z1));
            // The starting heights run from the ground to the top, unlike a later respawn, which
            // begins at SPAWN_Y0 or higher.
            d.pos.y = groundAt(game, d.pos.x, d.pos.z) + randRange(0.0f, SPAWN_Y1);
            d.phase = randRange(0, 2 * PI);
            d.angle = randRange(0, 2 * PI);
        }
        dropsPlaced_ = true;
    }
    if (fx.look == WeatherLook::Hidden) return;
    const int count = std::min(drops.count, WEATHER_POOL);
    const bool rain = fx.look == WeatherLook::Rain;
    // Rain keeps its full colour at night, while flakes, petals and motes dim with the daylight.
    const glm::vec3 colour = linearOf(drops.color) * (rain ? 1.0f : light_);
    const float size = static_cast<float>(drops.size);
    for (int i = 0; i < WEATHER_POOL; ++i) {
        Drop& d = drops_[static_cast<std::size_t>(i)];
        d.pos.y -= static_cast<float>(drops.fall) * dt;
        // The two axes sway at different rates, and z with half the strength, so the drops do not
        // swing along one line. The phase keeps neighbours from moving together.
        d.pos.x += std::sin(clock_ * 1.3f + d.phase) * static_cast<float>(drops.sway) * dt;
        d.pos.z +=
            std::cos(clock_ * 0.9f + d.phase * 1.7f) * static_cast<float>(drops.sway) * 0.5f * dt;
        d.angle += static_cast<float>(drops.spin) * dt;
        // The box follows the camera: a drop left outside comes back in on the far side.
        const glm::vec3 rel = d.pos - target_;
        if (rel.x < BOX_X0 || rel.x > BOX_X1 || rel.z < BOX_Z0 || rel.z > BOX_Z1 ||
            d.pos.y < groundAt(game, d.pos.x, d.pos.z)) {
            // A drop that lands or leaves the box restarts at a random spot in the box around the
            // current target, above the ground at that spot.
            d.pos = target_ + glm::vec3(randRange(BOX_X0, BOX_X1), 0, randRange(BOX_Z0, BOX_Z1));
            d.pos.y = groundAt(game, d.pos.x, d.pos.z) + randRange(SPAWN_Y0, SPAWN_Y1);
        }
        if (i >= count) continue;
        const glm::vec4 c(colour, static_cast<float>(drops.opacity));
        if (rain) {
            // A drop of the pool is a little sheet of streaks standing upright, so a shower
            // reads as rain from the camera's height.
            const glm::vec3 across = right_ * (0.06f * static_cast<float>(drops.stretch[0]));
            const glm::vec3 tall(0, 0.7f * static_cast<float>(drops.stretch[1]), 0);
            for (int k = 0; k < RAIN_STREAKS; ++k) {
                const float a = d.phase + 2.4f * static_cast<float>(k);
                // Streak 0 hangs at the drop itself; each further one is 0.9 m farther out, 0.8 m
                // lower and turned by 2.4 radians. Streak 2 is thus 1.8 m out and 1.6 m down.
                const glm::vec3 off(std::cos(a) * 0.9f * static_cast<float>(k),
                                    -0.8f * static_cast<float>(k),
                                    std::sin(a) * 0.9f * static_cast<float>(k));
                frame_.blended.push_back({d.pos + off, across, tall, c, ParticleShape::Band});
            }
        } else if (fx.look == WeatherLook::Snow || game.seasonLook.season == 3 ||
                   game.seasonLook.season == 1) { // flakes and motes: soft dots
            frame_.blended.push_back(
                facing(d.pos, size * 0.22f, size * 0.22f, 0, c, ParticleShape::Round));
        } else { // petals and leaves tumble
            // The height is scaled between 0.35 and 1, which looks like a petal turning over
            // without ever thinning to a line.
            const float flip = 0.35f + 0.65f * std::abs(std::cos(d.angle * 0.7f + d.phase));
            frame_.blended.push_back(
                facing(d.pos, size * 0.2f, size * 0.13f * flip, d.angle, c, ParticleShape::Flat));
        }
        // Counts drops, not particles: one raindrop adds a whole set of streaks but only 1 here.
        ++stats_.weather;
    }
}

// ---- Bursts -------------------------------------------------------------------------------

void EffectsView::spawnBurst(const Game& game, std::string_view name, float x, float z,
                             bool hasSpot) {
    const BurstLook& look = burstLook(name);
    glm::vec3 at(x, 0, z);
    if (look.atCamera || !hasSpot) at = target_;
    at.y = groundAt(game, at.x, at.z) + (look.atCamera ? 2.5f : 0.3f);
    // Once the pool is full the rest of the burst is dropped, and bits already flying are left
    // alone.
    for (int i = 0; i < look.count && static_cast<int>(bits_.size()) < MAX_BURST_BITS; ++i) {
        Bit b;
        // Each bit flies out in the direction of its starting offset, at 0.4 to 1 times the
        // spread. Life and size vary between 0.7 and 1.3 times the look's value, so a burst does
        // not vanish all at once.
        const float a = randRange(0, 2 * PI), r = look.spread * (0.4f + 0.6f * rand01());
        b.pos = at + glm::vec3(std::cos(a), 0, std::sin(a)) * 0.15f;
        b.vel = glm::vec3(std::cos(a) * r, look.rise * (0.6f + 0.6f * rand01()), std::sin(a) * r);
        b.colour = linearOf(look.colours[static_cast<std::size_t>(i) % look.colours.size()]);
        b.life = look.life * (0.7f + 0.6f * rand01());
        b.size = look.size * (0.7f + 0.6f * rand01());
        b.gravity = look.gravity;
        b.angle = randRange(0, 2 * PI);
        b.spin = randRange(-8, 8);
        b.shape = look.shape;
        b.glow = look.glow;
        bits_.push_back(b);
    }
}

void EffectsView::syncBursts(float dt) {
    for (std::size_t i = 0; i < bits_.size();) {
        Bit& b = bits_[i];
        b.age += dt;
        // The index is not advanced here, because the bit moved in from the end still needs its
        // own step this frame.
        if (b.age >= b.life) { // swap out: order does not matter
            b = bits_.back();
            bits_.pop_back();
            continue;
        }
        b.vel.y -= b.gravity * dt;
        // The limit of 1 keeps the factor from turning negative and reversing the flight. At the
        // longest step of 0.1 s the speed is multiplied by 0.88.
        b.vel *= 1.0f - std::min(1.0f, 1.2f * dt); // air slows them
        b.pos += b.vel * dt;
        b.angle += b.spin * dt;
        const float fade = 1.0f - b.age / b.life;
        // A rising puff ends its life at almost 2.5 times its starting size.
        const float grow = b.gravity < 0 ? 1.0f + 1.5f * (b.age / b.life) : 1.0f; // puffs swell
        if (b.glow) {
            // Glowing bits are not dimmed by the daylight and fade evenly from the start.
            frame_.glowing.push_back(facing(b.pos, b.size * grow, b.size * grow, b.angle,
                                            glm::vec4(b.colour * 1.6f, fade), b.shape));
        } else {
            // Doubling the fade keeps these bits at full opacity for the first half of their life;
            // at three quarters they are at 0.5.
            frame_.blended.push_back(facing(b.pos, b.size * grow, b.size * grow, b.angle,
                                            glm::vec4(b.colour * light_, std::min(1.0f, 2 * fade)),
                                            b.shape));
        }
        ++i;
    }
    stats_.bursts = static_cast<int>(bits_.size());
}

// ---- The rainbow --------------------------------------------------------------------------

void EffectsView::syncRainbow(float dt) {
    // The opacity is read before the time is taken off, so a new rainbow's first frame has its
    // full strength.
    const float opacity = rainbowOpacity();
    rainbowLeft_ = std::max(0.0f, rainbowLeft_ - dt);
    if (opacity <= 0.002f) return;
    constexpr float OUTER = 16.0f, BAND = 0.7f; // metres
    const glm::vec3 up(0, 1, 0);
    const float step = PI / RAINBOW_SEGMENTS;
    for (int arc = 0; arc < RAINBOW_ARCS; ++arc) {
        // The middle of the outermost arc lies at 16 - 0.35 = 15.65 m, and each following one is
        // 0.7 m nearer the centre.
        const float r = OUTER - BAND * (static_cast<float>(arc) + 0.5f);
        const glm::vec4 c(linearOf(RAINBOW[arc]), opacity);
        for (int s = 0; s < RAINBOW_SEGMENTS; ++s) {
            // Segments are placed by their middles, so together they span exactly the half circle
            // from foot to foot.
            const float a = step * (static_cast<float>(s) + 0.5f);
            const glm::vec3 radial = rainbowRight_ * std::cos(a) + up * std::sin(a);
            const glm::vec3 tangent = up * std::cos(a) - rainbowRight_ * std::sin(a);
            // The factor 0.51 is slightly more than half a segment, so neighbours overlap and
            // leave no gaps along the arc. The half width of 0.525 m makes a band 1.05 m wide on a
            // spacing of 0.7 m, so the colours overlap too.
            frame_.blended.push_back({rainbowCentre_ + radial * r, tangent * (r * step * 0.51f),
                                      radial * (BAND * 0.75f), c, ParticleShape::Band});
        }
    }
    stats_.rainbowArcs = RAINBOW_ARCS;
}

// ---- Butterflies, fireflies, motes --------------------------------------------------------

void EffectsView::placeFliers(std::vector<Flier>& fliers, float reach, float h0, float h1,
                              std::span<const std::uint32_t> colours) {
    for (std::size_t i = 0; i < fliers.size(); ++i) {
        Flier& f = fliers[i];
        // The square root spreads the fliers evenly over the disc; without it they would crowd the
        // middle. With a reach of 14 m, a random value of 0.25 gives 7 m, so a quarter of them lie
        // within half the radius.
        const float a = randRange(0, 2 * PI), r = reach * std::sqrt(rand01());
        f.anchor = target_ + glm::vec3(std::cos(a) * r, 0, std::sin(a) * r);
        f.phase = randRange(0, 2 * PI);
        f.speed = randRange(0.35f, 0.8f);
        f.radius = randRange(1.0f, 3.0f);
        f.height = randRange(h0, h1);
        f.colour = colours[i % colours.size()];
    }
}

void EffectsView::syncFliers(const Game& game) {
    // Ambient life keeps to where the player looks; a long pan scatters it anew.
    if (glm::length(glm::vec2(target_.x - fliersCentre_.x, target_.z - fliersCentre_.z)) > 30.0f) {
        fliersCentre_ = target_;
        placeFliers(butterflies_, 14, 0.6f, 1.7f, WING_COLOURS);
        const std::uint32_t glow[] = {FIREFLY};
        placeFliers(fireflies_, 16, 0.4f, 2.4f, glow);
        const std::uint32_t mote[] = {MOTE};
        placeFliers(motes_, 15, 1.0f, 5.0f, mote);
    }
    const double hour = game.clock.gameHour;
    const bool wet = game.weather.raining;
    const bool winter = game.seasonLook.season == 3;
    // The position follows from the clock and the flier's own values alone, so nothing has to be
    // updated while the fliers are hidden. The differing rates on x and z keep the path from being
    // a plain ellipse, and the height follows the ground below.
    auto wander = [&](const Flier& f, float wobble) {
        const float t = clock_ * f.speed + f.phase;
        glm::vec3 p =
            f.anchor + glm::vec3(std::cos(t) * f.radius, 0, std::sin(t * 1.3f) * f.radius * 0.7f);
        p.y = groundAt(game, p.x, p.z) + f.height + std::sin(t * 3.1f) * wobble;
        return p;
    };
    if (butterfliesOut(hour) && !wet && !winter) {
        for (const Flier& f : butterflies_) {
            const glm::vec3 p = wander(f, 0.25f);
            // Two wings beating about the body, seen from the camera.
            const float beat = std::abs(std::sin(clock_ * 14.0f + f.phase * 3.0f));
            // The half width w also sets how far each wing's centre lies from the body, so the
            // inner edges always meet there. It runs from about 0.04 m to 0.15 m as the wings
            // beat.
            const float w = 0.15f * (0.25f + 0.75f * beat);
            const glm::vec4 c(linearOf(f.colour) * light_, 0.95f);
            for (const float side : {-1.0f, 1.0f})
                frame_.blended.push_back(
                    {p + right_ * (side * w), right_ * w, up_ * 0.13f, c, ParticleShape::Round});
            ++stats_.butterflies;
        }
    }
    if (game.lighting.fireflies && !wet && !winter) {
        for (const Flier& f : fireflies_) {
            const float blink = std::sin(clock_ * (1.1f + f.speed) + f.phase * 4.0f);
            // A firefly is dark for half of each cycle and then is neither drawn nor counted.
            // Squaring the blink below makes it light up and die away softly.
            if (blink <= 0) continue;
            const glm::vec3 p = wander(f, 0.3f);
            frame_.glowing.push_back(facing(p, 0.11f, 0.11f, 0,
                                            glm::vec4(linearOf(FIREFLY) * 3.0f, blink * blink),
                                            ParticleShape::Round));
            ++stats_.fireflies;
        }
    }
    // Unlike butterflies and fireflies, motes are not held back in winter.
    if (game.lighting.motes && !wet) {
        for (const Flier& f : motes_) {
            const glm::vec3 p = wander(f, 0.6f);
            frame_.blended.push_back(facing(p, 0.05f, 0.05f, 0,
                                            glm::vec4(linearOf(MOTE) * light_, 0.45f),
                                            ParticleShape::Round));
            ++stats_.motes;
        }
    }
}

// ---- Fish ---------------------------------------------------------------------------------

void EffectsView::syncFish(const Game& game, float dt) {
    // While the river is frozen nothing advances, so a wait or a leap under way resumes where it
    // stopped.
    if (game.seasonLook.riverFrozen) return;
    constexpr float LEAP_SECS = 0.9f, LEAP_LENGTH = 1.6f, LEAP_HEIGHT = 1.0f;
    for (Fish& f : fish_) {
        // A positive wait means the fish is under water and anything else means it is leaping.
        // When the wait runs out the leap starts in the same frame, without another pass.
        if (f.wait > 0) {
            f.wait -= dt;
            if (f.wait > 0) continue;
            // Leap somewhere along the river in front of the camera, if it flows there.
            const float x = target_.x + randRange(-18, 18);
            const float cz = static_cast<float>(game.riverCz(x));
            // If the river is more than 30 m from the target at this x, the fish tries again at
            // another place in 3 to 8 seconds.
            if (std::abs(cz - target_.z) > 30.0f) {
                f.wait = randRange(3, 8);
                continue;
            }
            f.from = glm::vec3(x, static_cast<float>(RIVER_Y), cz + randRange(-3.5f, 3.5f));
            const float a = randRange(0, 2 * PI);
            f.dir = glm::vec2(std::cos(a), std::sin(a));
            f.leap = 0;
            f.wait = -1;
            spawnBurst(game, "splash", f.from.x, f.from.z, true);
        }
        f.leap += dt;
        // The landing splash goes where the full leap length ends, not where the last frame left
        // the fish, so it does not depend on the frame rate.
        if (f.leap >= LEAP_SECS) {
            const glm::vec2 end = glm::vec2(f.from.x, f.from.z) + f.dir * LEAP_LENGTH;
            spawnBurst(game, "splash", end.x, end.y, true);
            f.wait = randRange(3, 9);
            continue;
        }
        const float s = f.leap / LEAP_SECS;
        // The path is a sine arch: at 0.45 s the fish is halfway along, 0.8 m from its start and 1
        // m up.
        const glm::vec3 p = f.from + glm::vec3(f.dir.x, 0, f.dir.y) * (LEAP_LENGTH * s) +
                            glm::vec3(0, LEAP_HEIGHT * std::sin(PI * s), 0);
        // The body points along its flight: up on the way out, down on the way in.
        const glm::vec3 along = glm::normalize(glm::vec3(
            f.dir.x * LEAP_LENGTH, PI * LEAP_HEIGHT * std::cos(PI * s), f.dir.y * LEAP_LENGTH));
        // The body is spread across the flight, turned towards the viewer. The lift of 0.3 matters
        // at the top of a leap straight along the view, where the two directions would otherwise
        // be parallel and the cross product zero.
        const glm::vec3 across =
            glm::normalize(glm::cross(along, forward_ + glm::vec3(0, 0.3f, 0)));
        frame_.blended.push_back({p, along * 0.2f, across * 0.07f,
                                  glm::vec4(linearOf(0x9FB4C0) * light_, 1.0f),
                                  ParticleShape::Round});
        ++stats_.fishLeaping;
    }
}

} // namespace bramble
