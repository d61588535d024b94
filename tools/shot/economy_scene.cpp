// The economy staged for the pictures, through the game's own records and operations.
#include "tools/shot/economy_scene.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/grid.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/economy/research.hpp"
#include "tools/shot/post_scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace bramble {

void stageEconomy(Game& g) {
    EconomyState& e = g.economy;
    e.rankIdx = 1;
    e.rankReqMet.insert(1);
    e.rep = 124; // a little under half way from Hamlet (70) to Village (170)
    e.rp = 7;    // enough for the six-point entries, not for the eight-point ones
    e.coins = 1287;
    for (const char* key :
         {"ind_sawmilling", "agri_rotation", "build_masonry", "logi_handcarts", "set_wellbeing"})
        e.researched.insert(key);
    economy::refreshGrants(g);
    e.firsts.insert("rp");
    e.inventory.set("iron_ingot", 10); // the Village's goods: met, while the rest are not
    for (const auto& [item, rate] : {std::pair{"planks", 4.4}, std::pair{"meals", 2.2},
                                     std::pair{"flour", 1.3}, std::pair{"iron_ingot", 0.6}})
        e.prodRateEma.set(item, rate);
}

int layStorage(Game& g, const std::string& kind, double x, double z) {
    const BuildDef* def = isStorageKind(kind) ? buildDefByKey(kind) : nullptr;
    const int id = def ? placeFinished(g, *def, worldToCell(x), worldToCell(z)) : 0;
    const int index = id != 0 ? buildings::storageIndexOf(g, id) : -1;
    if (index < 0) {
        std::fprintf(stderr, "storage: no %s placed near %g,%g\n", kind.c_str(), x, z);
        return 0;
    }
    // About four fifths full, whatever its size: the goods in these shares.
    const auto goods = {std::pair{"wheat", 0.36}, std::pair{"carrot", 0.14}, std::pair{"egg", 0.09},
                        std::pair{"tomato", 0.06}, std::pair{"wood", 0.15}};
    const double cap =
        buildings::storageCap(g, g.storage.storages[static_cast<std::size_t>(index)]);
    for (const auto& [item, share] : goods)
        buildings::changeStored(g, index, item, std::max(1.0, std::floor(share * cap)));
    g.toastShowing.reset();
    g.toastQueue.clear();
    return id;
}

} // namespace bramble
