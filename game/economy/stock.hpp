// The settlement's stock of an item: the loose stock plus every storage's count (water: the
// towers' total). Every cost check, hauler and workshop asks here.
#pragma once

#include <string_view>

namespace bramble {

class Game;

namespace economy {

double stockOf(const Game& g, std::string_view key);
// Takes up to `n`: from the storages that hold it in the order they were built, then the loose
// stock. Returns what was taken (less than `n` when the stock runs short; nothing goes below 0).
double takeStock(Game& g, std::string_view key, double n);

} // namespace economy
} // namespace bramble
