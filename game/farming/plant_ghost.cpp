// The planting ghost: the tile that follows the pointer while planting, green where a plot
// can go and the coins for it are there.
#include "game/core/game.hpp"
#include "game/farming/plot_actions.hpp"

namespace bramble {

void Game::updatePlantGhost(std::optional<Cell> cell) {
    if (mode.plantCrop.empty() || !cell) {
        plantGhost.reset();
        return;
    }
    // The click's own check: green exactly where a click would till.
    plantGhost = PlantGhost{cell->cx, cell->cz,
                            farming::checkPlot(*this, cell->cx, cell->cz, mode.plantCrop) ==
                                farming::PlotRefusal::None};
}

} // namespace bramble
