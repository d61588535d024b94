// Production buildings: one record type for the ten workshop kinds (the Cookhouse, Sawmill,
// Mill, ...) beside their finished buildings, each with its recipe, queue, cooks and power.
#pragma once

#include "game/base/grid.hpp"

#include <string>
#include <vector>

namespace bramble {

struct QueueEntry {
    std::string recipe;
    int left = 1; // 1 to 999
};

inline constexpr int COOK_SLOTS = 2;
inline constexpr double POWER_SPEED = 1.6;
inline constexpr int QUEUE_MAX = 999;
inline constexpr int QUEUE_BUTTON_STEP = 5;
inline constexpr double AUTO_STAFF_SECS = 2;
inline constexpr double STARVED_RELEASE_SECS = 25;

struct Producer {
    int id = 0;
    int buildingId = 0;
    std::string kind = "cookhouse"; // a key of the producer table
    double x = 0, z = 0, baseY = 0;
    int rot = 0;
    std::vector<Cell> cells;
    std::vector<int> cooks; // settler ids, in the order they joined, at most COOK_SLOTS
    std::string recipe;
    std::vector<QueueEntry> queue;
    bool repeat = false;
    // A queue of set amounts ran out: the building rests until the player queues or picks a
    // recipe again.
    bool stopped = false;
    int priority = 2;     // 1 Low, 2 Normal, 3 High
    double prodTimer = 0; // the building's own batch while it runs on machine power
    bool powered = false;
    std::string poweredBy; // the power source's kind
    int cost = 0;
    double starvedT = 0; // seconds staffed without work
    // Presentation: any cook at work (smoke, moving parts) and seconds of steam puff left.
    bool working = false;
    double puffT = 0;
};

struct ProductionState {
    std::vector<Producer> producers; // building order
    int nextCookId = 1;
    double autoStaffT = 0;
};

} // namespace bramble
