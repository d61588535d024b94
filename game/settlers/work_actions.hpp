// The work actions a settler plays while it works, cooks, pumps, eats, drinks, sleeps in the
// open or builds: a loop with a tool in the hand and a contact moment in each loop that sounds
// (placed where the settler stands, so it fades with distance) and throws a small burst.
#pragma once

#include <string_view>

namespace bramble {

class Game;
struct Settler;

struct WorkActionDef {
    std::string_view name;
    std::string_view tool;  // held in the right hand, empty for none
    double loop;            // seconds
    double contact;         // fraction of the loop
    std::string_view sound; // at the contact, empty for none
    std::string_view burst; // at the contact, empty for none
    std::string_view floatText;
};

// The action of that name ("hammer" is the builders' name for "build"), or nullptr.
const WorkActionDef* workActionDef(std::string_view name);

namespace settlers {

// Advances the settler's action loop and fires its contact moment.
void tickWorkAction(Game& g, Settler& s, double dt);

} // namespace settlers
} // namespace bramble
