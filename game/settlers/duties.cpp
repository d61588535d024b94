// The duty table. A builder's enter, step and exit live with construction
// (game/buildings/construction.cpp), a child's with the roster (roster.cpp).
#include "game/settlers/duties.hpp"

#include "game/buildings/construction.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/work_actions.hpp"

#include <algorithm>
#include <array>

namespace bramble::settlers {

namespace {

void ageEmote(Settler& s, double dt) {
    if (s.emoteT > 0) s.emoteT = std::max(0.0, s.emoteT - dt);
}

// An adult at its ordinary work: the need overrides, then its activity.
void adultStep(Game& g, Settler& s, double dt) {
    ageEmote(s, dt);
    stepAdult(g, s, dt, walkSpeed(g, s));
    tickWorkAction(g, s, dt);
}

void builderStep(Game& g, Settler& s, double dt) {
    ageEmote(s, dt);
    buildings::updateBuilder(g, s, dt);
    tickWorkAction(g, s, dt);
}

constexpr std::array<DutyRow, 3> DUTIES{{
    {Duty::None, nullptr, adultStep, nullptr},
    {Duty::Builder, buildings::enterBuilder, builderStep, buildings::exitBuilder},
    {Duty::Child, enterChildhood, stepChild, leaveChildhood},
    // LATER(guards): the guard's row: the night watch as its step, its day role back at the exit.
    // LATER(landmarks): the scout's row: the expedition as its step.
}};

constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < DUTIES.size(); ++i)
        if (static_cast<std::size_t>(DUTIES[i].duty) != i) return false;
    return true;
}
static_assert(rowsInEnumOrder(), "the duty table is indexed by the enum");
static_assert(static_cast<std::size_t>(Duty::Child) + 1 == DUTIES.size(), "every duty has its row");

} // namespace

std::span<const DutyRow> dutyTable() {
    return DUTIES;
}

const DutyRow& dutyRow(Duty d) {
    return DUTIES[static_cast<std::size_t>(d)];
}

void takeDuty(Game& g, Settler& s, Duty d, int target) {
    endDuty(g, s);
    s.duty = d;
    if (const auto enter = dutyRow(d).enter) enter(g, s, target);
}

void endDuty(Game& g, Settler& s) {
    const Duty held = s.duty;
    s.duty = Duty::None;
    if (const auto exit = dutyRow(held).exit) exit(g, s);
}

} // namespace bramble::settlers
