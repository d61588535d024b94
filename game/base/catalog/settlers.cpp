/*
 * Looks up rows of the settlers' constant tables by exact key, scanning in order and answering
 * nullptr or nullopt without a match.
 */
#include "game/base/catalog/settlers.hpp"

namespace bramble {

const TraitDef* traitByKey(std::string_view key) {
    for (const TraitDef& t : TRAITS)
        if (t.key == key) return &t;
    return nullptr;
}

std::optional<std::string_view> activityText(std::string_view state) {
    for (const ActivityDef& a : ACTIVITY)
        if (a.state == state) return a.label;
    return std::nullopt;
}

} // namespace bramble
