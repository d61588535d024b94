// Placing buildings on the build grid: footprints, the refusal reasons and their words, the
// ghost's verdict, the build click for decor (placed at once) and for site-built kinds (a
// blueprint), who stands on each cell, and the material cost rules every placement uses.
#pragma once

#include "game/base/constants.hpp"
#include "game/base/grid.hpp"
#include "game/buildings/buildings.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramble {

class Game;
struct BuildDef;

namespace buildings {

// Ground lower than this is water for building and path laying.
inline constexpr double DRY_GROUND_Y = RIVER_Y + 0.4;

// Inside the circle buildings may stand in (150 m round the origin).
bool insideBuildCircle(double x, double z);

// ---- Footprints --------------------------------------------------------------------------
// The w x d cells centred on a world point (decor).
std::vector<Cell> cellsFor(double x, double z, int w, int d);
// The fw x fd cells whose lowest corner is (cx, cz), x-major.
std::vector<Cell> cellsForAnchor(int cx, int cz, int fw, int fd);
Cell anchorOf(std::span<const Cell> cells);
// The mean of the cells' centres, metres.
std::array<double, 2> cellsCenter(std::span<const Cell> cells);
// Footprint in cells of a kind at a rotation (houses by tier, posts 1 x 1, else the catalog's).
std::pair<int, int> footFor(std::string_view key, int level, int rot);
// Lowest and highest ground among nine samples of a w x d footprint centred on (x, z).
std::pair<double, double> groundExtent(const Game& g, double x, double z, int w, int d);

// ---- Who stands where ----------------------------------------------------------------------
CellOwner ownerAt(const Game& g, Cell c);
// Marks the cells occupied by one more owner (the latest one answers `ownerAt`).
void claimCells(Game& g, std::span<const Cell> cells, CellOwner owner);
// The owner lets go; a cell another owner still holds stays occupied.
void releaseCells(Game& g, std::span<const Cell> cells, CellOwner owner);
// The box over a footprint's cells, from its base up to `height` metres above it.
ObjectBox footprintBox(const Placed& p, double height);
const DecorItem* decorById(const Game& g, int id);
const Site* siteById(const Game& g, int id);
const Building* buildingById(const Game& g, int id);

// The building turned or moved: the records standing in it (post, well or tower, house,
// producer) take its place, cells and rotation.
void followPlaced(Game& g, const Building& b);
// The inspector's "🔄 Rotate": a quarter turn; a long footprint swaps its sides from the same
// corner when the new cells are free ("🚫 No room to rotate it here." otherwise).
bool rotatePlaced(Game& g, int buildingId);

// ---- Refusals ----------------------------------------------------------------------------
// What occupies a cell, in words: "a plot", "a building site", "another building", ...
std::string blockerLabel(const Game& g, Cell c);
// The first reason the cells cannot be built on, in footprint order; none when they can.
std::optional<std::string> placeBlockReason(const Game& g, std::span<const Cell> cells);
struct PlaceCheck {
    bool ok = false;
    std::vector<Cell> cells;
};
// Decor's check around a centre: inside the build circle, nothing in the way, not water.
PlaceCheck canPlace(const Game& g, double x, double z, int w, int d);

// ---- Costs -------------------------------------------------------------------------------
bool canAfford(const Game& g, const BuildDef& def);
void spendFor(Game& g, const BuildDef& def);
// Half of the kind's material cost (rounded down) back to the inventory; the text lists it
// (" +2🪵"), empty when nothing comes back or the kind is unknown.
std::string refundBuildMats(Game& g, std::string_view key, std::optional<int> level = {});

// ---- The one check behind the ghost and the click -------------------------------------------
// Why a building cannot go where the pointer is, in the order the click tests it.
enum class BuildRefusal : std::uint8_t {
    None,
    DecorBlocked,   // decor: outside the circle, in the water or on something
    Footprint,      // a footprint cell fails (`reason` says how)
    TooFewAdults,   // a further Town Hall before the settlement is big enough (`adults`)
    TooCloseToHall, // a further Town Hall too near a standing one or its site
    NoWater,        // a kind that must touch a river or lake does not
    CantAfford,
};

// Where a building would stand at the pointer's cell and turn, and whether it may.
struct BuildCheck {
    BuildRefusal refusal = BuildRefusal::None;
    std::string reason; // Footprint: the cell's reason, "it overlaps a path" and the like
    int adults = 0;     // TooFewAdults: the settlement's adults
    std::vector<Cell> cells;
    double x = 0, z = 0, baseY = 0, groundLow = 0;
    int rot = 0, fw = 0, fd = 0;
    bool ok() const { return refusal == BuildRefusal::None; }
};

// The pure check: the ghost, the click and the simulator's canPlace all ask it, so they
// cannot disagree. `rot` is taken modulo 4.
BuildCheck checkBuild(const Game& g, const BuildDef& def, int cx, int cz, int rot);
// A refusal in the ghost's words ("need 🪵6", "it overlaps a path"), empty when there is none.
std::string ghostWords(const BuildDef& def, const BuildCheck& c);
// A refusal as the click's toast says it ("🚫 Can’t build a Storage here — ...").
std::string refusalToast(const BuildDef& def, const BuildCheck& c);

// ---- The build click ---------------------------------------------------------------------
std::string_view ghostStateName(GhostState s);

GhostVerdict ghostAt(const Game& g, const BuildDef& def, int cx, int cz, int rot);

struct PlaceResult {
    bool placed = false;
    std::optional<std::string> message; // the toast raised, if any
    OwnerKind kind = OwnerKind::None;
    int id = 0;
};
// A left click in build mode on the pointer's cell: checks, toasts a refusal, else places decor
// at once or lays a blueprint. Build mode stays on.
PlaceResult commitBuildAt(Game& g, const BuildDef& def, int cx, int cz, int rot);

// Bookkeeping of every finished building, decor included: cells, grass, fanfare, toast, the
// finished-building event (`id`: the building, or the decor piece), the analytics event and
// the autosave.
void afterBuild(Game& g, const BuildDef& def, int id, double x, double z,
                std::span<const Cell> cells);

} // namespace buildings
} // namespace bramble
