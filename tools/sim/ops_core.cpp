// Automation operations of the game core: new farm, frames and steps, speed and hour,
// messages, game fields, the clock and the item catalog.
#include "tools/sim/automation.hpp"

#include "game/core/catalog_export.hpp"
#include "game/core/items.hpp"
#include "game/settlers/difficulty.hpp"

#include <cmath>
#include <type_traits>

namespace bramble {

namespace {

// ---- Game fields by name ----------------------------------------------------------------

struct Field {
    std::string_view name;
    std::function<Json(const Game&)> get;
    std::function<void(Game&, const Json&)> set; // null: read-only
    std::function<void(const Json&)> check;      // throws when `set` would refuse the value
};

Field readOnly(std::string_view name, std::function<Json(const Game&)> get) {
    return {name, std::move(get), nullptr, nullptr};
}

template <typename T>
void assign(T& dst, const Json& v, std::string_view name) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw AutomationError(std::string(name) + " must be true or false");
        dst = v.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!v.is_number()) throw AutomationError(std::string(name) + " must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw AutomationError(std::string(name) + " must be finite");
        dst = static_cast<T>(d);
    } else {
        if (!v.is_string()) throw AutomationError(std::string(name) + " must be text");
        dst = v.get<std::string>();
    }
}

template <typename T>
Field plain(std::string_view name, T Game::*member) {
    return {name, [member](const Game& g) { return Json(g.*member); },
            [member, name](Game& g, const Json& v) { assign(g.*member, v, name); },
            [name](const Json& v) {
                T scratch{};
                assign(scratch, v, name);
            }};
}

Json countsJson(const ItemCounts& counts) {
    Json out = Json::object();
    for (const auto& [k, n] : counts) out[k] = n;
    return out;
}

void setCounts(ItemCounts& counts, const Json& v, std::string_view name) {
    if (!v.is_object()) throw AutomationError(std::string(name) + " must be an object");
    ItemCounts next;
    for (const auto& [k, n] : v.items()) {
        if (!n.is_number() || !std::isfinite(n.get<double>()))
            throw AutomationError(std::string(name) + "." + k + " must be a number");
        next.set(k, n.get<double>());
    }
    counts = std::move(next);
}

const std::vector<Field>& fields() {
    static const std::vector<Field> table = [] {
        std::vector<Field> f = {
            plain("timeScale", &Game::timeScale),
            plain("paused", &Game::paused),
            plain("timeAcc", &Game::timeAcc),
            plain("gameHour", &Game::gameHour),
            plain("dayNum", &Game::dayNum),
            plain("lastGreetedDay", &Game::lastGreetedDay),
            plain("seasonIdx", &Game::seasonIdx),
            plain("raining", &Game::raining),
            plain("rainTimer", &Game::rainTimer),
            plain("rainHourMark", &Game::rainHourMark),
            plain("drySpell", &Game::drySpell),
            plain("drySpellTimer", &Game::drySpellTimer),
            plain("drySpellDay", &Game::drySpellDay),
            plain("drySpellWarned", &Game::drySpellWarned),
            plain("drySpellDayMark", &Game::drySpellDayMark),
            plain("drySpellLowWater", &Game::drySpellLowWater),
            plain("dayStartCrops", &Game::dayStartCrops),
            plain("shadowTimer", &Game::shadowTimer),
            plain("farmActive", &Game::farmActive),
            plain("worldReady", &Game::worldReady),
            plain("launcherShowing", &Game::launcherShowing),
            plain("saveSlot", &Game::saveSlot),
            plain("playerName", &Game::playerName),
            plain("farmName", &Game::farmName),
            plain("gameMode", &Game::gameMode),
            plain("difficulty", &Game::difficulty),
            plain("tutorialDone", &Game::tutorialDone),
            plain("worldSeed", &Game::worldSeed),
            plain("workStart", &Game::workStart),
            plain("workEnd", &Game::workEnd),
            plain("selectedCrop", &Game::selectedCrop),
            plain("cropsHarvested", &Game::cropsHarvested),
            plain("coins", &Game::coins),
            plain("rep", &Game::rep),
            plain("rp", &Game::rp),
            plain("rankIdx", &Game::rankIdx),
            plain("prodRepToday", &Game::prodRepToday),
            plain("rpFromProdToday", &Game::rpFromProdToday),
            plain("charm", &Game::charm),
            plain("effectsOn", &Game::effectsOn),
        };
        auto counts = [](std::string_view name, ItemCounts Game::*member) {
            return Field{name, [member](const Game& g) { return countsJson(g.*member); },
                         [member, name](Game& g, const Json& v) { setCounts(g.*member, v, name); },
                         [name](const Json& v) {
                             ItemCounts scratch;
                             setCounts(scratch, v, name);
                         }};
        };
        f.push_back(counts("inventory", &Game::inventory));
        f.push_back(counts("marketFactor", &Game::marketFactor));
        f.push_back(readOnly("dayLog", [](const Game& g) { return Json(g.dayLog); }));
        f.push_back(readOnly("clockText", [](const Game& g) { return Json(g.clockText); }));
        f.push_back(readOnly("lighting", [](const Game& g) {
            const Lighting& L = g.lighting;
            return Json{{"daylight", L.daylight},
                        {"softDay", L.softDay},
                        {"sunPos", L.sunPos},
                        {"sky", L.sky},
                        {"sunColor", L.sunColor},
                        {"sunIntensity", L.sunIntensity},
                        {"hemiIntensity", L.hemiIntensity},
                        {"ambientIntensity", L.ambientIntensity},
                        {"envIntensity", L.envIntensity},
                        {"exposure", L.exposure}};
        }));
        f.push_back(readOnly("season", [](const Game& g) {
            static constexpr const char* LOOKS[] = {"fair", "rain", "snow", "hidden"};
            return Json{{"grass", g.seasonLook.grass},
                        {"riverFrozen", g.seasonLook.riverFrozen},
                        {"weather", LOOKS[static_cast<int>(g.weatherFx.look)]},
                        {"particles", g.weatherFx.particles.count}};
        }));
        return f;
    }();
    return table;
}

const Field& fieldNamed(std::string_view name) {
    for (const Field& f : fields())
        if (f.name == name) return f;
    throw AutomationError("unknown field: " + std::string(name));
}

Json propsJson(const std::vector<Prop>& props) {
    Json out = Json::object();
    for (const Prop& p : props) std::visit([&](const auto& v) { out[p.key] = v; }, p.value);
    return out;
}

// ---- Operations -------------------------------------------------------------------------

Json newFarm(Automation& a, const Json& args) {
    Game& g = a.game();
    if (auto seed = optionalNumberArg(args, 0, "worldSeed")) {
        if (*seed < 0 || *seed > 4294967295.0 || *seed != std::floor(*seed))
            throw AutomationError("worldSeed must be a whole number 0..2^32-1");
        g.freshStart(static_cast<std::uint32_t>(*seed));
    } else {
        g.freshStart();
    }
    g.newFarmLand(); // the new map's scenery, nodes and forest, as a new farm gets them
    g.worldReady = true;
    g.launcherShowing = false;
    g.farmActive = true;
    g.lastGreetedDay = g.dayNum;
    return {{"worldSeed", g.worldSeed}};
}

Json frame(Automation& a, const Json& args) {
    a.game().frame(numberArg(args, 0, "realSeconds"));
    return {{"gameHour", a.game().gameHour}, {"dayNum", a.game().dayNum}};
}

Json simSteps(Automation& a, const Json& args) {
    const double n = numberArg(args, 0, "n");
    if (n < 0 || n > 10'000'000 || n != std::floor(n))
        throw AutomationError("n must be a whole number 0..10000000");
    const double step = optionalNumberArg(args, 1, "step").value_or(0.05);
    a.game().simSteps(static_cast<int>(n), step);
    return {{"timeAcc", a.game().timeAcc}};
}

Json get(Automation& a, const Json& args) {
    Json out = Json::object();
    if (args.empty()) {
        for (const Field& f : fields()) out[std::string(f.name)] = f.get(a.game());
        return out;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = stringArg(args, i, "field name");
        out[name] = fieldNamed(name).get(a.game());
    }
    return out;
}

Json set(Automation& a, const Json& args) {
    const Json& obj = argAt(args, 0, "fields");
    if (!obj.is_object()) throw AutomationError("set takes an object of fields");
    // Check every field first so a bad request changes nothing.
    for (const auto& [name, v] : obj.items()) {
        const Field& f = fieldNamed(name);
        if (!f.set) throw AutomationError("field is read-only: " + name);
        f.check(v);
    }
    for (const auto& [name, v] : obj.items()) fieldNamed(name).set(a.game(), v);
    return get(a, [&] {
        Json names = Json::array();
        for (const auto& [name, v] : obj.items()) names.push_back(name);
        return names;
    }());
}

Json item(Automation&, const Json& args) {
    const std::string key = stringArg(args, 0, "item key");
    const ItemDescription d = describeItem(key);
    return {{"name", d.name},          {"emoji", d.emoji},
            {"value", itemValue(key)}, {"sellable", isSellable(key)},
            {"kind", itemKind(key)},   {"origin", itemOrigin(key)},
            {"tree", isTree(key)},     {"growSecs", growSecsOf(key)}};
}

Json outbox(Automation& a, const Json&) {
    std::vector<OutboxEvent> events;
    a.game().outbox.drainInto(events);
    Json list = Json::array();
    for (const OutboxEvent& e : events)
        list.push_back({{"kind", e.kind}, {"name", e.name}, {"props", propsJson(e.props)}});
    return {{"events", list}, {"shadowRedraws", a.game().outbox.takeShadowRedraws()}};
}

} // namespace

void registerCoreOps(OpTable& ops) {
    ops.add("newFarm", newFarm);
    ops.add("frame", frame);
    ops.add("simSteps", simSteps);
    ops.add("setHour", [](Automation& a, const Json& args) {
        a.game().setHour(numberArg(args, 0, "h"));
        return Json{{"gameHour", a.game().gameHour}};
    });
    ops.add("setGameSpeed", [](Automation& a, const Json& args) {
        a.game().setGameSpeed(stringArg(args, 0, "speed"));
        return Json{{"timeScale", a.game().timeScale}, {"paused", a.game().paused}};
    });
    ops.add("toast", [](Automation& a, const Json& args) {
        a.game().toast(stringArg(args, 0, "text"));
        return Json(nullptr);
    });
    ops.add("alert", [](Automation& a, const Json& args) {
        const std::string kind = args.size() > 1 ? stringArg(args, 1, "kind") : "info";
        a.game().alert(stringArg(args, 0, "text"), kind);
        return Json(nullptr);
    });
    ops.add("get", get);
    ops.add("set", set);
    ops.add("toasts", [](Automation& a, const Json&) {
        const Game& g = a.game();
        Json queue = Json::array();
        for (const std::string& t : g.toastQueue) queue.push_back(t);
        return Json{{"showing", g.toastShowing ? Json(*g.toastShowing) : Json(nullptr)},
                    {"queue", queue}};
    });
    ops.add("isWorkHour", [](Automation& a, const Json&) { return Json(a.game().isWorkHour()); });
    ops.add("clockText", [](Automation& a, const Json&) { return Json(a.game().makeClockText()); });
    ops.add("shiftSchedule", [](Automation& a, const Json& args) {
        a.game().shiftSchedule(static_cast<int>(numberArg(args, 0, "d")));
        return Json{{"workStart", a.game().workStart}, {"workEnd", a.game().workEnd}};
    });
    ops.add("diff", [](Automation& a, const Json&) {
        const DifficultyDef& d = a.game().diff();
        return Json{{"key", d.key},
                    {"label", d.label},
                    {"emoji", d.emoji},
                    {"canStarve", d.canStarve},
                    {"starveGraceSec", d.starveGraceSec},
                    {"needDecayMult", d.needDecayMult},
                    {"sickness", d.sickness},
                    {"sicknessFatal", d.sicknessFatal},
                    {"raids", d.raids},
                    {"raidChance", d.raidChance},
                    {"raidStrength", d.raidStrength}};
    });
    ops.add("item", item);
    ops.add("econTables", [](Automation&, const Json&) { return econTables(); });
    ops.add("progressionData", [](Automation&, const Json&) { return progressionData(); });
    ops.add("outbox", outbox);
}

} // namespace bramble
