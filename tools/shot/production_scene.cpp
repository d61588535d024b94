// Houses and production buildings laid through the game's own placement and construction, for
// the pictures.
#include "tools/shot/production_scene.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/recipes.hpp"
#include "game/base/grid.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/settlers/roster.hpp"
#include "tools/shot/post_scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace bramble {

namespace {

// Picked by roster size, so the same starting roster gives the same people in each picture.
constexpr const char* NAMES[] = {"Juniper", "Alder", "Clover", "Fennel", "Poppy", "Rook",
                                 "Sorrel",  "Tansy", "Wicker", "Moss",   "Briar", "Linden"};
constexpr const char* CHARACTERS[] = {"kc/kc_female_a", "kc/kc_male_b",   "kc/kc_female_c",
                                      "kc/kc_male_d",   "kc/kc_female_e", "kc/kc_male_f"};

// A grown settler standing at (x, z), on the roster, without a home or a post yet.
Settler& addPerson(Game& g, double x, double z) {
    // Taken before the push, so it is the newcomer's index. With 13 settlers already there, 13 %
    // 12 picks "Alder" and 13 % 6 picks "kc/kc_male_b".
    const std::size_t n = g.settlers.workers.size();
    Settler s;
    s.id = g.settlers.nextWorkerId++;
    s.name = NAMES[n % std::size(NAMES)];
    s.charKey = CHARACTERS[n % std::size(CHARACTERS)];
    // The search has to be for "female": "male" is also found inside "female" and would match all
    // the keys.
    s.gender = std::string_view(s.charKey).find("female") != std::string_view::npos ? 'f' : 'm';
    s.x = x;
    s.z = z;
    s.y = g.heightAt(x, z);
    s.spawnAnim = 0;
    g.settlers.workers.push_back(s);
    return g.settlers.workers.back();
}

// A worker bound to the building, at its station and part way through a batch.
void staff(Game& g, Producer& p) {
    // Kept so that the producer can be looked up afresh once the roster has grown and again after
    // the binding.
    const int id = p.id;
    const auto spot = buildings::cookSpot(p, 0);
    Settler& s = addPerson(g, spot[0], spot[1]);
    buildings::bindCook(g, s, *buildings::producerById(g, id));
    Producer& q = *buildings::producerById(g, id);
    // Set after bindCook, so these values stand whatever the binding wrote to the settler.
    s.state = Activity::Cooking;
    s.action = std::string(buildings::cookAction(q.kind));
    // The x difference goes first, so 0 faces +z and a building straight towards +x gives a
    // quarter turn, pi/2.
    s.facing = std::atan2(q.x - s.x, q.z - s.z);
    // A recipe of 10 seconds gives a timer of 4.
    s.timer = buildings::currentRecipe(q).secs * 0.4;
    // Inputs for a good while, so it goes on working through --play.
    for (const RecipeInput& in : buildings::currentRecipe(q).inputs())
        g.economy.inventory.set(std::string(in.item), in.count * 60);
    q.working = true;
}

} // namespace

void layProductionScene(Game& g, const ProductionScene& s) {
    if (s.houses.empty() && s.producers.empty()) return;
    g.economy.coins = std::max(g.economy.coins, 5000.0);
    // Only raises stock; larger amounts stay. staff() later sets a recipe's inputs outright, so an
    // input listed here that takes 2 per batch ends at 120, not 500.
    for (const char* m : {"wood", "stone", "planks", "clay", "tools", "iron_ingot", "crystal",
                          "starmetal", "copper_ingot", "gravel", "sand", "glass", "star_alloy"})
        g.economy.inventory.set(m, std::max(g.economy.inventory.get(m), 500.0));
    // Reserved up front so that adding people below does not move the roster under references from
    // addPerson. Each producer and each house adds at most one: 3 houses and 2 producers reserve
    // 16 places for up to 5 newcomers.
    g.settlers.workers.reserve(g.settlers.workers.size() + s.houses.size() * 2 +
                               s.producers.size() + 8);
    int select = 0;
    for (const ProducerSpot& spot : s.producers) {
        const BuildDef* def = buildDefByKey(spot.kind);
        // An unknown kind, a kind that is no producer and a failed placement all end as 0 and
        // share the message below.
        const int id = def && buildings::isProducerKind(spot.kind)
                           ? placeFinished(g, *def, worldToCell(spot.x), worldToCell(spot.z))
                           : 0;
        const Producer* placed = id != 0 ? buildings::producerOfBuilding(g, id) : nullptr;
        if (placed == nullptr) {
            std::fprintf(stderr, "producer: no %s placed near %g,%g\n", spot.kind.c_str(), spot.x,
                         spot.z);
            continue;
        }
        // A producer has its own id, apart from the building id that placeFinished returns.
        Producer& p = *buildings::producerById(g, placed->id);
        staff(g, p);
        const auto recipes = buildings::producerDef(p).recipes();
        if (s.queue > 0) {
            buildings::queueAdd(g, p, recipes[0], s.queue);
            if (recipes.size() > 1) buildings::queueAdd(g, p, recipes[1], QUEUE_BUTTON_STEP);
            if (s.repeat) buildings::queueToggleRepeat(g, p);
        }
        if (s.steam) p.puffT = 0.7;
        if (s.powered) {
            p.powered = true;
            p.poweredBy = "windmill";
        }
        // The first building placed wins, and producers come before houses, so a house is selected
        // only when no producer was placed.
        if (select == 0) select = id;
    }
    for (const HouseSpot& spot : s.houses) {
        // A level of 0 becomes 1, and the message below prints the clamped level.
        const int level = std::clamp(spot.level, 1, HOUSE_MAX_LEVEL);
        const BuildDef* def = buildDefByKey("house", level);
        const int id = def ? placeFinished(g, *def, worldToCell(spot.x), worldToCell(spot.z)) : 0;
        const House* placed = id != 0 ? buildings::houseOfBuilding(g, id) : nullptr;
        if (placed == nullptr) {
            std::fprintf(stderr, "house: no level %d house placed near %g,%g\n", level, spot.x,
                         spot.z);
            continue;
        }
        House& h = *buildings::findHouse(g, placed->id);
        if (s.sleepers) {
            Settler& sleeper = addPerson(g, h.x, h.z);
            // Only a settler who got a place in the house is put to sleep and hidden; otherwise
            // they stay visible at the house's position.
            if (buildings::assignToHouse(g, sleeper, h)) {
                sleeper.state = Activity::Sleeping;
                sleeper.hidden = true;
            }
        }
        if (s.upgrade) h.upgradeAnim = 1.15; // near the bounce's first, tallest stretch
        if (select == 0) select = id;
    }
    if (s.select && select != 0) g.setSelected(Selection{SelectionKind::Building, select});
    // Done last, to drop messages raised while building, so they do not cover the picture.
    g.toastShowing.reset();
    g.toastQueue.clear();
}

} // namespace bramble
