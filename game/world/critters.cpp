// The roaming animals: where each starts, and its wander between rests around its home. They
// never leave their roam radius: every target lies inside it and the last step stops on the
// target instead of walking past it.
#include "game/core/game.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

constexpr double GOLDEN_ANGLE = 2.39996;
constexpr double ARRIVE_R = 0.3;  // closer than this to the target counts as arrived
constexpr double WILD_REST = 3;   // extra rest, random share: skittish critters
constexpr double TAME_REST = 5;   // and the others
constexpr double BASE_REST = 1.5; // after every walk
constexpr double TWO_PI = 2 * std::numbers::pi;

struct CritterPlacement {
    std::string_view kind;
    double homeX, homeZ;
    double roam;
    bool skittish;
    double speed;
};

// The dog and the cat by the origin; six wild critters around it at 30 to 40 m.
constexpr std::array<CritterPlacement, 8> placements() {
    std::array<CritterPlacement, 8> out{};
    out[0] = {"dog", -6, -1, 6, false, 1.5};
    out[1] = {"cat", -8.5, -3, 4, false, 1.5};
    constexpr std::string_view wild[] = {"deer", "deer", "fox", "bunny", "bunny", "deer"};
    for (int i = 0; i < 6; ++i) out[2 + i] = {wild[i], 0, 0, 8, true, 2.6};
    return out;
}

} // namespace

void Game::placeCritters(std::span<const std::string_view> kinds) {
    world.critters.clear();
    int wildIndex = 0;
    for (const CritterPlacement& p : placements()) {
        double hx = p.homeX, hz = p.homeZ;
        if (p.skittish) {
            const int i = wildIndex++;
            const double dist = 30 + 5 * (i % 3);
            hx = std::cos(i * GOLDEN_ANGLE) * dist;
            hz = std::sin(i * GOLDEN_ANGLE) * dist;
        }
        // A kind whose model did not load is not placed at all.
        if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) continue;
        Critter c;
        c.kind = std::string(p.kind);
        c.homeX = c.x = c.targetX = hx;
        c.homeZ = c.z = c.targetZ = hz;
        c.y = heightAt(hx, hz);
        c.roam = p.roam;
        c.skittish = p.skittish;
        c.speed = p.speed;
        c.walking = false;
        c.timer = 1 + rng.random() * 3;
        c.facing = rng.random() * TWO_PI;
        c.clipPhase = rng.random();
        c.clip = "idle";
        world.critters.push_back(std::move(c));
    }
}

namespace {

void playClip(Critter& c, const char* clip) {
    if (c.clip != clip) c.clip = clip; // short names: no allocation either way
}

} // namespace

void Game::tickCritters(double dt) {
    for (Critter& c : world.critters) {
        if (c.walking) {
            const double dx = c.targetX - c.x, dz = c.targetZ - c.z;
            const double d = std::hypot(dx, dz);
            if (d < ARRIVE_R) {
                c.walking = false;
                c.timer = BASE_REST + rng.random() * (c.skittish ? WILD_REST : TAME_REST);
                playClip(c, "idle");
                continue;
            }
            const double step = c.speed * dt;
            if (step >= d) {
                c.x = c.targetX;
                c.z = c.targetZ;
            } else {
                c.x += dx / d * step;
                c.z += dz / d * step;
            }
            c.y = heightAt(c.x, c.z);
            c.facing = std::atan2(dx, dz); // 0 faces +z, the models' forward
            playClip(c, c.skittish ? "run" : "walk");
        } else {
            c.timer -= dt;
            if (c.timer > 0) continue;
            const double ang = rng.random() * TWO_PI;
            const double dist = (0.3 + rng.random() * 0.7) * c.roam;
            c.targetX = c.homeX + std::cos(ang) * dist;
            c.targetZ = c.homeZ + std::sin(ang) * dist;
            c.walking = true;
        }
    }
}

} // namespace bramble
