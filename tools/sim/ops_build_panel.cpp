// Automation operation of the Build panel: opens it on a category (or the category cards) and
// answers the panel document the player would see, in the same shape as the Plant panel's.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/buildings/build_panel.hpp"

#include <algorithm>

namespace bramble {

namespace {

bool isCategory(const std::string& cat) {
    const auto cats = buildCategories();
    return std::find(cats.begin(), cats.end(), cat) != cats.end();
}

} // namespace

void registerBuildPanelOps(OpTable& ops) {
    ops.add("buildPanel", [](Automation& a, const Args& args) {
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
