// Autosave timing; see save_scheduler.hpp.
#include "game/persistence/save_scheduler.hpp"

#include "game/core/game.hpp"
#include "game/persistence/save_slots.hpp"

#include <cmath>

namespace bramble {

bool SaveScheduler::due(double realSeconds, bool requested, bool farmActive) {
    const double dt = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0.0;
    sinceWrite_ += dt;
    // Before a farm is entered there is nothing to save and the period does not run.
    if (!farmActive) {
        sincePeriodic_ = 0;
        return false;
    }
    sincePeriodic_ += dt;
    if (sinceWrite_ < MIN_GAP) return false;
    return requested || sincePeriodic_ >= AUTOSAVE_PERIOD;
}

void SaveScheduler::written() {
    sinceWrite_ = 0;
    // Any write resets the period: the farm on disk is at most 30 s old either way.
    sincePeriodic_ = 0;
}

bool SaveScheduler::tick(double realSeconds, Game& g, SaveSlots& slots) {
    const bool active = g.farmActive && g.worldReady;
    if (!due(realSeconds, g.pendingAutosave.has_value(), active)) return false;
    // The request is answered by this write whether it works or not; a failed write is tried
    // again by the period (and reported by SaveSlots once failures pile up).
    g.pendingAutosave.reset();
    slots.saveFarm();
    written();
    return true;
}

void SaveScheduler::beforeQuit(Game& g, SaveSlots& slots) {
    g.pendingAutosave.reset();
    if (slots.saveFarm() == SaveResult::Saved) written();
}

} // namespace bramble
