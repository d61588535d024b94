// Launcher, pause menu, reset question and new-farm dialog.
#include "game/presentation/ui/screens.hpp"
#include "game/presentation/ui/palette.hpp"

#include "game/base/catalog/difficulty.hpp"
#include "game/base/constants.hpp"
#include "game/core/front_end.hpp"
#include "game/core/game.hpp"
#include "game/core/launcher.hpp"
#include "game/presentation/render/gl.hpp"

#include <SDL.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifndef BRAMBLE_WEBSITE_URL
// Builds the full-window launcher and the modal dialogs afresh each frame from the state in Game,
// and passes the player's choices on through front_, without which nothing is drawn. Each dialog
// goes through modal, which keeps ImGui's popups in step with the game's flags by means of the
// shown flags held here. Pictures are decoded on first use and their textures live as long as the
// Screens object. A press of Play and a change of the statistics switch are only recorded in
// requests_.
#define BRAMBLE_WEBSITE_URL ""
#endif
#ifndef BRAMBLE_COMMUNITY_URL
#define BRAMBLE_COMMUNITY_URL ""
#endif

namespace bramble {

namespace {

using namespace palette;

constexpr float SIDE_W = 236;
constexpr float BOTTOM_H = 96;
constexpr float MENU_W = 600;
constexpr float DIALOG_W = 470;

constexpr const char* TAGLINE = "Grow a cozy farm into a thriving village, one harvest at a time.";

// Only the fixed https addresses of the build are ever opened.
void openLink(std::string_view url) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. An empty address or another scheme returns here.
    if (url.rfind("https://", 0) != 0) return;
    // SDL needs a null-terminated string, which a string_view does not promise, hence the copy.
    const std::string text(url);
    SDL_OpenURL(text.c_str());
}

// Byte length of the UTF-8 sequence a lead byte starts (ImGui only writes whole ones).
int sequenceLength(unsigned char lead) {
    // The top bits of the lead byte give the length: 110 means two bytes, 1110 three, and what
    // remains counts as four. "é" starts with 0xC3, and 0xC3 >> 5 is 6, so it takes two.
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
}

// Keeps a text field to a number of characters, not bytes.
int limitCharacters(ImGuiInputTextCallbackData* data) {
    const auto max = *static_cast<const int*>(data->UserData);
    int chars = 0, i = 0;
    while (i < data->BufTextLen) {
        // Tested before the next character is counted, so exactly max characters survive: with a
        // limit of 18, the start of the 19th is where the cut begins. Characters are code points,
        // so an emoji joined from several uses up several.
        if (chars == max) {
            data->DeleteChars(i, data->BufTextLen - i);
            break;
        }
        i += sequenceLength(static_cast<unsigned char>(data->Buf[i]));
        ++chars;
    }
    return 0;
}

// Both limits count code points of up to four bytes, so a full entry can take 72 bytes for the
// player and 88 for the farm, plus the closing null. The text buffers have to be sized in bytes
// with that in mind.
constexpr int PLAYER_CHARS = 18;
constexpr int FARM_CHARS = 22;

} // namespace

// The build may define the address as a macro. The launcher tests the result for emptiness and
// disables its button when there is nothing to open.
std::string_view websiteUrl() {
    return BRAMBLE_WEBSITE_URL;
}

std::string_view communityUrl() {
    return BRAMBLE_COMMUNITY_URL;
}

std::string_view platformLine() {
#if defined(_WIN32)
    return "Windows · yours to keep";
#elif defined(__APPLE__)
    return "macOS · yours to keep";
#else
    return "Linux · yours to keep";
#endif
}

// An ImGui context must exist before this runs, because the constructor writes into the global
// style. The two version labels are joined once here, which spares the launcher a string
// concatenation on each frame.
Screens::Screens(EmojiText& emoji, InterfaceFonts fonts, PanelDrawer& panels,
                 ItemIcons::Loader assets)
    : emoji_(emoji), fonts_(fonts), panels_(panels), assets_(std::move(assets)),
      versionSide_(std::string("v").append(APP_VERSION)),
      versionBottom_(std::string("Version ").append(APP_VERSION)) {
    // Only these screens are modal: the shade behind them is theirs to choose.
    ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = hex(DARK_BARK, 0.45f);
}

// The GL context that made the textures must still be current here. A slot whose picture failed to
// load holds 0 and is passed over.
Screens::~Screens() {
    for (Picture* p : {&hero_, &wordmark_})
        if (p->texture != 0) glDeleteTextures(1, &p->texture);
}

const Screens::Picture& Screens::picture(const char* path, Picture& slot) {
    if (slot.tried) return slot;
    // Set before anything can fail, so a missing or unreadable picture is tried once instead of on
    // every frame. The slot then keeps texture 0, which callers take as the sign to draw without
    // it.
    slot.tried = true;
    const auto png = assets_ ? assets_(path) : std::nullopt;
    if (!png) return slot;
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image return four channels whatever the file holds, matching the
    // GL_RGBA upload below. n receives the file's own channel count and is not used further.
    unsigned char* rgba =
        stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &n, 4);
    if (rgba == nullptr) return slot;
    glGenTextures(1, &slot.texture);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    // The decoded rows follow each other without padding, and this tells GL so. It is context-wide
    // state and is not put back, as is the texture binding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter set below reads mipmaps. Without them the texture would be incomplete
    // and would not sample properly, so they are built once the base level is uploaded.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(rgba);
    slot.width = w;
    slot.height = h;
    return slot;
}

// True means the popup has begun: the caller draws its content and must call EndPopup. On false it
// must do neither. `wanted` is what the game asks for, while `shown` remembers across frames that
// the popup was opened, so each dialog needs a flag of its own.
bool Screens::modal(const char* id, bool wanted, bool& shown, float width, ImVec2 padding) {
    if (wanted && !shown) {
        // Called only on the change from hidden to shown. ImGui ties a popup to the window and ID
        // level where it is opened, so this and BeginPopupModal have to run at the same level.
        ImGui::OpenPopup(id);
        shown = true;
    }
    if (!shown) return false;
    // Centred, of a fixed width, no taller than the window (it scrolls then).
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot of one half puts the popup's middle, not its corner, on the middle of the display.
    // Setting it each frame keeps it centred when the window or the content changes size.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // Equal minimum and maximum widths pin the width while the height follows the content. A
    // display 720 high allows 680; one 220 high allows 200, as the lower bound then wins over 180.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0),
                                        ImVec2(width, std::max(200.0f, display.y - 40)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    const bool begun = ImGui::BeginPopupModal(id, nullptr, flags);
    // ImGui reads the padding while the window begins, so it is dropped straight after. This keeps
    // it from child windows and tooltips, and comes before the early returns so the style stack
    // stays balanced on each path.
    ImGui::PopStyleVar();
    if (!begun) {
        shown = false; // closed under us (a parent closed): open again when wanted
        return false;
    }
    if (!wanted) {
        // The game closed it (Escape, the launcher): close the popup too, or it would keep
        // blocking the windows below.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        shown = false;
        return false;
    }
    return true;
}

void Screens::click(Game& game) {
    game.outbox.sound("click");
}

bool Screens::wideButton(std::string_view label, std::uint32_t colour, float height) {
    ImGui::PushStyleColor(ImGuiCol_Button, hex(colour));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(colour, 0.85f));
    // A width of -FLT_MIN stretches the button to the right edge of the content; 0 would fit it to
    // its label instead.
    const bool pressed = ImGui::Button(t(label), ImVec2(-FLT_MIN, height));
    ImGui::PopStyleColor(2);
    return pressed;
}

void Screens::sectionTitle(std::string_view text) {
    ImGui::Spacing();
    // The bold font may be null. The pop below repeats the same test, so the font stack stays
    // balanced either way.
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::TextUnformatted(t(text));
    if (fonts_.bold) ImGui::PopFont();
}

void Screens::draw(Game& game) {
    if (front_ == nullptr) return;
    // The two dialog calls below run even while the launcher shows. Their wanted condition is
    // false then, and modal needs that call to close a popup that was still open.
    if (game.launcherShowing) launcher(game);
    // The dialog first: when the pause menu opens over it, its popup must be closed before
    // the menu's opens at the same level.
    newFarmDialog(game);
    pauseMenu(game);
}

// ---- Launcher ---------------------------------------------------------------------------

void Screens::launcher(Game& game) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, hex(CREAM));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, hex(CREAM, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, hex(BARK, 0.3f));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, hex(BARK, 0.45f));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, hex(BARK, 0.6f));
    // The launcher covers the whole display, so NoBringToFrontOnFocus matters: a click on it must
    // not raise it above other windows.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##launcher", nullptr, flags)) {
        // The three style values are meant for the outer window alone and are popped before its
        // children begin. The other branch pops them too, since Begin may return false while End
        // is still required.
        ImGui::PopStyleVar(3);
        sideBar(game, display.y);
        ImGui::SameLine(0, 0);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24, 16));
        ImGui::BeginChild("##launcher_main", ImVec2(0, display.y), false,
                          ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar);
        launcherTop(game);
        const float width = ImGui::GetContentRegionAvail().x;
        const bool home = game.frontEnd.launcherTab == LauncherTab::Game;
        // The Game tab leaves 96 + 8 = 104 pixels free below the content for the bottom bar. The
        // News tab has no such bar and takes the full height, with a scrollbar when its cards need
        // one.
        const float height = ImGui::GetContentRegionAvail().y - (home ? BOTTOM_H + 8 : 0);
        ImGui::BeginChild("##launcher_content", ImVec2(0, height), false,
                          home ? ImGuiWindowFlags_NoScrollbar : 0);
        if (home)
            homeTab(game, width, height);
        else
            newsTab(ImGui::GetContentRegionAvail().x);
        ImGui::EndChild();
        if (home) bottomBar(game, width);
        ImGui::EndChild();
        ImGui::PopStyleVar();
    } else {
        ImGui::PopStyleVar(3);
    }
    ImGui::End();
    ImGui::PopStyleColor(5);
}

void Screens::sideBar(Game& game, float height) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, hex(BARK));
    ImGui::PushStyleColor(ImGuiCol_Text, hex(CREAM));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 22));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0);
    ImGui::BeginChild("##launcher_side", ImVec2(SIDE_W, height), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar);
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::TextUnformatted(t("🌻 Bramblecroft"));
    if (fonts_.bold) ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 18));

    // The one game this launcher holds, always the selected entry.
    ImGui::TextColored(hex(CREAM, 0.6f), "%s", t("LIBRARY"));
    ImGui::PushStyleColor(ImGuiCol_Header, hex(CREAM, 0.16f));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, hex(CREAM, 0.22f));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, hex(CREAM, 0.28f));
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0, 0.5f));
    if (ImGui::Selectable(t("🌾  Bramblecroft"), true, 0, ImVec2(0, 34))) {
        front_->setLauncherTab(LauncherTab::Game);
        click(game);
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);

    // Feedback and the version sit at the foot of the bar.
    const float foot = height - 22 - ImGui::GetFrameHeight() - ImGui::GetTextLineHeight() - 14;
    // The cursor is only ever moved down. In a short window the feedback button simply follows the
    // library entry instead of being drawn over it.
    if (ImGui::GetCursorPosY() < foot) ImGui::SetCursorPosY(foot);
    const bool haveCommunity = !communityUrl().empty();
    ImGui::PushStyleColor(ImGuiCol_Button, hex(CREAM, 0.14f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(CREAM, 0.24f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, hex(HONEY, 0.6f));
    ImGui::BeginDisabled(!haveCommunity);
    if (ImGui::Button(t("💬 Feedback & Discord"), ImVec2(-FLT_MIN, 0))) {
        openLink(communityUrl());
        click(game);
    }
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless asked otherwise, and the disabled state
    // is exactly when this tooltip is needed.
    if (!haveCommunity && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", t("This build has no community address."));
    ImGui::PopStyleColor(3);
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::TextColored(hex(CREAM, 0.55f), "%s", t(versionSide_));
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
}

void Screens::launcherTop(Game& game) {
    // Read once before the loop, so both tabs are styled from the same value even when a click on
    // the first changes the tab halfway through.
    const LauncherTab current = game.frontEnd.launcherTab;
    struct Tab {
        const char* label;
        LauncherTab tab;
    };
    static constexpr Tab TABS[] = {{"Game", LauncherTab::Game}, {"News", LauncherTab::News}};
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    for (const Tab& tab : TABS) {
        const bool active = tab.tab == current;
        ImGui::PushStyleColor(ImGuiCol_Button, active ? hex(LEAF) : hex(PARCHMENT, 0.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, active ? hex(LEAF) : hex(PARCHMENT));
        ImGui::PushStyleColor(ImGuiCol_Text, active ? hex(CREAM) : hex(BARK));
        if (ImGui::Button(tab.label)) {
            front_->setLauncherTab(tab.tab);
            click(game);
        }
        ImGui::PopStyleColor(3);
        ImGui::SameLine(0, 6);
    }
    if (fonts_.bold) ImGui::PopFont();

    // "Website ↗" at the right end of the bar.
    const char* site = t("Website ↗");
    // A button is as wide as its text plus the frame padding on both sides. Text of 70 with a
    // padding of 8 makes 86, so with the content ending at 1000 the button starts at 914.
    const float w = ImGui::CalcTextSize(site).x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - w);
    const bool haveSite = !websiteUrl().empty();
    ImGui::PushStyleColor(ImGuiCol_Button, hex(PARCHMENT, 0.0f));
    ImGui::BeginDisabled(!haveSite);
    if (ImGui::Button(site)) {
        openLink(websiteUrl());
        click(game);
    }
    ImGui::EndDisabled();
    if (!haveSite && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", t("This build has no web site address."));
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 4));
}

void Screens::homeTab(Game&, float width, float height) {
    // The hero picture fills the width and keeps its proportions, cropped top and bottom
    // when the window is short.
    const float gap = 14;
    const float cardsH = std::min(190.0f, height * 0.38f);
    // A tab 800 wide and 600 high gives cards of 190 and a picture of min(450, 396) = 396. The
    // floor of 120 wins over the space that is left, so in a very short window the cards run past
    // the bottom.
    const float heroH = std::max(120.0f, std::min(width * 9.0f / 16.0f, height - cardsH - gap));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end(at.x + width, at.y + heroH);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const Picture& hero = picture("/branding/bg_main_menu.png", hero_);
    if (hero.texture != 0) {
        const float imageAspect = static_cast<float>(hero.width) / std::max(1, hero.height);
        const float boxAspect = width / heroH;
        ImVec2 uv0(0, 0), uv1(1, 1);
        if (boxAspect > imageAspect) { // crop top and bottom, keeping the horizon
            // keep is the share of the picture's height that stays visible. A 16:9 picture in an
            // 800 by 396 box keeps 0.88, and the 0.55 takes 6.6% off the top and 5.4% off the
            // bottom.
            const float keep = imageAspect / boxAspect;
            uv0.y = (1 - keep) * 0.55f;
            uv1.y = uv0.y + keep;
        } else {
            // The box is narrower than the picture here, so the full height stays and the sides
            // are cut by equal amounts.
            const float keep = boxAspect / imageAspect;
            uv0.x = (1 - keep) * 0.5f;
            uv1.x = uv0.x + keep;
        }
        dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(hero.texture)),
                            at, end, uv0, uv1, IM_COL32_WHITE, 16.0f);
    } else {
        // The colours go clockwise from the top left, so without a picture the box fades from blue
        // at the top to green at the bottom.
        dl->AddRectFilledMultiColor(at, end, col(0x8CC0E8), col(0x8CC0E8), col(LEAF), col(LEAF));
    }
    // Caption over a soft shade at the foot of the picture.
    const float shadeH = std::min(120.0f, heroH * 0.5f);
    dl->AddRectFilledMultiColor(ImVec2(at.x, end.y - shadeH), end, col(DARK_BARK, 0.0f),
                                col(DARK_BARK, 0.0f), col(DARK_BARK, 0.7f), col(DARK_BARK, 0.7f));
    // The size is read through this pointer below, so the current font has to stand in when there
    // is no bold one.
    ImFont* bold = fonts_.bold != nullptr ? fonts_.bold : ImGui::GetFont();
    const float titleSize = bold->FontSize * 1.6f;
    const ImVec2 titleAt(at.x + 28, end.y - 30 - ImGui::GetTextLineHeight() - titleSize);
    const char* title = t("Bramblecroft");
    // The dark copy goes first and two pixels down and right, because a draw list paints in call
    // order and the title must cover its own shadow.
    dl->AddText(bold, titleSize, ImVec2(titleAt.x + 2, titleAt.y + 2), col(DARK_BARK, 0.5f), title);
    dl->AddText(bold, titleSize, titleAt, col(CREAM), title);
    dl->AddText(ImVec2(at.x + 30, end.y - 22 - ImGui::GetTextLineHeight()), col(CREAM, 0.95f),
                t(TAGLINE));
    // Draw-list calls do not move ImGui's cursor. This claims the picture's area plus the gap,
    // without which the cards would land on top of the picture.
    ImGui::Dummy(ImVec2(width, heroH + gap));

    // The latest news under the picture, side by side.
    const float cardW = (width - 2 * gap) / 3;
    for (std::size_t i = 0; i < LAUNCHER_HOME_NEWS; ++i) {
        if (i > 0) ImGui::SameLine(0, gap);
        newsCard(i, cardW, false);
    }
}

void Screens::newsTab(float width) {
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::TextUnformatted(t("📰 News"));
    if (fonts_.bold) ImGui::PopFont();
    ImGui::Spacing();
    for (std::size_t i = 0; i < LAUNCHER_NEWS.size(); ++i) {
        newsCard(i, width - 8, true);
        ImGui::Dummy(ImVec2(0, 4));
    }
}

// One card on a parchment panel sized to its text: the panel is drawn behind the text once
// the text's height is known.
void Screens::newsCard(std::size_t i, float width, bool headed) {
    const NewsCard& card = LAUNCHER_NEWS[i];
    const float pad = 14;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Text goes into channel 1 first and the panel into channel 0 afterwards; merging puts channel
    // 0 underneath. Splits of one draw list do not nest, so nothing drawn in between may split it
    // again.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + pad, start.y + pad));
    ImGui::BeginGroup();
    // The wrap position is measured from the window's left edge, not from the card, so it builds
    // on the cursor, which already includes the left padding. A card of 257 leaves 229 for text.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 2 * pad);
    if (headed) {
        // The views carry no closing null, so their lengths are passed along with the pointers.
        ImGui::TextColored(hex(0xB26B12), "%.*s · %.*s", static_cast<int>(card.ver.size()),
                           card.ver.data(), static_cast<int>(card.date.size()), card.date.data());
    } else {
        ImGui::TextColored(hex(0xB26B12), "%s", t(card.ver));
    }
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::TextWrapped("%s", t(card.title));
    if (fonts_.bold) ImGui::PopFont();
    ImGui::TextWrapped("%s", t(card.body));
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + pad;
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(start, ImVec2(start.x + width, bottom), col(PARCHMENT), 12.0f);
    dl->AddRect(start, ImVec2(start.x + width, bottom), col(BARK, 0.18f), 12.0f);
    dl->ChannelsMerge();
    // Back to the corner so that the dummy item covers the whole panel and not just the text.
    // SameLine in homeTab then places the next card beside the panel's edge.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, bottom - start.y));
}

void Screens::bottomBar(Game& game, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(at, ImVec2(at.x + width, at.y + BOTTOM_H), col(PARCHMENT), 16.0f);

    const float logoH = 52;
    const Picture& logo = picture("/branding/logo_wordmark.png", wordmark_);
    float x = at.x + 18;
    if (logo.texture != 0) {
        // The width follows from the fixed height and the picture's proportions: a 300 by 100 logo
        // becomes 156 by 52. Without a picture x stays put and the version text moves left into
        // its place.
        const float logoW = logoH * static_cast<float>(logo.width) / std::max(1, logo.height);
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(logo.texture)),
                     ImVec2(x, at.y + (BOTTOM_H - logoH) * 0.5f),
                     ImVec2(x + logoW, at.y + (BOTTOM_H + logoH) * 0.5f));
        x += logoW + 18;
    }
    const float line = ImGui::GetTextLineHeight();
    // Places two lines around the bar's middle: the version starts one line and two pixels above
    // it, and the platform line falls below.
    ImGui::SetCursorScreenPos(ImVec2(x, at.y + BOTTOM_H * 0.5f - line - 2));
    ImGui::BeginGroup();
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::TextUnformatted(t(versionBottom_));
    if (fonts_.bold) ImGui::PopFont();
    ImGui::TextDisabled("%s", t(platformLine()));
    ImGui::EndGroup();

    // The big Play button; the update check may have turned it into the update button.
    const float playW = 250, playH = 60;
    ImGui::SetCursorScreenPos(ImVec2(at.x + width - playW - 18, at.y + (BOTTOM_H - playH) * 0.5f));
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 16);
    ImGui::PushStyleColor(ImGuiCol_Button, hex(HONEY));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(0xF2BC55));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, hex(0xD38E22));
    ImGui::PushStyleColor(ImGuiCol_Text, hex(DARK_BARK));
    ImGui::BeginDisabled(!play_.enabled);
    if (ImGui::Button(t(play_.text), ImVec2(playW, playH))) {
        // The press is recorded and not acted on here. The flag is never lowered in this code, so
        // whoever reads the requests has to clear it.
        requests_.playClicked = true;
        click(game);
    }
    ImGui::EndDisabled();
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar();
    if (fonts_.bold) ImGui::PopFont();
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + BOTTOM_H));
}

// ---- Pause menu ---------------------------------------------------------------------------

void Screens::pauseMenu(Game& game) {
    const bool wanted = game.escMenuOpen && !game.launcherShowing;
    // Must run before modal, which sets menuShown_. The log is a snapshot: it stays as it was
    // rendered while the menu is open and is renewed at the next opening.
    if (wanted && !menuShown_) farmLog_ = renderFarmLog(game); // filled as the menu opens
    // Kept because modal may clear menuShown_. Comparing the two picks out the single frame in
    // which the menu closes, so the reset question is cancelled once and not on every frame
    // without a menu.
    const bool wasShown = menuShown_;
    const bool open = modal("##pause_menu", wanted, menuShown_, MENU_W, ImVec2(22, 18));
    if (!open) {
        // Escape or a closed menu drops the question with it.
        if (wasShown && !menuShown_) {
            front_->cancelReset();
            // resetQuestion is not reached on this path, so modal cannot clear the flag itself.
            // Left set, it would claim an open popup the next time the question is wanted.
            resetShown_ = false;
        }
        return;
    }

    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    const char* title = t("⏸ Paused");
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(title).x) * 0.5f);
    ImGui::TextUnformatted(title);
    if (fonts_.bold) ImGui::PopFont();
    ImGui::Spacing();

    if (wideButton("▶ Resume", HONEY, 36)) front_->resume();
    if (wideButton("💾 Save Game", BLUE)) {
        front_->saveGame();
        click(game);
    }
    if (wideButton("📂 Load / Switch Farm", BLUE)) {
        click(game);
        front_->loadOrSwitchFarm();
    }

    PlayerSettings& settings = front_->settings();
    ImGui::PushStyleColor(ImGuiCol_CheckMark, hex(LEAF));
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, hex(HONEY));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, hex(0xD38E22));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, hex(0xF9D98F));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, hex(0xF9D98F));
    if (ImGui::BeginTable("##settings", 2, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        sectionTitle("🔊 Audio");
        // The checkboxes edit this copy, and only a real change reaches the game through a setter.
        // The name tag switch in the second column uses the same copy.
        PlayerSwitches s = game.switches;
        if (ImGui::Checkbox(t("🎵 Music"), &s.music)) settings.setMusic(s.music);
        if (ImGui::Checkbox(t("🌿 Ambient sounds"), &s.ambience)) settings.setAmbience(s.ambience);
        if (ImGui::Checkbox(t("🔨 Sound effects"), &s.sfx)) settings.setSfx(s.sfx);
        ImGui::TextUnformatted(t("🔊 Volume"));
        ImGui::SameLine();
        float volume = static_cast<float>(s.volumeSlider);
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::SliderFloat("##volume", &volume, 0, 100, "%.0f"))
            settings.setVolumeSlider(volume);

        ImGui::TableNextColumn();
        sectionTitle("🖥️ Graphics");
        bool effects = game.effectsOn;
        if (ImGui::Checkbox(t("✨ Effects (bloom) — off = faster"), &effects))
            settings.setEffects(effects);
        if (ImGui::Checkbox(t("🏷️ Show name tags"), &s.showNames))
            settings.setShowNames(s.showNames);
        bool fps = game.showFps;
        if (ImGui::Checkbox(t("📊 Performance overlay"), &fps)) settings.setShowFps(fps);
        // An empty optIn_ means there is nothing to ask and hides the row, which is different from
        // false, a row that is switched off. A change is stored in optIn_ so the box shows it next
        // frame, and in requests_ to be passed on.
        if (optIn_) {
            // The player's consent to the analytics events; off until they turn it on.
            bool share = *optIn_;
            if (ImGui::Checkbox(t("📈 Share anonymous stats"), &share)) {
                optIn_ = share;
                requests_.analyticsOptIn = share;
            }
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", t("Sends a few gameplay events (a day reached, a building "
                                          "finished) under a random id. Off unless you turn it "
                                          "on."));
        }
        ImGui::EndTable();
    }

    // The game speed as radio choices, and the pause beside them.
    sectionTitle("⏩ Game speed");
    // The labels pair with GAME_SPEEDS by position. Sharing the size makes a surplus label fail to
    // compile, but a missing one would leave a null pointer, so both lists must be changed
    // together.
    static constexpr std::array<const char*, FrontEnd::GAME_SPEEDS.size()> SPEED_LABELS = {
        "0.5×", "1×", "1.5×", "2×", "3×"};
    for (std::size_t i = 0; i < FrontEnd::GAME_SPEEDS.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 14);
        const double speed = FrontEnd::GAME_SPEEDS[i];
        // An exact comparison of doubles works because a choice made here passes on the table's
        // own value. At a time scale that is not in the table no button is marked.
        if (ImGui::RadioButton(SPEED_LABELS[i], game.timeScale == speed)) {
            click(game);
            front_->chooseGameSpeed(speed);
        }
    }
    ImGui::SameLine(0, 28);
    bool paused = game.paused;
    if (ImGui::Checkbox("Pause", &paused)) front_->setPaused(paused);
    ImGui::PopStyleColor(5);
    settingsFarmButtons(game);

    sectionTitle("📜 Farmer’s Log");
    ImGui::PushStyleColor(ImGuiCol_ChildBg, hex(PARCHMENT));
    const ImGuiStyle& style = ImGui::GetStyle();
    // Room for three lines; a longer log scrolls within the child. With 17-pixel lines, 4 of
    // spacing and 8 of padding this is 63 + 8 + 16 = 87.
    const float logH = ImGui::GetTextLineHeightWithSpacing() * 3 + style.ItemSpacing.y * 2 +
                       style.WindowPadding.y * 2;
    ImGui::BeginChild("##farm_log", ImVec2(0, logH), true);
    panels_.draw(game, farmLog_);
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::Spacing();

    if (wideButton("🚪 Save & Exit to Launcher", HONEY, 36)) {
        click(game);
        front_->saveAndExit();
    }

    // The quiet way out: a small link that asks first.
    const char* reset = t("Reset this farm to a fresh Day 1…");
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(reset).x) * 0.5f - 8);
    ImGui::PushStyleColor(ImGuiCol_Button, hex(CREAM, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(PARCHMENT));
    ImGui::PushStyleColor(ImGuiCol_Text, hex(0x9C6B4E));
    if (ImGui::SmallButton(reset)) {
        click(game);
        front_->askReset();
    }
    ImGui::PopStyleColor(3);

    // A click on the dimmed backdrop closes the menu, as Escape does. Judged before the
    // question is drawn: a click on its buttons is not a click on the backdrop.
    const bool backdropClick =
        !resetShown_ && !game.frontEnd.resetConfirmOpen &&
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows |
                                ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        !ImGui::IsAnyItemActive();
    // Drawn before the menu's EndPopup, so the question opens as a popup nested in the menu and
    // stays on top of it. Closing the menu closes the question as well.
    resetQuestion(game);
    // escMenuOpen is read again because something drawn earlier in this frame, such as Resume, may
    // already have closed the menu.
    if (backdropClick && game.escMenuOpen) {
        click(game);
        game.closeEscMenu();
    }
    ImGui::EndPopup();
}

// The settings' farm buttons in one row of three: save, load this slot again, reset.
void Screens::settingsFarmButtons(Game& game) {
    ImGui::Spacing();
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    // Three buttons and two gaps share the line. The menu's 600 pixels less 22 of padding on each
    // side leave 556, and with gaps of 8 each button gets 180.
    const float w = (ImGui::GetContentRegionAvail().x - 2 * gap) / 3;
    const auto button = [&](std::string_view label, std::uint32_t colour) {
        ImGui::PushStyleColor(ImGuiCol_Button, hex(colour));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(colour, 0.85f));
        const bool pressed = ImGui::Button(t(label), ImVec2(w, 30));
        ImGui::PopStyleColor(2);
        // The sound is queued before the result goes back, so it precedes whatever the chosen
        // action does to the game.
        if (pressed) click(game);
        return pressed;
    };
    if (button("💾 Save", GREY)) front_->saveFromSettings();
    ImGui::SameLine(0, gap);
    if (button("📂 Load", GREY)) front_->loadFromSettings();
    ImGui::SameLine(0, gap);
    if (button("Reset Farm", 0xEBB09E)) front_->resetFromSettings();
}

void Screens::resetQuestion(Game& game) {
    // Neither button closes the popup directly. They report to front_, and modal closes it on the
    // first frame that finds resetConfirmOpen false.
    const bool open =
        modal("##reset_question", game.frontEnd.resetConfirmOpen, resetShown_, 420, ImVec2(20, 16));
    if (!open) return;
    // A wrap position of 0 means the window's right edge, which is steady here because modal pins
    // the width.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(t(resetQuestionText(game.frontEnd.resetAsk)));
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const float w = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    ImGui::PushStyleColor(ImGuiCol_Button, hex(GREY));
    if (ImGui::Button(t("Cancel"), ImVec2(w, 34))) {
        click(game);
        front_->cancelReset();
    }
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Button, hex(0xE07A5F));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hex(0xE9937B));
    if (ImGui::Button(t("🌱 Reset farm"), ImVec2(w, 34))) {
        click(game);
        front_->confirmReset();
    }
    ImGui::PopStyleColor(2);
    ImGui::EndPopup();
}

// ---- New-farm dialog ----------------------------------------------------------------------

void Screens::newFarmDialog(Game& game) {
    NewFarmDialog& d = game.frontEnd.newFarm;
    const bool wanted = d.open && !game.launcherShowing && !game.escMenuOpen;
    // openings tells a fresh opening from a return. After the pause menu has covered the dialog
    // the number is unchanged, so the typed text stays; a new number refills both fields from the
    // entries.
    const bool opening = wanted && dialogOpening_ != d.openings;
    if (opening) {
        dialogOpening_ = d.openings;
        // snprintf cuts an entry that is too long for the buffer and still writes the closing
        // null.
        std::snprintf(playerBuf_.data(), playerBuf_.size(), "%s", d.playerEntry.c_str());
        std::snprintf(farmBuf_.data(), farmBuf_.size(), "%s", d.farmEntry.c_str());
    }
    const bool open = modal("##new_farm", wanted, dialogShown_, DIALOG_W, ImVec2(26, 20));
    if (!open) return;

    const float width = ImGui::GetWindowWidth();
    // Measures with whatever font and scale are active, so both have to be set before the call and
    // undone after it.
    const auto centred = [&](const char* text) {
        ImGui::SetCursorPosX((width - ImGui::CalcTextSize(text).x) * 0.5f);
        ImGui::TextUnformatted(text);
    };
    ImGui::SetWindowFontScale(2.2f);
    centred(t("🌻"));
    ImGui::SetWindowFontScale(1.0f);
    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    centred(t("Let’s set up your farm"));
    if (fonts_.bold) ImGui::PopFont();
    ImGui::PushStyleColor(ImGuiCol_Text, hex(0x8A6F58));
    centred(t("A couple of details to make it yours."));
    ImGui::PopStyleColor();
    ImGui::Spacing();

    ImGui::TextUnformatted(t("Your name"));
    // Aims at the next widget, the name field. The second condition covers a dialog that reappears
    // from under the pause menu without being a fresh opening.
    if (opening || ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-FLT_MIN);
    int playerMax = PLAYER_CHARS; // read by the callback during the call
    ImGui::InputTextWithHint("##player", t("Farmer"), playerBuf_.data(), playerBuf_.size(),
                             ImGuiInputTextFlags_CallbackEdit, limitCharacters, &playerMax);
    // Copies the text back as it is typed, and only when it differs, so an idle frame assigns
    // nothing.
    if (d.playerEntry != playerBuf_.data()) d.playerEntry = playerBuf_.data();

    ImGui::TextUnformatted(t("Farm name"));
    ImGui::SetNextItemWidth(-FLT_MIN);
    int farmMax = FARM_CHARS;
    const bool enter = ImGui::InputTextWithHint(
        "##farm", t("Bramblecroft Farm"), farmBuf_.data(), farmBuf_.size(),
        ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_EnterReturnsTrue, limitCharacters,
        &farmMax);
    // With EnterReturnsTrue the field's result reports Enter and not edits, so a change has to be
    // found by comparing. The name field lacks that flag, which is why Enter starts the farm from
    // this field alone.
    if (d.farmEntry != farmBuf_.data()) d.farmEntry = farmBuf_.data();

    ImGui::Spacing();
    ImGui::TextUnformatted(t("Difficulty"));
    const auto diffs = difficulties();
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    // All tiles and the gaps between them fill the line: three tiles in 418 pixels with gaps of 8
    // get 134 each. The list must not be empty, as its size is the divisor.
    const float w = (ImGui::GetContentRegionAvail().x - gap * (diffs.size() - 1)) / diffs.size();
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        const DifficultyDef& def = diffs[i];
        if (i > 0) ImGui::SameLine(0, gap);
        const bool chosen = def.key == d.difficulty;
        // A tile with the emoji over its label, each line centred.
        ImGui::PushID(static_cast<int>(i));
        // Taken before the button moves the cursor on, since the tile, the emoji and the label are
        // all placed from this corner.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float h = 68;
        // The invisible button supplies the click, the hover and the space in the layout. The
        // visible tile is painted over the same rectangle, and `chosen` was read beforehand, so a
        // new choice shows on the next frame.
        if (ImGui::InvisibleButton("##difficulty", ImVec2(w, h))) {
            front_->chooseDifficulty(def.key);
            click(game);
        }
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddRectFilled(at, ImVec2(at.x + w, at.y + h),
                          col(chosen    ? LEAF
                              : hovered ? 0xF9D98F
                                        : PARCHMENT),
                          12.0f);
        const char* icon = t(def.emoji);
        const float iconScale = 1.6f;
        const ImVec2 iconSize = ImGui::CalcTextSize(icon);
        // The emoji was measured at normal size and is drawn at 1.6 times that, so the width is
        // scaled before centring: 20 becomes 32, which starts 51 pixels into a tile of 134.
        dl->AddText(ImGui::GetFont(), ImGui::GetFontSize() * iconScale,
                    ImVec2(at.x + (w - iconSize.x * iconScale) * 0.5f, at.y + 5), col(BARK), icon);
        if (fonts_.bold) ImGui::PushFont(fonts_.bold);
        const char* name = t(def.label);
        const ImVec2 nameSize = ImGui::CalcTextSize(name);
        dl->AddText(ImVec2(at.x + (w - nameSize.x) * 0.5f, at.y + h - nameSize.y - 6),
                    col(chosen ? CREAM : BARK), name);
        if (fonts_.bold) ImGui::PopFont();
    }
    const DifficultyDef& chosen = difficultyOf(d.difficulty);
    ImGui::PushStyleColor(ImGuiCol_Text, hex(0x8A6F58));
    ImGui::PushTextWrapPos(0);
    // The joined string is a temporary that lives to the end of this statement, long enough for
    // the text to be drawn. Keeping the pointer from t for later would not be covered by that.
    ImGui::TextUnformatted(t(std::string(chosen.emoji) + " " + std::string(chosen.blurb)));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::Spacing();

    if (fonts_.bold) ImGui::PushFont(fonts_.bold);
    const bool start = wideButton("🌱 Start Farming", HONEY, 46);
    if (fonts_.bold) ImGui::PopFont();
    // Both entries were copied back above, so a start by button or by Enter finds the text typed
    // in this very frame.
    if (start || enter) {
        click(game);
        front_->startFarming();
    }
    ImGui::EndPopup();
}

} // namespace bramble
