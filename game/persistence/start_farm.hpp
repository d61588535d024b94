// Starting a farm: the one sequence every new farm goes through (the old farm's records gone,
// new-farm values for every counter, the map's scenery, nodes and forest, the founding camp).
// Loading a save is `applyFarm` (save_document.hpp).
#pragma once

#include <cstdint>
#include <optional>

namespace bramble {

class Game;

struct FarmStart {
    std::optional<std::uint32_t> worldSeed; // none: a map drawn from the game's generator
    bool foundingCamp = true;               // the wagon camp with its settlers and piles
};

// A fresh farm as described, its world ready. Whether it is played at once (active, the
// launcher down) is the caller's: the front end shows it behind the launcher.
void startFarm(Game& g, const FarmStart& how = {});

} // namespace bramble
