// When the farm gets written: every 30 s of real time while a farm is active (also paused or
// on the launcher), soon after a player action asked for it, and once before quitting.
// Requests are coalesced: a drag of 40 plots is one write, not 40, and no two writes are
// closer than a second. Driven by the real seconds the host passes in, so tests can run it.
#pragma once

namespace bramble {

class Game;
class SaveSlots;

class SaveScheduler {
  public:
    static constexpr double AUTOSAVE_PERIOD = 30; // seconds of real time
    static constexpr double MIN_GAP = 1;          // between two writes

    // Advances the timers by `realSeconds`. True when a write is due now; the caller writes
    // and then calls `written()`.
    bool due(double realSeconds, bool requested, bool farmActive);
    void written();

    // One frame: asks the game's pending request, writes through `slots` when due. True when a
    // write was attempted.
    bool tick(double realSeconds, Game& g, SaveSlots& slots);
    // The last write before the program ends (always, when a farm is active).
    void beforeQuit(Game& g, SaveSlots& slots);

  private:
    double sinceWrite_ = MIN_GAP; // the first request may write at once
    double sincePeriodic_ = 0;
};

} // namespace bramble
