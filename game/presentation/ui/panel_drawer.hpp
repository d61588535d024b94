// Draws any panel document with ImGui, in the one interface style: text rows with inline item
// icons, bars, item lists, buttons that call game operations, and the item tooltip card on
// every icon.
#pragma once

#include "game/base/panel.hpp"
#include "game/presentation/ui/emoji_text.hpp"
#include "game/presentation/ui/panel_layout.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct ImFont;

namespace bramble {

// Item icon textures, made on first use from the packed PNGs: the picture icon when the item
// has one, else its outlined drawing, else its emoji.
class ItemIcons {
  public:
    using Loader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;
    explicit ItemIcons(Loader loader) : loader_(std::move(loader)) {}
    ~ItemIcons();
    ItemIcons(const ItemIcons&) = delete;
    ItemIcons& operator=(const ItemIcons&) = delete;

    // The GL texture of an icon, 0 when there is none (the emoji stands in).
    unsigned texture(const std::string& key, bool preferVector = false);

  private:
    unsigned load(const std::string& path);
    Loader loader_;
    std::unordered_map<std::string, unsigned> textures_; // by path; 0 = not found
};

class PanelDrawer {
  public:
    // The texture of a model's thumbnail by model name, 0 when there is none (yet).
    using ThumbnailLookup = std::function<unsigned(const std::string& model)>;

    PanelDrawer(ItemIcons& icons, EmojiText& emoji) : icons_(icons), emoji_(emoji) {}

    // Cards with a model show its thumbnail where there is one, else their emoji. Empty
    // (the default) keeps every card on its emoji.
    void setThumbnails(ThumbnailLookup lookup) { thumbnails_ = std::move(lookup); }

    // Words between single asterisks in plain text rows are drawn in this font (none: the
    // text font, in the accent colour).
    void setEmphasisFont(ImFont* font) { emphasis_ = font; }

    // Draws the document's rows into the current ImGui window (the caller owns the window);
    // `withTitle` false leaves the title to the caller's frame.
    void draw(Game& game, const PanelDocument& doc, bool withTitle = true);
    // A board: the rows before the first separator across the top, then each section (the
    // rows after a separator) as a column side by side, headed by its first text row. Cards
    // fill their column's width and hold the button row that follows them; an active card is
    // drawn as achieved (green), a locked one greyed, any other open (cream, gold border).
    void drawColumns(Game& game, const PanelDocument& doc, bool withTitle = true);
    // One item icon of `size` pixels, with the tooltip card when hovered; `dim` fades it (a
    // muted row: something not yet within reach).
    void itemIcon(const Game& game, const std::string& key, float size = 18.0f, bool dim = false);
    // A settler's round face (a portrait row): ring, skin, hair, eyes and a smile that follows
    // its mood.
    void portrait(const PanelRow& row);
    // True once after a button of a drawn document was clicked (the click sound).
    bool takeClick() { return std::exchange(clicked_, false); }

  private:
    void rows(Game& game, const PanelDocument& doc, std::size_t begin, std::size_t end);
    // Text with inline item icons; `muted` dims the text, `dimIcons` the icons (a row of
    // something not yet within reach).
    void richText(const Game& game, const std::string& text, bool muted, bool dimIcons);
    // The width `richText` takes on one line.
    float richTextWidth(const std::string& text);
    // Plain text with emphasised words, broken into lines word by word.
    void emphasisText(const std::string& text, bool muted);
    // A button row in its role's colour; `width` as ImGui takes it (-1: the whole line).
    void button(Game& game, const PanelRow& row, float width);
    // A button whose label breaks over as many centred lines as it needs; true when clicked.
    bool wrappedButton(const char* text, float width);
    void card(Game& game, const PanelRow& row);
    // A card of a board's column with the button that belongs to it (or none).
    void columnCard(Game& game, const PanelRow& row, const PanelRow* button);
    void tooltipCard(const Game& game, const std::string& key);

    ItemIcons& icons_;
    EmojiText& emoji_;
    ThumbnailLookup thumbnails_;
    ImFont* emphasis_ = nullptr;
    bool clicked_ = false;
    // Scratch kept between frames so laying out allocates nothing once grown.
    std::vector<WrapToken> tokens_;
    std::vector<RowRange> sections_;
    std::string buttonLabel_;
};

} // namespace bramble
