// The settlers' state on `Game`: the roster, the work hours and the player's standing orders.
// A settler is a flat record in one dense list; links to sites, posts and homes are ids.
#pragma once

#include "game/settlers/designations.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace bramble {

// A builder's step in raising a site: fetch from stock, carry it over, hammer.
enum class BuildPhase : std::uint8_t { None, Fetch, Deliver, Build };

struct Settler {
    int id = 0;
    std::string name;
    double x = 0, z = 0; // position on the ground, metres
    double speed = 2.4;  // base walking speed, m/s (children 2)
    double facing = 0;   // heading, radians
    std::string role = "Settler";
    std::string pinnedRole; // "", "Farmer" or "Builder"
    std::string state = "idle";
    bool child = false;
    int post = 0; // the work post listing it, 0 for none
    double hunger = 100, thirst = 100, energy = 100;
    // Construction work: the site held (0: none) and the step of the cycle.
    int buildSite = 0;
    BuildPhase buildPhase = BuildPhase::None;
    // Goods in its hands.
    std::string carrying;
    double carryQty = 0;
    std::string action; // the work pose being played ("hammer"), empty when none
};

struct SettlerState {
    std::vector<Settler> workers; // the roster, in creation order
    int nextWorkerId = 1;
    int workStart = 6;
    int workEnd = 20;
    std::vector<Designation> designations; // creation order
    int nextDesigId = 1;
};

} // namespace bramble
