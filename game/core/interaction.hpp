// What a click on the world means right now: at most one interaction mode (placing a
// building, planting, demolishing, gathering, terraforming) or none, in which case clicks
// select. Also what is selected, and whether the pause menu or the Book is open. Only the
// state and its rules live here; the window turns input into these calls.
#pragma once

#include <cstdint>
#include <string>

namespace bramble {

// A selected thing: its kind ("plot", "node", "tree", "rock", "forest", "animal", ...) and
// what names it: a packed cell key for a plot (packCell), the node id, the decoration key of
// a scenery tree or rock, the forest tree's index, the critter's index.
struct Selection {
    std::string kind;
    std::int64_t id = 0;

    bool operator==(const Selection&) const = default;
};

struct InteractionState {
    std::string buildType; // building being placed, empty for none
    std::string plantCrop; // crop key being planted, "plot" for an auto plot, empty for none
    bool demolishMode = false;
    bool gatherMode = false;
    std::string terraTool; // terraforming tool, empty for none
    bool sliceView = false;

    bool anyMode() const {
        return !buildType.empty() || !plantCrop.empty() || demolishMode || gatherMode ||
               !terraTool.empty();
    }
};

// What Escape did, so the window can redraw the right thing.
enum class EscapeResult { LeftMode, ClosedBook, OpenedMenu, ClosedMenu, Ignored };

} // namespace bramble
