// The food models a settler's carried box shows (three copies each, at the game's own scale).
// Each is authored so that, at its carry scale, it is about 17 cm across.
#include "palette.hpp"
#include "produce.hpp"
#include "registry.hpp"

namespace artgen {

namespace {
constexpr float kCarried = 0.17f;

template <typename F>
ModelBuilder food(float carryScale, F draw) {
    return [=] {
        Model m;
        Kit k;
        draw(k, kCarried / carryScale);
        m.mesh = std::move(k.mesh);
        return m;
    };
}
} // namespace

void addFoodModels(ModelTable& t) {
    using namespace produce;
    t["food/corn"] = food(0.8f, [](Kit& k, float s) { corn(k, {0, 0, 0}, s); });
    t["food/carrot"] = food(0.42f, [](Kit& k, float s) { carrot(k, {0, 0, 0}, s); });
    t["food/tomato"] = food(1.6f, [](Kit& k, float s) { tomato(k, {0, 0, 0}, s); });
    t["food/radish"] = food(0.5f, [](Kit& k, float s) { radish(k, {0, 0, 0}, s); });
    t["food/beet"] = food(1.0f, [](Kit& k, float s) { beet(k, {0, 0, 0}, s); });
    t["food/paprika"] = food(1.3f, [](Kit& k, float s) {
        paprika(k, {0, 0, 0}, s, hex(0x4FA43A));
    });
    t["food/strawberry"] = food(1.4f, [](Kit& k, float s) { strawberry(k, {0, 0, 0}, s); });
    t["food/pumpkin"] = food(0.85f, [](Kit& k, float s) { pumpkin(k, {0, 0, 0}, s); });
    t["food/eggplant"] = food(0.6f, [](Kit& k, float s) { eggplant(k, {0, 0, 0}, s); });
    t["food/grapes"] = food(0.6f, [](Kit& k, float s) { grapes(k, {0, 0, 0}, s); });
    t["food/pineapple"] = food(0.53f, [](Kit& k, float s) { pineapple(k, {0, 0, 0}, s); });
    t["food/cabbage"] = food(0.65f, [](Kit& k, float s) { cabbage(k, {0, 0, 0}, s); });
    t["food/onion"] = food(1.0f, [](Kit& k, float s) { onion(k, {0, 0, 0}, s); });
    t["food/bag"] = food(0.35f, [](Kit& k, float s) { sack(k, {0, 0, 0}, s); });
}

} // namespace artgen
