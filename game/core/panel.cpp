// Panel helpers: item markers in text and the item tooltip card.
#include "game/core/panel.hpp"

#include "game/core/format.hpp"
#include "game/core/game.hpp"
#include "game/core/items.hpp"

namespace bramble {

// Scans left to right and copies the text around each marker, so "a {{wood}} b" gives "a ", then
// "wood" flagged true, then " b". Empty text gives no pieces.
std::vector<TextPiece> splitItemMarkers(const std::string& text) {
    std::vector<TextPiece> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("{{", pos);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : text.find("}}", open + 2);
        // An opening without a closing counts as no marker: the rest, braces included, stays plain
        // text and ends the scan.
        if (close == std::string::npos) {
            out.push_back({false, text.substr(pos)});
            break;
        }
        if (open > pos) out.push_back({false, text.substr(pos, open - pos)});
        out.push_back({true, text.substr(open + 2, close - open - 2)});
        pos = close + 2;
    }
    return out;
}

ItemTooltip itemTooltip(const Game& game, const std::string& key) {
    const ItemDescription d = describeItem(key);
    ItemTooltip tip{
        key, d.name, d.emoji, std::string(itemKind(key)), itemOrigin(key), {}, hasVectorIcon(key)};
    if (isSellable(key)) {
        // A missing key means the normal price, so it must be read as 1 and not as a stored
        // factor.
        const double factor = game.marketFactor.has(key) ? game.marketFactor.get(key) : 1.0;
        tip.valueLine = "Sells for ~🪙" + std::to_string(tooltipPrice(key, factor));
    } else {
        tip.valueLine = "Build material — spent on construction, not sold";
    }
    return tip;
}

} // namespace bramble
