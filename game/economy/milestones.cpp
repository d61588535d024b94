/*
 * Uses the set of seen keys as the gate: only a key's first insertion alerts, chimes and logs the
 * event, and repeats change nothing.
 */
#include "game/economy/milestones.hpp"

#include "game/core/game.hpp"

namespace bramble::economy {

bool celebrateFirst(Game& g, std::string_view key, std::string_view message) {
    if (!g.economy.firsts.insert(std::string(key)).second) return false;
    g.alert(message, "good");
    g.outbox.sound("sparkleChime");
    g.outbox.analytics("milestone_first",
                       {{"what", std::string(key)}, {"day", static_cast<double>(g.clock.dayNum)}});
    return true;
}

} // namespace bramble::economy
