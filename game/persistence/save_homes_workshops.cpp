/*
 * Turns houses and production buildings into JSON arrays for the save, and on loading places them
 * again through placeHouse and placeCookhouse. Settlers refer to a building by its position in the
 * list when saved and by its id at run time, and the functions at the end convert between the two.
 * A position means nothing until the lists are filled, so readHouses and readCookhouses have to
 * run before houseAtIndex and cookhouseAtIndex are asked. A record that is not an object, or that
 * readBuilding turns down, is skipped and the rest still load.
 */
#include "game/persistence/save_homes_workshops.hpp"

#include "game/base/catalog/recipes.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::persistence {

namespace {

// Linear search by id; -1 when the list does not hold it, which is also what the save stores for
// no link.
template <class List>
int indexOf(const List& list, int id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return -1;
}

// Takes a double because the value comes straight from JSON. The negated test also refuses NaN,
// and the upper bound is checked before the cast: with three entries, 2.7 yields entry 2, while 3
// and -1 yield 0, the id for none.
template <class List>
int idAt(const List& list, double idx) {
    if (!(idx >= 0) || idx >= static_cast<double>(list.size())) return 0;
    return list[static_cast<std::size_t>(idx)].id;
}

} // namespace

SaveOut housesOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const House& h : g.housing.houses)
        out.push_back({{"x", h.x},
                       {"z", h.z},
                       {"baseY", h.baseY},
                       {"rot", h.rot},
                       {"level", h.level},
                       {"cells", cellsOut(h.cells)},
                       {"cost", h.cost}});
    return out;
}

void readHouses(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        Building* b = readBuilding(g, rec, "house");
        if (b == nullptr) continue;
        buildings::HouseOptions o;
        o.level = std::max(1, b->level);
        o.rot = b->rot;
        o.silent = true;
        buildings::placeHouse(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
    }
}

SaveOut cookhousesOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Producer& p : g.production.producers) {
        SaveOut queue = SaveOut::array();
        for (const QueueEntry& e : p.queue)
            queue.push_back({{"recipe", e.recipe}, {"left", e.left}});
        out.push_back({{"x", p.x},
                       {"z", p.z},
                       {"baseY", p.baseY},
                       {"rot", p.rot},
                       {"cells", cellsOut(p.cells)},
                       {"cost", p.cost},
                       {"kind", p.kind},
                       {"recipe", p.recipe},
                       {"priority", p.priority},
                       {"queue", std::move(queue)},
                       {"repeat", p.repeat},
                       {"stopped", p.stopped}}); // older saves lack it: still making
    }
    return out;
}

void readCookhouses(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto kind = rec.find("kind");
        std::string key =
            kind != rec.end() && kind->is_string() ? kind->get<std::string>() : "cookhouse";
        // An unknown kind falls back before readBuilding is called, so the record is read and
        // placed under the same kind.
        if (!buildings::isProducerKind(key)) key = "cookhouse";
        Building* b = readBuilding(g, rec, key);
        if (b == nullptr) continue;
        buildings::ProducerOptions o;
        o.kind = key;
        o.rot = b->rot;
        o.silent = true;
        if (const auto r = rec.find("recipe"); r != rec.end() && r->is_string())
            o.recipe = r->get<std::string>();
        // Floored, then clamped: 2.9 becomes 2, 0 becomes 1 and 7 becomes 3. Without the key the
        // option keeps its default.
        if (const auto pr = number(rec, "priority"))
            o.priority = static_cast<int>(std::clamp(std::floor(*pr), 1.0, 3.0));
        if (const auto rp = rec.find("repeat"); rp != rec.end() && rp->is_boolean())
            o.repeat = rp->get<bool>();
        if (const auto st = rec.find("stopped"); st != rec.end() && st->is_boolean())
            o.stopped = st->get<bool>();
        if (const auto q = rec.find("queue"); q != rec.end() && q->is_array())
            for (const SaveIn& e : *q) {
                if (!e.is_object()) continue;
                const auto r = e.find("recipe");
                const auto left = number(e, "left");
                // An entry whose left is below 1 is dropped. Larger values are capped at QUEUE_MAX
                // before the cast, so an enormous number still fits an int.
                if (r == e.end() || !r->is_string() || !left || *left < 1) continue;
                o.queue.push_back(
                    {r->get<std::string>(), static_cast<int>(std::min(*left, double(QUEUE_MAX)))});
            }
        buildings::placeCookhouse(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
    }
}

int homeIndex(const Game& g, const Settler& s) {
    return s.home != 0 ? indexOf(g.housing.houses, s.home) : -1;
}

int cookIndex(const Game& g, const Settler& s) {
    return s.workplace != 0 ? indexOf(g.production.producers, s.workplace) : -1;
}

int houseAtIndex(const Game& g, double idx) {
    return idAt(g.housing.houses, idx);
}

int cookhouseAtIndex(const Game& g, double idx) {
    return idAt(g.production.producers, idx);
}

} // namespace bramble::persistence
