// The Book's frame, rail and pages.
#include "game/presentation/ui/book_view.hpp"
#include "game/presentation/ui/palette.hpp"

#include "game/core/game.hpp"
#include "game/economy/market.hpp"
#include "game/economy/research.hpp"
#include "game/presentation/ui/emoji_text.hpp"
#include "game/presentation/ui/panel_drawer.hpp"
#include "game/settlers/settler_panels.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace bramble {

namespace {

using namespace palette;

constexpr std::uint32_t CARD_GREY = 0xD9D2C8; // a locked card

constexpr float RAIL_WIDTH = 190;
constexpr float STATUS_COLUMN = 480; // status pages read as a narrow centred column
// The workforce board's settler rows hold four need bars and three pin buttons on one line.
constexpr float WORKFORCE_COLUMN = 600;

struct TabEntry {
    BookTab tab;
    const char* label;
};
// The rail's Status group, in the Book's order.
// LATER(book): the Guide group (How to Play, Crops, Buildings, Materials, Animals, Workers)
// above it, and the Inventory page first in it.
// LATER(town-goals): the Goals page, between Production and Research.
constexpr TabEntry STATUS_TABS[] = {{BookTab::Production, "📈 Production"},
                                    {BookTab::Research, "🔬 Research"},
                                    {BookTab::Workforce, "👥 Workforce"}};

// The workforce board follows the roster (needs, status) a few times a second.
constexpr double WORKFORCE_REFRESH_SECS = 0.25;

} // namespace

void BookView::open(Game& game, BookTab tab) {
    if (!game.bookOpen) {
        game.outbox.sound("sparkleChime");
        openedNow_ = true;
        researchStale_ = productionStale_ = workforceStale_ = true; // fresh pages each time
    }
    game.bookOpen = true;
    tab_ = tab;
}

const PanelDocument& BookView::page(const Game& game) {
    const EconomyState& e = game.economy;
    if (tab_ == BookTab::Research) {
        if (researchStale_ || e.rp != researchRp_ || e.rankIdx != researchRank_ ||
            e.researched.size() != researchDone_) {
            research_ = economy::researchPage(game);
            researchRp_ = e.rp;
            researchRank_ = e.rankIdx;
            researchDone_ = e.researched.size();
            researchStale_ = false;
        }
        return research_;
    }
    if (tab_ == BookTab::Workforce) {
        if (workforceStale_ || game.timeAcc - workforceBuiltAt_ >= WORKFORCE_REFRESH_SECS ||
            game.timeAcc < workforceBuiltAt_) {
            workforce_ = settlers::renderWorkforceBoard(game);
            workforceBuiltAt_ = game.timeAcc;
            workforceStale_ = false;
        }
        return workforce_;
    }
    // The rates change only when the sampler takes a sample, which starts its window anew.
    if (productionStale_ || e.rateWindow < lastRateWindow_) {
        production_ = economy::productionPage(game);
        productionStale_ = false;
    }
    lastRateWindow_ = e.rateWindow;
    return production_;
}

void BookView::rail(ImFont* bold, bool& click) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, hex(PARCHMENT, 0.75f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 12));
    ImGui::BeginChild("##rail", ImVec2(RAIL_WIDTH, 0), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding);
    if (bold != nullptr) ImGui::PushFont(bold);
    ImGui::TextUnformatted(emoji_("📖 BRAMBLECROFT"));
    if (bold != nullptr) ImGui::PopFont();
    ImGui::Spacing();
    ImGui::TextDisabled("Status");
    for (const TabEntry& t : STATUS_TABS) {
        const bool on = t.tab == tab_;
        ImGui::PushStyleColor(ImGuiCol_Button, on ? hex(LEAF) : hex(CREAM, 0.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, on ? hex(LEAF) : hex(CREAM));
        ImGui::PushStyleColor(ImGuiCol_Text,
                              on ? hex(CREAM) : ImGui::GetStyleColorVec4(ImGuiCol_Text));
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
        if (ImGui::Button(emoji_(t.label), ImVec2(-FLT_MIN, 0)) && !on) {
            tab_ = t.tab;
            click = true;
        }
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(3);
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

bool BookView::draw(Game& game, ImFont* bold) {
    const bool wanted = game.bookOpen && !game.escMenuOpen && !game.launcherShowing;
    if (wanted && !shown_) {
        ImGui::OpenPopup("##book");
        shown_ = true;
    }
    if (!shown_) return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::clamp(display.x - 80, 320.0f, 1160.0f),
                                    std::clamp(display.y - 70, 240.0f, 640.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14, 14));
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    const bool begun = ImGui::BeginPopupModal("##book", nullptr, flags);
    ImGui::PopStyleVar();
    if (!begun) {
        shown_ = false; // closed under us: open again when wanted
        return false;
    }
    if (!wanted) {
        // The game closed it (Escape, the launcher): close the popup, or it would keep
        // blocking the windows below.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        shown_ = false;
        return false;
    }
    // A click on the dimmed backdrop closes it. Judged before anything is drawn, and not in the
    // frame it opened (that click was on the button that opened it).
    const bool backdropClick =
        !openedNow_ && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows |
                                ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        !ImGui::IsAnyItemActive();
    openedNow_ = false;
    bool click = false;
    rail(bold, click);
    ImGui::SameLine(0, 14);
    ImGui::BeginGroup();
    const PanelDocument& doc = page(game);
    // The page's title, with the close button at the right end of its line.
    if (bold != nullptr) ImGui::PushFont(bold);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(emoji_(doc.title));
    if (bold != nullptr) ImGui::PopFont();
    const char* close = emoji_("✕");
    const float closeW = ImGui::CalcTextSize(close).x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - closeW);
    ImGui::PushStyleColor(ImGuiCol_Button, hex(CARD_GREY));
    const bool closeClicked = ImGui::Button(close);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", emoji_("Close (Esc)"));
    ImGui::Separator();
    ImGui::BeginChild("##page", ImVec2(0, 0), false);
    if (tab_ == BookTab::Research) {
        panels_.drawColumns(game, doc, false);
    } else {
        const float avail = ImGui::GetContentRegionAvail().x;
        const float width =
            std::min(avail, tab_ == BookTab::Workforce ? WORKFORCE_COLUMN : STATUS_COLUMN);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) * 0.5f);
        ImGui::BeginChild("##column", ImVec2(width, 0), false);
        ImGui::Spacing();
        panels_.draw(game, doc, false);
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::EndGroup();
    if (panels_.takeClick()) {
        click = true;
        researchStale_ = workforceStale_ = true; // show what the button did at once
    }
    if (closeClicked || backdropClick) {
        game.bookOpen = false;
        click = true;
    }
    ImGui::EndPopup();
    return click;
}

} // namespace bramble
