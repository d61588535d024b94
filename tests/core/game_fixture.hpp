// Shared set-up for core tests: a farm at its starting values, active and off the launcher,
// with a fixed random seed, and helpers to run it forward. No map is generated: the clock,
// weather and message tests don't need one, and generating it costs far more than they do.
#pragma once

#include "game/core/game.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace bramble::test {

inline Game activeGame(std::uint64_t seed = 7) {
    Game g(seed);
    g.worldReady = true;
    g.farmActive = true;
    g.launcherShowing = false;
    // Tests step at 20 fps; keep the frame-rate guard out of tests that are not about it.
    g.effectsOn = false;
    g.outbox.clear();
    return g;
}

// Runs whole frames of `real` seconds until `gameSecs` of game time have passed.
inline void runGameSeconds(Game& g, double gameSecs, double real = 0.05) {
    const double perFrame = real * g.timeScale;
    for (double done = 0; done + 1e-9 < gameSecs; done += perFrame) g.frame(real);
}

// Every message shown or waiting, in order, since the game started (drains the toast line).
inline std::vector<std::string> allToasts(Game& g) {
    std::vector<std::string> out;
    if (g.toastShowing) out.push_back(*g.toastShowing);
    for (const auto& t : g.toastQueue) out.push_back(t);
    return out;
}

inline bool hasToast(Game& g, const std::string& text) {
    auto all = allToasts(g);
    return std::find(all.begin(), all.end(), text) != all.end();
}

inline int countEvents(const Game& g, OutboxKind kind, const std::string& name) {
    int n = 0;
    for (const auto& e : g.outbox.events())
        if (e.kind == kind && e.name == name) ++n;
    return n;
}

} // namespace bramble::test
