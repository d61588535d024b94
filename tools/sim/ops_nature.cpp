// Automation operations of nature and farming: plots and crops, seed packs, manual harvests,
// resource nodes and the forest, gathering, roaming animals, picking and the farming and
// nature panels.
#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/build_panel.hpp"
#include "game/core/inspect.hpp"
#include "game/farming/farm_panels.hpp"
#include "game/farming/plot_actions.hpp"
#include "game/world/picking.hpp"

#include <cmath>

namespace bramble {

namespace {

// Reads a cell coordinate and rounds it down, not toward zero, so -0.5 lands in cell -1 and 2.9 in
// cell 2. The size limit is tested before the cast because turning a double too large for an int
// into one is undefined behaviour.
int cellArg(const Args& args, std::size_t i, std::string_view what) {
    const double v = numberArg(args, i, what);
    if (std::abs(v) > 1e6) throw AutomationError(std::string(what) + " is out of range");
    return static_cast<int>(std::floor(v));
}

Json plotJson(const Plot& p) {
    return {{"cx", p.cx},
            {"cz", p.cz},
            {"cropType", orNull(p.cropType)},
            {"assigned", orNull(p.assigned)},
            {"stage", p.stage},
            {"growth", p.growth},
            {"ready", p.ready},
            {"moisture", p.moisture},
            {"fertility", p.fertility},
            {"careAll", p.careAll},
            {"careGood", p.careGood}};
}

// Shared lookup of setPlot and manualHarvest, with the cell in arguments 0 and 1. It throws
// instead of returning null, so callers can use the reference at once. The reference is to the
// farm's live plot, and writing through it changes the game.
Plot& plotAt(Automation& a, const Args& args) {
    const int cx = cellArg(args, 0, "cx"), cz = cellArg(args, 1, "cz");
    Plot* p = a.game().findPlot(cx, cz);
    if (p == nullptr)
        throw AutomationError("no plot at " + std::to_string(cx) + "," + std::to_string(cz));
    return *p;
}

// A crop key field: text naming a known crop, or null for none.
std::string cropField(const Json& v, std::string_view name) {
    // Null becomes the empty string, which is the form a plot uses for "no crop"; setPlot tests
    // for it with empty().
    if (v.is_null()) return {};
    if (!v.is_string() || findCrop(v.get<std::string>()) == nullptr)
        throw AutomationError(std::string(name) + " must be a crop key or null");
    return v.get<std::string>();
}

// Reads one numeric field for setPlot. A NaN has to be stopped here: it would pass through
// std::floor and std::clamp unchanged and make the cast to int for `stage` undefined.
double numberField(const Json& v, std::string_view name) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw AutomationError(std::string(name) + " must be a number");
    return v.get<double>();
}

// Changes chosen fields of a plot; fields left out keep their values. The work runs in a fixed
// order: edit a copy, sanitize it, store it, refresh the ripe count, then report.
Json setPlot(Automation& a, const Args& args) {
    Plot& p = plotAt(a, args);
    const Json& fields = argAt(args, 2, "fields");
    if (!fields.is_object()) throw AutomationError("fields must be an object");
    // The edits go to a copy. A wrong value or an unknown name throws in the middle of the loop,
    // and the live plot then still holds its old values, even if earlier fields were accepted.
    Plot next = p;
    for (const auto& [k, v] : fields.items()) {
        // The names match those plotJson writes, except that cx and cz are not accepted, so a plot
        // cannot be moved. `stage` is floored and held to -1 through 8 before the cast: 3.7
        // becomes 3, 12 becomes 8 and -5 becomes -1. The other numbers go into the copy as given.
        if (k == "cropType")
            next.cropType = cropField(v, k);
        else if (k == "assigned")
            next.assigned = cropField(v, k);
        else if (k == "stage")
            next.stage = static_cast<int>(std::clamp(std::floor(numberField(v, k)), -1.0, 8.0));
        else if (k == "growth")
            next.growth = numberField(v, k);
        else if (k == "moisture")
            next.moisture = numberField(v, k);
        else if (k == "fertility")
            next.fertility = numberField(v, k);
        else if (k == "careAll")
            next.careAll = numberField(v, k);
        else if (k == "careGood")
            next.careGood = numberField(v, k);
        else if (k == "ready") {
            if (!v.is_boolean()) throw AutomationError("ready must be true or false");
            next.ready = v.get<bool>();
        } else
            throw AutomationError("unknown plot field: " + k);
    }
    // Giving a crop without a stage plants it at the start.
    if (!next.cropType.empty() && p.cropType.empty() && !fields.contains("stage")) next.stage = 0;
    // Runs on the copy before it is stored, so the live plot never holds the raw combination of
    // fields a script asked for.
    a.game().sanitizePlot(next);
    p = next;
    // The plot was overwritten directly and its `ready` or crop may have changed, so the farm's
    // ripe count has to be brought up to date here.
    a.game().updateRipeCount();
    // Reports the plot as stored, which lets a script see anything sanitizePlot changed in its
    // values.
    return plotJson(p);
}

Json nodeJson(const ResourceNode& n) {
    return {{"id", n.id}, {"kind", n.kind}, {"x", n.x}, {"z", n.z}, {"amount", n.amount}};
}

// Presses the button or card whose text is `label` in a document; false when none matches.
bool press(Game& g, const PanelDocument& doc, const std::string& label) {
    // Rows are tried in document order and the first usable match wins. A row with the right text
    // that is disabled or has no action is passed over, and the search goes on to later rows with
    // the same text.
    for (const PanelRow& r : doc.rows)
        if ((r.kind == PanelRow::Kind::Button || r.kind == PanelRow::Kind::Card) &&
            r.text == label && r.action && r.enabled) {
            // The loop ends right after the action, so one call runs at most one action even when
            // labels repeat.
            r.action(g);
            return true;
        }
    return false;
}

// Null stands for "nothing selected", both for a pick that hits nothing and for an empty selection
// after `press`.
Json selectionJson(const std::optional<Selection>& s) {
    if (!s) return nullptr;
    return {{"kind", selectionKindName(s->kind)}, {"id", s->id}};
}

// The newest message line, when a call raised one (the listeners hear the call first, so a
// milestone it reached counts).
struct ToastWatch {
    // Build the watch before the call it observes: it records how many messages exist and the
    // newest text, and after() compares against both.
    explicit ToastWatch(const Game& g) : size_(count(g)), last_(newest(g)) {}
    // Two tests are needed. A new message that repeats the last text is caught by the higher
    // count, say 2 to 3. One that arrives while an older one leaves keeps the count level and is
    // caught by its different text.
    Json after(Game& g) const {
        hearEvents(g);
        if (count(g) > size_ || newest(g) != last_) return newest(g);
        return nullptr;
    }

  private:
    // The message on display counts along with the queue, so moving one from the queue to the
    // display changes nothing: 1 queued and 0 showing is 1, and so is 0 queued and 1 showing.
    static std::size_t count(const Game& g) {
        return g.toastQueue.size() + (g.toastShowing ? 1 : 0);
    }
    // The back of the queue is newer than the message on display, so the display is consulted only
    // when the queue is empty. With neither, the text is empty.
    static std::string newest(const Game& g) {
        if (!g.toastQueue.empty()) return g.toastQueue.back();
        return g.toastShowing.value_or("");
    }
    std::size_t size_;
    std::string last_;
};

Json critterJson(const Critter& c) {
    return {{"kind", c.kind},
            {"x", c.x},
            {"y", c.y},
            {"z", c.z},
            {"homeX", c.homeX},
            {"homeZ", c.homeZ},
            {"roam", c.roam},
            {"state", c.walking ? "walk" : "rest"},
            {"clip", c.clip},
            {"facing", c.facing},
            {"skittish", c.skittish},
            {"speed", c.speed}};
}

// The selection an `inspect` request names: ["node", id], ["plot", cx, cz],
// ["tree" | "rock", x, z] (the item nearest that point, within 1.5 m) or ["animal", index].
Selection inspectTarget(Automation& a, const Args& args) {
    const std::string name = stringArg(args, 0, "kind");
    // An empty optional equals none of the kinds tested below, so an unrecognised name falls
    // through to the throw at the end.
    const std::optional<SelectionKind> kind = selectionKindNamed(name);
    const Game& g = a.game();
    // Nodes and animals take the given number as their id, without a lookup here; trees and rocks
    // below are searched for by position.
    if (kind == SelectionKind::Node)
        return {*kind, static_cast<std::int64_t>(numberArg(args, 1, "id"))};
    if (kind == SelectionKind::Animal)
        return {*kind, static_cast<std::int64_t>(numberArg(args, 1, "index"))};
    // A selection carries a single id, so the two cell coordinates are packed into one number.
    if (kind == SelectionKind::Plot)
        return {*kind, packCell(cellArg(args, 1, "cx"), cellArg(args, 2, "cz"))};
    if (kind == SelectionKind::Tree || kind == SelectionKind::Rock) {
        const double x = numberArg(args, 1, "x"), z = numberArg(args, 2, "z");
        const SceneryItem* best = nullptr;
        // Distances stay squared, so the limit is 2.25. An item off by (1, 1) gives 2 and is
        // accepted; one exactly 1.5 m away gives 2.25 and is not, because the comparison is
        // strict. Each match lowers the limit, which leaves the nearest item.
        double bestD2 = 1.5 * 1.5;
        for (const SceneryItem& s : kind == SelectionKind::Tree ? g.world.trees : g.world.rocks) {
            const double d2 = (s.x - x) * (s.x - x) + (s.z - z) * (s.z - z);
            if (d2 < bestD2) {
                bestD2 = d2;
                best = &s;
            }
        }
        if (best == nullptr) throw AutomationError("no scenery " + name + " near that point");
        // The key is made from the item's own position, not the requested point, since the point
        // may be up to 1.5 m off and would give a different key.
        return {*kind, decorKey(best->x, best->z)};
    }
    throw AutomationError("kind must be node, plot, tree, rock or animal");
}

Json gatherAtOp(Automation& a, const Args& args) {
    Game& g = a.game();
    const double x = numberArg(args, 0, "x"), z = numberArg(args, 1, "z");
    // The watch and the node count both have to be taken before gatherAtPoint, as the reply is
    // worked out from the difference.
    const ToastWatch watch(g);
    const std::size_t nodesBefore = g.world.nodes.size();
    const bool done = g.gatherAtPoint(x, z);
    // Entries of a braced list are evaluated left to right, so watch.after has let the listeners
    // run before wood, stone and orders are read. Moving `message` down would report those from
    // before the listeners ran.
    Json out = {{"done", done},
                {"message", watch.after(g)},
                {"wood", g.economy.inventory.get("wood")},
                {"stone", g.economy.inventory.get("stone")},
                {"orders", g.settlers.designations.size()}};
    // A longer list means the call added a node, and the new one is expected at the back.
    if (g.world.nodes.size() > nodesBefore) out["node"] = nodeJson(g.world.nodes.back());
    return out;
}

} // namespace

// Ties operation names to their handlers. The handlers capture nothing and reach the game through
// the Automation passed in, so nothing is kept here between calls.
void registerNatureOps(OpTable& ops) {
    ops.add("placePlot", [](Automation& a, const Args& args) {
        const int cx = cellArg(args, 0, "cx"), cz = cellArg(args, 1, "cz");
        // Stays empty when the third argument is missing or null. The word "plot" is accepted too
        // although it is no crop key, so it is let past the findCrop test.
        std::string key;
        if (args.size() > 2 && !args[2].is_null()) {
            key = stringArg(args, 2, "cropKey");
            if (key != "plot" && findCrop(key) == nullptr)
                throw AutomationError("cropKey must be a crop key, \"plot\" or null");
        }
        // A refused placement is a normal answer with `placed` false, not an error; canPlot gives
        // the reason.
        const bool placed = a.game().placePlot(cx, cz, key);
        return Json{{"placed", placed}, {"coins", a.game().economy.coins}};
    });
    ops.add("canPlot", [](Automation& a, const Args& args) {
        const int cx = cellArg(args, 0, "cx"), cz = cellArg(args, 1, "cz");
        // The key is not checked against the crops here, unlike in placePlot, so an unknown one
        // reaches checkPlot and can come back as a refusal instead of an error.
        const std::string key =
            args.size() > 2 && !args[2].is_null() ? stringArg(args, 2, "cropKey") : "";
        const auto why = farming::checkPlot(a.game(), cx, cz, key);
        // Looked up by the numeric value of PlotRefusal, so the order here must follow the enum,
        // and a new refusal needs its entry at the same position.
        static constexpr const char* REFUSALS[] = {"", "unknownCrop", "locked", "blocked",
                                                   "noCoins"};
        return Json{{"ok", why == farming::PlotRefusal::None},
                    {"refusal", REFUSALS[static_cast<int>(why)]},
                    {"text", farming::plotRefusalText(a.game(), why, key)}};
    });
    ops.add("plots", [](Automation& a, const Json&) {
        Json list = Json::array();
        for (const Plot& p : a.game().farm.plots) list.push_back(plotJson(p));
        return list;
    });
    ops.add("setPlot", setPlot);
    ops.add("manualHarvest", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // Totals from before the harvest. The reply gives the differences, so 50 coins before and
        // 62 after are reported as 12.
        const double coinsBefore = g.economy.coins, seedsBefore = g.economy.inventory.get("seeds");
        Plot& p = plotAt(a, args);
        // Crop and grade are read before the harvest, because harvesting may change the plot they
        // describe.
        const std::string crop = p.cropType;
        const CareGrade grade = g.cropQuality(p);
        const bool done = g.manualHarvest(p.cx, p.cz);
        Json out = {{"harvested", done},
                    {"coins", g.economy.coins - coinsBefore},
                    {"seeds", g.economy.inventory.get("seeds") - seedsBefore}};
        // Crop and grade appear in the reply only after a successful harvest; otherwise the keys
        // are absent, not null.
        if (done) {
            out["crop"] = crop;
            out["grade"] = grade.name;
        }
        return out;
    });
    ops.add("buySeeds", [](Automation& a, const Json&) {
        const bool bought = a.game().buySeeds();
        return Json{{"bought", bought},
                    {"seeds", a.game().economy.inventory.get("seeds")},
                    {"coins", a.game().economy.coins}};
    });
    ops.add("nodes", [](Automation& a, const Json&) {
        Json list = Json::array();
        for (const ResourceNode& n : a.game().world.nodes) list.push_back(nodeJson(n));
        return list;
    });
    ops.add("forestCount", [](Automation& a, const Json&) {
        return Json{{"total", a.game().world.forest.size()},
                    {"alive", a.game().world.forest.aliveCount()}};
    });
    ops.add("ripeText", [](Automation& a, const Json&) { return Json(a.game().farm.ripeText); });
    ops.add("gatherAt", gatherAtOp);
    ops.add("scenery", [](Automation& a, const Json&) {
        // Each item carries the text form of the position key that inspectTarget uses as the id of
        // a tree or rock.
        auto list = [](const std::vector<SceneryItem>& items) {
            Json out = Json::array();
            for (const SceneryItem& s : items)
                out.push_back({{"x", s.x}, {"z", s.z}, {"key", decorKeyText(decorKey(s.x, s.z))}});
            return out;
        };
        return Json{{"trees", list(a.game().world.trees)}, {"rocks", list(a.game().world.rocks)}};
    });
    ops.add("orders", [](Automation& a, const Json&) {
        Json list = Json::array();
        // An order whose node is 0 or less is not tied to a resource node and reports null there.
        for (const Designation& d : a.game().settlers.designations)
            list.push_back({{"id", d.id},
                            {"kind", d.kind},
                            {"node", d.node > 0 ? Json(d.node) : Json(nullptr)},
                            {"ambientKind", orNull(d.ambientKind)},
                            {"x", d.x},
                            {"z", d.z}});
        return list;
    });
    ops.add("placeCritters", [](Automation& a, const Args& args) {
        if (!args.is_array()) throw AutomationError("args must be a list of kinds");
        std::vector<std::string> names;
        for (std::size_t i = 0; i < args.size(); ++i) names.push_back(stringArg(args, i, "kind"));
        // These views point into the strings of `names`, so that vector must be filled before this
        // line and stay unchanged until placeCritters returns.
        const std::vector<std::string_view> kinds(names.begin(), names.end());
        a.game().placeCritters(kinds);
        // Counts the critters in the world after the call, not the names passed in.
        return Json{{"placed", a.game().world.critters.size()}};
    });
    ops.add("critters", [](Automation& a, const Json&) {
        Json list = Json::array();
        for (const Critter& c : a.game().world.critters) list.push_back(critterJson(c));
        return list;
    });
    ops.add("pick", [](Automation& a, const Args& args) {
        // Six numbers in a row: 0 to 2 are the ray's origin and 3 to 5 its direction. The
        // direction is passed on as given, without being normalised here.
        Point3 o{}, d{};
        for (std::size_t i = 0; i < 3; ++i) o[i] = numberArg(args, i, "origin");
        for (std::size_t i = 0; i < 3; ++i) d[i] = numberArg(args, 3 + i, "dir");
        return selectionJson(pickAt(a.game(), o, d));
    });
    ops.add("plantPanel", [](Automation& a, const Args& args) {
        // With no arguments the page stays as it is, so the operation can also be used just to
        // read the panel. A null page is stored as the empty string.
        if (args.is_array() && !args.empty()) {
            const std::string page = args[0].is_null() ? "" : stringArg(args, 0, "page");
            if (page != "" && page != "crops" && page != "trees" && page != "supplies")
                throw AutomationError("page must be null, crops, trees or supplies");
            // The page stays set in the game, so a later `press` on "plant" renders and searches
            // this same page.
            a.game().plantPanelPage = page;
        }
        return Json{{"page", orNull(a.game().plantPanelPage)},
                    {"document", documentJson(renderPlantPanel(a.game()))}};
    });
    ops.add("inspect", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // The target stays selected after the call, which is what lets a following `press` on
        // "inspect" act on it.
        g.setSelected(inspectTarget(a, args));
        return Json{{"card", inspectUsesCard(g.selected->kind)},
                    {"document", documentJson(renderInspect(g))}};
    });
    ops.add("press", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const std::string where = stringArg(args, 0, "panel");
        const std::string label = stringArg(args, 1, "label");
        // The panel is rendered anew for each press, so the search runs over rows that match the
        // game's present state and not those of an earlier reply.
        PanelDocument doc;
        if (where == "plant")
            doc = renderPlantPanel(g);
        else if (where == "build")
            doc = renderBuildPanel(g);
        else if (where == "inspect")
            doc = renderInspect(g);
        else
            throw AutomationError("panel must be plant, build or inspect");
        // Taken after rendering and just before the press, so the message reported comes from the
        // press itself or from listeners reacting to events.
        const ToastWatch watch(g);
        const bool pressed = press(g, doc, label);
        // `message` comes before `selected` and `plantCrop` for the same reason as in gatherAtOp:
        // the listeners run while it is evaluated, and the later entries show the state after
        // them.
        return Json{{"pressed", pressed},
                    {"message", watch.after(g)},
                    {"selected", selectionJson(g.selected)},
                    {"plantCrop", orNull(g.mode.plantCrop)}};
    });
}

} // namespace bramble
