// Panels are data: a subsystem builds a document (title, rows of text with inline item
// icons, bars, item lists, buttons bound to game operations, tooltips) and the interface draws
// any document the same way. Every text the player reads is made here, in the core, where
// tests can read it too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bramble {

class Game;

struct PanelRow {
    enum class Kind { Text, Field, Bar, Items, Button, Separator, Card, Portrait };
    // Buttons: gold for the main action, blue for a secondary one, grey for cancelling.
    enum class Style { Primary, Secondary, Cancel };
    Kind kind = Kind::Text;
    // Text and button labels may hold item icons as "{{key}}" (drawn inline, with the item
    // tooltip on hover).
    std::string text;
    std::string tooltip;
    std::string detail; // fields: the value beside the label
    std::string struck; // fields: a value drawn struck through after `detail` (what it was)
    Style style = Style::Primary;                      // buttons
    bool muted = false;                                // text drawn dimmed
    double value = 0, max = 1;                         // bars
    std::uint32_t color = 0x6FA24A;                    // bars
    std::vector<std::pair<std::string, double>> items; // item key and count
    std::function<void(Game&)> action;                 // buttons
    bool enabled = true;                               // buttons
    // Cards (a tile in a strip of choices): `text` is the title, `action` the click.
    std::string icon;               // emoji shown when there is no thumbnail
    std::string model;              // model drawn as the thumbnail, empty for none
    std::vector<std::string> lines; // small lines under the title
    bool active = false;            // the current choice: outlined and lifted
    bool locked = false;            // drawn dimmed; the click still runs (it says why)
    // Layout of buttons and bars: beside the row before instead of under it, and a width in
    // font heights (0: the whole line).
    bool sameLine = false;
    float widthEm = 0;
    // Portraits: a round face in `color` (skin) with hair, a smile from -1 to 1 in `value`, and
    // a ring; `widthEm` is its size.
    std::uint32_t hair = 0, ring = 0;

    static PanelRow make(Kind kind, std::string text = {}, std::string tooltip = {}) {
        PanelRow r;
        r.kind = kind;
        r.text = std::move(text);
        r.tooltip = std::move(tooltip);
        return r;
    }
};

struct PanelDocument {
    std::string title;
    std::vector<PanelRow> rows;

    PanelDocument& text(std::string t, std::string tip = {}) {
        rows.push_back(PanelRow::make(PanelRow::Kind::Text, std::move(t), std::move(tip)));
        return *this;
    }
    // A label-and-value row ("Growth" "42%").
    PanelDocument& field(std::string label, std::string value) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Field, std::move(label));
        r.detail = std::move(value);
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& muted(std::string t) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Text, std::move(t));
        r.muted = true;
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& bar(std::string label, double value, double max,
                       std::uint32_t color = 0x6FA24A) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Bar, std::move(label));
        r.value = value;
        r.max = max;
        r.color = color;
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& itemList(std::vector<std::pair<std::string, double>> items) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Items);
        r.items = std::move(items);
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& button(std::string label, std::function<void(Game&)> action, bool enabled = true,
                          std::string tip = {}, PanelRow::Style style = PanelRow::Style::Primary) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Button, std::move(label), std::move(tip));
        r.action = std::move(action);
        r.enabled = enabled;
        r.style = style;
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& card(std::string icon, std::string title, std::vector<std::string> lines,
                        std::function<void(Game&)> action, std::string tip = {}) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Card, std::move(title), std::move(tip));
        r.icon = std::move(icon);
        r.lines = std::move(lines);
        r.action = std::move(action);
        rows.push_back(std::move(r));
        return *this;
    }
    // The row just added: this many font heights wide, and (with `beside`) on the line of the
    // row before it. For strips of small buttons and bars.
    PanelDocument& narrow(float widthEm, bool beside = false) {
        if (!rows.empty()) {
            rows.back().widthEm = widthEm;
            rows.back().sameLine = beside;
        }
        return *this;
    }
    PanelDocument& portrait(std::uint32_t skin, std::uint32_t hair, std::uint32_t ring,
                            double smile, float sizeEm, std::string tip = {}) {
        PanelRow r = PanelRow::make(PanelRow::Kind::Portrait, {}, std::move(tip));
        r.color = skin;
        r.hair = hair;
        r.ring = ring;
        r.value = smile;
        r.widthEm = sizeEm;
        rows.push_back(std::move(r));
        return *this;
    }
    PanelDocument& separator() {
        rows.push_back(PanelRow::make(PanelRow::Kind::Separator));
        return *this;
    }
};

// A piece of text between item icons: either plain text or an item key.
struct TextPiece {
    bool item = false;
    std::string text; // the text, or the item key
};

// Splits "Needs {{wood}} 4" into text and item pieces; an unclosed marker stays text.
std::vector<TextPiece> splitItemMarkers(const std::string& text);

// The card shown when the pointer rests on an item icon.
struct ItemTooltip {
    std::string key;
    std::string name;
    std::string emoji;
    std::string kind; // badge
    std::string origin;
    std::string valueLine;
    bool vectorIcon = false;
};

} // namespace bramble
