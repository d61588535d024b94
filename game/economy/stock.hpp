// The settlement's stock of a material: what building and path laying spend and what
// demolition refunds. Until storage buildings exist the stock is the loose inventory.
#pragma once

#include <string_view>

namespace bramble {

class Game;

namespace economy {

double stockOf(const Game& g, std::string_view key);
// Takes `n` of the material (storages first once they exist, then the inventory); false, with
// nothing taken, when the stock is short.
bool takeStock(Game& g, std::string_view key, double n);

} // namespace economy
} // namespace bramble
