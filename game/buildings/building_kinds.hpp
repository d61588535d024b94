// The kinds of finished building that keep a record of their own (a storage's shelves, a
// house's beds, a well's water, a workshop's queue, a post's workers, a hall's ring), one row
// each with the hooks the shared building code calls: a site finished, the building removed
// (and what it keeps), turned, inspected, and named by its removal. A building matches at most
// one row by its key; a kind without a row is a plain building. A new kind is a row and its own
// files: `finishConstruction`, demolition, rotation, the inspector and the removal toast loop
// over the table and grow no `if`.
#pragma once

#include "game/base/item_counts.hpp"
#include "game/base/panel.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bramble {

class Game;
struct Building;

struct BuildingKind {
    std::string_view name; // the row's own name, for tests and messages
    bool (*matches)(std::string_view key);
    // Its record made for a building just finished (a site completed).
    void (*finished)(Game& g, const Building& b);
    // Its record gone with the building; what it keeps goes to the loose stock and is returned
    // (a storage's goods), so the removal can say so.
    ItemCounts (*removed)(Game& g, int buildingId);
    // Its record takes the building's new place, cells and turn.
    void (*follow)(Game& g, const Building& b);
    // Its own inspector; none falls back to the plain building's.
    std::optional<PanelDocument> (*inspect)(const Game& g, const Building& b);
    // What the removal toast calls it; none (or a null hook) is the catalog row's name.
    std::optional<std::string> (*removalName)(const Game& g, const Building& b);
};

// Every row, in the order the inspector asks them (each building matches one at most). The
// table joins the rows of the subsystems that own them (game/core/building_kinds.cpp).
std::span<const BuildingKind> buildingKinds();
// The row of a key, none for a plain building.
const BuildingKind* buildingKindOf(std::string_view key);

namespace buildings {
// The rows this subsystem owns: storages, town halls, water buildings, houses, workshops.
const BuildingKind& storageKind();
const BuildingKind& townHallKind();
const BuildingKind& waterKind();
const BuildingKind& houseKind();
const BuildingKind& producerKind();
} // namespace buildings

} // namespace bramble
