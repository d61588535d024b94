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
#include <cstdint>

namespace bramble {

namespace {
constexpr float CARD_W = 132; // a card of a strip of choices
} // namespace

ItemIcons::~ItemIcons() {
    for (auto& [path, tex] : textures_)
        if (tex != 0) glDeleteTextures(1, &tex);
}

unsigned ItemIcons::load(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    unsigned tex = 0;
    if (const auto png = loader_(path)) {
        int w = 0, h = 0, n = 0;
        if (unsigned char* rgba =
                stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4)) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            stbi_image_free(rgba);
        }
    }
    textures_.emplace(path, tex);
    return tex;
}

unsigned ItemIcons::texture(const std::string& key, bool preferVector) {
    if (preferVector && hasVectorIcon(key)) return load("/assets/icons/vector/" + key + ".png");
    if (hasPictureIcon(key)) return load("/assets/icons/" + key + ".png");
    if (hasVectorIcon(key)) return load("/assets/icons/vector/" + key + ".png");
    return 0;
}

void PanelDrawer::tooltipCard(const Game& game, const std::string& key) {
    const ItemTooltip tip = economy::itemTooltip(game.economy, key);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 16);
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
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void PanelDrawer::itemIcon(const Game& game, const std::string& key, float size, bool dim) {
    if (unsigned tex = icons_.texture(key)) {
        // Sit on the text line like a glyph.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + size * 0.18f - 4);
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)),
                     ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1),
                     dim ? ImVec4(0.8f, 0.8f, 0.8f, 0.4f) : ImVec4(1, 1, 1, 1));
    } else if (dim) {
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.4f);
        ImGui::TextUnformatted(emoji_(describeItem(key).emoji));
        ImGui::PopStyleVar();
    } else {
        ImGui::TextUnformatted(emoji_(describeItem(key).emoji));
    }
    if (ImGui::IsItemHovered()) tooltipCard(game, key);
}

void PanelDrawer::richText(const Game& game, const std::string& text, bool muted) {
    const std::vector<TextPiece> pieces = splitItemMarkers(text);
    // Plain text (a note, a description) wraps at the panel's edge instead of running out of
    // it; a line with item icons stays one line.
    if (pieces.size() == 1 && !pieces[0].item) {
        ImGui::PushTextWrapPos(0.0f);
        if (muted)
            ImGui::TextDisabled("%s", emoji_(pieces[0].text));
        else
            ImGui::TextUnformatted(emoji_(pieces[0].text));
        ImGui::PopTextWrapPos();
        return;
    }
    bool first = true;
    for (const TextPiece& piece : pieces) {
        if (!first) ImGui::SameLine(0, 2);
        first = false;
        if (piece.item) {
            itemIcon(game, piece.text, 18.0f, muted);
        } else if (muted) {
            ImGui::TextDisabled("%s", emoji_(piece.text));
        } else {
            ImGui::TextUnformatted(emoji_(piece.text));
        }
    }
}

void PanelDrawer::card(Game& game, const PanelRow& row) {
    constexpr float W = CARD_W, H = 132, LIFT = 4;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The active card is lifted and outlined in gold; a locked one is dimmed.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 at(start.x, start.y + (row.active ? 0 : LIFT));
    ImGui::SetCursorScreenPos(at);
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
    float y = at.y;
    if (thumb != 0) {
        constexpr float THUMB = 50;
        const ImVec2 p0(at.x + (W - THUMB) * 0.5f, at.y + 3);
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(thumb)), p0,
                     ImVec2(p0.x + THUMB, p0.y + THUMB), ImVec2(0, 1), ImVec2(1, 0),
                     ImGui::GetColorU32(row.locked ? ImVec4(0.85f, 0.85f, 0.85f, 0.6f)
                                                   : ImVec4(1, 1, 1, 1)));
        y += 3 + THUMB + 1;
    } else {
        const char* icon = emoji_(row.icon);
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
        dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                    ImVec2(at.x + std::max(6.0f, (W - size.x) * 0.5f), y), soft, text, nullptr,
                    W - 12);
        y += size.y + 1;
    }
    ImGui::SetWindowFontScale(1.0f);
    // Keep the strip's baseline even whether the card is lifted or not.
    ImGui::SetCursorScreenPos(ImVec2(end.x, start.y));
    ImGui::Dummy(ImVec2(0, H + LIFT));
    if (hovered && !row.tooltip.empty()) ImGui::SetTooltip("%s", emoji_(row.tooltip));
    if (pressed && row.action) {
        row.action(game);
        clicked_ = true;
    }
}

void PanelDrawer::draw(Game& game, const PanelDocument& doc) {
    if (!doc.title.empty()) {
        ImGui::TextUnformatted(emoji_(doc.title));
        ImGui::Separator();
    }
    // Field values line up in one column after the widest label, as far as the width allows.
    float widest = 0;
    for (const PanelRow& row : doc.rows)
        if (row.kind == PanelRow::Kind::Field)
            widest = std::max(widest, ImGui::CalcTextSize(emoji_(row.text)).x);
    const float fieldColumn =
        ImGui::GetCursorPosX() +
        std::min(widest + ImGui::GetFontSize() * 0.6f, ImGui::GetContentRegionAvail().x * 0.55f);
    int id = 0;
    bool cardBefore = false;
    for (const PanelRow& row : doc.rows) {
        ImGui::PushID(id++);
        // Cards in a row of the document stand side by side as one strip of choices.
        // They wrap into rows that stay inside the window.
        if (row.kind == PanelRow::Kind::Card && cardBefore) {
            const float right = ImGui::GetItemRectMax().x + 8 + CARD_W;
            if (right < ImGui::GetIO().DisplaySize.x - 48) ImGui::SameLine(0, 8);
        }
        cardBefore = row.kind == PanelRow::Kind::Card;
        if (row.sameLine) ImGui::SameLine(0, 6);
        const float rowWidth = row.widthEm > 0 ? row.widthEm * ImGui::GetFontSize() : -1.0f;
        switch (row.kind) {
        case PanelRow::Kind::Card:
            card(game, row);
            break;
        case PanelRow::Kind::Text:
            richText(game, row.text, row.muted);
            break;
        case PanelRow::Kind::Field: {
            // Label on the left, value after a column so the rows line up; a value too long
            // for the rest of the line wraps under it instead of running out of the card.
            const char* label = emoji_(row.text);
            ImGui::TextDisabled("%s", label);
            ImGui::SameLine(fieldColumn);
            if (row.detail.find("{{") != std::string::npos) {
                richText(game, row.detail, row.muted);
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
            const float frac =
                row.max > 0 ? static_cast<float>(std::clamp(row.value / row.max, 0.0, 1.0)) : 0.0f;
            const std::uint32_t c = row.color;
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
                ImGui::TextUnformatted(formatNumber(std::floor(count)).c_str());
            }
            break;
        }
        case PanelRow::Kind::Button: {
            if (!row.enabled) ImGui::BeginDisabled();
            // Item markers in labels show as their emoji on the button face.
            std::string label;
            for (const TextPiece& p : splitItemMarkers(row.text))
                label += p.item ? describeItem(p.text).emoji : p.text;
            // Full width, coloured by its role; a disabled button is always grey.
            const PanelRow::Style style = row.enabled ? row.style : PanelRow::Style::Cancel;
            const std::uint32_t face = style == PanelRow::Style::Primary     ? 0xF2C14E
                                       : style == PanelRow::Style::Secondary ? 0x9CC3E6
                                                                             : 0xD9D2C8;
            const ImVec4 c(((face >> 16) & 0xFF) / 255.0f, ((face >> 8) & 0xFF) / 255.0f,
                           (face & 0xFF) / 255.0f, 1.0f);
            ImGui::PushStyleColor(ImGuiCol_Button, c);
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                                  ImVec4(c.x * 1.06f, c.y * 1.06f, c.z * 1.06f, 1.0f));
            ImGui::PushStyleColor(ImGuiCol_ButtonActive,
                                  ImVec4(c.x * 0.9f, c.y * 0.9f, c.z * 0.9f, 1.0f));
            if (ImGui::Button(emoji_(label), ImVec2(rowWidth, 0)) && row.action) {
                row.action(game);
                clicked_ = true;
            }
            ImGui::PopStyleColor(3);
            if (!row.enabled) ImGui::EndDisabled();
            break;
        }
        }
        if (!row.tooltip.empty() && row.kind != PanelRow::Kind::Items &&
            row.kind != PanelRow::Kind::Card &&
            ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", emoji_(row.tooltip));
        ImGui::PopID();
    }
}

void PanelDrawer::portrait(const PanelRow& row) {
    const auto col = [](std::uint32_t c, float a = 1.0f) {
        return ImGui::GetColorU32(ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                         (c & 0xFF) / 255.0f, a));
    };
    const float size = (row.widthEm > 0 ? row.widthEm : 2.2f) * ImGui::GetFontSize();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float r = size * 0.5f;
    const ImVec2 c(at.x + r, at.y + r);
    dl->AddCircleFilled(c, r, col(row.ring));
    dl->AddCircleFilled(c, r * 0.84f, col(0xFFF6E4));
    // Hair: a cap over the top of the head, then the face over its lower part.
    dl->AddCircleFilled(ImVec2(c.x, c.y - r * 0.12f), r * 0.62f, col(row.hair));
    dl->AddCircleFilled(ImVec2(c.x, c.y + r * 0.08f), r * 0.52f, col(row.color));
    const float eyeY = c.y + r * 0.02f, eyeDx = r * 0.2f, eyeR = std::max(1.0f, r * 0.07f);
    dl->AddCircleFilled(ImVec2(c.x - eyeDx, eyeY), eyeR, col(0x2A1A0C));
    dl->AddCircleFilled(ImVec2(c.x + eyeDx, eyeY), eyeR, col(0x2A1A0C));
    // The mouth bends up with a good mood and down with a bad one.
    const float smile = static_cast<float>(std::clamp(row.value, -1.0, 1.0));
    const float mouthY = c.y + r * 0.3f, w = r * 0.24f, bend = r * 0.16f * smile;
    dl->AddBezierQuadratic(ImVec2(c.x - w, mouthY - bend * 0.3f), ImVec2(c.x, mouthY + bend),
                           ImVec2(c.x + w, mouthY - bend * 0.3f), col(0x5A2A1C),
                           std::max(1.0f, r * 0.07f));
}

} // namespace bramble
