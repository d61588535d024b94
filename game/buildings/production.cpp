// Production buildings: the record, the batch rule, the queue, the cooks and automatic
// staffing. The cook's walk and work step live with the settlers' behaviour.
#include "game/buildings/production.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/format.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::buildings {

namespace {

// Stands in for a recipe whose `secs` is zero or negative, so no batch timer can start at zero and
// finish at once.
constexpr double DEFAULT_SECS = 8;
constexpr double STEAM_SECS = 1.2;

// The outputs that `canCookhouseCook` ties to having a Guard. The match is on the item a recipe
// makes, not on the recipe's own key.
bool isWeapon(std::string_view item) {
    return item == "sword" || item == "shield" || item == "helmet" || item == "star_blade";
}

bool hasGuard(const Game& g) {
    return std::any_of(g.settlers.workers.begin(), g.settlers.workers.end(),
                       [](const Settler& s) { return s.role == "Guard"; });
}

double secsOf(const RecipeDef& r) {
    return r.secs > 0 ? r.secs : DEFAULT_SECS;
}

void changed(Game& g, std::string_view reason) {
    g.outbox.sound("click");
    g.autosave(reason);
}

// The current recipe becomes `key`; the building's own batch restarts when it changed.
void switchRecipe(Producer& p, std::string_view key) {
    // Selecting the recipe already being made keeps the time left in the running batch, which lets
    // callers sync as often as they like without stalling it.
    if (p.recipe == key) return;
    p.recipe = std::string(key);
    p.prodTimer = secsOf(currentRecipe(p));
}

// Someone who can be pulled in without breaking off a task: an adult with empty hands, no
// workplace or building site, and idle or in free time. Other roles qualify, so an idle Farmhand
// may be chosen. A helper just bound has become a Cook and fails this test for the next building
// in the same pass.
bool eligibleHelper(const Settler& s) {
    return !s.child && s.role != "Cook" && s.role != "Guard" && s.role != "Pumper" &&
           s.workplace == 0 && s.buildSite == 0 && s.carrying.empty() &&
           (s.state == Activity::Idle || s.state == Activity::Living);
}

// The cook who joined last leaves first. An id that no longer matches a settler is simply dropped,
// which frees its slot.
void releaseLastCook(Game& g, Producer& p) {
    Settler* s = settlers::findSettler(g, p.cooks.back());
    if (s == nullptr) {
        p.cooks.pop_back();
        return;
    }
    // This goes first because it finds the building through the settler's `workplace`, and it
    // leaves the role for the caller to change.
    unbindCook(g, *s);
    s->role = "Settler";
    s->action.clear();
    settlers::setState(*s, Activity::Idle);
    const auto spot = settlers::villageIdleSpot(g);
    s->idleX = spot[0];
    s->idleZ = spot[1];
}

// Each building gains or loses at most one cook per pass. A workable building with no cook and no
// machine power takes the nearest eligible settler. One without work releases a cook only after
// staying idle long enough.
void staffPass(Game& g) {
    for (Producer& p : g.production.producers) {
        const bool work = canCookhouseCook(g, p);
        if (work && !isMachinePowered(p) && p.cooks.empty()) {
            Settler* best = nullptr;
            double bestD = std::numeric_limits<double>::infinity();
            for (Settler& s : g.settlers.workers) {
                if (!eligibleHelper(s)) continue;
                const double d = std::hypot(s.x - p.x, s.z - p.z);
                // Strictly nearer, so of two settlers at equal distance the earlier in the list is
                // taken.
                if (d < bestD) {
                    bestD = d;
                    best = &s;
                }
            }
            if (best != nullptr) {
                settlers::divert(g, *best);
                settlers::leaveHut(g, *best);
                bindCook(g, *best, p);
                p.starvedT = 0;
                g.toast("🍳 " + best->name + " steps in at the " + std::string(producerDef(p).name) +
                        " — there's work to do.");
            }
        } else if (!work && !p.cooks.empty()) {
            // A whole interval is added because `tickAutoStaff` runs this pass once per
            // `AUTO_STAFF_SECS`. Calling it at another rate would distort the idle time.
            p.starvedT += AUTO_STAFF_SECS;
            if (p.starvedT > STARVED_RELEASE_SECS) {
                // Restarting the count makes the next cook wait through the full period too, so a
                // crew of several leaves one by one.
                p.starvedT = 0;
                releaseLastCook(g, p);
            }
        } else if (work) {
            p.starvedT = 0;
        }
    }
}

} // namespace

bool isProducerKind(std::string_view key) {
    return findProducer(key) != nullptr;
}

// An unknown kind is treated as a cookhouse. The fallback is dereferenced unchecked, so the
// catalog must keep its "cookhouse" entry.
const ProducerDef& producerDef(const Producer& p) {
    if (const ProducerDef* d = findProducer(p.kind)) return *d;
    return *findProducer("cookhouse");
}

// An unknown recipe key falls back to "meal", which must stay in the catalog for the same reason.
const RecipeDef& currentRecipe(const Producer& p) {
    if (const RecipeDef* r = findRecipe(p.recipe)) return *r;
    return *findRecipe("meal");
}

// Builds the record from the options, which may carry saved or mistaken values: the kind, queue
// entries, recipe and priority are all checked or clamped before the record is stored.
Producer* placeCookhouse(Game& g, int buildingId, double x, double z, double baseY,
                         const std::vector<Cell>& cells, int cost, const ProducerOptions& o) {
    Producer p;
    p.id = g.production.nextCookId++;
    p.buildingId = buildingId;
    p.kind = isProducerKind(o.kind) ? o.kind : "cookhouse";
    const ProducerDef& def = producerDef(p);
    const auto centre = cells.empty() ? std::array<double, 2>{x, z} : cellsCenter(cells);
    p.x = centre[0];
    p.z = centre[1];
    p.baseY = baseY;
    p.rot = o.rot.value_or(g.mode.buildRot);
    p.cells = cells;
    p.cost = cost;
    // Entries the building does not offer, or with nothing left to make, are dropped; larger
    // counts are capped.
    for (const QueueEntry& e : o.queue)
        if (def.offers(e.recipe) && e.left >= 1)
            p.queue.push_back({e.recipe, std::clamp(e.left, 1, QUEUE_MAX)});
    // The front of the queue wins over the requested recipe, and the kind's first recipe is used
    // when neither is valid.
    p.recipe = !p.queue.empty()       ? p.queue.front().recipe
               : def.offers(o.recipe) ? o.recipe
                                      : std::string(def.recipes().front());
    p.prodTimer = secsOf(currentRecipe(p));
    p.priority = std::clamp(o.priority.value_or(2), 1, 3);
    p.repeat = o.repeat;
    // A building with queued work is never created stopped, since the stop marks a finished queue.
    p.stopped = o.stopped && p.queue.empty();
    g.production.producers.push_back(std::move(p));
    if (!o.silent)
        g.toast(std::string(def.emoji) + " " + std::string(def.name) + " built — assign up to " +
                std::to_string(COOK_SLOTS) + " " + std::string(def.worker) + "s + pick a recipe.");
    return &g.production.producers.back();
}

Producer* producerById(Game& g, int id) {
    for (Producer& p : g.production.producers)
        if (p.id == id) return &p;
    return nullptr;
}

const Producer* producerById(const Game& g, int id) {
    for (const Producer& p : g.production.producers)
        if (p.id == id) return &p;
    return nullptr;
}

const Producer* producerOfBuilding(const Game& g, int buildingId) {
    for (const Producer& p : g.production.producers)
        if (p.buildingId == buildingId) return &p;
    return nullptr;
}

bool hasRecipeInputs(const Game& g, const RecipeDef& r) {
    for (const RecipeInput& in : r.inputs())
        if (economy::stockOf(g, in.item) < in.count) return false;
    return true;
}

// Four per settler but at least 12: two settlers give 12, five give 20.
double mealTarget(const Game& g) {
    return std::max(12.0, 4.0 * static_cast<double>(g.settlers.workers.size()));
}

// Only food has a ceiling; other goods are made for as long as their inputs last.
double outputLimit(const Game& g, const RecipeDef& r) {
    return r.food ? mealTarget(g) : std::numeric_limits<double>::infinity();
}

// The one test for whether a batch may start, shared by staffing, machines, `cookMeal` and the
// status text. The limit is compared with the stock before the batch, so a batch begun just under
// it can end above it.
bool canCookhouseCook(const Game& g, const Producer& p) {
    const RecipeDef& r = currentRecipe(p);
    if (p.stopped || (isWeapon(r.out) && !hasGuard(g))) return false;
    return hasRecipeInputs(g, r) && g.economy.inventory.get(r.out) < outputLimit(g, r);
}

// Adds the output to the usable stock, the running totals per item and the count since the last
// report together, so the three stay in step.
void recordOutput(Game& g, std::string_view item, double n) {
    g.economy.inventory.add(item, n);
    g.economy.prodTotals.add(item, n);
    g.economy.prodSinceRep += n;
}

// Finishes one batch at once; the waiting is the caller's business. Conditions are tested again
// here because stock may have changed while the timer ran, and on false nothing has been taken.
bool cookMeal(Game& g, Producer& p) {
    // Fetched before `advanceQueue` can switch the building to another recipe, so the float text
    // and the event still name the batch just made.
    const RecipeDef& r = currentRecipe(p);
    if (!canCookhouseCook(g, p)) return false;
    for (const RecipeInput& in : r.inputs()) economy::takeStock(g, in.item, in.count);
    const int n = std::max(1, r.outN);
    recordOutput(g, r.out, n);
    advanceQueue(g, p);
    g.outbox.sound("coin");
    g.floatText(p.x, p.baseY + 3, p.z,
                joinText({"+", std::to_string(n), " ", r.emoji, " ", r.name}));
    g.outbox.burst("steam", p.x, p.z);
    p.puffT = STEAM_SECS;
    g.events.push(SimEventKind::BatchMade, p.buildingId, r.key, n);
    g.autosave("cook");
    return true;
}

Producer* cookhouseWithSlot(Game& g) {
    for (Producer& p : g.production.producers)
        if (static_cast<int>(p.cooks.size()) < COOK_SLOTS) return &p;
    return nullptr;
}

// Distance is the only criterion: free slots, stock and power are not considered. Null when there
// are no producers.
Producer* nearestCookhouse(Game& g, double x, double z) {
    Producer* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (Producer& p : g.production.producers) {
        const double d = std::hypot(p.x - x, p.z - z);
        if (d < bestD) {
            bestD = d;
            best = &p;
        }
    }
    return best;
}

int cookIndex(const Producer& p, int settlerId) {
    const auto it = std::find(p.cooks.begin(), p.cooks.end(), settlerId);
    return it == p.cooks.end() ? -1 : static_cast<int>(it - p.cooks.begin());
}

// Keeps both sides of the link in agreement: the id in `cooks` and the settler's `workplace`.
// Binding someone already listed succeeds even at a full building and only refreshes the role,
// state and idle spot. False means no free slot, with the settler unchanged.
bool bindCook(Game& g, Settler& s, Producer& p) {
    if (cookIndex(p, s.id) < 0) {
        if (static_cast<int>(p.cooks.size()) >= COOK_SLOTS) return false;
        // Runs after the slot check, so a refused settler keeps the old workplace.
        if (s.workplace != 0 && s.workplace != p.id) unbindCook(g, s);
        p.cooks.push_back(s.id);
    }
    s.role = "Cook";
    s.workplace = p.id;
    settlers::setState(s, Activity::Idle);
    const bool first = cookIndex(p, s.id) == 0;
    s.idleX = p.x + (first ? -1.5 : 1.5);
    s.idleZ = p.z + 1.8;
    return true;
}

// Clears the link on both sides but not the role, so callers that end the job must set a new one.
void unbindCook(Game& g, Settler& s) {
    if (Producer* p = s.workplace != 0 ? producerById(g, s.workplace) : nullptr)
        std::erase(p->cooks, s.id);
    s.workplace = 0;
}

bool makeCook(Game& g, Settler& s) {
    Producer* p = cookhouseWithSlot(g);
    if (p == nullptr) {
        g.alert("🍲 No Cookhouse with a free cook slot — build one first.", "warn");
        return false;
    }
    // The settler is freed from the current activity before `bindCook` writes the new role,
    // workplace and state.
    settlers::divert(g, s);
    settlers::leaveHut(g, s);
    bindCook(g, s, *p);
    g.outbox.sound("click");
    g.alert("🍳 " + s.name + " is now a Cook.", "good");
    g.autosave("role");
    return true;
}

// The first cook stands on one side and any later one on the other. An index of -1, meaning not
// listed, gets the first cook's spot.
std::array<double, 2> cookSpot(const Producer& p, int index) {
    return {p.x + (index <= 0 ? -1.4 : 1.4), p.z + 0.9};
}

std::string_view cookAction(std::string_view kind) {
    if (kind == "sawmill") return "saw";
    if (kind == "furnace" || kind == "forge") return "build";
    return "stir";
}

// Only wind and water power let a building work without a cook. Power from another source still
// brings the `powerFactor` speed.
bool isMachinePowered(const Producer& p) {
    return p.powered && (p.poweredBy == "windmill" || p.poweredBy == "watermill");
}

double powerFactor(const Producer& p) {
    return p.powered ? POWER_SPEED : 1.0;
}

// A direct choice replaces the queue and restarts the batch, even if the recipe is the same. With
// an empty queue the building then makes it without a set amount.
bool setCookhouseRecipe(Game& g, Producer& p, std::string_view recipe) {
    if (!producerDef(p).offers(recipe)) return false;
    p.queue.clear();
    p.repeat = false;
    p.stopped = false;
    p.recipe = std::string(recipe);
    p.prodTimer = secsOf(currentRecipe(p));
    changed(g, "recipe");
    return true;
}

bool setCookhousePriority(Game& g, Producer& p, int delta) {
    // Priorities run from 1 to 3. A step past either end changes nothing and returns false, with
    // no click or save.
    const int next = std::clamp(p.priority + delta, 1, 3);
    if (next == p.priority) return false;
    p.priority = next;
    changed(g, "priority");
    return true;
}

// Adding the recipe already at the back extends that entry, so meal 2 plus 3 becomes one entry of
// 5 if the cap allows. A negative count adds nothing to an existing entry, while a new entry
// always holds at least 1.
void queueAdd(Game& g, Producer& p, std::string_view recipe, int n) {
    if (findRecipe(recipe) == nullptr || !producerDef(p).offers(recipe)) return;
    if (!p.queue.empty() && p.queue.back().recipe == recipe)
        p.queue.back().left = std::min(QUEUE_MAX, p.queue.back().left + std::max(0, n));
    else
        p.queue.push_back({std::string(recipe), std::clamp(n, 1, QUEUE_MAX)});
    // Adding work wakes a building that had stopped after its last queue.
    p.stopped = false;
    syncQueueRecipe(p);
    changed(g, "queue");
}

// Changes only the front entry and removes it at zero. Emptying the queue this way does not stop
// the building: it carries on with its current recipe.
void queueAdjust(Game& g, Producer& p, int delta) {
    if (p.queue.empty()) return;
    QueueEntry& e = p.queue.front();
    e.left = std::clamp(e.left + delta, 0, QUEUE_MAX);
    if (e.left == 0) p.queue.erase(p.queue.begin());
    syncQueueRecipe(p);
    changed(g, "queue");
}

void queueClear(Game& g, Producer& p) {
    p.queue.clear();
    p.repeat = false;
    changed(g, "queue");
}

void queueToggleRepeat(Game& g, Producer& p) {
    // Repeat acts on the front entry, so an empty queue first gets one batch of the current
    // recipe.
    if (p.queue.empty()) queueAdd(g, p, p.recipe, 1);
    p.repeat = !p.repeat;
    changed(g, "queue");
}

void syncQueueRecipe(Producer& p) {
    if (!p.queue.empty()) switchRecipe(p, p.queue.front().recipe);
}

// Called once per finished batch. An empty queue means unlimited production, and repeat leaves the
// count alone, so the front entry goes on and later ones wait. Otherwise an entry of 2 drops to 1,
// then is removed after the second batch.
void advanceQueue(Game& g, Producer& p) {
    if (p.queue.empty() || p.repeat) return;
    if (--p.queue.front().left > 0) return;
    p.queue.erase(p.queue.begin());
    if (!p.queue.empty()) {
        switchRecipe(p, p.queue.front().recipe);
        return;
    }
    // The set amount is made: the building stops rather than making more of the last recipe.
    p.stopped = true;
    const ProducerDef* def = findProducer(p.kind);
    g.toast(std::string(def ? def->emoji : "🏭") + " " + std::string(def ? def->name : "Workshop") +
            " finished its queue.");
}

std::string recipeInputsText(const RecipeDef& r) {
    std::string out;
    for (const RecipeInput& in : r.inputs()) {
        if (!out.empty()) out += ' ';
        out += formatNumber(in.count) + describeItem(in.item).emoji;
    }
    return out;
}

std::string producerStatus(const Game& g, const Producer& p) {
    const RecipeDef& r = currentRecipe(p);
    const bool can = canCookhouseCook(g, p);
    // The limit is infinite for anything but food, so only food can read as stocked.
    const bool stocked = g.economy.inventory.get(r.out) >= outputLimit(g, r);
    // Tested before the rest because a stopped building also fails `can`, and would otherwise be
    // shown as waiting for inputs.
    if (p.stopped) return "Queue finished";
    const std::string waiting = "Waiting for " + recipeInputsText(r);
    if (!p.cooks.empty() || isMachinePowered(p)) {
        if (can) return p.cooks.empty() ? "⚙ Machine running" : "Working";
        return stocked ? "Stocked" : waiting;
    }
    if (can) return "🍳 A settler is on the way";
    return stocked ? "Stocked" : waiting;
}

void tickAutoStaff(Game& g, double dt) {
    // Machine batches: a building on wind or water power with no cook works by itself.
    for (Producer& p : g.production.producers) {
        const double secs = secsOf(currentRecipe(p));
        // A building with cooks, without wind or water power or unable to start a batch has its
        // timer held at full. A machine that runs short midway therefore begins the batch again
        // from the start.
        if (!isMachinePowered(p) || !p.cooks.empty() || !canCookhouseCook(g, p)) {
            p.prodTimer = secs;
            continue;
        }
        p.prodTimer -= dt * POWER_SPEED;
        if (p.prodTimer <= 0) {
            cookMeal(g, p);
            // Read afresh rather than reusing `secs`, since `cookMeal` may have moved the queue on
            // to a recipe with another duration.
            p.prodTimer = secsOf(currentRecipe(p));
        }
    }
    g.production.autoStaffT += dt;
    if (g.production.autoStaffT < AUTO_STAFF_SECS) return;
    g.production.autoStaffT = 0;
    staffPass(g);
}

// Recomputes `working` on every call: true for a machine running alone, or when at least one cook
// is in the Cooking state with an action set. The steam time counts down to zero and stops there.
void tickProducerEffects(Game& g, double dt) {
    for (Producer& p : g.production.producers) {
        p.working = isMachinePowered(p) && p.cooks.empty() && canCookhouseCook(g, p);
        for (const int id : p.cooks)
            if (const Settler* s = settlers::findSettler(g, id); s && s->state == Activity::Cooking)
                p.working = p.working || !s->action.empty();
        if (p.puffT > 0) p.puffT = std::max(0.0, p.puffT - dt);
    }
}

void followProducer(Game& g, const Building& b) {
    for (Producer& p : g.production.producers)
        if (p.buildingId == b.id) {
            p.x = b.x;
            p.z = b.z;
            p.rot = b.rot;
            p.cells = b.cells;
        }
}

// Frees the cooks before the record goes, so no settler is left with the `workplace` of a vanished
// building. Does nothing when the building has no producer.
void removeProducerOfBuilding(Game& g, int buildingId) {
    auto& list = g.production.producers;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Producer& p) { return p.buildingId == buildingId; });
    if (it == list.end()) return;
    const std::vector<int> cooks = it->cooks;
    const int id = it->id;
    for (const int c : cooks)
        if (Settler* s = settlers::findSettler(g, c); s && s->workplace == id) {
            s->workplace = 0;
            s->role = "Farmhand";
            s->action.clear();
            settlers::setState(*s, Activity::Idle);
        }
    std::erase_if(list, [&](const Producer& p) { return p.id == id; });
}

} // namespace bramble::buildings
