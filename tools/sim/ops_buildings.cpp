// Automation operations of the buildings: the catalog, the build click and the ghost's
// verdict, paths, the placed things and demolition.
#include "tools/sim/automation.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/demolish.hpp"
#include "game/buildings/doors.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

namespace {

// Exposes the building catalog, placement, paths, demolition and turning as named operations. Each
// handler reads its positional arguments through helpers that throw on bad input, calls the game's
// own building functions, and reshapes the result as JSON. Where a result carries only an id, the
// handler looks the placed thing up again to report its cells. The helpers up here keep cells,
// materials and placed things in the same shape across the answers.
int wholeArg(const Args& args, std::size_t i, std::string_view what, int limit = 1000000) {
    const double v = numberArg(args, i, what);
    if (std::abs(v) > limit) throw AutomationError(std::string(what) + " is out of range");
    // Floor rather than a plain cast, so fractions go to the lower cell on both sides of zero: 2.7
    // gives 2 and -0.3 gives -1, where a cast would give 0. The range check comes first so the
    // result fits an int.
    return static_cast<int>(std::floor(v));
}

Json matsJson(std::span<const MatAmount> mats) {
    Json out = Json::object();
    for (const MatAmount& m : mats) out[std::string(m.key)] = m.n;
    return out;
}

Json cellsJson(std::span<const Cell> cells) {
    Json out = Json::array();
    for (const Cell& c : cells) out.push_back({c.cx, c.cz});
    return out;
}

// The row named by [key, ..., level?] (the level at `levelAt`).
const BuildDef& defArg(const Args& args, std::size_t levelAt) {
    // The key is always argument 0, while the caller says where the level sits. Without a level
    // the lookup gets nullopt and picks the row itself; a level of 2.9 is cut to 2.
    const std::string key = stringArg(args, 0, "key");
    const std::optional<double> level = optionalNumberArg(args, levelAt, "level");
    const BuildDef* def =
        buildDefByKey(key, level ? std::optional<int>(static_cast<int>(*level)) : std::nullopt);
    if (def == nullptr) throw AutomationError("no building kind " + key);
    return *def;
}

// Here "kind" is the group the caller names (site, building or decor), and "key" is the thing's
// own catalog key.
Json placedJson(const Placed& p, std::string_view kind) {
    return {{"id", p.id},       {"kind", kind}, {"key", p.key},
            {"level", p.level}, {"x", p.x},     {"z", p.z},
            {"baseY", p.baseY}, {"rot", p.rot}, {"cells", cellsJson(p.cells)},
            {"cost", p.cost}};
}

Json demolishedJson(const buildings::DemolishResult& r) {
    return Json{{"removed", r.removed},
                {"kind", r.kind},
                {"refund", countsJson(r.refund)},
                {"message", orNull(r.message)}};
}

} // namespace

void registerBuildingOps(OpTable& ops) {
    ops.add("buildDefs", [](Automation&, const Json&) {
        Json rows = Json::array();
        for (const BuildDef& d : buildDefs())
            rows.push_back({{"key", d.key},
                            {"level", d.level},
                            {"name", d.name},
                            {"emoji", d.emoji},
                            {"cat", d.cat},
                            {"w", d.w},
                            {"d", d.d},
                            {"cost", d.cost},
                            {"mats", matsJson(matCost(d))},
                            {"unlockRank", d.unlockRank},
                            {"buildMult", d.buildMult},
                            {"desc", d.desc}});
        return rows;
    });
    ops.add("canPlace", [](Automation& a, const Args& args) {
        const BuildDef& def = defArg(args, 4);
        const int cx = wholeArg(args, 1, "cx"), cz = wholeArg(args, 2, "cz");
        const int rot = static_cast<int>(optionalNumberArg(args, 3, "rot").value_or(0));
        const auto v = buildings::ghostAt(a.game(), def, cx, cz, rot);
        const auto check = buildings::checkBuild(a.game(), def, cx, cz, rot);
        static constexpr const char* REFUSALS[] = {
            "",        "decorBlocked", "footprint", "tooFewAdults", "tooCloseToHall",
            "noWater", "cantAfford"};
        return Json{{"state", buildings::ghostStateName(v.state)},
                    {"text", v.text},
                    {"refusal", REFUSALS[static_cast<int>(check.refusal)]},
                    {"toast", buildings::refusalToast(def, check)}};
    });
    ops.add("place", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const BuildDef& def = defArg(args, 4);
        const int rot = static_cast<int>(optionalNumberArg(args, 3, "rot").value_or(0));
        const auto r =
            buildings::commitBuildAt(g, def, wholeArg(args, 1, "cx"), wholeArg(args, 2, "cz"), rot);
        Json out = {{"placed", r.placed},
                    {"message", orNull(r.message)},
                    {"id", r.id},
                    {"kind", r.kind == OwnerKind::Site    ? "site"
                             : r.kind == OwnerKind::Decor ? "decor"
                                                          : ""},
                    {"cells", Json::array()},
                    {"rot", nullptr},
                    {"doorRot", nullptr},
                    {"site", r.kind == OwnerKind::Site}};
        if (r.kind == OwnerKind::Site) {
            const Site* s = buildings::siteById(g, r.id);
            out["cells"] = cellsJson(s->cells);
            out["rot"] = s->rot;
            out["doorRot"] = s->doorRot;
        } else if (r.kind == OwnerKind::Decor) {
            out["cells"] = cellsJson(buildings::decorById(g, r.id)->cells);
        }
        return out;
    });
    ops.add("placePath", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const auto& v = buildings::pathVariantOr(stringArg(args, 0, "key"));
        const Json& cols = argAt(args, 1, "blocks");
        if (!cols.is_array() || cols.empty())
            throw AutomationError("blocks must be a non-empty list of [bx, bz]");
        std::vector<std::array<int, 2>> at;
        for (std::size_t i = 0; i < cols.size(); ++i)
            at.push_back({wholeArg(cols[i], 0, "bx", 100000), wholeArg(cols[i], 1, "bz", 100000)});
        std::optional<std::string> last;
        const auto first = buildings::commitPath(g, v, at[0][0], at[0][1], false);
        int laid = first.laid ? 1 : 0;
        last = first.message;
        for (std::size_t i = 1; i < at.size(); ++i)
            laid += buildings::dragPath(g, v, at[i - 1], at[i], &last);
        return Json{{"laid", laid}, {"message", orNull(last)}};
    });
    ops.add("canPath", [](Automation& a, const Args& args) {
        const auto& v = buildings::pathVariantOr(stringArg(args, 0, "key"));
        const auto why = buildings::checkPathBlock(a.game(), v, wholeArg(args, 1, "bx", 100000),
                                                   wholeArg(args, 2, "bz", 100000));
        static constexpr const char* REFUSALS[] = {"", "blocked", "notOverWater", "needMaterial"};
        return Json{{"ok", why == buildings::PathRefusal::None},
                    {"refusal", REFUSALS[static_cast<int>(why)]},
                    {"text", buildings::pathRefusalText(v, why)}};
    });
    ops.add("demolishTarget", [](Automation& a, const Args& args) {
        const auto t =
            buildings::demolishTargetAt(a.game(), numberArg(args, 0, "x"), numberArg(args, 1, "z"));
        static constexpr const char* KINDS[] = {"",      "site", "building", "townHall",
                                                "decor", "plot", "path"};
        return Json{{"kind", KINDS[static_cast<int>(t.kind)]},
                    {"id", t.id},
                    {"box", buildings::demolishHoverBox(a.game(), numberArg(args, 0, "x"),
                                                        numberArg(args, 1, "z"))
                                .has_value()}};
    });
    ops.add("pathCells", [](Automation& a, const Json&) {
        const Game& g = a.game();
        Json cells = Json::array(), blocks = Json::array();
        for (const PathBlock& p : g.buildings.pathBlocks)
            blocks.push_back({{"bx", p.bx}, {"bz", p.bz}, {"kind", p.block}});
        for (const Cell& c : buildings::pathCellsInOrder(g))
            cells.push_back(
                {{"cx", c.cx}, {"cz", c.cz}, {"count", g.world.pathCells.count(c.cx, c.cz)}});
        return Json{{"cells", cells}, {"blocks", blocks}};
    });
    ops.add("buildings", [](Automation& a, const Json&) {
        const Game& g = a.game();
        Json out = Json::array();
        for (const Site& s : g.buildings.sites) out.push_back(placedJson(s, "site"));
        for (const Building& b : g.buildings.finished) out.push_back(placedJson(b, "building"));
        for (const DecorItem& d : g.buildings.decor) out.push_back(placedJson(d, "decor"));
        return out;
    });
    ops.add("demolishAt", [](Automation& a, const Args& args) {
        return demolishedJson(
            buildings::demolishAt(a.game(), numberArg(args, 0, "x"), numberArg(args, 1, "z")));
    });
    ops.add("demolishBuilding", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = wholeArg(args, 0, "id");
        if (buildings::buildingById(g, id) == nullptr)
            throw AutomationError("no building with that id");
        return demolishedJson(buildings::demolishBuilding(g, id));
    });
    ops.add("rotatePlaced", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int id = wholeArg(args, 0, "id");
        if (buildings::buildingById(g, id) == nullptr)
            throw AutomationError("no building with that id");
        const bool rotated = buildings::rotatePlaced(g, id);
        const Building* b = buildings::buildingById(g, id);
        return Json{{"rotated", rotated},
                    {"message", rotated ? Json(nullptr) : Json("🚫 No room to rotate it here.")},
                    {"rot", b->rot},
                    {"cells", cellsJson(b->cells)}};
    });
    ops.add("hasPathAccess", [](Automation& a, const Args& args) {
        return Json(
            buildings::hasPathAccess(a.game(), numberArg(args, 0, "x"), numberArg(args, 1, "z")));
    });
}

} // namespace bramble
