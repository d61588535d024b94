// The Build panel: category cards, then the cards of one category. Cards are built fresh on
// every redraw from the catalog and the game's modes, so the outlined card always follows what
// is being placed.
#include "game/buildings/build_panel.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/buildings/build_mode.hpp"
#include "game/core/game.hpp"

#include <cstddef>
#include <string_view>

namespace bramble {

namespace {

// House rows share one key, so the row being placed is told apart by its name.
bool isPlacing(const Game& g, const BuildDef& def) {
    const BuildDef* placing = buildings::placingDef(g);
    return placing != nullptr && placing->key == def.key && placing->name == def.name;
}

bool isActive(const Game& g, const BuildDef& def) {
    if (def.key == "stairs_tool") return g.mode.terraTool == "stairs";
    if (isPathCard(def.key)) return g.mode.pathVariant == def.key;
    return isPlacing(g, def);
}

void clickRow(Game& game, const BuildDef& def) {
    if (game.economy.rankIdx < def.unlockRank) {
        game.toast("🔒 " + std::string(def.name) + " unlocks at " + unlockRankText(def.unlockRank));
        return;
    }
    if (def.key == "stairs_tool") {
        buildings::toggleStairsTool(game);
    } else if (isPathCard(def.key)) {
        if (game.mode.pathVariant == def.key)
            buildings::exitPathMode(game);
        else
            buildings::enterPathMode(game, def.key);
    } else if (isPlacing(game, def)) {
        buildings::exitBuildMode(game); // the card being placed again puts the blueprint away
    } else {
        buildings::enterBuildMode(game, def);
    }
}

void addRowCard(PanelDocument& doc, const Game& g, const BuildDef& def) {
    const bool locked = g.economy.rankIdx < def.unlockRank;
    const std::string cost = costStr(def);
    std::string costLine;
    if (locked)
        costLine = "🔒 " + unlockRankText(def.unlockRank);
    else if (cost == "free")
        costLine = "Free";
    else
        costLine = cost;
    const std::string name(def.name);
    const std::string desc(def.desc);
    // Catalog rows live for the whole run, so the click may keep a pointer to its row.
    const BuildDef* row = &def;
    doc.card(
        std::string(def.emoji), name, {costLine, desc}, [row](Game& game) { clickRow(game, *row); },
        name + " — " + desc);
    PanelRow& r = doc.rows.back();
    // A locked card shows its emoji: the greyed icon reads as "not yet" better than a model.
    if (!locked) r.model = buildingModelName(def.key, def.level);
    r.locked = locked;
    r.active = isActive(g, def);
}

void addBackCard(PanelDocument& doc) {
    doc.card("←", "Back", {}, [](Game& game) {
        game.buildPanelCategory.clear();
        buildings::exitBuildMode(game);
        game.exitPlantMode();
    });
}

} // namespace

std::string unlockRankText(int rank) {
    if (rank >= 0 && static_cast<std::size_t>(rank) < rankLadder().size())
        return std::string(rankName(rank));
    return "Rank " + std::to_string(rank);
}

PanelDocument renderBuildPanel(const Game& g) {
    PanelDocument doc;
    const std::string& chosen = g.buildPanelCategory;
    if (!chosen.empty()) {
        addBackCard(doc);
        for (const BuildDef& def : buildDefs())
            if (def.cat == chosen) addRowCard(doc, g, def);
        return doc;
    }
    for (std::string_view cat : buildCategories()) {
        const std::string name(cat);
        doc.card(std::string(catEmoji(cat)), name, {std::to_string(categorySize(cat)) + " ›"},
                 [name](Game& game) { game.buildPanelCategory = name; });
    }
    return doc;
}

} // namespace bramble
