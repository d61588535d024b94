// Save entries of the settlers: the roster's records, their join days and the worker counter.
// Loading treats every record as untrusted: needs are clamped, links that name nothing are
// none, a record that is not an object is skipped.
#pragma once

#include <nlohmann/json.hpp>

namespace bramble {

class Game;

namespace persistence {

nlohmann::ordered_json settlersOut(const Game& g);
void readSettlers(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
nlohmann::ordered_json joinDaysOut(const Game& g);
void readJoinDays(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
void readNextWorkerId(Game& g, const nlohmann::json* v, const nlohmann::json& doc);
// Days since the farm began; older saves without it count from the season and day.
void readFarmDay(Game& g, const nlohmann::json* v, const nlohmann::json& doc);

} // namespace persistence
} // namespace bramble
