// Save entries of the buildings: path blocks and path cells, decor, blueprints, storages, town
// halls, the founding camp and the goods lying on the ground.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>
#include <string_view>

namespace bramble {

class Game;
struct Building;
struct Cell;

namespace persistence {

using SaveOut = nlohmann::ordered_json;
using SaveIn = nlohmann::json;

SaveOut pathBlocksOut(const Game& g);
SaveOut pathCellsOut(const Game& g);
// The paved columns (their blocks came back with the block edits); a save without them lays
// dirt on every saved path cell.
void readPaths(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut decorOut(const Game& g);
void readDecor(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut sitesOut(const Game& g);
void readSites(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut storagesOut(const Game& g);
void readStorages(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut townHallsOut(const Game& g);
// Town halls (or the single `townHall` of older saves), lowered onto the ground if floating.
void readTownHalls(Game& g, const SaveIn* v, const SaveIn& doc);
// The camp while it exists; nothing otherwise.
std::optional<SaveOut> foundingOut(const Game& g);
void readFounding(Game& g, const SaveIn* v, const SaveIn& doc);
// The water network's buildings with their water.
SaveOut wellsOut(const Game& g);
void readWells(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut reservoirsOut(const Game& g);
void readReservoirs(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut troughsOut(const Game& g);
void readTroughs(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut autoWaterersOut(const Game& g);
void readAutoWaterers(Game& g, const SaveIn* v, const SaveIn& doc);
// Work posts with the settlers listed on them.
SaveOut postsOut(const Game& g);
void readPosts(Game& g, const SaveIn* v, const SaveIn& doc);
SaveOut groundItemsOut(const Game& g);
void readGroundItems(Game& g, const SaveIn* v, const SaveIn& doc);
// A finished building of `key` from a saved record (cells claimed); nullptr when the kind is
// unknown or the record does not fit the map.
Building* readBuilding(Game& g, const SaveIn& rec, const std::string& key);
// Cells as "cx,cz" keys.
SaveOut cellsOut(const std::vector<Cell>& cells);
// A record's field as a finite number; nothing when it is missing, not a number or not finite.
std::optional<double> number(const SaveIn& rec, const char* key);
// A key the stock may hold: seeds, produce, crops and materials.
bool isItemKey(std::string_view key);

} // namespace persistence
} // namespace bramble
