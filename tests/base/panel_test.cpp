// Panel documents: item markers.
#include "game/base/panel.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// The flag in each pair is true for a marker's key, without its braces. Adjacent markers leave no
// empty piece between them, an unclosed marker stays plain text, and empty text gives no pieces.
TEST(Panel, ItemMarkersSplitText) {
    struct Case {
        std::string text;
        std::vector<std::pair<bool, std::string>> pieces;
    };
    const Case cases[] = {
        {"plain", {{false, "plain"}}},
        {"Needs {{wood}} 4", {{false, "Needs "}, {true, "wood"}, {false, " 4"}}},
        {"{{wheat}}{{corn}}", {{true, "wheat"}, {true, "corn"}}},
        {"open {{wood", {{false, "open {{wood"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Flattened to pairs so whole lists compare with ==.
        std::vector<std::pair<bool, std::string>> got;
        for (const TextPiece& p : splitItemMarkers(c.text)) got.emplace_back(p.item, p.text);
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}
} // namespace
} // namespace bramble
