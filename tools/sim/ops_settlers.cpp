// Automation operations of the settlers: the roster, names and hashes, routes and walking,
// the reachability check, the founding camp, the town halls, the workforce board and the
// Workers panel.
#include "tools/sim/automation.hpp"

#include "game/buildings/founding.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/core/game.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/route_check.hpp"
#include "game/settlers/settler_panels.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/workers_panel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bramble {

namespace {

// Length in seconds of one walking step in the navTo operation. It converts the requested seconds
// into a step count and the steps taken back into seconds.
constexpr double NAV_STEP = 0.05;
// Bounds the work of a single navTo call: 3600 seconds at 0.05 a step is at most 72000 steps.
constexpr double MAX_NAV_SECONDS = 3600;

// Reads an id and rounds it down, so 7.9 gives 7. The limit of 1e9 is tested before the cast,
// because converting a double that does not fit an int is undefined; a larger value raises an
// error instead.
int idArg(const Args& args, std::size_t i) {
    const double v = numberArg(args, i, "id");
    if (std::abs(v) > 1e9) throw AutomationError("id is out of range");
    return static_cast<int>(std::floor(v));
}

// Unlike idArg, this refuses a fraction instead of rounding it: 12 passes, 12.5 raises an error
// that names the argument through what. NaN is refused too, since it never equals its own floor.
int cellArg(const Args& args, std::size_t i, std::string_view what) {
    const double v = numberArg(args, i, what);
    if (std::abs(v) > 1e6 || v != std::floor(v))
        throw AutomationError(std::string(what) + " must be a whole cell");
    return static_cast<int>(v);
}

// Takes the id from argument 0, so operations built on it must keep the settler id first in their
// argument list. An unknown id becomes an error here, which lets callers use the reference without
// a null test.
Settler& settlerArg(Game& g, const Args& args) {
    Settler* s = settlers::findSettler(g, idArg(args, 0));
    if (s == nullptr) throw AutomationError("no settler with that id");
    return *s;
}

// Id 0 stands for no link and is reported as null, so a script need not know the convention:
// link(7) gives 7 and link(0) gives null.
Json link(int id) {
    return id != 0 ? Json(id) : Json(nullptr);
}

// The shared settler record: settlers, settler and addFarmhand answer with it, so a key changed
// here changes in all three. The gender is a single char and is wrapped in a string so that it is
// written as a letter and not as a character code. The game is passed along because activityLabel
// needs it to word the current activity.
Json settlerJson(const Game& g, const Settler& s) {
    return {{"id", s.id},
            {"name", s.name},
            {"charKey", s.charKey},
            {"gender", std::string(1, s.gender)},
            {"traits", s.traits},
            {"favoriteCrop", orNull(s.favoriteCrop)},
            {"role", s.role},
            {"pinnedRole", orNull(s.pinnedRole)},
            {"post", link(s.post)},
            {"home", link(s.home)},
            {"state", std::string(settlers::activityKey(s.state))},
            {"activity", settlers::activityLabel(g, s)},
            {"x", s.x},
            {"y", s.y},
            {"z", s.z},
            {"speed", s.speed},
            {"hunger", s.hunger},
            {"thirst", s.thirst},
            {"energy", s.energy},
            {"happiness", s.happiness},
            {"carrying", orNull(s.carrying)},
            {"carryQty", s.carryQty},
            {"child", s.child},
            {"growth01", s.growth01},
            {"joinedDay", s.joinedDay},
            {"home", s.home != 0 ? Json(s.home) : Json(nullptr)},
            {"workplace", s.workplace != 0 ? Json(s.workplace) : Json(nullptr)},
            {"sick", s.sick},
            {"hidden", s.hidden}};
}

// A missing key and an explicit null both mean "not given". An empty string is a given value and
// is returned as such; a value of another type is an error.
std::optional<std::string> optString(const Args& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw AutomationError(std::string(key) + " must be text");
    return it->get<std::string>();
}

// Keeps "not given" apart from zero: {"hunger": 0} yields 0, while leaving hunger out yields
// nothing and the option stays unset. Text and non-finite numbers raise an error that names the
// key.
std::optional<double> optNumber(const Args& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return std::nullopt;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        throw AutomationError(std::string(key) + " must be a number");
    return it->get<double>();
}

// Turns the script's options object into FarmhandOptions. Keys that are absent leave the field as
// the struct initialises it, and an argument that is not an object gives plain defaults. The post
// is not read here; addFarmhand handles it, since it has to be looked up in the game.
settlers::FarmhandOptions farmhandOptions(const Args& o) {
    settlers::FarmhandOptions out;
    if (!o.is_object()) return out;
    out.name = optString(o, "name");
    // The text must be exactly one of the two letters before its first character is taken, so
    // "male" or an empty string is refused and never cut down to a letter.
    if (auto g = optString(o, "gender")) {
        if (*g != "m" && *g != "f") throw AutomationError("gender must be \"m\" or \"f\"");
        out.gender = (*g)[0];
    }
    // The child and silent flags count only when they are real booleans; a value of another type
    // is passed over and the default stays.
    if (const auto c = o.find("child"); c != o.end() && c->is_boolean()) out.child = c->get<bool>();
    out.charKey = optString(o, "charKey");
    out.posX = optNumber(o, "posX");
    out.posZ = optNumber(o, "posZ");
    out.role = optString(o, "role");
    out.pinnedRole = optString(o, "pinnedRole");
    out.hunger = optNumber(o, "hunger");
    out.thirst = optNumber(o, "thirst");
    out.happiness = optNumber(o, "happiness");
    out.energy = optNumber(o, "energy");
    out.carrying = optString(o, "carrying");
    // The quantity falls back to 0 when it is left out, whereas the neighbouring fields stay
    // empty.
    out.carryQty = optNumber(o, "carryQty").value_or(0);
    out.growth01 = optNumber(o, "growth01");
    // Links by id: a well to pump at, a house to live in (0 for none), a workshop to cook at.
    if (auto w = optNumber(o, "well")) out.well = static_cast<int>(*w);
    // A given 0 is written to the field, which is how a script asks for no house; leaving the key
    // out does not touch the field.
    if (auto h = optNumber(o, "home")) out.home = static_cast<int>(*h);
    if (auto w = optNumber(o, "workplace")) out.workplace = static_cast<int>(*w);
    if (const auto s = o.find("silent"); s != o.end() && s->is_boolean())
        out.silent = s->get<bool>();
    return out;
}

// Whatever is neither Full nor Partial reads as "none".
std::string_view statusName(RouteStatus s) {
    return s == RouteStatus::Full ? "full" : s == RouteStatus::Partial ? "partial" : "none";
}

} // namespace

void registerSettlerOps(OpTable& ops) {
    // Starting from an explicit array makes an empty roster answer [] and not null. The settlers
    // appear in roster order.
    ops.add("settlers", [](Automation& a, const Json&) {
        Json out = Json::array();
        for (const Settler& s : a.game().settlers.workers) out.push_back(settlerJson(a.game(), s));
        return out;
    });
    // Extends the common record with details that the settlers list leaves out: the current task,
    // the reserved cell, the friend and the walking goal.
    ops.add("settler", [](Automation& a, const Args& args) {
        const Settler& s = settlerArg(a.game(), args);
        Json out = settlerJson(a.game(), s);
        out["task"] = s.hasTask ? Json{{"id", s.task.id},
                                       {"type", taskTypeName(s.task.type)},
                                       {"x", s.task.x},
                                       {"z", s.task.z},
                                       {"key", settlers::taskCell(s.task).text()}}
                                : Json(nullptr);
        out["reservedCell"] = s.reservedCell.empty() ? Json(nullptr) : Json(s.reservedCell.text());
        out["lifeKind"] = orNull(s.lifeKind);
        out["friendId"] = link(s.friendId);
        // The flag decides, not the coordinates, so a goal at 0, 0 is still reported.
        out["navGoal"] = s.hasNavGoal ? Json::array({s.navGoalX, s.navGoalZ}) : Json(nullptr);
        return out;
    });
    // The options object is optional: without arguments an empty one is used, giving post 0 and
    // default options.
    ops.add("addFarmhand", [](Automation& a, const Args& args) {
        const Args opts = args.is_array() && !args.empty() ? args[0] : Args::object();
        int post = 0;
        if (opts.is_object())
            if (const auto p = optNumber(opts, "post")) {
                // The post is looked up first so that a wrong id gets its own error, and a null
                // from settlers::addFarmhand can then be reported as a full post.
                if (settlers::findPost(a.game(), static_cast<int>(*p)) == nullptr)
                    throw AutomationError("no post with that id");
                post = static_cast<int>(*p);
            }
        // The options are parsed before the call is made, so a bad option raises its error before
        // anyone joins the roster.
        Settler* s = settlers::addFarmhand(a.game(), post, farmhandOptions(opts));
        if (s == nullptr) throw AutomationError("the post is full");
        return settlerJson(a.game(), *s);
    });
    // Resolving the settler first turns an unknown id into an error; only the id is handed on to
    // the removal.
    ops.add("removeWorker", [](Automation& a, const Args& args) {
        settlers::removeWorker(a.game(), settlerArg(a.game(), args).id);
        return Json(nullptr);
    });
    ops.add("renameSettler", [](Automation& a, const Args& args) {
        Settler& s = settlerArg(a.game(), args);
        // The id is kept so that the settler can be looked up again after the rename. The answer
        // carries the name now stored, which need not be the text that was sent.
        const int id = s.id;
        if (!settlers::renameSettler(a.game(), id, stringArg(args, 1, "name")))
            throw AutomationError("a name needs at least one letter");
        return Json{{"name", settlers::findSettler(a.game(), id)->name}};
    });
    ops.add("setPinnedRole", [](Automation& a, const Args& args) {
        const int id = settlerArg(a.game(), args).id;
        const Json& pin = argAt(args, 1, "role");
        // Null is passed on as an empty string, because settlers::setPinnedRole takes its role as
        // text. An explicit "" therefore has the same effect as null.
        const std::string p = pin.is_null() ? std::string() : stringArg(args, 1, "role");
        if (!settlers::setPinnedRole(a.game(), id, p))
            throw AutomationError("role must be null, \"Farmer\" or \"Builder\"");
        return Json{{"pinnedRole", orNull(p)}};
    });
    ops.add("strHash", [](Automation&, const Args& args) {
        const double seed = numberArg(args, 1, "seed");
        // The seed must fit 32 unsigned bits exactly before it is cast: 4294967295 is accepted,
        // while 4294967296, -1 and 0.5 are refused. NaN fails the floor comparison.
        if (seed < 0 || seed > 4294967295.0 || seed != std::floor(seed))
            throw AutomationError("seed must be a whole number 0..2^32-1");
        return Json(
            settlers::strHash(stringArg(args, 0, "text"), static_cast<std::uint32_t>(seed)));
    });
    ops.add("uniqueFarmhandName", [](Automation& a, const Json&) {
        return Json(settlers::uniqueFarmhandName(a.game()));
    });
    // Plans between two points without involving a settler, so nobody moves. The coordinates may
    // be fractional, unlike the whole cells that walkableCell and canStep demand.
    ops.add("findPath", [](Automation& a, const Args& args) {
        const Route r =
            settlers::findRoute(a.game(), numberArg(args, 0, "x0"), numberArg(args, 1, "z0"),
                                numberArg(args, 2, "x1"), numberArg(args, 3, "z1"));
        Json points = Json::array();
        for (const NavPoint& p : r.points) points.push_back({p.x, p.z});
        return Json{
            {"status", statusName(r.status)}, {"points", points}, {"expansions", r.expansions}};
    });
    ops.add("walkableCell", [](Automation& a, const Args& args) {
        return Json(
            settlers::walkableCell(a.game(), cellArg(args, 0, "cx"), cellArg(args, 1, "cz")));
    });
    ops.add("canStep", [](Automation& a, const Args& args) {
        return Json(settlers::canStep(a.game(), cellArg(args, 0, "cx"), cellArg(args, 1, "cz"),
                                      cellArg(args, 2, "nx"), cellArg(args, 3, "nz")));
    });
    // Walks one settler for up to the given time by calling settlers::navTo directly in fixed
    // steps; this loop advances no other part of the game. It stops early on arrival, and the
    // seconds in the answer are the time actually walked.
    ops.add("navTo", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = settlerArg(g, args).id;
        const double x = numberArg(args, 1, "x"), z = numberArg(args, 2, "z");
        const double seconds = numberArg(args, 3, "seconds");
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(seconds >= 0 && seconds <= MAX_NAV_SECONDS))
            throw AutomationError("seconds must be 0..3600");
        bool arrived = false;
        // Rounds up to whole steps: 0.12 seconds is 2.4 steps, so 3 are taken and up to 0.15
        // seconds is reported. The small subtraction stops a quotient that lands a hair above a
        // whole number from costing an extra step. Zero seconds takes no step and answers arrived
        // false.
        const auto steps = static_cast<long>(std::ceil(seconds / NAV_STEP - 1e-9));
        long done = 0;
        for (; done < steps && !arrived; ++done) {
            // The settler is looked up by id on each step and no pointer is held across them. If
            // it is gone the walk ends, and the answer gives 0 for both coordinates.
            Settler* s = settlers::findSettler(g, id);
            if (s == nullptr) break;
            arrived = settlers::navTo(g, *s, x, z, s->speed, NAV_STEP);
        }
        const Settler* s = settlers::findSettler(g, id);
        return Json{{"arrived", arrived},
                    {"x", s ? s->x : 0},
                    {"z", s ? s->z : 0},
                    {"seconds", static_cast<double>(done) * NAV_STEP}};
    });
    ops.add("unreachable", [](Automation& a, const Json&) {
        // The check has to run before the list is read, since its findings are taken from the game
        // state; without it the answer would be whatever the list held before.
        settlers::checkRoutes(a.game());
        Json out = Json::array();
        for (const RouteWarning& w : a.game().settlers.routeWarnings)
            out.push_back({{"kind", w.kind}, {"label", w.label}, {"x", w.x}, {"z", w.z}});
        return out;
    });
    ops.add("founding", [](Automation& a, const Json&) {
        const Game& g = a.game();
        // Null means that there is no founding camp in the game.
        if (!g.buildings.founding) return Json(nullptr);
        Json items = Json::array();
        // These are the ground items of the whole game, not just those near the camp.
        for (const GroundItem& gi : g.buildings.groundItems)
            items.push_back({{"item", gi.item}, {"qty", gi.qty}, {"x", gi.x}, {"z", gi.z}});
        return Json{{"barrelWater", g.buildings.founding->barrelWater},
                    {"x", g.buildings.founding->x},
                    {"z", g.buildings.founding->z},
                    {"groundItems", items}};
    });
    // Position, rotation and cells live on the building, so each hall is joined to it by id. A
    // hall whose building is not found is skipped, so the answer can be shorter than the hall
    // list.
    ops.add("townHalls", [](Automation& a, const Json&) {
        const Game& g = a.game();
        Json out = Json::array();
        for (const TownHall& h : g.buildings.townHalls) {
            const Building* b = buildings::buildingById(g, h.buildingId);
            if (b == nullptr) continue;
            Json cells = Json::array();
            for (const Cell& c : b->cells) cells.push_back({c.cx, c.cz});
            out.push_back({{"x", b->x},
                           {"z", b->z},
                           {"baseY", b->baseY},
                           {"rot", b->rot},
                           {"cells", cells},
                           {"radius", buildings::townHallRadius(g)}});
        }
        return out;
    });
    ops.add("workforce", [](Automation& a, const Json&) {
        return documentJson(settlers::renderWorkforceBoard(a.game()));
    });
    // With a card name it presses that card and then reports the panel; without one, or with null,
    // it only reports.
    ops.add("workersPanel", [](Automation& a, const Args& args) {
        Game& g = a.game();
        if (args.is_array() && !args.empty() && !args[0].is_null()) {
            const std::string name = stringArg(args, 0, "card");
            // The rendered document is held in a local because the card found below is an iterator
            // into its rows and must stay valid until its action has run. If two cards share a
            // text, the first is pressed.
            const PanelDocument doc = settlers::renderWorkersPanel(g);
            const auto card =
                std::find_if(doc.rows.begin(), doc.rows.end(), [&](const PanelRow& r) {
                    return r.kind == PanelRow::Kind::Card && r.text == name;
                });
            if (card == doc.rows.end()) throw AutomationError("no card " + name);
            card->action(g);
        }
        // The simulator stands in for the interface: it takes the Build panel request.
        const bool build = std::exchange(g.openBuildPanel, false);
        // The panel is rendered afresh so that the answer shows the state after the action, not
        // the document the card came from.
        return Json{{"document", documentJson(settlers::renderWorkersPanel(g))},
                    {"openedBuildPanel", build}};
    });
}

} // namespace bramble
