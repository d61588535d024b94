// Panel drawing and item icons.
#include "game/presentation/ui/panel_drawer.hpp"
#include "game/core/game.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/economy/market.hpp"
#include "game/presentation/render/gl.hpp"

#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace bramble {

namespace {
// card() draws at this width and rows() uses it to decide whether the next card still fits beside
// the last one, so both follow a change here.
constexpr float CARD_W = 132; // a card of a strip of choices
// richText() draws inline icons at this size and richTextWidth() counts the same size, which keeps
// measured labels in step with drawn ones.
constexpr float ICON = 18;    // an item icon inline in text

// A board card's looks by state: achieved, open to take, or not yet within reach.
constexpr std::uint32_t ACCENT = 0xB5652A;      // emphasised words without a bold font
constexpr std::uint32_t INK = 0x5A3E2B;         // card titles
constexpr std::uint32_t DONE_FILL = 0xDCEDC8;   // green
constexpr std::uint32_t DONE_EDGE = 0x6FA24A;   //
constexpr std::uint32_t DONE_NOTE = 0x3F7A2A;   // "✓ Researched"
constexpr std::uint32_t OPEN_FILL = 0xFFF6E4;   // cream
constexpr std::uint32_t OPEN_EDGE = 0xE9A93B;   // gold
constexpr std::uint32_t LOCKED_FILL = 0xE6E1DA; // grey
constexpr std::uint32_t LOCKED_EDGE = 0xB9B0A5;
constexpr std::uint32_t LOCKED_INK = 0x857A70;
constexpr std::uint32_t LOCKED_NOTE = 0x9A6A5A; // the reason it is locked

// Splits 0xRRGGBB into floats and takes alpha separately; any bits above the red byte are ignored.
// ACCENT 0xB5652A gives 181/255, 101/255 and 42/255, about 0.71, 0.40 and 0.16.
ImVec4 rgb(std::uint32_t c, float a = 1.0f) {
    return ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, a);
}
} // namespace

// The cache owns its textures, so ids handed out by texture() die with it. The GL context must
// still be current here. Entries of 0 are remembered failures and have nothing to delete.
ItemIcons::~ItemIcons() {
    for (auto& [path, tex] : textures_)
        if (tex != 0) glDeleteTextures(1, &tex);
}

// Looks the path up in the cache first and reads and decodes the file only on a miss. Returns 0
// when there is no usable image, which callers take as "draw the emoji instead".
unsigned ItemIcons::load(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    unsigned tex = 0;
    if (const auto png = loader_(path)) {
        int w = 0, h = 0, n = 0;
        // The final 4 makes the decoder deliver RGBA whatever channel count the file has, matching
        // the GL_RGBA upload below. A null result leaves tex at 0.
        if (unsigned char* rgba =
                stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4)) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            // The decoded rows are packed without padding. This is GL context state, so it stays
            // in force for later uploads too.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            // Must follow the upload of level 0, since the smaller levels are built from it. The
            // minifying filter below reads them when an icon is drawn smaller than its picture.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // glTexImage2D has already copied the pixels, so the decoder's buffer can go.
            stbi_image_free(rgba);
        }
    }
    // A failure is stored as well, so a missing or broken file is tried once and not again on
    // every frame.
    textures_.emplace(path, tex);
    return tex;
}

// With both kinds of icon present, the picture wins by default and the vector one wins when
// preferVector is set. With only one kind that one is used, and with neither the result is 0.
unsigned ItemIcons::texture(const std::string& key, bool preferVector) {
    if (preferVector && hasVectorIcon(key)) return load("/assets/icons/vector/" + key + ".png");
    if (hasPictureIcon(key)) return load("/assets/icons/" + key + ".png");
    if (hasVectorIcon(key)) return load("/assets/icons/vector/" + key + ".png");
    return 0;
}

// Builds the whole tooltip from the economy's description of the item. itemIcon() calls it while
// the pointer is over the icon.
void PanelDrawer::tooltipCard(const Game& game, const std::string& key) {
    const ItemTooltip tip = economy::itemTooltip(game.economy, key);
    ImGui::BeginTooltip();
    // The wrap position scales with the font: at 16 pixels the lines break at 256.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 16);
    // The texture is looked up only if the tip asks for a vector icon; a failed load gives 0 and
    // falls through to the emoji just as "no icon" does.
    if (unsigned tex = tip.vectorIcon ? icons_.texture(key, true) : 0) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)),
                     ImVec2(22, 22));
    } else {
        ImGui::TextUnformatted(emoji_(tip.emoji));
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(emoji_(tip.name));
    ImGui::SameLine();
    ImGui::TextDisabled("%s", emoji_(tip.kind));
    ImGui::TextUnformatted(emoji_(tip.origin));
    ImGui::TextUnformatted(emoji_(tip.valueLine));
    // The wrap position belongs to the tooltip window, so it is popped before that window ends.
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// Draws either the texture or the emoji as exactly one ImGui item, so the hover test at the end
// works for both.
void PanelDrawer::itemIcon(const Game& game, const std::string& key, float size, bool dim) {
    // The vertical shift depends on the size: at 18 it is 18 * 0.18 - 4 = -0.76, a slight lift.
    if (unsigned tex = icons_.texture(key)) {
        // Sit on the text line like a glyph.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + size * 0.18f - 4);
        // Texture coordinates run from 0 to 1 downwards, putting the first uploaded row at the
        // top. Dimming is done by the tint, at 0.4 alpha.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)),
                     ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1),
                     dim ? ImVec4(0.8f, 0.8f, 0.8f, 0.4f) : ImVec4(1, 1, 1, 1));
    } else if (dim) {
        // Multiplies the current alpha instead of replacing it, so an emoji inside an already
        // faded block fades further. The 0.4 matches the tint of a dimmed picture.
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.4f);
        ImGui::TextUnformatted(emoji_(describeItem(key).emoji));
        ImGui::PopStyleVar();
    } else {
        ImGui::TextUnformatted(emoji_(describeItem(key).emoji));
    }
    if (ImGui::IsItemHovered()) tooltipCard(game, key);
}

// Picks one of three ways to draw: emphasised text goes word by word through emphasisText(), text
// without markers wraps as one item, and text with markers becomes a row of pieces. dimIcons
// matters only for the last.
void PanelDrawer::richText(const Game& game, const std::string& text, bool muted, bool dimIcons) {
    // The search for a star is a cheap test that spares most texts the full hasEmphasis() check.
    if (text.find('*') != std::string::npos && hasEmphasis(text)) {
        emphasisText(text, muted);
        return;
    }
    // Plain text (a note, a description) wraps at the panel's edge instead of running out of
    // it; a line with item icons stays one line.
    std::size_t pos = 0;
    MarkerPiece piece;
    // The first piece is fetched ahead of the loop because it decides the layout. Text that yields
    // no piece draws nothing and submits no item.
    if (!nextMarkerPiece(text, pos, piece)) return;
    // A first piece that is text and already reaches the end of the string means there is no
    // marker anywhere in it.
    if (!piece.item && pos >= text.size()) {
        // Zero means wrapping at the right edge of the window's content.
        ImGui::PushTextWrapPos(0.0f);
        if (muted)
            ImGui::TextDisabled("%s", emoji_(text));
        else
            ImGui::TextUnformatted(emoji_(text));
        ImGui::PopTextWrapPos();
        return;
    }
    bool first = true;
    // A do loop, because the first piece is already in hand; fetching at the top would skip it.
    do {
        // The 2 pixels between pieces are counted again in richTextWidth(); change them together.
        if (!first) ImGui::SameLine(0, 2);
        first = false;
        if (piece.item) {
            itemIcon(game, std::string(piece.text), ICON, dimIcons);
        } else if (muted) {
            ImGui::TextDisabled("%s", emoji_(piece.text));
        } else {
            ImGui::TextUnformatted(emoji_(piece.text));
        }
    } while (nextMarkerPiece(text, pos, piece));
}

// Measures what richText() would draw on one line, so rows() can align field values before drawing
// a label. A 40 pixel word followed by an icon gives 40 + 2 + 18 = 60. An item counts as ICON wide
// even if it ends up drawn as an emoji.
float PanelDrawer::richTextWidth(const std::string& text) {
    if (text.find("{{") == std::string::npos) return ImGui::CalcTextSize(emoji_(text)).x;
    float w = 0;
    std::size_t pos = 0;
    MarkerPiece piece;
    for (bool first = true; nextMarkerPiece(text, pos, piece); first = false)
        w +=
            (first ? 0.0f : 2.0f) + (piece.item ? ICON : ImGui::CalcTextSize(emoji_(piece.text)).x);
    return w;
}

// Lays out the words by hand because they can differ in font. Each word is painted on the draw
// list and then covered by a Dummy of its size, which is what moves ImGui's cursor. tokens_ is a
// member that each call refills.
void PanelDrawer::emphasisText(const std::string& text, bool muted) {
    wrapTokens(text, tokens_);
    // Word by word: each goes on the line when it fits, else starts the next one. Emphasised
    // words take the bold face at the text's size.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float size = ImGui::GetFontSize();
    const float start = ImGui::GetCursorScreenPos().x;
    const float right = start + ImGui::GetContentRegionAvail().x;
    const float space = ImGui::CalcTextSize(" ").x;
    const ImU32 ink = ImGui::GetColorU32(muted ? ImGuiCol_TextDisabled : ImGuiCol_Text);
    // Follows the right end of the current line in screen pixels, in parallel with ImGui's own
    // cursor.
    float x = start;
    bool first = true;
    for (const WrapToken& w : tokens_) {
        // Without a bold font, emphasis falls back to the accent colour further down, unless the
        // text is muted.
        const bool bold = w.emphasis && emphasis_ != nullptr;
        ImFont* font = bold ? emphasis_ : ImGui::GetFont();
        const char* word = emoji_(w.text);
        // Measured with the font the word is drawn in, since bold and regular widths differ.
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, word).x;
        if (!first) {
            const float gap = w.spaceBefore ? space : 0.0f;
            // With right at 200, x at 150 and a gap of 4, a word of 40 ends at 194 and stays; one
            // of 50 would end at 204 and moves down. The first word skips this test, and a word
            // wider than the line is not broken.
            if (x + gap + width <= right) {
                ImGui::SameLine(0, gap);
                x += gap;
            } else {
                // ImGui has already moved to the next line after the last Dummy, so only the
                // tracked x needs resetting.
                x = start;
            }
        }
        const ImU32 colour = w.emphasis && !bold && !muted ? ImGui::GetColorU32(rgb(ACCENT)) : ink;
        dl->AddText(font, size, ImGui::GetCursorScreenPos(), colour, word);
        // Text on the draw list takes no layout space; without this item the next word would land
        // on top of this one.
        ImGui::Dummy(ImVec2(width, ImGui::GetTextLineHeight()));
        x += width;
        first = false;
    }
}

// Draws one square choice card: input first, so the hover state is known, then background,
// picture, title and small lines from top to bottom. rows() relies on the item it leaves last to
// place the next card.
void PanelDrawer::card(Game& game, const PanelRow& row) {
    constexpr float W = CARD_W, H = 132, LIFT = 4;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The active card is lifted and outlined in gold; a locked one is dimmed.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // With start.y at 100, an active card spans 100 to 232 and the others 104 to 236.
    const ImVec2 at(start.x, start.y + (row.active ? 0 : LIFT));
    ImGui::SetCursorScreenPos(at);
    // The id is the same for every card; the row index that rows() pushes tells them apart.
    const bool pressed = ImGui::InvisibleButton("##card", ImVec2(W, H));
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 end(at.x + W, at.y + H);
    const float alpha = row.locked ? 0.55f : 1.0f;
    dl->AddRectFilled(at, end,
                      ImGui::GetColorU32(hovered ? ImVec4(0.98f, 0.88f, 0.62f, alpha)
                                                 : ImVec4(0.96f, 0.89f, 0.76f, alpha)),
                      10.0f);
    dl->AddRect(at, end,
                ImGui::GetColorU32(row.active ? ImVec4(0.91f, 0.66f, 0.23f, 1.0f)
                                              : ImVec4(0.35f, 0.24f, 0.17f, 0.25f)),
                10.0f, 0, row.active ? 3.0f : 1.0f);
    const ImU32 ink = ImGui::GetColorU32(ImVec4(0.35f, 0.24f, 0.17f, alpha));
    const ImU32 soft = ImGui::GetColorU32(ImVec4(0.35f, 0.24f, 0.17f, 0.75f * alpha));
    // The picture: the model's thumbnail when it has one, else the emoji. A locked card's
    // thumbnail is faded like its text.
    const unsigned thumb = !row.model.empty() && thumbnails_ ? thumbnails_(row.model) : 0;
    // y is the top of whatever comes next. Both picture branches advance it past their picture, so
    // the title follows either one.
    float y = at.y;
    if (thumb != 0) {
        constexpr float THUMB = 50;
        const ImVec2 p0(at.x + (W - THUMB) * 0.5f, at.y + 3);
        // The vertical texture coordinates are swapped here, unlike in itemIcon(): v = 1 is at the
        // top, as suits an image stored bottom row first.
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(thumb)), p0,
                     ImVec2(p0.x + THUMB, p0.y + THUMB), ImVec2(0, 1), ImVec2(1, 0),
                     ImGui::GetColorU32(row.locked ? ImVec4(0.85f, 0.85f, 0.85f, 0.6f)
                                                   : ImVec4(1, 1, 1, 1)));
        y += 3 + THUMB + 1;
    } else {
        const char* icon = emoji_(row.icon);
        // The scale changes both CalcTextSize and GetFontSize, so it has to be back at 1 before
        // the title is measured.
        ImGui::SetWindowFontScale(1.8f);
        const ImVec2 iconSize = ImGui::CalcTextSize(icon);
        dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                    ImVec2(at.x + (W - iconSize.x) * 0.5f, at.y + 6), ink, icon);
        ImGui::SetWindowFontScale(1.0f);
        y += 8 + iconSize.y;
    }
    const char* title = emoji_(row.text);
    const ImVec2 titleSize = ImGui::CalcTextSize(title);
    dl->AddText(ImVec2(at.x + (W - titleSize.x) * 0.5f, y), ink, title);
    y += titleSize.y + 2;
    ImGui::SetWindowFontScale(0.82f);
    for (const std::string& line : row.lines) {
        const char* text = emoji_(line);
        const ImVec2 size = ImGui::CalcTextSize(text, nullptr, false, W - 12);
        // Centres short lines and keeps a margin of 6 for full ones: a width of 100 starts at 16,
        // a width of 120 at 6.
        dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                    ImVec2(at.x + std::max(6.0f, (W - size.x) * 0.5f), y), soft, text, nullptr,
                    W - 12);
        y += size.y + 1;
    }
    ImGui::SetWindowFontScale(1.0f);
    // Keep the strip's baseline even whether the card is lifted or not.
    ImGui::SetCursorScreenPos(ImVec2(end.x, start.y));
    // An item of no width at the card's right edge, always 136 high. The next card's SameLine and
    // the fit test in rows() both start from its rectangle.
    ImGui::Dummy(ImVec2(0, H + LIFT));
    // The tooltip is handled here because the last item is now the Dummy, not the button; rows()
    // leaves cards out of its own tooltip test for that reason.
    if (hovered && !row.tooltip.empty()) ImGui::SetTooltip("%s", emoji_(row.tooltip));
    // Being locked changes only the looks; whether a click does something depends on the row
    // having an action.
    if (pressed && row.action) {
        row.action(game);
        clicked_ = true;
    }
}

void PanelDrawer::draw(Game& game, const PanelDocument& doc, bool withTitle) {
    if (withTitle && !doc.title.empty()) {
        ImGui::TextUnformatted(emoji_(doc.title));
        ImGui::Separator();
    }
    rows(game, doc, 0, doc.rows.size());
}

// Draws the rows from begin up to but not including end. Labels are measured over that range
// alone, so fields drawn by separate calls do not share a column.
void PanelDrawer::rows(Game& game, const PanelDocument& doc, std::size_t begin, std::size_t end) {
    // Field values line up in one column after the widest label, as far as the width allows.
    float widest = 0;
    for (std::size_t i = begin; i < end; ++i)
        if (doc.rows[i].kind == PanelRow::Kind::Field)
            widest = std::max(widest, richTextWidth(doc.rows[i].text));
    // Measured from the window's left edge, as SameLine expects. With a 16 pixel font and 300
    // available, a widest label of 100 gives an offset of 109.6, while one of 200 is capped at
    // 165.
    const float fieldColumn =
        ImGui::GetCursorPosX() +
        std::min(widest + ImGui::GetFontSize() * 0.6f, ImGui::GetContentRegionAvail().x * 0.55f);
    bool cardBefore = false;
    for (std::size_t i = begin; i < end; ++i) {
        const PanelRow& row = doc.rows[i];
        // The index keeps equal labels and the fixed "##" ids of different rows from clashing.
        ImGui::PushID(static_cast<int>(i));
        // Cards in a row of the document stand side by side as one strip of choices.
        // They wrap into rows that stay inside the window.
        if (row.kind == PanelRow::Kind::Card && cardBefore) {
            // Where this card's right edge would be beside the previous one. On a 1280 wide
            // display the limit is 1232: a previous edge at 1090 gives 1230 and stays, 1100 gives
            // 1240 and wraps.
            const float right = ImGui::GetItemRectMax().x + 8 + CARD_W;
            if (right < ImGui::GetIO().DisplaySize.x - 48) ImGui::SameLine(0, 8);
        }
        cardBefore = row.kind == PanelRow::Kind::Card;
        if (row.sameLine) ImGui::SameLine(0, 6);
        // A negative width makes ImGui stretch the item to the right edge of the content.
        const float rowWidth = row.widthEm > 0 ? row.widthEm * ImGui::GetFontSize() : -1.0f;
        switch (row.kind) {
        case PanelRow::Kind::Card:
            card(game, row);
            break;
        case PanelRow::Kind::Text:
            richText(game, row.text, row.muted, row.muted);
            break;
        case PanelRow::Kind::Field: {
            // Label on the left, value after a column so the rows line up; a value too long
            // for the rest of the line wraps under it instead of running out of the card.
            if (row.text.find("{{") != std::string::npos)
                richText(game, row.text, true, false); // the label's icons in full colour
            else
                ImGui::TextDisabled("%s", emoji_(row.text));
            // A label longer than the column pushes its value along instead of under it.
            const float labelEnd =
                ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX();
            // labelEnd was turned from screen into window coordinates to be comparable with
            // fieldColumn. A fixed column left of the label's end would draw the value over it.
            if (labelEnd + ImGui::GetStyle().ItemSpacing.x > fieldColumn)
                ImGui::SameLine();
            else
                ImGui::SameLine(fieldColumn);
            if (row.detail.find("{{") != std::string::npos) {
                richText(game, row.detail, row.muted, row.muted);
            } else {
                ImGui::PushTextWrapPos(0.0f);
                ImGui::TextUnformatted(emoji_(row.detail));
                ImGui::PopTextWrapPos();
            }
            if (!row.struck.empty()) {
                // What the value was before (a slower time), dimmed and crossed out.
                ImGui::SameLine(0, ImGui::GetFontSize() * 0.4f);
                ImGui::TextDisabled("%s", emoji_(row.struck));
                const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
                // Read from the rectangle of the struck text just drawn, so the line must follow
                // it directly.
                const float y = (lo.y + hi.y) * 0.5f + 1.0f;
                ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x - 1, y), ImVec2(hi.x + 1, y),
                                                    ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                                    1.5f);
            }
            break;
        }
        case PanelRow::Kind::Separator:
            ImGui::Separator();
            break;
        case PanelRow::Kind::Portrait:
            portrait(row);
            break;
        case PanelRow::Kind::Bar: {
            // A maximum of zero or less gives an empty bar instead of a division by zero. 30 of 40
            // gives 0.75, and 50 of 40 is held at 1.
            const float frac =
                row.max > 0 ? static_cast<float>(std::clamp(row.value / row.max, 0.0, 1.0)) : 0.0f;
            const std::uint32_t c = row.color;
            // ImGui's progress bar takes its fill from the histogram colour.
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram,
                                  ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                         (c & 0xFF) / 255.0f, 1));
            ImGui::ProgressBar(frac, ImVec2(rowWidth, 0), emoji_(row.text));
            ImGui::PopStyleColor();
            break;
        }
        case PanelRow::Kind::Items: {
            bool first = true;
            for (const auto& [key, count] : row.items) {
                if (!first) ImGui::SameLine(0, 10);
                first = false;
                itemIcon(game, key);
                ImGui::SameLine(0, 3);
                // Rounded down before formatting, so 2.9 is passed on as 2 and a part unit does
                // not count as a whole one.
                ImGui::TextUnformatted(formatNumber(std::floor(count)).c_str());
            }
            break;
        }
        case PanelRow::Kind::Button:
            button(game, row, rowWidth);
            break;
        }
        // The test looks at the last item drawn, so for a field it covers the value and not the
        // label. Item lists are left out because each icon brings its own tooltip. The flag lets a
        // disabled button still explain itself.
        if (!row.tooltip.empty() && row.kind != PanelRow::Kind::Items &&
            row.kind != PanelRow::Kind::Card &&
            ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", emoji_(row.tooltip));
        ImGui::PopID();
    }
}

// Draws the rows ahead of the first section at full width, then each section as one column of an
// equal-width table.
void PanelDrawer::drawColumns(Game& game, const PanelDocument& doc, bool withTitle) {
    if (withTitle && !doc.title.empty()) {
        ImGui::TextUnformatted(emoji_(doc.title));
        ImGui::Separator();
    }
    const RowRange top = splitSections(doc, sections_);
    rows(game, doc, top.begin, top.end);
    // Needed before BeginTable, which does not accept zero columns.
    if (sections_.empty()) return;
    ImGui::Spacing();
    // Pushed before the table begins, because the padding is read there, and popped outside the if
    // so the stack balances even when BeginTable returns false.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 4));
    if (ImGui::BeginTable("##board", static_cast<int>(sections_.size()),
                          ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextRow();
        for (std::size_t c = 0; c < sections_.size(); ++c) {
            ImGui::TableSetColumnIndex(static_cast<int>(c));
            const RowRange& sec = sections_[c];
            for (std::size_t i = sec.begin; i < sec.end; ++i) {
                const PanelRow& row = doc.rows[i];
                // Only a text row that opens its section is a heading; later text rows go through
                // rows() like the rest.
                if (i == sec.begin && row.kind == PanelRow::Kind::Text) {
                    // The column's heading.
                    if (emphasis_ != nullptr) ImGui::PushFont(emphasis_);
                    ImGui::TextUnformatted(emoji_(row.text));
                    if (emphasis_ != nullptr) ImGui::PopFont();
                    continue;
                }
                ImGui::PushID(static_cast<int>(i));
                if (row.kind == PanelRow::Kind::Card) {
                    // A button directly after a card is drawn inside it. The bound keeps the last
                    // card of a column from taking a button out of the next section.
                    const bool withButton =
                        i + 1 < sec.end && doc.rows[i + 1].kind == PanelRow::Kind::Button;
                    columnCard(game, row, withButton ? &doc.rows[i + 1] : nullptr);
                    // The button is already drawn: with a card at 4 and its button at 5, the loop
                    // goes on at 6.
                    if (withButton) ++i;
                } else {
                    rows(game, doc, i, i + 1);
                }
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

// Works in three passes: measure the height, reserve the space and draw the frame, then write the
// text and button over it. action may be null, for a card without a button.
void PanelDrawer::columnCard(Game& game, const PanelRow& row, const PanelRow* action) {
    constexpr float PAD = 8, ROUND = 9;
    const bool done = row.active, locked = row.locked;
    const float w = ImGui::GetContentRegionAvail().x;
    // The floor keeps the wrap width positive in a very narrow column.
    const float inner = std::max(20.0f, w - 2 * PAD);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize(), small = size * 0.86f;
    // Measure first: the card's frame is drawn under its text.
    const char* title = emoji_(row.text);
    const float titleH = ImGui::CalcTextSize(title, nullptr, false, inner).y;
    float linesH = 0;
    // Font size, wrap width and the 2 pixel gap must match the drawing loop below, or the text and
    // its frame drift apart.
    for (const std::string& line : row.lines)
        linesH += font->CalcTextSizeA(small, FLT_MAX, inner, emoji_(line)).y + 2;
    const float buttonH = action != nullptr ? ImGui::GetFrameHeight() + 6 : 0.0f;
    // A 16 pixel title with lines adding up to 32 and no button gives 8 + 16 + 4 + 32 + 0 + 8 - 2
    // = 66. The 2 taken off is the gap after the last line.
    const float h = PAD + titleH + 4 + linesH + buttonH + PAD - 2;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end(at.x + w, at.y + h);
    // A Dummy takes no clicks, so the button placed over it later can still receive them. Hover is
    // read at once, while this is still the last item.
    ImGui::Dummy(ImVec2(w, h));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Done is tested before locked, here and for the edge, so a row with both flags gets the green
    // frame.
    const std::uint32_t fill = done ? DONE_FILL : locked ? LOCKED_FILL : OPEN_FILL;
    const std::uint32_t edge = done ? DONE_EDGE : locked ? LOCKED_EDGE : OPEN_EDGE;
    dl->AddRectFilled(at, end, ImGui::GetColorU32(rgb(fill)), ROUND);
    dl->AddRect(at, end, ImGui::GetColorU32(rgb(edge)), ROUND, 0, done || locked ? 1.5f : 2.5f);
    const ImU32 ink = ImGui::GetColorU32(rgb(locked ? LOCKED_INK : INK));
    float y = at.y + PAD;
    dl->AddText(font, size, ImVec2(at.x + PAD, y), ink, title, nullptr, inner);
    y += titleH + 4;
    // The description, then (achieved or locked) the card's note in its own colour.
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
        // On a done or locked card the last line is the note: with three lines that is index 2. An
        // open card has none, and all its lines are description.
        const bool note = (done || locked) && i + 1 == row.lines.size();
        const std::uint32_t c = !note  ? (locked ? LOCKED_INK : INK)
                                : done ? DONE_NOTE
                                       : LOCKED_NOTE;
        const char* text = emoji_(row.lines[i]);
        dl->AddText(font, small, ImVec2(at.x + PAD, y),
                    ImGui::GetColorU32(rgb(c, note ? 1.0f : 0.85f)), text, nullptr, inner);
        y += font->CalcTextSizeA(small, FLT_MAX, inner, text).y + 2;
    }
    if (action != nullptr) {
        ImGui::SetCursorScreenPos(ImVec2(at.x + PAD, y + 4));
        button(game, *action, inner);
        ImGui::SetCursorScreenPos(ImVec2(at.x, end.y));
        // Submitting an item after moving the cursor lets ImGui count the new position in the
        // content's bounds.
        ImGui::Dummy(ImVec2(0, 0));
    }
    ImGui::Dummy(ImVec2(0, 2));
    if (hovered && !row.tooltip.empty()) ImGui::SetTooltip("%s", emoji_(row.tooltip));
}

// Shared by plain button rows and by cards in columns. It settles the label and colours first,
// because the width test and wrappedButton() both depend on them.
void PanelDrawer::button(Game& game, const PanelRow& row, float width) {
    if (!row.enabled) ImGui::BeginDisabled();
    // Item markers in labels show as their emoji on the button face.
    const std::string* label = &row.text;
    if (row.text.find("{{") != std::string::npos) {
        // buttonLabel_ is a reused member, so the previous button's text has to be cleared. A
        // button label is one string and cannot hold pictures, hence the emoji.
        buttonLabel_.clear();
        std::size_t pos = 0;
        MarkerPiece piece;
        while (nextMarkerPiece(row.text, pos, piece)) {
            if (piece.item)
                buttonLabel_ += describeItem(piece.text).emoji;
            else
                buttonLabel_ += piece.text;
        }
        label = &buttonLabel_;
    }
    // Coloured by its role; a disabled button is always grey.
    const PanelRow::Style style = row.enabled ? row.style : PanelRow::Style::Cancel;
    // Any style other than Primary or Secondary gets the grey face, which is how a disabled button
    // turns grey too.
    const std::uint32_t face = style == PanelRow::Style::Primary     ? 0xF2C14E
                               : style == PanelRow::Style::Secondary ? 0x9CC3E6
                                                                     : 0xD9D2C8;
    const ImVec4 c = rgb(face);
    ImGui::PushStyleColor(ImGuiCol_Button, c);
    // May pass 1: the primary face has red 242/255 = 0.949, and times 1.06 that is 1.006. ImGui
    // clamps it when packing the colour.
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                          ImVec4(c.x * 1.06f, c.y * 1.06f, c.z * 1.06f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(c.x * 0.9f, c.y * 0.9f, c.z * 0.9f, 1.0f));
    const char* text = emoji_(*label);
    // A label too long for the button (a sale with its count and price in a narrow panel)
    // breaks over two lines rather than being cut off.
    const float room = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    const bool fits = ImGui::CalcTextSize(text).x + ImGui::GetStyle().FramePadding.x * 2 <= room;
    // ImGui's own button understands a zero or negative width, but wrappedButton() needs real
    // pixels, so it gets room.
    const bool pressed = fits ? ImGui::Button(text, ImVec2(width, 0)) : wrappedButton(text, room);
    if (pressed && row.action) {
        row.action(game);
        clicked_ = true;
    }
    ImGui::PopStyleColor(3);
    if (!row.enabled) ImGui::EndDisabled();
}

// Imitates an ImGui button with centred lines. It walks the text twice with the same helpers, once
// to count lines for the box and once to draw. The colours are those button() has pushed, so it
// must be called before they are popped.
bool PanelDrawer::wrappedButton(const char* text, float width) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    // The wrap function takes a scale relative to the font's base size, not a pixel size.
    const float scale = size / font->FontSize;
    const float wrap = std::max(1.0f, width - style.FramePadding.x * 2);
    const char* end = text + std::strlen(text);
    // The next line's end: where the font would wrap, at least one character on.
    const auto lineEnd = [&](const char* from) {
        const char* brk = font->CalcWordWrapPositionA(scale, from, end, wrap);
        // Guarantees progress: a break at the start of the line would otherwise keep both loops
        // running forever.
        return brk > from ? brk : from + 1;
    };
    // Drops the spaces at a break, which would otherwise push the next line off centre.
    const auto skipSpaces = [&](const char* p) {
        while (p < end && *p == ' ') ++p;
        return p;
    };
    int lines = 0;
    for (const char* p = text; p < end; p = skipSpaces(lineEnd(p))) ++lines;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Each line is one font size high, the same step as in the drawing loop. Two lines at 16 with
    // a padding of 4 make 40.
    const ImVec2 box(width, static_cast<float>(lines) * size + style.FramePadding.y * 2);
    const bool pressed = ImGui::InvisibleButton("##wrapped", box);
    const ImGuiCol fill = ImGui::IsItemActive()    ? ImGuiCol_ButtonActive
                          : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered
                                                   : ImGuiCol_Button;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(at, ImVec2(at.x + box.x, at.y + box.y), ImGui::GetColorU32(fill),
                      style.FrameRounding);
    float y = at.y + style.FramePadding.y;
    for (const char* p = text; p < end; p = skipSpaces(lineEnd(p))) {
        const char* brk = lineEnd(p);
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, brk).x;
        // Each line is centred by itself: 80 wide in a button of 120 starts at 20.
        dl->AddText(font, size, ImVec2(at.x + (width - w) * 0.5f, y),
                    ImGui::GetColorU32(ImGuiCol_Text), p, brk);
        y += size;
    }
    return pressed;
}

// Paints a small face from back to front, so the order of the circles matters. All measures are
// fractions of the radius and scale with it.
void PanelDrawer::portrait(const PanelRow& row) {
    const auto col = [](std::uint32_t c, float a = 1.0f) {
        return ImGui::GetColorU32(ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                         (c & 0xFF) / 255.0f, a));
    };
    const float size = (row.widthEm > 0 ? row.widthEm : 2.2f) * ImGui::GetFontSize();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the square, and is also the item that the tooltip test in rows() sees.
    ImGui::Dummy(ImVec2(size, size));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float r = size * 0.5f;
    const ImVec2 c(at.x + r, at.y + r);
    dl->AddCircleFilled(c, r, col(row.ring));
    // Covers all but the outer 16% of the disc below, which leaves the ring.
    dl->AddCircleFilled(c, r * 0.84f, col(0xFFF6E4));
    // Hair: a cap over the top of the head, then the face over its lower part.
    dl->AddCircleFilled(ImVec2(c.x, c.y - r * 0.12f), r * 0.62f, col(row.hair));
    // Hair reaches 0.74 r above the centre and the face 0.44 r, leaving a band of 0.3 r. Below,
    // the face reaches 0.6 r and hides the hair, which ends at 0.5 r.
    dl->AddCircleFilled(ImVec2(c.x, c.y + r * 0.08f), r * 0.52f, col(row.color));
    const float eyeY = c.y + r * 0.02f, eyeDx = r * 0.2f, eyeR = std::max(1.0f, r * 0.07f);
    dl->AddCircleFilled(ImVec2(c.x - eyeDx, eyeY), eyeR, col(0x2A1A0C));
    dl->AddCircleFilled(ImVec2(c.x + eyeDx, eyeY), eyeR, col(0x2A1A0C));
    // The mouth bends up with a good mood and down with a bad one.
    const float smile = static_cast<float>(std::clamp(row.value, -1.0, 1.0));
    // Screen y grows downwards, so a positive bend pulls the middle down and the corners up into a
    // smile. At r = 20 and full mood the bend is 3.2 and the corners rise by 0.96; a mood of 0
    // gives a straight line.
    const float mouthY = c.y + r * 0.3f, w = r * 0.24f, bend = r * 0.16f * smile;
    dl->AddBezierQuadratic(ImVec2(c.x - w, mouthY - bend * 0.3f), ImVec2(c.x, mouthY + bend),
                           ImVec2(c.x + w, mouthY - bend * 0.3f), col(0x5A2A1C),
                           std::max(1.0f, r * 0.07f));
}

} // namespace bramble
