// Town halls: the settlement's centre, founded by raising the first one; later halls found
// districts. The record sits beside the hall's building record.
#pragma once

#include "game/base/panel.hpp"

namespace bramble {

class Game;
struct TownHall;

namespace buildings {

// 22 m at the first rank, 5 m more per rank.
double townHallRadius(const Game& g);
// Makes the hall record of a finished town hall building (unless silent, with its toast).
TownHall* placeTownHall(Game& g, int buildingId, bool silent);
TownHall* townHallOf(Game& g, int buildingId);
const TownHall* townHallOf(const Game& g, int buildingId);
void removeTownHall(Game& g, int buildingId);
// Flag, bell and ring, once per frame on the unscaled clock.
void tickTownHall(Game& g, double dt);
// Rings every hall's bell (rank-ups 1.6 s, finished goals 1.2 s).
void ringBells(Game& g, double seconds);
// A hall left floating over the ground by a load is lowered onto it.
void settleTownHalls(Game& g);
void townHallRows(const Game& g, PanelDocument& doc);

} // namespace buildings
} // namespace bramble
