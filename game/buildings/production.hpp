// Production buildings: the record made when a workshop finishes, the batch rule (inputs from
// stock, output to the loose stock, food held at the meal target), the queue, the cook slots,
// the automatic staffing pass and machine power. Namespace `buildings`.
#pragma once

#include "game/base/grid.hpp"
#include "game/buildings/production_state.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;
struct Building;
struct Settler;
struct RecipeDef;
struct ProducerDef;

namespace buildings {

struct ProducerOptions {
    std::optional<int> rot;
    std::string kind = "cookhouse";
    std::string recipe;
    std::optional<int> priority;
    std::vector<QueueEntry> queue;
    bool repeat = false;
    bool stopped = false;
    bool silent = false;
};

bool isProducerKind(std::string_view key);
Producer* placeCookhouse(Game& g, int buildingId, double x, double z, double baseY,
                         const std::vector<Cell>& cells, int cost, const ProducerOptions& o);
Producer* producerById(Game& g, int id);
const Producer* producerById(const Game& g, int id);
const Producer* producerOfBuilding(const Game& g, int buildingId);

// The producer's table row (the cookhouse's for an unknown kind) and its current recipe (Meal
// for an unknown key).
const ProducerDef& producerDef(const Producer& p);
const RecipeDef& currentRecipe(const Producer& p);

bool hasRecipeInputs(const Game& g, const RecipeDef& r);
double mealTarget(const Game& g);
// The loose stock of the output at or above which no batch starts (no limit off food).
double outputLimit(const Game& g, const RecipeDef& r);
bool canCookhouseCook(const Game& g, const Producer& p);
// Workshop output joins the loose stock, the production rates and the renown count.
void recordOutput(Game& g, std::string_view item, double n);
// One batch; false when it could not be made.
bool cookMeal(Game& g, Producer& p);

Producer* cookhouseWithSlot(Game& g);
Producer* nearestCookhouse(Game& g, double x, double z);
bool bindCook(Game& g, Settler& s, Producer& p);
void unbindCook(Game& g, Settler& s);
// The Workers panel's Cook card; false (with the warning) when no building has a free slot.
bool makeCook(Game& g, Settler& s);
// Where a cook works: 1.4 m to the -x side for the first cook, +x for the second, 0.9 m on.
std::array<double, 2> cookSpot(const Producer& p, int index);
int cookIndex(const Producer& p, int settlerId);
// The worker's pose: "saw", "build" (hammering) or "stir".
std::string_view cookAction(std::string_view kind);
// Powered by a source that needs no worker (a windmill or watermill).
bool isMachinePowered(const Producer& p);
double powerFactor(const Producer& p);

bool setCookhouseRecipe(Game& g, Producer& p, std::string_view recipe);
bool setCookhousePriority(Game& g, Producer& p, int delta);
void queueAdd(Game& g, Producer& p, std::string_view recipe, int n = 1);
void queueAdjust(Game& g, Producer& p, int delta);
void queueClear(Game& g, Producer& p);
void queueToggleRepeat(Game& g, Producer& p);
void advanceQueue(Game& g, Producer& p);
void syncQueueRecipe(Producer& p);

// The panel's status words: "Working", "Stocked", "Waiting for 2🌾", ...
std::string producerStatus(const Game& g, const Producer& p);
// "2🌾 1💧", each input with its count.
std::string recipeInputsText(const RecipeDef& r);

// Every frame from the water network's tick: staffing every 2 s, machine batches every frame.
void tickAutoStaff(Game& g, double dt);
// The smoke and steam flags the view reads, after the settlers moved.
void tickProducerEffects(Game& g, double dt);

// The building turned: the producer stands where it now stands.
void followProducer(Game& g, const Building& b);
// Demolition: its cooks become Farmhands without a post, then the record goes.
void removeProducerOfBuilding(Game& g, int buildingId);

} // namespace buildings
} // namespace bramble
