// The reachability check: every few seconds, is there a walking route from the village to
// each building's door? Buildings without one get a warning marker and a word to the player.
#pragma once

#include <string>
#include <vector>

namespace bramble {

class Game;

namespace settlers {

inline constexpr double ROUTE_CHECK_SECS = 8;
inline constexpr double WARN_MARKER_HEIGHT = 2.6;

struct HaulTarget {
    int buildingId = 0;
    std::string kind, label;
    double doorX = 0, doorZ = 0, baseY = 0;
};

// The buildings settlers walk to, in the check's order: storages, kitchens, wells, water
// towers, troughs, houses, town halls, work posts.
std::vector<HaulTarget> haulableBuildings(const Game& g);
// Runs every frame; checks when due (every 8 s, or at once after the walkable world changed).
void tickRouteStatus(Game& g, double dt);
// The check itself, now.
void checkRoutes(Game& g);
// The explanation a marker carries (hover tooltip and click).
std::string warnMarkerText(const std::string& label);

} // namespace settlers
} // namespace bramble
