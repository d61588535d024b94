// Automation operations of the economy: the market and its sales, reputation and renown, the
// rank ladder and research.
#include "tools/sim/automation.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/research.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/economy/ranks.hpp"
#include "game/economy/research.hpp"
#include "game/persistence/save_buildings.hpp"

#include <cmath>

namespace bramble {

namespace {

// {item: n} with finite counts.
ItemCounts goodsArg(const Args& args, std::size_t i) {
    // The goods come from the caller and not from the farm's stock. An empty object is accepted
    // and gives empty goods.
    const Args& v = argAt(args, i, "goods");
    if (!v.is_object()) throw AutomationError("goods must be an object {item: count}");
    ItemCounts goods;
    for (const auto& [k, n] : v.items()) {
        // The type test comes first so that a text count ends in an error that names the item, and
        // not in the JSON library's own conversion error.
        if (!n.is_number() || !std::isfinite(n.get<double>()))
            throw AutomationError("the count of " + k + " must be a number");
        goods.set(k, n.get<double>());
    }
    return goods;
}

// The estimate and the sale both read their rate here, so they accept the same values. Both 0 and
// 10 are allowed.
double rateArg(const Args& args, std::size_t i) {
    const double r = numberArg(args, i, "rate");
    if (r < 0 || r > 10) throw AutomationError("rate must be between 0 and 10");
    return r;
}

// Turns the building id in the first argument into its position in the storage list, which is what
// the sale functions take. The position holds only while that list keeps its order, so look it up
// anew for each operation.
int storageArg(Game& g, const Args& args) {
    const int id = intArg(args, 0, "id");
    const int index = buildings::storageIndexOf(g, id);
    if (index < 0) throw AutomationError("no storage building with that id");
    return index;
}

// The latest message raised by an action, or null, once the listeners have heard it (the
// first sale's notice is the newest message that sale leaves).
Json lastMessage(Game& g, std::size_t before) {
    // The listeners must run before the queue is examined, because messages they raise would
    // otherwise be missed.
    hearEvents(g);
    // The queue's length is compared with its length before the action. If it went from 2 to 3,
    // the last entry is new and is returned; if it did not grow, the last entry is an old message,
    // and null is returned instead.
    return g.toastQueue.size() > before ? Json(g.toastQueue.back()) : Json(nullptr);
}

Json marketJson(const Game& g) {
    Json factors = Json::object(), prices = Json::object();
    // Only goods with an entry in marketFactor are listed here, while the prices below cover the
    // sellable goods of the catalog, so the two objects can have different keys.
    for (const auto& [k, f] : g.economy.marketFactor) factors[k] = f;
    // Goods that cannot be sold are left out rather than given a price of zero. A key found in
    // more than one of the three catalog lists still appears once, since the price is stored under
    // its key.
    const auto price = [&](std::string_view key) {
        if (isSellable(key)) prices[std::string(key)] = economy::marketPrice(g.economy, key);
    };
    for (const CropDef& c : cropDefs()) price(c.key);
    for (const NamedItem& p : produceNames()) price(p.key);
    for (const ItemValueEntry& a : animalProduceValues()) price(a.key);
    return {{"coins", g.economy.coins}, {"factors", factors}, {"prices", prices}};
}

Json rankJson(const Game& g) {
    const auto ladder = rankLadder();
    const int idx = g.economy.rankIdx;
    Json needs = Json::array();
    for (const economy::RankNeed& n : economy::rankNeeds(g))
        needs.push_back({{"text", n.text}, {"met", n.met}});
    // The top rank has no next threshold. On a ladder of 5 ranks, index 3 reports the reputation
    // of rank 4, while index 4 gives 5 < 5, which is false, and so null. The size is cast to int
    // to keep the comparison signed.
    return {{"rankIdx", idx},
            {"name", rankName(idx)},
            {"rep", g.economy.rep},
            {"nextRep", idx + 1 < static_cast<int>(ladder.size())
                            ? Json(ladder[static_cast<std::size_t>(idx + 1)].rep)
                            : Json(nullptr)},
            {"popCap", economy::popCap(g)},
            {"needs", needs},
            {"latched", g.economy.rankReqMet}};
}

Json researchJson(const Game& g) {
    Json entries = Json::array();
    // Lists the whole catalog, done or not. The done and can flags are worked out from the game at
    // the time of the call.
    for (const ResearchDef& d : researchDefs())
        entries.push_back({{"key", d.key},
                           {"name", d.name},
                           {"cost", d.cost},
                           {"unlockRank", d.unlockRank},
                           {"done", economy::isResearched(g, d.key)},
                           {"can", economy::canResearch(g, d.key)}});
    return {{"rp", g.economy.rp}, {"entries", entries}};
}

// Zero is accepted despite the name, and amounts above 1e9 are refused as well as negative ones.
double positiveArg(const Args& args, std::size_t i, std::string_view what) {
    const double n = numberArg(args, i, what);
    if (n < 0 || n > 1e9) throw AutomationError(std::string(what) + " must be 0 or more");
    return n;
}

} // namespace

void registerEconomyOps(OpTable& ops) {
    ops.add("market", [](Automation& a, const Json&) { return marketJson(a.game()); });
    ops.add("estimateSale", [](Automation& a, const Args& args) {
        return Json(economy::estimateSale(a.game(), goodsArg(args, 0), rateArg(args, 1)));
    });
    ops.add("sellForCoins", [](Automation& a, const Args& args) {
        // The sale returns more than the coins, but only the coins are passed on.
        return Json(economy::sellForCoins(a.game(), goodsArg(args, 0), rateArg(args, 1)).coins);
    });
    ops.add("sellStorage", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // The building is looked up first, so an unknown id throws before anything is sold.
        const int index = storageArg(g, args);
        // Must be taken before the sale: lastMessage tells new messages from old ones by this
        // length.
        const std::size_t before = g.toastQueue.size();
        const double coins = buildings::sellStorage(g, index);
        return Json{{"coins", coins}, {"message", lastMessage(g, before)}};
    });
    ops.add("barterColony", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int index = storageArg(g, args);
        const std::size_t before = g.toastQueue.size();
        // Follows the same order as sellStorage: find the building, note the queue length, act,
        // then collect the message.
        const double coins = economy::barterColony(g, index);
        return Json{{"coins", coins}, {"message", lastMessage(g, before)}};
    });
    ops.add("rank", [](Automation& a, const Json&) { return rankJson(a.game()); });
    ops.add("addRep", [](Automation& a, const Args& args) {
        // positiveArg refuses negative amounts, which is what upholds this rule here.
        a.game().economy.rep += positiveArg(args, 0, "n"); // reputation never falls
        return Json(a.game().economy.rep);
    });
    ops.add("addRp", [](Automation& a, const Args& args) {
        // Goes through the economy's own function, unlike addRep, which raises the field directly.
        economy::addRp(a.game(), positiveArg(args, 0, "n"));
        return Json(a.game().economy.rp);
    });
    ops.add("produced", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const std::string item = stringArg(args, 0, "item");
        // The key is checked before recordOutput is called, so a misspelt name is refused and not
        // recorded as output.
        if (!persistence::isItemKey(item)) throw AutomationError("no item " + item);
        buildings::recordOutput(g, item, positiveArg(args, 1, "n"));
        return Json{{"stock", g.economy.inventory.get(item)},
                    {"prodSinceRep", g.economy.prodSinceRep}};
    });
    ops.add("research", [](Automation& a, const Json&) { return researchJson(a.game()); });
    ops.add("doResearch", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const std::string key = stringArg(args, 0, "key");
        // An unknown key is an error, whereas a known entry that could not be researched comes
        // back as a normal reply with done false. An empty message from doResearch is what marks
        // that second case.
        if (findResearch(key) == nullptr) throw AutomationError("no research " + key);
        const std::string message = economy::doResearch(g, key);
        return Json{{"done", !message.empty()}, {"message", orNull(message)}};
    });
    ops.add("productionRates",
            [](Automation& a, const Json&) { return countsJson(a.game().economy.prodRateEma); });
}

} // namespace bramble
