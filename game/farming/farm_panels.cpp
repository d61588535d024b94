// The Plant panel and the plot inspector, built as panel documents. The Plant panel is a strip
// of cards: three categories, then inside one a "Back" card and the seed (or supply) cards;
// its page lives on the game so a redraw keeps it.
#include "game/farming/farm_panels.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

namespace {

// Rounds before formatting, so the cards show whole numbers: a growth of 45.6 percent reads 46.
std::string rounded(double v) {
    return formatNumber(roundHalfUp(v));
}

std::string cropLabel(const CropDef& c) {
    return std::string(c.emoji) + " " + std::string(c.name);
}

// Adds one crop's card: the price or wood yield with the grow time when unlocked, or the rank that
// opens it when locked. The lock drawn here is display only; the click handler decides again for
// itself.
void addSeedCard(PanelDocument& doc, const Game& g, const CropDef& c) {
    const std::string name(c.name);
    const std::string grow = growTimeText(c.growSecs);
    const bool locked = !g.cropUnlocked(c.key);
    std::vector<std::string> lines;
    if (locked)
        lines.push_back("🔒 " + std::string(rankName(c.unlockRank)));
    else if (c.tree)
        lines.push_back("🪵" + formatNumber(c.woodYield) + " · " + grow);
    else
        lines.push_back("🪙" + formatNumber(c.sellValue) + " · " + grow);
    lines.push_back(
        c.tree ? "Grows into a tree, then a worker fells it for 🪵 Wood (replants itself)."
               : "A Farming Hut worker plants, waters & harvests it.");
    const std::string tip = c.tree
                                ? name + " — plant a sapling; it grows over " + grow +
                                      ", then is felled for " + formatNumber(c.woodYield) + " wood"
                                : name + " — grows in " + grow + ", harvested into your stores";
    // The handler runs long after this call, so it owns a copy of the key and looks the crop up
    // again on the click.
    const std::string key(c.key);
    doc.card(
        std::string(c.emoji), name, std::move(lines),
        [key](Game& game) {
            const CropDef* def = findCrop(key);
            if (def == nullptr) return;
            // Checked against the rank at the time of the click, so a card drawn as locked works
            // as soon as the rank is reached, even before a redraw.
            if (!game.cropUnlocked(key)) {
                game.alert("🔒 " + std::string(def->name) + " unlocks at " +
                               std::string(rankName(def->unlockRank)),
                           "error");
                return;
            }
            game.enterPlantMode(key); // the active card again leaves placement
        },
        tip);
    // The remaining settings go on the row that was just appended, so this has to follow the card
    // call directly.
    PanelRow& r = doc.rows.back();
    // Shows the crop fully grown by taking its last stage. This needs a stageCount of at least 1,
    // since 0 would turn into a huge index.
    r.model = std::string(c.stages[static_cast<std::size_t>(c.stageCount - 1)]);
    r.locked = locked;
    r.active = g.mode.plantCrop == c.key;
}

// Going back also ends planting, so no crop stays chosen while its card is out of sight. An empty
// page name stands for the category strip.
void addBackCard(PanelDocument& doc) {
    doc.card("←", "Back", {}, [](Game& game) {
        game.plantPanelPage.clear();
        game.exitPlantMode();
    });
}

} // namespace

// The limit is tested before rounding: 89.7 still gives "90s", while 90 is 1.5 minutes and gives
// "2m".
std::string growTimeText(double growSecs) {
    if (growSecs < 90) return rounded(growSecs) + "s";
    return rounded(growSecs / 60) + "m";
}

PanelDocument renderPlantPanel(const Game& g) {
    PanelDocument doc;
    const std::string& page = g.plantPanelPage;
    // A page name that matches none of the branches, the empty one included, falls through to the
    // three categories.
    if (page == "crops" || page == "trees") {
        addBackCard(doc);
        for (std::string_view key : page == "crops" ? cropOrder() : treeOrder())
            if (const CropDef* c = findCrop(key)) addSeedCard(doc, g, *c);
        return doc;
    }
    if (page == "supplies") {
        addBackCard(doc);
        // "plot" is no crop key but the word placePlot reads as an undedicated plot. The prices
        // and the seed count on these two cards are plain text, so they must be changed along with
        // PLOT_COIN_COST, SEED_PACK_COST and SEED_PACK_SIZE.
        doc.card("🟫", "Auto Plot", {"🪙5", "The nearest Farming Hut picks the crop."},
                 [](Game& game) { game.enterPlantMode("plot"); });
        doc.rows.back().active = g.mode.plantCrop == "plot";
        doc.card("🌱", "+5 Seeds", {"🪙10"}, [](Game& game) { game.buySeeds(); });
        return doc;
    }
    // Makes a click handler that only stores the page name; the cards change when the panel is
    // next rendered from it. The name is captured by value because the handler outlives this call.
    auto open = [](std::string next) { return [next](Game& game) { game.plantPanelPage = next; }; };
    doc.card("🌾", "Crops", {"Grow & harvest food to sell"}, open("crops"));
    doc.card("🌳", "Trees", {"Plant renewable wood + fruit"}, open("trees"));
    doc.card("🧰", "Supplies", {"Auto plot + buy seeds"}, open("supplies"));
    return doc;
}

PanelDocument renderPlotInspect(const Game& g, int cx, int cz) {
    PanelDocument doc;
    const Plot* found = nullptr;
    // The cell mask answers first, so the list is walked only when a plot is there.
    if (g.farm.plotCells.contains(cx, cz))
        for (const Plot& p : g.farm.plots)
            if (p.cx == cx && p.cz == cz) found = &p;
    if (found == nullptr) return doc;
    const Plot& p = *found;
    const CropDef* crop = p.planted() ? findCrop(p.cropType) : nullptr;
    const CropDef* dedicated = p.assigned.empty() ? nullptr : findCrop(p.assigned);
    // A plot dedicated to a tree gets the tree card even while nothing grows on it.
    const bool tree = (crop && crop->tree) || (dedicated && dedicated->tree);
    const bool empty = !p.planted();

    doc.title = tree ? "🌳 Tree Plot" : "🟫 Plot";
    doc.field("Dedicated to", dedicated ? cropLabel(*dedicated) : "Auto (hut decides)");
    doc.field(tree ? "Growing" : "Crop", crop ? cropLabel(*crop) : "—");
    std::string state;
    // Ripeness is tested first because a ripe plot is still planted and would otherwise read as
    // growing.
    if (p.ready)
        state = tree ? "Mature — ready to fell 🪓" : "Ready to harvest 🌟";
    else if (!empty)
        state = tree ? "Growing tree" : "Growing";
    else if (dedicated)
        state = tree ? "Waiting for a forester" : "Waiting for a farmhand";
    else
        state = "Empty";
    doc.field("State", state);
    doc.field("Growth", empty ? "—" : rounded(p.growth * 100) + "%");
    if (tree) {
        std::string wood = "—";
        if (dedicated) {
            // The dedicated tree's yield comes first, then that of the tree growing now, then 4,
            // the same fallback resolveHarvest uses.
            double n = 4;
            if (dedicated->tree && dedicated->woodYield > 0)
                n = dedicated->woodYield;
            else if (crop && crop->tree && crop->woodYield > 0)
                n = crop->woodYield;
            wood = "🪵 " + formatNumber(n);
        }
        doc.field("Wood / fell", wood);
    } else {
        // The drop is decided on the exact moisture, not the rounded one, so 29.6 shows as 30%
        // with a drop.
        doc.field("Moisture",
                  empty ? "—"
                        : rounded(p.moisture) + "%" + (p.moisture < DRY_MOISTURE ? " 💧" : ""));
        // 80 is also where soilStateFor goes from Healthy to Tired, so the advice appears for just
        // the two poorer soils. Keep the two limits equal.
        const double fert = g.fertilityOf(p);
        doc.field("Soil", std::string(soilStateFor(fert).label) + " (" + rounded(fert) + ")" +
                              (fert < 80 ? " — plant ☘️ Clover or let it rest" : ""));
    }
    if (p.ready) {
        // The button keeps the cell rather than a pointer to the plot, because adding or removing
        // plots can move the records in the list.
        doc.button(tree ? "🪓 Fell Tree" : "🌾 Harvest", [cx, cz](Game& game) {
            // The plot may have been harvested or removed since the card was drawn.
            if (const Plot* now = game.findPlot(cx, cz); now && now->ready)
                game.manualHarvest(cx, cz);
            game.clearSelection();
        });
    }
    return doc;
}

} // namespace bramble
