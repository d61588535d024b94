// Save entries of the houses and the production buildings, and the settlers' links to them
// (home and workplace by list index).
#pragma once

#include "game/persistence/save_buildings.hpp"

namespace bramble {

struct Settler;

namespace persistence {

SaveOut housesOut(const Game& g);
void readHouses(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut cookhousesOut(const Game& g);
void readCookhouses(Game& g, const SaveIn* v, const SaveIn& doc);
// A settler's home and workplace as indices into the saved lists (-1 for none).
int homeIndex(const Game& g, const Settler& s);
int cookIndex(const Game& g, const Settler& s);
// The ids behind saved indices; 0 when out of range.
int houseAtIndex(const Game& g, double idx);
int cookhouseAtIndex(const Game& g, double idx);

} // namespace persistence
} // namespace bramble
