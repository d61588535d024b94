// Settlers and the water network: cranking a well (a Pumper's own, or temporary duty while the
// towers run low), bucket runs from a full well to a tower, and carrying a Pump House's water
// to a trough or a tower. Operations live in namespace `settlers`.
#pragma once

namespace bramble {

class Game;
struct Settler;
struct Well;

namespace settlers {

inline constexpr double PUMP_STROKE_SECS = 3;
inline constexpr double TOWER_POUR_SECS = 1.1;
inline constexpr double TROUGH_POUR_SECS = 1;
inline constexpr double URGENT_WELL_FILL = 0.25, WELL_DUTY_FILL = 0.75;

// A bucket run from a well holding enough to a tower with room; false when none starts.
bool tryWellHaul(Game& g, Settler& s, Well& well);
// The towers' room not yet spoken for: their room less the water carriers are bringing.
double towerRoomLeft(const Game& g);
// A water run that got nowhere: well water goes back to its well, river water is poured out.
void giveUpWaterRun(Game& g, Settler& s);

void onToPump(Game& g, Settler& s, double dt, double v);
void onPumping(Game& g, Settler& s, double dt);
void onToReservoir(Game& g, Settler& s, double dt, double v);
void onFillingReservoir(Game& g, Settler& s, double dt);
void onToTrough(Game& g, Settler& s, double dt, double v);
void onFillingTrough(Game& g, Settler& s, double dt);

} // namespace settlers
} // namespace bramble
