// The panel drawer's layout decisions: item markers split as the core splits them, emphasised
// words, and a document cut into the columns of a board.
#include "game/presentation/ui/panel_layout.hpp"

#include "game/base/catalog/research.hpp"
#include "game/base/format.hpp"
#include "game/core/game.hpp"
#include "game/economy/research.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace bramble {
namespace {

TEST(PanelLayout, MarkerPiecesMatchTheCoreSplit) {
    // The drawer walks labels every frame without building strings; it must cut them exactly
    // where the core's splitter does, or an icon would show as "{{wood}}" text.
    const std::string cases[] = {
        "plain", "Needs {{wood}} 4", "{{wheat}}{{corn}}", "open {{wood", "",
        "{{}}x", "a}}b{{c}}",        "x{{y}}z{{",         "{{{{wood}}}}"};
    for (const std::string& text : cases) {
        std::vector<std::pair<bool, std::string>> want, got;
        for (const TextPiece& p : splitItemMarkers(text)) want.emplace_back(p.item, p.text);
        std::size_t pos = 0;
        MarkerPiece piece;
        while (nextMarkerPiece(text, pos, piece)) got.emplace_back(piece.item, piece.text);
        EXPECT_EQ(got, want) << text;
    }
}

TEST(PanelLayout, EmphasisTokens) {
    struct Case {
        const char* text;
        bool emphasis;
        // Each word as "*word" when emphasised, prefixed by "_" when a space comes before it.
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"plain words", false, {"plain", "_words"}},
        {"its rank *and* its research.", true, {"its", "_rank", "_*and", "_its", "_research."}},
        {"*and*, then", true, {"*and", ",", "_then"}},
        {"*two words* here", true, {"*two", "_*words", "_here"}},
        {"a * b", false, {"a", "_*", "_b"}},
        {"5*3", false, {"5*3"}},
        {"* spaced *", false, {"*", "_spaced", "_*"}},
        {"**", false, {"**"}},
        {"  leading  spaces ", false, {"leading", "_spaces"}},
    };
    std::vector<WrapToken> tokens;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hasEmphasis(c.text), c.emphasis);
        wrapTokens(c.text, tokens);
        std::vector<std::string> got;
        for (const WrapToken& t : tokens)
            got.push_back(std::string(t.spaceBefore ? "_" : "") + (t.emphasis ? "*" : "") +
                          std::string(t.text));
        EXPECT_EQ(got, c.words);
    }
}

// A document from a row code: T text, S separator, C card, B button.
PanelDocument docOf(const std::string& code) {
    PanelDocument doc;
    for (const char k : code) {
        if (k == 'T') doc.text("t");
        if (k == 'S') doc.separator();
        if (k == 'C') doc.card("", "c", {}, {});
        if (k == 'B') doc.button("b", {});
    }
    return doc;
}

TEST(PanelLayout, SectionsBetweenSeparators) {
    struct Case {
        const char* code;
        RowRange top;
        std::vector<std::pair<std::size_t, std::size_t>> sections;
    };
    const Case cases[] = {
        {"TT", {0, 2}, {}},
        {"TSTCSTC", {0, 1}, {{2, 4}, {5, 7}}},
        {"STC", {0, 0}, {{1, 3}}},
        {"TSTCS", {0, 1}, {{2, 4}}}, // a trailing separator opens no empty column
        {"TSSTC", {0, 1}, {{3, 5}}}, // nor do two in a row
        {"", {0, 0}, {}},
    };
    std::vector<RowRange> sections;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const RowRange top = splitSections(docOf(c.code), sections);
        EXPECT_EQ(top.begin, c.top.begin);
        EXPECT_EQ(top.end, c.top.end);
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const RowRange& r : sections) got.emplace_back(r.begin, r.end);
        EXPECT_EQ(got, c.sections);
    }
}

TEST(PanelLayout, ResearchPageMakesOneColumnPerBranch) {
    // Some entries done, some open to research, the rest locked: every column is headed by its
    // branch and every Research button sits right under an open card of its own column (the
    // board draws it inside that card).
    Game g(1);
    g.economy.rp = 6;
    g.economy.researched = {"agri_rotation", "ind_sawmilling"};
    const PanelDocument doc = economy::researchPage(g);
    std::vector<RowRange> sections;
    splitSections(doc, sections);
    ASSERT_EQ(sections.size(), researchBranches().size());
    int cards = 0, buttons = 0;
    for (std::size_t c = 0; c < sections.size(); ++c) {
        const ResearchBranch& b = researchBranches()[c];
        const RowRange& s = sections[c];
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(doc.rows[s.begin].kind, PanelRow::Kind::Text);
        EXPECT_EQ(doc.rows[s.begin].text, joinText({b.emoji, " ", b.name}));
        for (std::size_t i = s.begin + 1; i < s.end; ++i) {
            const PanelRow& row = doc.rows[i];
            if (row.kind == PanelRow::Kind::Card) ++cards;
            if (row.kind != PanelRow::Kind::Button) continue;
            ++buttons;
            const PanelRow& card = doc.rows[i - 1];
            EXPECT_EQ(card.kind, PanelRow::Kind::Card) << "a button after row " << i - 1;
            EXPECT_FALSE(card.active || card.locked) << card.text;
        }
    }
    EXPECT_EQ(cards, static_cast<int>(researchDefs().size()));
    EXPECT_GT(buttons, 0);
}

} // namespace
} // namespace bramble
