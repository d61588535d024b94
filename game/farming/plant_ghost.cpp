// The planting ghost: the tile that follows the pointer while planting, green where a plot
// can go and the coins for it are there.
#include "game/core/game.hpp"

namespace bramble {

void Game::updatePlantGhost(std::optional<Cell> cell) {
    if (mode.plantCrop.empty() || !cell) {
        plantGhost.reset();
        return;
    }
    plantGhost = PlantGhost{cell->cx, cell->cz,
                            canPlant(cell->cx, cell->cz) && economy.coins >= PLOT_COIN_COST};
}

} // namespace bramble
