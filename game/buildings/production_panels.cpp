// The production building's inspector as a document.
#include "game/buildings/production_panels.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace bramble::buildings {

namespace {

// Builds the inspector of a production building by appending rows to one document in a fixed
// order: status, recipe, power, then the chooser and queue, then workers and actions. The row
// helpers only read the game; changes happen in the button callbacks, which run later on the Game
// handed to them. Callbacks hold ids rather than pointers, and those acting on a producer look it
// up again, so a press after its record is gone does nothing. The queue's head and state texts are
// separate functions that share the recipe fallback and default duration with the rows.
constexpr const char* PRIORITY_NAMES[] = {"Low", "Normal", "High"};
// A recipe without a duration takes this long, as the batch rule has it.
constexpr double DEFAULT_SECS = 8;
// The first entry shows its recipe's emoji once per batch left, up to this many.
constexpr int HEAD_EMOJI = 4;

// Zero and negative durations both count as missing, so a recipe with secs 0 shows and counts as 8
// seconds.
double secsOf(const RecipeDef& r) {
    return r.secs > 0 ? r.secs : DEFAULT_SECS;
}

std::string seconds(double s) {
    return formatNumber(s) + "s";
}

std::string recipeLabel(const RecipeDef& r) {
    return std::string(r.emoji) + " " + std::string(r.name);
}

// The recipe a queue entry names; Meal, as everywhere, for a key the table lacks.
const RecipeDef& recipeOf(std::string_view key) {
    if (const RecipeDef* r = findRecipe(key)) return *r;
    // Dereferenced without a check, so the recipe table must keep its "meal" row.
    return *findRecipe("meal");
}

// "needs 0 millers (was 1+), +60% speed": the worker title in lower case, plural unless one.
std::string powerNeedsText(const Producer& p) {
    const int n = isMachinePowered(p) ? 0 : 1;
    std::string worker(producerDef(p).worker);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which non-ASCII bytes can be.
    std::transform(worker.begin(), worker.end(), worker.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "needs " + std::to_string(n) + " " + worker + (n == 1 ? "" : "s") +
           " (was 1+), +60% speed";
}

void recipeRows(const Game& g, const Building& b, const Producer& p, PanelDocument& doc) {
    const RecipeDef& r = currentRecipe(p);
    doc.field("Recipe", recipeInputsText(r) + " → " + std::to_string(std::max(1, r.outN)) + " " +
                            std::string(r.emoji));
    const double secs = secsOf(r);
    if (p.powered) {
        // Power divides the time: an 8 second batch at speed 1.6 shows as 5s.
        doc.field("Time", seconds(roundHalfUp(secs / POWER_SPEED)));
        // The struck text belongs to the row just added, so this must directly follow the Time
        // field; a row added in between would get it instead.
        doc.rows.back().struck = seconds(secs);
    } else {
        doc.field("Time", seconds(secs));
    }
    // Stock can be fractional and is rounded down, so 4.7 shows as 4. Only food gets the meal
    // target after it.
    std::string output =
        std::string(r.emoji) + " " + formatNumber(std::floor(g.economy.inventory.get(r.out)));
    if (r.food) output += " / " + formatNumber(mealTarget(g));
    doc.field("Output", output);
    doc.field("Path access", pathAccessText(g, b));
}

void powerRows(const Producer& p, PanelDocument& doc) {
    if (!p.powered) {
        doc.field("⚙ Power", "Unpowered — place a 🔌 power source next to it");
        return;
    }
    // An unknown source key finds no definition, and the raw key is then shown in place of an
    // emoji and name.
    const BuildDef* src = buildDefByKey(p.poweredBy);
    doc.field("⚙ Power",
              "Powered by " +
                  (src ? std::string(src->emoji) + " " + std::string(src->name) : p.poweredBy));
    doc.muted(powerNeedsText(p));
}

// Offers one button per recipe the table knows, with the current one in the primary style. A
// producer with fewer than two recipes has nothing to choose, so it gets no rows here.
void chooserRows(const Game& g, const Producer& p, PanelDocument& doc) {
    const ProducerDef& def = producerDef(p);
    if (def.recipes().size() < 2) return;
    const int id = p.id;
    for (const std::string_view key : def.recipes()) {
        const RecipeDef* r = findRecipe(key);
        if (r == nullptr) continue;
        const std::string k(key);
        // Lacking inputs only changes the label; the button stays enabled, so a recipe can be
        // picked before its goods arrive.
        doc.button(
            recipeLabel(*r) + (hasRecipeInputs(g, *r) ? "" : " (need inputs)"),
            [id, k](Game& game) {
                if (Producer* q = producerById(game, id)) setCookhouseRecipe(game, *q, k);
            },
            true, {}, key == p.recipe ? PanelRow::Style::Primary : PanelRow::Style::Secondary);
    }
}

void queueRows(const Game& g, const Producer& p, PanelDocument& doc) {
    const int id = p.id;
    doc.text("📋 Production Queue");
    // Tested before the empty queue, because a finished queue is empty too and would otherwise
    // read as "Always making".
    if (p.stopped) {
        // The set amount is made; it rests until a recipe is picked or queued.
        doc.muted("✓ Queue finished — queue more, or pick a recipe to keep making it.");
    } else if (p.queue.empty()) {
        doc.muted("Always making " + recipeLabel(currentRecipe(p)) +
                  ". Queue a batch to make a set amount, then stop.");
    } else {
        doc.field(queueHeadText(p), queueStateText(g, p));
        if (p.queue.size() > 1) {
            std::string then = "then ";
            // Starts at 1 because the head entry already has its own row. With 3, 5 and 2 batches
            // left, this line lists only the 5 and the 2.
            for (std::size_t i = 1; i < p.queue.size(); ++i) {
                if (i > 1) then += " · ";
                then += std::string(recipeOf(p.queue[i].recipe).emoji) + "×" +
                        std::to_string(p.queue[i].left);
            }
            doc.muted(then);
        }
        // Makes a callback for one step size. The id and delta are captured by value because the
        // callback outlives this function.
        const auto adjust = [id](int delta) {
            return [id, delta](Game& game) {
                if (Producer* q = producerById(game, id)) queueAdjust(game, *q, delta);
            };
        };
        // Both step buttons are off while repeating, when the count between them reads ∞ and there
        // is no set amount to change.
        doc.button("−", adjust(-1), !p.repeat, {}, PanelRow::Style::Secondary).narrow(2);
        doc.text(p.repeat ? "∞" : std::to_string(p.queue.front().left)).narrow(0, true);
        doc.button("+", adjust(+1), !p.repeat, {}, PanelRow::Style::Secondary).narrow(2, true);
        doc.button(
               "✕ Cancel",
               [id](Game& game) {
                   if (Producer* q = producerById(game, id)) queueClear(game, *q);
               },
               true, {}, PanelRow::Style::Cancel)
            .narrow(0, true);
    }
    // These add buttons follow in all three queue states, so a finished or empty queue can be
    // filled from here.
    for (const std::string_view key : producerDef(p).recipes()) {
        const RecipeDef* r = findRecipe(key);
        if (r == nullptr) continue;
        const std::string k(key);
        doc.button(
            "+ " + recipeLabel(*r),
            [id, k](Game& game) {
                if (Producer* q = producerById(game, id)) queueAdd(game, *q, k, QUEUE_BUTTON_STEP);
            },
            true, "Queue " + std::to_string(QUEUE_BUTTON_STEP) + "× " + std::string(r->name),
            PanelRow::Style::Secondary);
    }
    doc.button(
        p.repeat ? "♾ Keep making — ON" : "♾ Keep making (endless)",
        [id](Game& game) {
            if (Producer* q = producerById(game, id)) queueToggleRepeat(game, *q);
        },
        true, {}, p.repeat ? PanelRow::Style::Primary : PanelRow::Style::Secondary);
}

void workerRows(const Game& g, const Producer& p, PanelDocument& doc) {
    std::string names;
    // Ids that no longer match a settler are skipped; if no name is left, the row shows the
    // fallback sentence.
    for (const int c : p.cooks)
        if (const Settler* s = settlers::findSettler(g, c)) {
            if (!names.empty()) names += ", ";
            names += s->name;
        }
    doc.field("👷 " + std::string(producerDef(p).worker),
              names.empty() ? "A settler steps in when there’s work" : names);
}

void actionRows(const Producer& p, int buildingId, PanelDocument& doc) {
    const int id = p.id;
    const auto priority = [id](int delta) {
        return [id, delta](Game& game) {
            if (Producer* q = producerById(game, id)) setCookhousePriority(game, *q, delta);
        };
    };
    // Priority runs from 1 to 3 and the names from index 0, so 2 gives "Normal". The clamp keeps a
    // value outside the range from reading past the array.
    doc.field("⚡ Priority", PRIORITY_NAMES[std::clamp(p.priority, 1, 3) - 1]);
    doc.button("−", priority(-1), p.priority > 1, {}, PanelRow::Style::Secondary).narrow(2);
    doc.button("+", priority(+1), p.priority < 3, {}, PanelRow::Style::Secondary).narrow(2, true);
    doc.button(
        "🔄 Rotate", [buildingId](Game& game) { rotatePlaced(game, buildingId); }, true, {},
        PanelRow::Style::Secondary);
}

} // namespace

std::string queueHeadText(const Producer& p) {
    if (p.queue.empty()) return {};
    const QueueEntry& e = p.queue.front();
    const std::string emoji(recipeOf(e.recipe).emoji);
    if (p.repeat) return emoji + " keep making";
    std::string out;
    // With 6 batches left this gives four emoji and "×6"; with 2 left, two emoji and "×2".
    for (int i = 0; i < std::min(HEAD_EMOJI, e.left); ++i) out += emoji;
    return out + " ×" + std::to_string(e.left);
}

std::string queueStateText(const Game& game, const Producer& p) {
    // Staffing is checked before inputs, so a building with neither worker nor goods says "no
    // worker".
    if (p.cooks.empty() && !isMachinePowered(p)) return "no worker";
    if (!canCookhouseCook(game, p)) return "waiting";
    double left = std::numeric_limits<double>::infinity();
    if (p.cooks.empty()) {
        // Without cooks, getting this far means machine power, whose batch runs on the building's
        // own timer.
        left = p.prodTimer;
    } else {
        // Only a cook at its station is counting; one still on its way starts a full batch.
        for (const int c : p.cooks)
            if (const Settler* s = settlers::findSettler(game, c);
                s && s->state == Activity::Cooking)
                left = std::min(left, s->timer);
        // Still infinite when no cook is at its station, so a whole batch is shown.
        if (!std::isfinite(left)) left = secsOf(currentRecipe(p));
    }
    // Timers count recipe seconds, which power runs through faster: 8.5 left at a factor of 1.6 is
    // 5.3 real seconds, shown as 6. A timer just below zero shows 0.
    const double real = std::ceil(std::max(0.0, left) / powerFactor(p));
    return "next in " + formatNumber(real) + "s";
}

std::optional<PanelDocument> renderProducerInspect(const Game& game, const Building& b) {
    const Producer* p = producerOfBuilding(game, b.id);
    if (p == nullptr) return std::nullopt;
    const ProducerDef& def = producerDef(*p);
    PanelDocument doc;
    doc.title = std::string(def.emoji) + " " + std::string(def.name);
    doc.field("Status", producerStatus(game, *p));
    recipeRows(game, b, *p, doc);
    powerRows(*p, doc);
    doc.separator();
    chooserRows(game, *p, doc);
    queueRows(game, *p, doc);
    doc.separator();
    workerRows(game, *p, doc);
    actionRows(*p, b.id, doc);
    return doc;
}

} // namespace bramble::buildings
