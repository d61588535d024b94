// Test helper: a panel document as lines of text, so a test can compare a whole card or panel
// with the rows the player should read, in order.
#pragma once

#include "game/base/panel.hpp"

#include <string>
#include <vector>

namespace bramble::test {

// "# title", "Label = value", "[Button]", "<Card | line | line>", plain text as is.
inline std::vector<std::string> panelLines(const PanelDocument& doc) {
    std::vector<std::string> out;
    if (!doc.title.empty()) out.push_back("# " + doc.title);
    for (const PanelRow& r : doc.rows) {
        switch (r.kind) {
        case PanelRow::Kind::Field:
            out.push_back(r.text + " = " + r.detail);
            break;
        case PanelRow::Kind::Button:
            out.push_back("[" + r.text + "]");
            break;
        case PanelRow::Kind::Card: {
            std::string s = "<" + r.icon + " " + r.text;
            for (const std::string& l : r.lines) s += " | " + l;
            out.push_back(s + ">");
            break;
        }
        default:
            out.push_back(r.text);
        }
    }
    return out;
}

// The button or card titled `label`, or nullptr.
inline const PanelRow* findAction(const PanelDocument& doc, const std::string& label) {
    for (const PanelRow& r : doc.rows)
        if ((r.kind == PanelRow::Kind::Button || r.kind == PanelRow::Kind::Card) && r.text == label)
            return &r;
    return nullptr;
}

} // namespace bramble::test
