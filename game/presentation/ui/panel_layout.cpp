// Sections of a document and the words of an emphasised text.
#include "game/presentation/ui/panel_layout.hpp"

#include <utility>

namespace bramble {

namespace {

// Cuts a document's rows and a text into index ranges and string views without copying, so the
// document and the text must outlive the results. Splitting rows takes one pass over the
// separators, while marker pieces are pulled one by one through a position the caller keeps.
// hasEmphasis and wrapTokens both rest on findEmphasis, so they agree on what counts as
// emphasised.
constexpr std::size_t NONE = std::string_view::npos;

// The first emphasised stretch from `from` on: the positions of its opening and closing
// asterisks, or NONE. A stretch needs a word character just inside each asterisk.
std::pair<std::size_t, std::size_t> findEmphasis(std::string_view text, std::size_t from) {
    for (std::size_t open = text.find('*', from); open != NONE; open = text.find('*', open + 1)) {
        if (open + 1 >= text.size() || text[open + 1] == ' ' || text[open + 1] == '*') continue;
        const std::size_t close = text.find('*', open + 1);
        if (close == NONE) break;
        // A space before the closing asterisk rejects the pair, and the search resumes at that
        // asterisk as a possible opener: "*a *b*" gives {3, 5}.
        if (text[close - 1] != ' ') return {open, close};
    }
    return {NONE, NONE};
}

} // namespace

RowRange splitSections(const PanelDocument& doc, std::vector<RowRange>& sections) {
    sections.clear();
    const std::size_t n = doc.rows.size();
    RowRange preamble{0, n};
    bool inPreamble = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (doc.rows[i].kind != PanelRow::Kind::Separator) continue;
        if (inPreamble) {
            preamble.end = i;
            inPreamble = false;
        } else if (i > start) {
            sections.push_back({start, i});
        }
        start = i + 1;
    }
    // Rows T, separator, A, B, separator give the preamble [0, 1) and one section [2, 4). With no
    // separator the preamble spans every row and no section is added.
    if (!inPreamble && n > start) sections.push_back({start, n});
    return preamble;
}

bool nextMarkerPiece(std::string_view text, std::size_t& pos, MarkerPiece& piece) {
    if (pos >= text.size()) return false;
    const std::size_t open = text.find("{{", pos);
    const std::size_t close = open == NONE ? NONE : text.find("}}", open + 2);
    if (close == NONE) {
        piece = {text.substr(pos), false};
        pos = text.size();
    } else if (open > pos) {
        // Text before a marker is handed out first and pos stops on the braces: "a {{wheat}}"
        // yields "a ", then "wheat" with pos at 11.
        piece = {text.substr(pos, open - pos), false};
        pos = open;
    } else {
        piece = {text.substr(open + 2, close - open - 2), true};
        pos = close + 2;
    }
    return true;
}

bool hasEmphasis(std::string_view text) {
    return findEmphasis(text, 0).first != NONE;
}

void wrapTokens(std::string_view text, std::vector<WrapToken>& out) {
    out.clear();
    bool space = false;
    const auto words = [&](std::string_view part, bool emphasis) {
        for (std::size_t k = 0; k < part.size();) {
            if (part[k] == ' ') {
                space = true;
                ++k;
                continue;
            }
            std::size_t end = part.find(' ', k);
            if (end == NONE) end = part.size();
            // The space flag outlives one call of words, so in "*and*, so" the comma joins "and"
            // without a gap.
            out.push_back({part.substr(k, end - k), emphasis, space && !out.empty()});
            space = false;
            k = end;
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto [open, close] = findEmphasis(text, i);
        if (open == NONE) {
            words(text.substr(i), false);
            break;
        }
        words(text.substr(i, open - i), false);
        words(text.substr(open + 1, close - open - 1), true);
        i = close + 1;
    }
}

} // namespace bramble
