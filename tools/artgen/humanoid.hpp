// The shared two-legged skeleton of settlers and skeleton raiders, and its animation clips.
// Characters stand 1.45 m tall on the origin and face +z; their right hand is on the -x side.
#pragma once

#include <vector>

#include "model.hpp"

namespace artgen::humanoid {

enum J : int {
    Root,
    Hips,
    Spine,
    Head,
    ArmL,
    ForearmL,
    HandL,
    ArmR,
    ForearmR,
    HandR,
    ThighL,
    ShinL,
    ThighR,
    ShinR,
    JointCount
};

std::vector<Joint> skeleton();

// Clip sets by name. Settlers get idle, walk, run, carry, work_axe, work_pick, work_hoe,
// work_hammer, work, saw, sit, sleep, eat, drink, plus the short names the game's work actions
// look up (chop, mine, dig, hammer). Raiders get idle, walk and attack.
std::vector<Clip> settlerClips(const std::vector<Joint>& joints);
std::vector<Clip> raiderClips(const std::vector<Joint>& joints);

// Piecewise-linear keyed value with smoothed steps: keys are (phase, value), phase ascending
// from 0 to 1.
float keyed(float phase, const std::vector<std::pair<float, float>>& keys);

} // namespace artgen::humanoid
