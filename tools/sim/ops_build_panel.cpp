// Automation operation of the Build panel: opens it on a category (or the category cards) and
// answers the panel document the player would see, in the same shape as the Plant panel's.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/build_panel.hpp"

#include <algorithm>

namespace bramble {

namespace {

Json orNull(const std::string& s) {
    return s.empty() ? Json(nullptr) : Json(s);
}

// One document row as JSON; the fields match the other panel operations so one reader serves
// them all.
Json rowJson(const PanelRow& r) {
    static constexpr const char* KINDS[] = {"text",   "field",     "bar", "items",
                                            "button", "separator", "card"};
    Json j = {{"kind", KINDS[static_cast<int>(r.kind)]}, {"text", r.text}};
    if (!r.tooltip.empty()) j["tooltip"] = r.tooltip;
    switch (r.kind) {
    case PanelRow::Kind::Field:
        j["value"] = r.detail;
        break;
    case PanelRow::Kind::Button:
        j["style"] = r.style == PanelRow::Style::Primary     ? "primary"
                     : r.style == PanelRow::Style::Secondary ? "secondary"
                                                             : "cancel";
        j["enabled"] = r.enabled;
        break;
    case PanelRow::Kind::Card:
        j["icon"] = r.icon;
        j["model"] = orNull(r.model);
        j["lines"] = r.lines;
        j["active"] = r.active;
        j["locked"] = r.locked;
        break;
    case PanelRow::Kind::Bar:
        j["value"] = r.value;
        j["max"] = r.max;
        break;
    default:
        break;
    }
    return j;
}

Json documentJson(const PanelDocument& doc) {
    Json rows = Json::array();
    for (const PanelRow& r : doc.rows) rows.push_back(rowJson(r));
    return {{"title", doc.title}, {"rows", rows}};
}

bool isCategory(const std::string& cat) {
    const auto cats = buildCategories();
    return std::find(cats.begin(), cats.end(), cat) != cats.end();
}

} // namespace

void registerBuildPanelOps(OpTable& ops) {
    ops.add("buildPanel", [](Automation& a, const Json& args) {
        if (args.is_array() && !args.empty()) {
            const std::string cat = args[0].is_null() ? "" : stringArg(args, 0, "category");
            if (!cat.empty() && !isCategory(cat))
                throw AutomationError("category must be null or a Build panel category");
            a.game().buildPanelCategory = cat;
        }
        return Json{{"page", orNull(a.game().buildPanelCategory)},
                    {"document", documentJson(renderBuildPanel(a.game()))}};
    });
}

} // namespace bramble
