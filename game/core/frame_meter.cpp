// Frame-rate meter.
#include "game/core/frame_meter.hpp"

#include "game/base/format.hpp"

#include <cmath>

namespace bramble {

// Averages real frame times over windows of at least half a second; level() and overlayText() take
// their rates from the last closed window, so fps is zero, rated Low, until one closes.
bool FrameMeter::addFrame(double realSecs) {
    // Written as a negation so that NaN is refused too.
    if (!(realSecs > 0)) return false;
    windowSecs += realSecs;
    ++windowFrames;
    if (windowSecs < WINDOW_SECS) return false;
    fps = windowFrames / windowSecs;
    meanMs = windowSecs * 1000.0 / windowFrames;
    windowSecs = 0;
    windowFrames = 0;
    return true;
}

FpsLevel FrameMeter::level() const {
    if (fps < LOW_FPS) return FpsLevel::Low;
    if (fps < MIDDLING_FPS) return FpsLevel::Middling;
    return FpsLevel::Good;
}

std::string FrameMeter::overlayText() const {
    return formatNumber(roundHalfUp(fps)) + " FPS · " +
           formatNumber(roundHalfUp(meanMs * 10) / 10) + " ms · " + formatNumber(drawCalls) +
           " draws";
}

} // namespace bramble
