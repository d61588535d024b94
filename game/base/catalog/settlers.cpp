/*
 * Finds a trait by scanning TRAITS in order; unknown keys give nullptr.
 */
#include "game/base/catalog/settlers.hpp"

namespace bramble {

const TraitDef* traitByKey(std::string_view key) {
    for (const TraitDef& t : TRAITS)
        if (t.key == key) return &t;
    return nullptr;
}

} // namespace bramble
