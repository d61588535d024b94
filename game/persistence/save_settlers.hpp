// Save entries of the settlers: the roster's records, their join days and the worker counter.
// Loading treats every record as untrusted: needs are clamped, links that name nothing are
// none, a record that is not an object is skipped.
#pragma once

#include <nlohmann/json.hpp>

namespace bramble {

class Game;
struct Settler;

namespace persistence {

nlohmann::ordered_json settlerOut(const Game& g, const Settler& s);
// The settlers on no post (those on a post are written with it).
nlohmann::ordered_json settlersOut(const Game& g);
// One saved settler back on the roster (on `post`, 0 for none); nullptr when the record is not
// an object, the roster is full or the post has no room. Friends are linked by `readSettlers`.
Settler* readSettlerRecord(Game& g, const nlohmann::json& rec, int post);
void readSettlers(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
// Standing dig, place and survey orders (chop and mine orders are not kept).
nlohmann::ordered_json terraformJobsOut(const Game& g);
void readTerraformJobs(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
nlohmann::ordered_json joinDaysOut(const Game& g);
void readJoinDays(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
void readNextWorkerId(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
// Days since the farm began; older saves without it count from the season and day.
void readFarmDay(Game& g, const nlohmann::json* v, const nlohmann::json& doc);

} // namespace persistence
} // namespace bramble
