/*
 * Turns a settler's current action name and the passing time into sounds, bursts and floating
 * texts. Each tick looks the name up in a fixed table, moves the phase kept on the settler
 * forward, and fires the effects when the phase crosses the action's contact point. The worker
 * loop calls it after the settler's own step, so an action set in that step already counts.
 */
#include "game/settlers/work_actions.hpp"

#include "game/core/game.hpp"

#include <array>
#include <cmath>

namespace bramble {

namespace {

constexpr std::array<WorkActionDef, 12> WORK_ACTIONS{{
    {"chop", "axe", 0.9, 0.5, "chop", "chips", ""},
    {"plant", "", 1, 0.55, "dig", "soil", ""},
    {"water", "watering_can", 1.6, 0.45, "waterPour", "droplets", "💧"},
    {"harvest", "", 1, 0.5, "harvest", "leaves", ""},
    {"build", "hammer", 0.65, 0.5, "hammer", "dust", ""},
    {"mine", "pickaxe", 0.85, 0.5, "pickaxe", "stoneChips", ""},
    {"saw", "saw", 0.7, 0.25, "saw", "sawdust", ""},
    {"stir", "ladle", 1.4, 0, "stir", "steam", ""},
    {"eat", "", 1.1, 0.5, "eat", "", ""},
    {"drink", "", 1.3, 0.45, "drink", "", ""},
    {"sleep", "", 4, 0, "", "", "💤"},
    {"pump", "bucket", 1, 0.5, "splash", "droplets", ""},
}};

} // namespace

const WorkActionDef* workActionDef(std::string_view name) {
    if (name == "hammer") name = "build";
    for (const WorkActionDef& a : WORK_ACTIONS)
        if (a.name == name) return &a;
    return nullptr;
}

namespace settlers {

void tickWorkAction(Game& g, Settler& s, double dt) {
    const WorkActionDef* a = s.action.empty() ? nullptr : workActionDef(s.action);
    if (a == nullptr || s.hidden) {
        // The phase restarts, so the next action begins at the start of its loop.
        s.actionPhase = 0;
        return;
    }
    const double before = s.actionPhase;
    // The phase is a fraction of the loop: chop lasts 0.9 s, so a tick of 0.09 s adds 0.1, and
    // going from 0.45 to 0.55 passes its contact at 0.5.
    const double after = before + dt / a->loop;
    s.actionPhase = after - std::floor(after);
    // The contact fires when the phase passes its fraction or the loop wraps round.
    const bool wrapped = after >= 1;
    const bool passed = before < a->contact && after >= a->contact;
    // A contact of 0 can't be passed from below, so stir and sleep fire on the wrap instead.
    if (!(passed || (wrapped && a->contact == 0))) return;
    // A sleeper snores half the time.
    const std::string_view sound =
        a->name == "sleep" ? (g.rng.random() < 0.5 ? "snore" : "") : a->sound;
    if (!sound.empty()) g.outbox.push(OutboxKind::Sound, sound, {{"x", s.x}, {"z", s.z}});
    if (!a->burst.empty()) g.outbox.burst(a->burst, s.x, s.z);
    if (!a->floatText.empty()) g.floatText(s.x, s.y + 2.2, s.z, std::string(a->floatText));
}

} // namespace settlers
} // namespace bramble
