// Automation operations of nature and farming: plots and crops, seed packs, manual harvests,
// resource nodes and the forest.
#include "tools/sim/automation.hpp"

#include "game/core/items.hpp"

#include <cmath>

namespace bramble {

namespace {

int cellArg(const Json& args, std::size_t i, std::string_view what) {
    const double v = numberArg(args, i, what);
    if (std::abs(v) > 1e6) throw AutomationError(std::string(what) + " is out of range");
    return static_cast<int>(std::floor(v));
}

Json orNull(const std::string& s) {
    return s.empty() ? Json(nullptr) : Json(s);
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

Plot& plotAt(Automation& a, const Json& args) {
    const int cx = cellArg(args, 0, "cx"), cz = cellArg(args, 1, "cz");
    Plot* p = a.game().findPlot(cx, cz);
    if (p == nullptr)
        throw AutomationError("no plot at " + std::to_string(cx) + "," + std::to_string(cz));
    return *p;
}

// A crop key field: text naming a known crop, or null for none.
std::string cropField(const Json& v, std::string_view name) {
    if (v.is_null()) return {};
    if (!v.is_string() || findCrop(v.get<std::string>()) == nullptr)
        throw AutomationError(std::string(name) + " must be a crop key or null");
    return v.get<std::string>();
}

double numberField(const Json& v, std::string_view name) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw AutomationError(std::string(name) + " must be a number");
    return v.get<double>();
}

Json setPlot(Automation& a, const Json& args) {
    Plot& p = plotAt(a, args);
    const Json& fields = argAt(args, 2, "fields");
    if (!fields.is_object()) throw AutomationError("fields must be an object");
    Plot next = p;
    for (const auto& [k, v] : fields.items()) {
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
    a.game().sanitizePlot(next);
    p = next;
    a.game().updateRipeCount();
    return plotJson(p);
}

Json nodeJson(const ResourceNode& n) {
    return {{"id", n.id}, {"kind", n.kind}, {"x", n.x}, {"z", n.z}, {"amount", n.amount}};
}

} // namespace

void registerNatureOps(OpTable& ops) {
    ops.add("placePlot", [](Automation& a, const Json& args) {
        const int cx = cellArg(args, 0, "cx"), cz = cellArg(args, 1, "cz");
        std::string key;
        if (args.size() > 2 && !args[2].is_null()) {
            key = stringArg(args, 2, "cropKey");
            if (key != "plot" && findCrop(key) == nullptr)
                throw AutomationError("cropKey must be a crop key, \"plot\" or null");
        }
        const bool placed = a.game().placePlot(cx, cz, key);
        return Json{{"placed", placed}, {"coins", a.game().coins}};
    });
    ops.add("plots", [](Automation& a, const Json&) {
        Json list = Json::array();
        for (const Plot& p : a.game().plots) list.push_back(plotJson(p));
        return list;
    });
    ops.add("setPlot", setPlot);
    ops.add("manualHarvest", [](Automation& a, const Json& args) {
        Game& g = a.game();
        const double coinsBefore = g.coins, seedsBefore = g.inventory.get("seeds");
        Plot& p = plotAt(a, args);
        const std::string crop = p.cropType;
        const CareGrade grade = g.cropQuality(p);
        const bool done = g.manualHarvest(p.cx, p.cz);
        Json out = {{"harvested", done},
                    {"coins", g.coins - coinsBefore},
                    {"seeds", g.inventory.get("seeds") - seedsBefore}};
        if (done) {
            out["crop"] = crop;
            out["grade"] = grade.name;
        }
        return out;
    });
    ops.add("buySeeds", [](Automation& a, const Json&) {
        const bool bought = a.game().buySeeds();
        return Json{{"bought", bought},
                    {"seeds", a.game().inventory.get("seeds")},
                    {"coins", a.game().coins}};
    });
    ops.add("nodes", [](Automation& a, const Json&) {
        Json list = Json::array();
        for (const ResourceNode& n : a.game().nodes) list.push_back(nodeJson(n));
        return list;
    });
    ops.add("forestCount", [](Automation& a, const Json&) {
        return Json{{"total", a.game().forest.size()}, {"alive", a.game().forest.aliveCount()}};
    });
    ops.add("ripeText", [](Automation& a, const Json&) { return Json(a.game().ripeText); });
}

} // namespace bramble
