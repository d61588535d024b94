// The interface shell drawn with Dear ImGui: one cozy style, the top bar (resources, clock and
// speed buttons, the pause badge, and under the clock the coin, reputation and research
// pills, the rank display and the Book button), the Book, the action bar tabs, toasts, the
// loading line and the performance overlay. Reads the game; acts only through its named
// operations.
#pragma once

#include "game/presentation/ui/book_view.hpp"
#include "game/presentation/ui/day_card.hpp"
#include "game/presentation/ui/emoji_text.hpp"
#include "game/presentation/ui/hud_texts.hpp"
#include "game/presentation/ui/inspector_view.hpp"
#include "game/presentation/ui/interface_fonts.hpp"
#include "game/presentation/ui/model_thumbnails.hpp"
#include "game/presentation/ui/panel_drawer.hpp"
#include "game/presentation/ui/screens.hpp"

#include "game/base/panel.hpp"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace bramble {

class Game;

struct FrameTimes {
    double simMs = 0;
    double meshMs = 0;
    double sceneMs = 0;
    double uiMs = 0;
    int drawCalls = 0;
    long triangles = 0;
};

class Hud {
  public:
    // Applies the style and builds the fonts (missing files fall back to the built-in font).
    // Call after ImGui::CreateContext, before the renderer backend's first frame.
    void setup(InterfaceFontFiles files, float scale, ItemIcons::Loader assets);
    // `viewProj` places the floating texts over their world points.
    void draw(Game& game, const FrameTimes& times, const glm::mat4& viewProj);
    // Draws panel documents in the interface style.
    PanelDrawer& panels() { return *panels_; }
    // The launcher, pause menu and new-farm dialog (drawn by draw()).
    Screens& screens() { return *screens_; }

    bool wantsClickSound() { return std::exchange(click_, false); }
    // The explanation of the route warning sign under the pointer, if any (as of the last frame).
    const std::optional<std::string>& hoveredWarning() const { return hoveredWarning_; }
    // Seed cards show thumbnails of these models from now on. Needs the current GL context;
    // both must outlive the thumbnails (release them first).
    void useModelThumbnails(const ModelLibrary& library, ModelRenderer& renderer);
    // Frees the thumbnails' textures while the GL context and the models still exist; cards
    // fall back to their emoji.
    void releaseModelThumbnails();
    // Frees every texture the interface made (thumbnails, pictures, item icons) while the GL
    // context still exists; the HUD draws nothing afterwards.
    void releaseGpu();
    // Opens the Plant or Build panel as its tab does (screenshots).
    void openPlantPanel() { actionTab_ = 1; }
    void openBuildPanel() { actionTab_ = 0; }
    void openWorkersPanel() { actionTab_ = WORKERS_TAB; }
    // Opens the Book on a page (the research pill, screenshots).
    void openBook(Game& game, BookTab tab);
    // Screenshots: the rank display's tooltip shows as if the pointer rested on it.
    void showRankTooltip(bool on) { forceRankTip_ = on; }
    // Screenshots: a new dawn card shows at once in full instead of fading in.
    void settleDayCard(bool on) { settleDayCard_ = on; }
    // Screenshots: the pointer stands at this window position (logical pixels) for the world
    // signs' hover, whatever the real pointer does; nothing returns them to the real pointer.
    void pointAt(std::optional<std::array<float, 2>> at) { pointer_ = at; }

  private:
    void topBar(Game& game);
    void speedPanel(Game& game);
    // The pills, the rank display and the Book button, under the clock.
    void economyBar(Game& game);
    // A pill: a rounded chip that glows for a moment after its value changed; true when
    // clicked.
    bool pill(const std::string& label, float glow);
    void rankBadge(const Game& game);
    void actionBar(Game& game);
    void plantPanel(Game& game);
    void buildPanel(Game& game);
    // The Workers tab's role cards and the settler card's rename prompt (workers_panel.cpp).
    void workersPanel(Game& game);
    void renamePrompt(Game& game);
    // Draws a tab's panel document above the action bar; true when one of its cards was pressed.
    bool drawTabPanel(Game& game, const char* id, const PanelDocument& doc);
    void toasts(const Game& game);
    // The dawn card at the top centre while it shows (day_card.cpp).
    void dayCard(Game& game);
    void overlay(const Game& game, const FrameTimes& times);
    void ghostLabel(const Game& game);
    void siteLabels(const Game& game, const glm::mat4& viewProj);
    void floatingTexts(const Game& game, const glm::mat4& viewProj);
    // Where signs over the world are drawn: over the panels, under a modal.
    ImDrawList* overWorld(const Game& game);
    // Settlers' name tags and emote bubbles, the camp's barrel gauge, route warning signs
    // (world_labels.cpp).
    void settlerLabels(const Game& game, const glm::mat4& viewProj);
    void campGauge(const Game& game, const glm::mat4& viewProj);
    void routeWarnings(const Game& game, const glm::mat4& viewProj);
    // The "💤" over every house with a resident asleep inside (world_labels.cpp).
    void sleepMarks(const Game& game, const glm::mat4& viewProj);
    // The standing orders' signs and their hover (order_markers.cpp).
    void orderMarkers(Game& game, const glm::mat4& viewProj);

    // Every text drawn goes through this, so emoji come out of the colour atlas.
    const char* t(std::string_view text) { return emoji_(text); }

    InterfaceFontFiles files_;
    InterfaceFonts fonts_;
    EmojiText emoji_;
    std::unique_ptr<ItemIcons> icons_;
    std::unique_ptr<PanelDrawer> panels_;
    std::unique_ptr<Screens> screens_;
    std::unique_ptr<ModelThumbnails> thumbnails_;
    std::unique_ptr<BookView> book_;
    int actionTab_ = -1; // none highlighted
    // The economy's texts and their pops (seconds of glow left; the change counts last seen).
    EconomyBarTexts econ_;
    float coinGlow_ = 0, repGlow_ = 0, rpGlow_ = 0, rankGlow_ = 0;
    int coinSeen_ = 0, repSeen_ = 0, rpSeen_ = 0, rankSeen_ = 0;
    // The rank tooltip's lines, rebuilt when the pointer comes to rest on the display.
    std::vector<std::string> rankTip_;
    bool rankTipShown_ = false, forceRankTip_ = false;
    std::string diffBadge_, diffBadgeKey_; // the difficulty badge and the key it shows
    float topBarBottom_ = 56, clockBottom_ = 56, economyBottom_ = 100; // as of the last frame
    InspectorView inspector_;
    // The Plant panel's document, rebuilt when its page, the active card or the coins change.
    PanelDocument plantDoc_;
    std::string plantDocPage_, plantDocCrop_;
    double plantDocCoins_ = -1;
    int plantDocRank_ = -1;
    bool plantDocStale_ = true;
    // The Build panel's document, rebuilt when its category, the card in use or the rank change.
    PanelDocument buildDoc_;
    std::string buildDocCategory_, buildDocKey_, buildDocPath_, buildDocTool_;
    int buildDocLevel_ = -1, buildDocRank_ = -1;
    bool buildDocStale_ = true;
    // The Workers tab's document, rebuilt a few times a second while open.
    static constexpr int WORKERS_TAB = 2;
    PanelDocument workersDoc_;
    double workersDocAge_ = 0;
    bool workersDocStale_ = true;
    std::optional<std::string> hoveredWarning_;
    // An order's sign as projected this frame (kept between frames for its room).
    struct MarkerSpot {
        int id = 0;
        float x = 0, y = 0; // centre on screen
        float depth = 0;    // along the view
        float ppm = 0;      // pixels a metre spans there
        std::string_view emoji;
    };
    std::vector<MarkerSpot> markers_;
    std::optional<std::array<float, 2>> pointer_;
    // The height of each house tier's model (levels 1 to 5), read from the models when they
    // arrive; until then a guess of about their size.
    std::array<float, 5> houseTops_{1.4f, 4.2f, 5.6f, 6.4f, 8.3f};
    int renameFor_ = 0; // the settler whose rename prompt is open
    std::array<char, 96> renameBuf_{};
    // The dawn card on show (laid out once per summary), how long it has shown, and its lower
    // edge as of the last frame (0 when none shows; toasts go below it).
    std::optional<DayCardLayout> dayCard_;
    double dayCardAge_ = 0;
    float dayCardBottom_ = 0;
    bool settleDayCard_ = false;
    int ripePopsSeen_ = 0;
    float ripePop_ = 0;
    bool click_ = false;
};

} // namespace bramble
