// Panel helpers: item markers in text and the item tooltip card.
#include "game/base/panel.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"

namespace bramble {

// Cuts a string left to right into text and item pieces in their original order, dropping the
// braces around each key.
std::vector<TextPiece> splitItemMarkers(const std::string& text) {
    std::vector<TextPiece> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("{{", pos);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : text.find("}}", open + 2);
        // A missing opener and an unclosed one end alike: the remainder becomes one text piece,
        // braces included.
        if (close == std::string::npos) {
            out.push_back({false, text.substr(pos)});
            break;
        }
        // No empty text piece is added when markers touch.
        if (open > pos) out.push_back({false, text.substr(pos, open - pos)});
        out.push_back({true, text.substr(open + 2, close - open - 2)});
        pos = close + 2;
    }
    return out;
}

} // namespace bramble
