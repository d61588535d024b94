// The dawn card's layout and timing, and its drawing in the HUD.
#include "game/presentation/ui/day_card.hpp"

#include "game/core/game.hpp"
#include "game/presentation/ui/hud.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/settler.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace bramble {

namespace {

// Sizes in em are multiplied by the current font size, so the card grows with the text.
constexpr float CARD_WIDTH_EM = 26.0f;
constexpr float FACE_EM = 3.0f;
constexpr std::uint32_t CARD_INK = 0x4A3222;
constexpr std::uint32_t FOOTER_INK = 0x9C6B4E;

// Unpacks 0xRRGGBB: 0x4A3222 becomes 74, 50 and 34, each divided by 255.
ImVec4 rgba(std::uint32_t c, float a = 1.0f) {
    return ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, a);
}

} // namespace

float dayCardAlpha(double age) {
    if (age < 0) return 0.0f;
    const double in = std::min(1.0, age / DAY_CARD_FADE_IN);
    const double out = 1.0 - std::clamp((age - DAY_CARD_SECS) / DAY_CARD_FADE_OUT, 0.0, 1.0);
    return static_cast<float>(std::min(in, out));
}

std::string boldAsEmphasis(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t open = line.find("**", i);
        // A missing opener passes its npos on, so the one test below covers both a line with no
        // marker left and an opener without a closer.
        const std::size_t close = open == std::string_view::npos ? open : line.find("**", open + 2);
        if (close == std::string_view::npos) {
            out.append(line.substr(i));
            break;
        }
        out.append(line.substr(i, open - i));
        out.push_back('*');
        out.append(line.substr(open + 2, close - open - 2));
        out.push_back('*');
        // Resumes after the closing pair, so it cannot serve as the next opener. "**Ann** slept"
        // comes out as "*Ann* slept".
        i = close + 2;
    }
    return out;
}

DayCardLayout layoutDayCard(const Game& game, const DaySummary& summary) {
    DayCardLayout card;
    card.day = summary.day;
    card.title = summary.title;
    card.footer = summary.footer;
    // Without a hero name both the face and the hero rows stay empty, and the drawing skips that
    // whole section.
    if (!summary.heroName.empty()) {
        for (const Settler& s : game.settlers.workers)
            if (s.name == summary.heroName && !s.child) {
                const settlers::PortraitLook look = settlers::portraitOf(s);
                PanelDocument face;
                // The portrait is built as a row of a throwaway document, and only that row is
                // kept.
                face.portrait(look.skin, look.hair, look.ring, look.smile, FACE_EM);
                card.face = face.rows.front();
                break;
            }
        // The name is wrapped in the same marker the summary uses, so one conversion handles it
        // and any bold inside the phrase.
        card.hero.text(boldAsEmphasis("**" + summary.heroName + "** " + summary.heroPhrase));
        if (!summary.heroTrait.empty()) card.hero.text(summary.heroTrait);
    }
    for (const std::string& line : summary.lines) card.lines.text(boldAsEmphasis(line));
    return card;
}

void Hud::dayCard(Game& game) {
    const auto& summary = game.settlers.needs.daySummary;
    if (!summary) {
        // Dropping the layout makes the next summary start a new card, even one with the same day
        // and title.
        dayCard_.reset();
        dayCardBottom_ = 0;
        return;
    }
    // A new summary replaces the card on show and starts over.
    if (!dayCard_ || dayCard_->day != summary->day || dayCard_->title != summary->title) {
        dayCard_ = layoutDayCard(game, *summary);
        // Starting at the end of the fade-in gives full opacity on the very first frame; otherwise
        // age 0 is transparent and nothing is drawn until the next frame.
        dayCardAge_ = settleDayCard_ ? DAY_CARD_FADE_IN : 0.0;
    } else {
        dayCardAge_ += game.lastRealStep;
    }
    const float alpha = dayCardAlpha(dayCardAge_);
    if (alpha <= 0) {
        // The layout stays after the fade. Resetting it here would make the next frame see a new
        // card and show the same summary again.
        dayCardBottom_ = 0;
        return;
    }
    const DayCardLayout& card = *dayCard_;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float em = ImGui::GetFontSize();
    const float width = std::min(CARD_WIDTH_EM * em, display.x - 24);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    // The pivot (0.5, 0) puts the window's top centre at this point, 8 px under whichever bar
    // reaches lower.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, std::max(topBarBottom_, economyBottom_) + 8),
                            ImGuiCond_Always, ImVec2(0.5f, 0));
    // Equal minimum and maximum widths fix the width, while auto-resize still picks the height.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, FLT_MAX));
    ImGui::SetNextWindowBgAlpha(0.95f);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 14));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, rgba(CARD_INK));
    if (ImGui::Begin("##day_card", nullptr, flags)) {
        // The title, bold and centred.
        if (fonts_.bold) ImGui::PushFont(fonts_.bold);
        const char* title = t(card.title);
        const float titleW = ImGui::CalcTextSize(title).x;
        ImGui::SetCursorPosX(
            std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowWidth() - titleW) * 0.5f));
        ImGui::TextUnformatted(title);
        if (fonts_.bold) ImGui::PopFont();
        ImGui::Separator();
        // The hero: the face, and beside it the name with the phrase and the trait.
        if (!card.hero.rows.empty()) {
            if (card.face) {
                panels_->portrait(*card.face);
                ImGui::SameLine(0, 12);
            }
            ImGui::BeginGroup();
            if (card.face) {
                // Centred on the face's height.
                const float textH = ImGui::GetTextLineHeightWithSpacing() *
                                    static_cast<float>(card.hero.rows.size());
                // Counts one text line per row: with a 16 px font the face is 48 px, so two rows
                // of 20 px move down by 4. Text taller than the face is not moved up.
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                                     std::max(0.0f, (FACE_EM * em - textH) * 0.5f));
            }
            panels_->draw(game, card.hero, false);
            ImGui::EndGroup();
            ImGui::Spacing();
        }
        panels_->draw(game, card.lines, false);
        ImGui::Spacing();
        const char* footer = t(card.footer);
        const float footerW = ImGui::CalcTextSize(footer).x;
        ImGui::SetCursorPosX(
            std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowWidth() - footerW) * 0.5f));
        // Passed through "%s" so a percent sign in the footer is not read as a format.
        ImGui::TextColored(rgba(FOOTER_INK), "%s", footer);
        // Must be read before End, while the card is still the current window.
        dayCardBottom_ = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    }
    // ImGui needs End even when Begin returned false.
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

} // namespace bramble
