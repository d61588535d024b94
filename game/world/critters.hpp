// The roaming animals: a dog and a cat near the origin and six wild critters farther out.
// They take part in no rule; the core walks them and picks their animation clip, the view
// draws them and cross-fades the clips.
#pragma once

#include <string>
#include <string_view>

namespace bramble {

struct PetSpec {
    std::string_view kind;
    double height; // standing height in world units; the model is scaled to it
};

inline constexpr PetSpec PET_SPECS[] = {
    {"dog", 0.42}, {"cat", 0.34}, {"deer", 0.72}, {"fox", 0.4}, {"bunny", 0.25},
};

struct Critter {
    std::string kind;
    double x = 0, y = 0, z = 0;
    double homeX = 0, homeZ = 0;
    double roam = 0;
    double targetX = 0, targetZ = 0;
    bool walking = false; // "walk" state, else "rest"
    double timer = 0;     // seconds of rest left
    double facing = 0;    // heading in radians
    double speed = 1.5;   // world units per game second
    bool skittish = false;
    std::string clip = "idle"; // "idle", "walk" or "run"
    double clipPhase = 0;      // where in "idle" it starts, 0..1
};

} // namespace bramble
