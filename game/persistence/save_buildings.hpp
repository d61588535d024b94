// Save entries of the buildings: path blocks and path cells, decor, blueprints and storages.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace bramble {

class Game;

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
// A key the stock may hold: seeds, produce, crops and materials.
bool isItemKey(std::string_view key);

} // namespace persistence
} // namespace bramble
