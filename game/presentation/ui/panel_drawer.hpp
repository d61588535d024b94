// Draws any panel document with ImGui, in the one interface style: text rows with inline item
// icons, bars, item lists, buttons that call game operations, and the item tooltip card on
// every icon.
#pragma once

#include "game/base/panel.hpp"
#include "game/presentation/ui/emoji_text.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

    // Draws the document's rows into the current ImGui window (the caller owns the window).
    void draw(Game& game, const PanelDocument& doc);
    // One item icon of `size` pixels, with the tooltip card when hovered; `dim` fades it (a
    // muted row: something not yet within reach).
    void itemIcon(const Game& game, const std::string& key, float size = 18.0f, bool dim = false);
    // True once after a button of a drawn document was clicked (the click sound).
    bool takeClick() { return std::exchange(clicked_, false); }

  private:
    void richText(const Game& game, const std::string& text, bool muted);
    void card(Game& game, const PanelRow& row);
    // A settler's round face: ring, skin, hair, eyes and a smile that follows its mood.
    void portrait(const PanelRow& row);
    void tooltipCard(const Game& game, const std::string& key);

    ItemIcons& icons_;
    EmojiText& emoji_;
    ThumbnailLookup thumbnails_;
    bool clicked_ = false;
};

} // namespace bramble
