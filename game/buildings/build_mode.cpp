// Entering and leaving the Build panel's modes, with the words each shows.
#include "game/buildings/build_mode.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

namespace bramble::buildings {

// Switches the game between its building tools by writing the fields of g.mode. Each enter
// function calls leaveModes before setting its own fields, so that tools do not overlap. An empty
// buildType means nothing is being placed; otherwise the stored key and level are looked up in the
// catalog again whenever the row is needed. The grid is shared with planting, so leaving a mode
// works out afresh whether it is still wanted.
const BuildDef* placingDef(const Game& g) {
    if (g.mode.buildType.empty()) return nullptr;
    return buildDefByKey(g.mode.buildType, g.mode.buildLevel > 0
                                               ? std::optional<int>(g.mode.buildLevel)
                                               : std::nullopt);
}

void enterBuildMode(Game& g, const BuildDef& def) {
    g.leaveModes();
    g.mode.buildType = std::string(def.key);
    g.mode.buildLevel = def.level;
    g.mode.buildRot = 0;
    g.buildGridVisible = true;
    g.toast("🔨 Placing " + std::string(def.name) +
            " — R to rotate, left-click to build, right-click/Esc to cancel");
}

void exitBuildMode(Game& g) {
    g.mode.buildType.clear();
    g.mode.buildLevel = 0;
    g.mode.buildRot = 0;
    g.buildings.ghost.reset();
    // Runs after buildType is cleared; planting or demolishing can still keep the grid up.
    g.buildGridVisible = !g.mode.plantCrop.empty() || g.mode.demolishMode;
}

void rotateBuild(Game& g) {
    if (g.mode.buildType.empty()) return;
    // Counts quarter turns 0 to 3, so a turn from 3 returns to 0.
    g.mode.buildRot = (g.mode.buildRot + 1) % 4;
    g.outbox.sound("click");
}

void updateBuildGhost(Game& g, std::optional<Cell> cell) {
    const BuildDef* def = placingDef(g);
    if (def == nullptr || !cell) {
        // Without this the last ghost would stay behind once the pointer leaves the ground.
        g.buildings.ghost.reset();
        return;
    }
    g.buildings.ghost = ghostAt(g, *def, cell->cx, cell->cz, g.mode.buildRot);
}

void enterPathMode(Game& g, std::string_view key) {
    const PathVariant& v = pathVariantOr(key);
    g.leaveModes();
    // Stores the key of the variant found, which differs from `key` when the lookup fell back.
    g.mode.pathVariant = std::string(v.key);
    g.toast(std::string(v.label) +
            " — click ground, drag for a line (1 block wide), right-click/Esc to stop");
}

void exitPathMode(Game& g) {
    g.mode.pathVariant.clear();
}

void toggleStairsTool(Game& g) {
    // Must be read before leaveModes ends the tool; read afterwards, a second click would switch
    // the stairs on again.
    const bool on = g.mode.terraTool == "stairs";
    g.leaveModes();
    if (on) return;
    g.mode.terraTool = "stairs";
    g.toast(
        "🪜 Stairs — click the ground at a cliff edge; a staircase is marked descending the "
        "way "
        "the camera faces. Settlers dig it out. Right-click to stop.");
}

void enterDemolishMode(Game& g) {
    g.leaveModes();
    g.mode.demolishMode = true;
    g.buildGridVisible = true;
    g.toast("❌ Demolish — click a building to remove it (right-click/Esc to exit)");
}

void exitDemolishMode(Game& g) {
    g.mode.demolishMode = false;
    g.buildGridVisible = !g.mode.buildType.empty() || !g.mode.plantCrop.empty();
}

void toggleDemolish(Game& g) {
    if (g.mode.demolishMode)
        exitDemolishMode(g);
    else
        enterDemolishMode(g);
}

} // namespace bramble::buildings
