// The frame-rate meter and the automatic quality guard. The renderer feeds it real frame
// times and its draw-call count; the guard switches post-processing off on weak machines.
#pragma once

#include <string>

namespace bramble {

enum class FpsLevel { Good, Middling, Low };

struct FrameMeter {
    static constexpr double WINDOW_SECS = 0.5;
    static constexpr double LOW_FPS = 30;
    static constexpr double MIDDLING_FPS = 50;
    static constexpr int DROP_STREAK = 6;

    double windowSecs = 0; // real seconds gathered in the current window
    int windowFrames = 0;
    double fps = 0; // of the last finished window
    double meanMs = 0;
    int drawCalls = 0; // set by the renderer
    int lowStreak = 0;
    bool postFxDropped = false;

    // Adds one frame of `realSecs`. Returns true when a half-second window just closed.
    bool addFrame(double realSecs);
    FpsLevel level() const;
    std::string overlayText() const;
};

} // namespace bramble
