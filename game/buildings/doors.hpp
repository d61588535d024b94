// Doors: which way a building's door faces, where settlers stand to use it, which side a new
// building turns its door to (towards a path), and whether a spot has a path nearby.
#pragma once

#include "game/base/grid.hpp"
#include "game/buildings/buildings.hpp"

#include <array>
#include <span>
#include <vector>

namespace bramble {

class Game;

namespace buildings {

// The door's direction of a rotation, as a cell step: 0 faces +z, 1 +x, 2 -z, 3 -x.
std::array<int, 2> doorDir(int rot);
// The cells of the footprint's edge on the door side, sorted along it: the middle one, or
// the middle two.
std::vector<Cell> doorFaceCells(std::span<const Cell> cells, int doorRot);
// Where settlers stand to go in: 1.3 m out from the middle of the door face.
std::array<double, 2> doorApproach(std::span<const Cell> cells, int doorRot);
// The first side (rotations 0 to 3) with a path cell one or two cells straight out from its
// edge; `rot` when no side has one.
int doorRotForPathCells(const Game& g, std::span<const Cell> cells, int rot);
// A path cell within two cells in both axes of the cell containing (x, z).
bool hasPathAccess(const Game& g, double x, double z);

// The house, post, well, producer or storage standing on a cell (only these have doors that
// turn and connect); nullptr otherwise. Constant time.
Building* buildingAt(Game& g, Cell c);
// Walks straight out of the door for up to three cells; when a path is reached, the cells
// walked become free dirt path. Nothing when the way is blocked, off the buildable land or wet.
void connectDoorToPath(Game& g, Building& b);
// Every door within three cells of (cx, cz) tries to join the paths.
void reconnectNearbyDoors(Game& g, int cx, int cz);
// Square buildings beside a new path cell turn (door, model and the records in them) to face
// a path.
void reorientDoorsForPath(Game& g, int cx, int cz);
// Both of the above, for a cell that has just become a path cell.
void onNewPathCell(Game& g, int cx, int cz);

} // namespace buildings
} // namespace bramble
