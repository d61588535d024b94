// Layout decisions of the panel drawer that need no window: where a document's sections begin
// and end (a board of columns), and how a text with emphasised words breaks into words.
#pragma once

#include "game/base/panel.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace bramble {

// A run of a document's rows: [begin, end).
struct RowRange {
    std::size_t begin = 0, end = 0;
    bool empty() const { return begin == end; }
};

// The rows before the first separator, then each run of rows after a separator (empty runs,
// as after a trailing separator, are left out). `sections` is cleared and refilled, so a
// caller that keeps it between frames allocates nothing once it has grown.
RowRange splitSections(const PanelDocument& doc, std::vector<RowRange>& sections);

// One piece of a text with item markers: plain text, or an item key ("{{wheat}}" gives
// "wheat").
struct MarkerPiece {
    std::string_view text;
    bool item = false;
};
// The piece of `text` starting at `pos`, which moves past it; false at the end. The same
// pieces as splitItemMarkers (an unclosed marker stays text), without building strings, for
// drawing every frame.
bool nextMarkerPiece(std::string_view text, std::size_t& pos, MarkerPiece& piece);

// A word of a text to be laid out word by word: emphasised words sit between single
// asterisks ("needs its rank *and* its research"); an asterisk without a partner, or with a
// space just inside it, is plain text.
struct WrapToken {
    std::string_view text;
    bool emphasis = false;
    bool spaceBefore = false; // a space separates it from the token before
};

// Whether the text holds an emphasised stretch at all (the plain path is cheaper).
bool hasEmphasis(std::string_view text);
// The words of `text`, in order; `out` is cleared and refilled and views into `text`.
void wrapTokens(std::string_view text, std::vector<WrapToken>& out);

} // namespace bramble
