// What a click on the world means right now: at most one interaction mode (placing a
// building, planting, demolishing, gathering, terraforming) or none, in which case clicks
// select. Also what is selected, and whether the pause menu or the Book is open. Only the
// state and its rules live here; the window turns input into these calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// What kind of thing is selected. The text names ("plot", "node", ...) exist only where a
// selection is read or written as JSON (the simulator).
enum class SelectionKind : std::uint8_t {
    Plot,
    Node,
    Tree,
    Rock,
    Forest,
    Animal,
    Building,
    Site,
    Settler
};

inline constexpr std::array<std::string_view, 9> SELECTION_KIND_NAMES = {
    "plot", "node", "tree", "rock", "forest", "animal", "building", "site", "settler"};

inline std::string_view selectionKindName(SelectionKind k) {
    return SELECTION_KIND_NAMES[static_cast<std::size_t>(k)];
}
inline std::optional<SelectionKind> selectionKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < SELECTION_KIND_NAMES.size(); ++i)
        if (SELECTION_KIND_NAMES[i] == name) return static_cast<SelectionKind>(i);
    return std::nullopt;
}

// A selected thing: its kind and what names it: a packed cell key for a plot (packCell), the
// node id, the decoration key of a scenery tree or rock, the forest tree's index, the
// critter's index.
struct Selection {
    SelectionKind kind = SelectionKind::Plot;
    std::int64_t id = 0;

    bool operator==(const Selection&) const = default;
};

struct InteractionState {
    std::string buildType;   // building being placed, empty for none
    int buildLevel = 0;      // the house tier being placed (house rows share one key)
    int buildRot = 0;        // placement rotation in quarter turns, 0 on entering build mode
    std::string pathVariant; // path tool's variant key, empty for none
    std::string plantCrop;   // crop key being planted, "plot" for an auto plot, empty for none
    bool demolishMode = false;
    bool gatherMode = false;
    std::string terraTool; // terraforming tool ("stairs", ...), empty for none
    bool sliceView = false;

    bool anyMode() const {
        return !buildType.empty() || !pathVariant.empty() || !plantCrop.empty() || demolishMode ||
               gatherMode || !terraTool.empty();
    }
};

// A world-space box around a selectable thing (outline, ring and context card anchor).
struct ObjectBox {
    double minX = 0, minY = 0, minZ = 0;
    double maxX = 0, maxY = 0, maxZ = 0;
};

// What Escape did, so the window can redraw the right thing.
enum class EscapeResult { LeftMode, ClosedBook, OpenedMenu, ClosedMenu, Ignored };

} // namespace bramble
