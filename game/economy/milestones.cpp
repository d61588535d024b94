// The first-time notices as a table of the events that raise them, and the listener that
// hears them with the harvest milestones.
#include "game/economy/milestones.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/core/game.hpp"
#include "game/economy/ranks.hpp"

#include <optional>
#include <string>

namespace bramble::economy {

namespace {

// A notice raised by the first event of its kind that has a message for it.
struct FirstNotice {
    SimEventKind kind;
    // Stored in `economy.firsts` and so in saved farms: renaming a key would show its notice
    // again.
    std::string_view key;
    // Returning nullopt means this event does not count; the key stays unused and a later event
    // can still raise the notice.
    std::optional<std::string> (*message)(const SimEvent& e);
};

// The lambdas capture nothing, which lets them convert to plain function pointers in a constexpr
// table.
constexpr FirstNotice FIRST_NOTICES[] = {
    {SimEventKind::BuildingFinished, "build",
     [](const SimEvent&) -> std::optional<std::string> {
         return "🏗️ Your first building raised! Keep expanding your bramblecroft — new "
                "structures unlock as your settlement grows.";
     }},
    {SimEventKind::BatchMade, "meal",
     [](const SimEvent& e) -> std::optional<std::string> {
         const RecipeDef* r = findRecipe(e.item);
         // A batch that is not food leaves "meal" open, so making planks first does not use up the
         // notice for the first cooked dish.
         if (r == nullptr || !r->food) return std::nullopt;
         return "🍲 Your first " + std::string(r->name) +
                "! Home-cooked food keeps your settlers fed and happy — keep the kitchen going.";
     }},
    {SimEventKind::GoodsStored, "stored-sellable",
     [](const SimEvent& e) -> std::optional<std::string> {
         if (!isSellable(e.item)) return std::nullopt;
         return "📦 Crops go to Storage — click the Storage building and hit 💰 Sell surplus to "
                "turn them into 🪙 coins.";
     }},
    {SimEventKind::Sale, "sell",
     [](const SimEvent&) -> std::optional<std::string> {
         return "🎉 First sale! Coins buy plots, seeds & order rerolls — and prices dip if you "
                "flood the market with one crop.";
     }},
};

} // namespace

bool celebrateFirst(Game& g, std::string_view key, std::string_view message) {
    // The insert is both the test and the record: `second` is false when the key was already
    // there, so repeats stop before any sound or analytics.
    if (!g.economy.firsts.insert(std::string(key)).second) return false;
    g.alert(message, "good");
    g.outbox.sound("sparkleChime");
    g.outbox.analytics("milestone_first",
                       {{"what", std::string(key)}, {"day", static_cast<double>(g.clock.dayNum)}});
    return true;
}

void hearMilestones(Game& g, std::span<const SimEvent> events) {
    for (const SimEvent& e : events) {
        // The event's amount is read as the running harvest count, not as the size of this
        // harvest, since it is compared with the milestone list.
        if (e.kind == SimEventKind::CropHarvested)
            checkMilestone(g, e.amount, HARVEST_MILESTONES, "crops harvested");
        for (const FirstNotice& n : FIRST_NOTICES) {
            // Checked before the message is built, so used notices cost only a lookup. Two first
            // sales in one span show one notice, because the first has already recorded the key.
            if (n.kind != e.kind || g.economy.firsts.contains(std::string(n.key))) continue;
            if (const auto message = n.message(e)) celebrateFirst(g, n.key, *message);
        }
    }
}

} // namespace bramble::economy
