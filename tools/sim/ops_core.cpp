// Automation operations of the game core: new farm, frames and steps, speed and hour,
// messages, game fields, the clock and the item catalog.
#include "tools/sim/automation.hpp"

#include "game/buildings/founding.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/start_farm.hpp"

#include "game/base/catalog/catalog_export.hpp"
#include "game/base/catalog/difficulty.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace bramble {

namespace {

// ---- Game fields by name ----------------------------------------------------------------

struct Field {
    // The name is a view, so its text must live as long as the static table that fields() builds.
    std::string_view name;
    // Reads the field's present value out of the given game; a Field holds no value of its own.
    std::function<Json(const Game&)> get;
    std::function<void(Game&, const Json&)> set;   // null: read-only
    std::function<void(Game&, const Json&)> check; // throws when `set` would refuse the value
};

// Leaves both set and check null. The set operation tests set before it calls check, so the null
// check is not reached for these fields.
Field readOnly(std::string_view name, std::function<Json(const Game&)> get) {
    return {name, std::move(get), nullptr, nullptr};
}

// Declared here because assign passes item counts to it, while its definition stands below assign.
void setCounts(ItemCounts& counts, const Json& v, std::string_view name);

// The values a field may take: the clock's own ranges, else what its type holds.
template <typename T>
std::pair<double, double> rangeOf(std::string_view name) {
    // The clock names are tested before the type, since their limits are tighter than what the
    // type could hold. Both ends are allowed, so gameHour takes 0 and 24 themselves and seasonIdx
    // takes 0, 1, 2 and 3.
    if (name == "gameHour") return {0, 24};
    if (name == "seasonIdx") return {0, 3};
    if (name == "dayNum") return {1, 1e6};
    // For a 32-bit int this gives -2147483648 to 2147483647, both of which a double holds exactly,
    // so the comparison in assign is sharp at the ends.
    if constexpr (std::is_integral_v<T>)
        return {static_cast<double>(std::numeric_limits<T>::lowest()),
                static_cast<double>(std::numeric_limits<T>::max())};
    else
        return {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
}

// Turns one JSON value into the field's C++ type, with the branch chosen at compile time. Each
// branch runs its tests before it writes, so a throw leaves dst as it was. Both the real write and
// the trial on a scratch value go through here, which keeps their rules the same.
template <typename T>
void assign(T& dst, const Json& v, std::string_view name) {
    // The bool branch has to come first: bool counts as an arithmetic type, so the next branch
    // would otherwise take it and demand a number instead of true or false.
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw AutomationError(std::string(name) + " must be true or false");
        dst = v.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!v.is_number()) throw AutomationError(std::string(name) + " must be a number");
        const double d = v.get<double>();
        // This must precede the range test. A NaN compares false with both limits and would slip
        // through them.
        if (!std::isfinite(d)) throw AutomationError(std::string(name) + " must be finite");
        const auto [lo, hi] = rangeOf<T>(name);
        // The floor comparison applies to integer fields alone. For one with the range 0 to 3, 2.5
        // lies inside but differs from its floor 2 and is refused; a floating-point field with the
        // same range would take it.
        if (d < lo || d > hi || (std::is_integral_v<T> && d != std::floor(d)))
            throw AutomationError(std::string(name) + " must be " +
                                  (std::is_integral_v<T> ? "a whole number " : "") + "from " +
                                  formatNumber(lo) + " to " + formatNumber(hi));
        // For an integer field the value is now known to be whole and within range, so the cast
        // drops no fraction.
        dst = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, ItemCounts>) {
        setCounts(dst, v, name);
    } else {
        // Whatever is not a switch, a number or item counts is treated as text, so a field type
        // added to FieldAccess must take a std::string here or get a branch of its own.
        if (!v.is_string()) throw AutomationError(std::string(name) + " must be text");
        dst = v.get<std::string>();
    }
}

// Replaces the whole set of counts rather than merging into it. If the field holds wheat 5 and
// corn 2 and the value is {wheat: 3}, only wheat 3 is left.
void setCounts(ItemCounts& counts, const Json& v, std::string_view name) {
    if (!v.is_object()) throw AutomationError(std::string(name) + " must be an object");
    ItemCounts next;
    for (const auto& [k, n] : v.items()) {
        // The type is tested before the number is read, so a text or null count ends in this
        // error, which names the field and the key.
        if (!n.is_number() || !std::isfinite(n.get<double>()))
            throw AutomationError(std::string(name) + "." + k + " must be a number");
        next.set(k, n.get<double>());
    }
    // The new counts are built aside and moved in last, so a bad entry halfway through the object
    // leaves the old counts whole.
    counts = std::move(next);
}

// A plain field by its reference: numbers, switches, text and item counts.
Field plain(std::string_view name, FieldAccess access) {
    // The functions below capture access by value and call it afresh with the game they are
    // handed. No pointer into a game is kept between calls, so one table serves whichever game is
    // passed in.
    return {name,
            [access](const Game& g) {
                // The variant holds a pointer to one of several types, and std::visit needs the
                // same return type for each of them, hence the explicit Json. The access function
                // takes a changeable game, so the const is cast away, but the visitor only reads
                // through the pointer.
                return std::visit(
                    [](auto* p) -> Json {
                        if constexpr (std::is_same_v<decltype(p), ItemCounts*>)
                            return countsJson(*p);
                        else
                            return Json(*p);
                    },
                    access(const_cast<Game&>(g))); // read only
            },
            [access, name](Game& g, const Json& v) {
                // The pointer's type picks the matching assign, which writes straight into the
                // game.
                std::visit([&](auto* p) { assign(*p, v, name); }, access(g));
            },
            [access, name](Game& g, const Json& v) {
                // The value is tried on a scratch copy of the field, never on the field.
                std::visit(
                    [&](auto* p) {
                        // The scratch starts as an empty value of the field's type, not with the
                        // field's present content. That is enough, because the tests in assign
                        // look at the value and the name and not at what dst holds.
                        std::remove_pointer_t<decltype(p)> scratch{};
                        assign(scratch, v, name);
                    },
                    access(g));
            }};
}

// The table is built once, on the first call, and stays unchanged after that, so references to its
// entries remain valid for the rest of the run. Its order matters to fieldNamed, which takes the
// first match.
const std::vector<Field>& fields() {
    static const std::vector<Field> table = [] {
        // The saved plain fields come from the save's own table; the others are listed here.
        std::vector<Field> f = {
            plain("timeScale", fieldRef<&Game::timeScale>),
            plain("paused", fieldRef<&Game::paused>),
            plain("timeAcc", fieldRef<&Game::timeAcc>),
            plain("lastGreetedDay", fieldRef<&Game::clock, &ClockState::lastGreetedDay>),
            plain("raining", fieldRef<&Game::weather, &WeatherState::raining>),
            plain("rainTimer", fieldRef<&Game::weather, &WeatherState::rainTimer>),
            plain("rainHourMark", fieldRef<&Game::weather, &WeatherState::rainHourMark>),
            plain("drySpell", fieldRef<&Game::weather, &WeatherState::drySpell>),
            plain("drySpellTimer", fieldRef<&Game::weather, &WeatherState::drySpellTimer>),
            plain("drySpellDay", fieldRef<&Game::weather, &WeatherState::drySpellDay>),
            plain("drySpellWarned", fieldRef<&Game::weather, &WeatherState::drySpellWarned>),
            plain("drySpellDayMark", fieldRef<&Game::weather, &WeatherState::drySpellDayMark>),
            plain("drySpellLowWater", fieldRef<&Game::weather, &WeatherState::drySpellLowWater>),
            plain("dayStartCrops", fieldRef<&Game::clock, &ClockState::dayStartCrops>),
            plain("shadowTimer", fieldRef<&Game::clock, &ClockState::shadowTimer>),
            plain("farmActive", fieldRef<&Game::farmActive>),
            plain("worldReady", fieldRef<&Game::worldReady>),
            plain("launcherShowing", fieldRef<&Game::launcherShowing>),
            plain("saveSlot", fieldRef<&Game::saveSlot>),
            plain("selectedCrop", fieldRef<&Game::farm, &FarmState::selectedCrop>),
            plain("cropsHarvested", fieldRef<&Game::farm, &FarmState::cropsHarvested>),
            plain("prodRepToday", fieldRef<&Game::economy, &EconomyState::prodRepToday>),
            plain("rpFromProdToday", fieldRef<&Game::economy, &EconomyState::rpFromProdToday>),
            plain("charm", fieldRef<&Game::economy, &EconomyState::charm>),
            plain("effectsOn", fieldRef<&Game::effectsOn>),
        };
        // Because these are taken from the save's table, a plain field added there can be read and
        // set here with no further edit.
        for (const SavedField& saved : savedPlainFields())
            f.push_back(plain(saved.name, saved.access));
        f.push_back(readOnly("dayLog", [](const Game& g) { return Json(g.clock.dayLog); }));
        // This is the text stored in the game; the clockText operation calls makeClockText()
        // instead.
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
            // The words are picked by the numeric value of the look, so their order has to follow
            // that enum, and a look added to the enum needs a word here too, or the index runs
            // past the array.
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

// Searches the table from the front and throws on an unknown name, so callers can use the result
// without a test. The reference points into the static table and does not expire.
const Field& fieldNamed(std::string_view name) {
    for (const Field& f : fields())
        if (f.name == name) return f;
    throw AutomationError("unknown field: " + std::string(name));
}

Json propsJson(const std::vector<Prop>& props) {
    Json out = Json::object();
    // The visitor stores the number, text or other type the variant holds directly as JSON. If a
    // key occurs twice, the later value replaces the earlier one.
    for (const Prop& p : props) std::visit([&](const auto& v) { out[p.key] = v; }, p.value);
    return out;
}

// ---- Operations -------------------------------------------------------------------------

Json newFarm(Automation& a, const Args& args) {
    Game& g = a.game();
    FarmStart how; // as when a player starts anew
    // Without a seed argument, the worldSeed that FarmStart begins with is left alone.
    if (auto seed = optionalNumberArg(args, 0, "worldSeed")) {
        // The test comes before the cast because converting a double outside the 32-bit range is
        // undefined. The largest seed taken is 4294967295; 1.5 is refused, as is NaN, which
        // differs even from its own floor.
        if (*seed < 0 || *seed > 4294967295.0 || *seed != std::floor(*seed))
            throw AutomationError("worldSeed must be a whole number 0..2^32-1");
        how.worldSeed = static_cast<std::uint32_t>(*seed);
    }
    // The farm is started first and the flags are set after it, so the values below are the ones
    // that stand when the operation returns.
    startFarm(g, how);
    g.launcherShowing = false;
    g.farmActive = true;
    // Read after startFarm, so this is the day number of the new farm and not that of the game
    // before it.
    g.clock.lastGreetedDay = g.clock.dayNum;
    // The seed is read back from the world, so a caller who gave none still learns which one was
    // used and can repeat the farm.
    return {{"worldSeed", g.world.worldSeed}};
}

Json frame(Automation& a, const Args& args) {
    // The argument is handed to the game's own frame function, and the reply reads the clock
    // afterwards, so it shows where that frame left the time.
    a.game().frame(numberArg(args, 0, "realSeconds"));
    return {{"gameHour", a.game().clock.gameHour}, {"dayNum", a.game().clock.dayNum}};
}

Json simSteps(Automation& a, const Args& args) {
    // The count is read as a double so that 2.5 or a huge number can be refused instead of being
    // cut down. The upper limit of ten million also fits an int, which the cast below relies on.
    const double n = numberArg(args, 0, "n");
    if (n < 0 || n > 10'000'000 || n != std::floor(n))
        throw AutomationError("n must be a whole number 0..10000000");
    // With the default step of 0.05 s, 1200 steps make 60 s, which is one game hour.
    const double step = optionalNumberArg(args, 1, "step").value_or(0.05);
    // The game's own rule decides which steps are valid, and it is asked before the first step
    // runs, so a refused call moves no time.
    if (!Game::validSimStep(step))
        throw AutomationError("step must be above 0 and at most one game hour (60 s)");
    a.game().simSteps(static_cast<int>(n), step);
    return {{"timeAcc", a.game().timeAcc}};
}

Json get(Automation& a, const Args& args) {
    Json out = Json::object();
    // No arguments means every field in the table; otherwise each argument is one field name. A
    // name given twice appears once in the reply, and an unknown one ends the call with an error.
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

Json set(Automation& a, const Args& args) {
    // Works in two passes over the same object, first checking and then writing. The reply comes
    // from get, so it shows what the game holds after the write and not an echo of the request.
    const Json& obj = argAt(args, 0, "fields");
    if (!obj.is_object()) throw AutomationError("set takes an object of fields");
    // Check every field first so a bad request changes nothing.
    for (const auto& [name, v] : obj.items()) {
        const Field& f = fieldNamed(name);
        // This test has to stand before the check call, since a read-only field has neither
        // function, and calling an empty std::function throws an error of its own.
        if (!f.set) throw AutomationError("field is read-only: " + name);
        f.check(a.game(), v);
    }
    // The values passed the same assign rules in the first pass, so they are not expected to be
    // refused here.
    for (const auto& [name, v] : obj.items()) fieldNamed(name).set(a.game(), v);
    // The names are gathered into a JSON array because get takes its arguments in that form. An
    // empty object yields an empty array, to which get answers with every field.
    return get(a, [&] {
        Json names = Json::array();
        for (const auto& [name, v] : obj.items()) names.push_back(name);
        return names;
    }());
}

// The Automation is left unnamed because no game is consulted: each answer is looked up in the
// catalog from the key alone.
Json item(Automation&, const Args& args) {
    const std::string key = stringArg(args, 0, "item key");
    const ItemDescription d = describeItem(key);
    return {{"name", d.name},          {"emoji", d.emoji},
            {"value", itemValue(key)}, {"sellable", isSellable(key)},
            {"kind", itemKind(key)},   {"origin", itemOrigin(key)},
            {"tree", isTree(key)},     {"growSecs", growSecsOf(key)}};
}

Json outbox(Automation& a, const Json&) {
    std::vector<OutboxEvent> events;
    // The events are taken into a local list first, and the JSON is built from that list.
    a.game().outbox.drainInto(events);
    Json list = Json::array();
    for (const OutboxEvent& e : events)
        list.push_back(
            {{"kind", outboxKindName(e.kind)}, {"name", e.name}, {"props", propsJson(e.props)}});
    return {{"events", list}, {"shadowRedraws", a.game().outbox.takeShadowRedraws()}};
}

} // namespace

// Binds each operation name to a function that takes the Automation and the JSON arguments and
// returns a JSON reply. Bad arguments are reported by throwing AutomationError.
void registerCoreOps(OpTable& ops) {
    ops.add("newFarm", newFarm);
    ops.add("frame", frame);
    ops.add("simSteps", simSteps);
    // The hour in the reply is read from the clock after the call, so the caller sees what the
    // game made of the argument.
    ops.add("setHour", [](Automation& a, const Args& args) {
        a.game().setHour(numberArg(args, 0, "h"));
        return Json{{"gameHour", a.game().clock.gameHour}};
    });
    // Speed is given as text, and the reply shows both the scale and the pause switch as they
    // stand after the call.
    ops.add("setGameSpeed", [](Automation& a, const Args& args) {
        a.game().setGameSpeed(stringArg(args, 0, "speed"));
        return Json{{"timeScale", a.game().timeScale}, {"paused", a.game().paused}};
    });
    ops.add("toast", [](Automation& a, const Args& args) {
        a.game().toast(stringArg(args, 0, "text"));
        return Json(nullptr);
    });
    ops.add("alert", [](Automation& a, const Args& args) {
        // The second argument may be left out, and the kind is then "info". Its presence is tested
        // by count, so a kind that is given must still be text.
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
        // The toast on show is kept apart from the waiting ones, so it is reported on its own, as
        // null when there is none.
        return Json{{"showing", g.toastShowing ? Json(*g.toastShowing) : Json(nullptr)},
                    {"queue", queue}};
    });
    ops.add("isWorkHour", [](Automation& a, const Json&) { return Json(a.game().isWorkHour()); });
    ops.add("clockText", [](Automation& a, const Json&) { return Json(a.game().makeClockText()); });
    ops.add("shiftSchedule", [](Automation& a, const Args& args) {
        // The cast cuts a fraction toward zero: 1.9 is passed on as 1 and -0.5 as 0. The hours in
        // the reply are those after the shift.
        a.game().shiftSchedule(static_cast<int>(numberArg(args, 0, "d")));
        return Json{{"workStart", a.game().settlers.workStart},
                    {"workEnd", a.game().settlers.workEnd}};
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
    // Like item and progressionData, this needs no game, so the reply does not depend on the state
    // of the farm.
    ops.add("econTables", [](Automation&, const Json&) { return econTables(); });
    ops.add("progressionData", [](Automation&, const Json&) { return progressionData(); });
    ops.add("outbox", outbox);
}

} // namespace bramble
