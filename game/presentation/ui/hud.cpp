// HUD drawing.
#include "game/presentation/ui/hud.hpp"
#include "game/buildings/build_mode.hpp"
#include "game/buildings/build_panel.hpp"
#include "game/presentation/ui/palette.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/difficulty.hpp"
#include "game/base/format.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/economy/ranks.hpp"
#include "game/farming/farm_panels.hpp"
#include "game/presentation/models/model_library.hpp"
#include "game/settlers/roster.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <utility>

namespace bramble {

namespace {

using namespace palette;

// Both pill() and rankBadge() divide the glow left by this to get a strength from 0 to 1, and
// economyBar() resets a glow to it, so the three stay in step when it changes.
constexpr float POP_SECS = 0.6f; // a pill's glow after its value changed

// The position in this array is the tab number kept in actionTab_. The constants in actionBar(),
// the literal 0 and 1 in buildPanel() and plantPanel(), and WORKERS_TAB all rely on this order, so
// a tab inserted or moved here must be followed there.
constexpr const char* ACTION_TABS[] = {"🔨 Build",          "🌱 Plant",     "👷 Workers",
                                       "⛏️ Terraform", "🪓 Gather", "❌ Demolish"};

} // namespace

// The order of construction matters: the panel drawer is built on the item icons, the screens and
// the Book on the panel drawer, and the screens also take the fonts, which must be loaded by then.
void Hud::setup(InterfaceFontFiles files, float scale, ItemIcons::Loader assets) {
    // The loader has two users. It is copied here because the next line moves the original into
    // the item icons, and the screens take this copy further down.
    ItemIcons::Loader pictures = assets;
    icons_ = std::make_unique<ItemIcons>(std::move(assets));
    panels_ = std::make_unique<PanelDrawer>(*icons_, emoji_);
    ImGuiIO& io = ImGui::GetIO();
    // With no ini file name ImGui neither reads nor writes its window settings file, so positions
    // come from the code on every run.
    io.IniFilename = nullptr;
    files_ = std::move(files);
    fonts_ = loadInterfaceFonts(files_, scale, emoji_);
    screens_ = std::make_unique<Screens>(emoji_, fonts_, *panels_, std::move(pictures));
    book_ = std::make_unique<BookView>(emoji_, *panels_);
    panels_->setEmphasisFont(fonts_.bold);

    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowRounding = 14;
    s.ChildRounding = 10;
    s.FrameRounding = 10;
    s.PopupRounding = 10;
    s.GrabRounding = 8;
    s.TabRounding = 10;
    s.WindowBorderSize = 2;
    s.FrameBorderSize = 0;
    s.WindowPadding = ImVec2(12, 8);
    s.FramePadding = ImVec2(10, 5);
    s.ItemSpacing = ImVec2(8, 6);
    ImVec4* c = s.Colors;
    c[ImGuiCol_WindowBg] = hex(CREAM, 0.94f);
    c[ImGuiCol_PopupBg] = hex(CREAM, 0.98f);
    c[ImGuiCol_Border] = hex(BARK, 0.35f);
    c[ImGuiCol_Text] = hex(BARK);
    c[ImGuiCol_TextDisabled] = hex(0x9C8470);
    c[ImGuiCol_Button] = hex(PARCHMENT);
    c[ImGuiCol_ButtonHovered] = hex(0xF9D98F);
    c[ImGuiCol_ButtonActive] = hex(HONEY);
    c[ImGuiCol_FrameBg] = hex(PARCHMENT);
    c[ImGuiCol_Header] = hex(0xF9D98F);
    c[ImGuiCol_HeaderHovered] = hex(0xF9D98F);
    c[ImGuiCol_Tab] = hex(PARCHMENT);
    c[ImGuiCol_TabActive] = hex(LEAF);
    // This multiplies the sizes already in the style, so it has to follow the assignments above:
    // at a scale of 1.5 the window rounding of 14 becomes 21. Sizes assigned after it would stay
    // unscaled.
    s.ScaleAllSizes(scale);
}

void Hud::useModelThumbnails(const ModelLibrary& library, ModelRenderer& renderer) {
    thumbnails_ = std::make_unique<ModelThumbnails>(library, renderer);
    // Levels count from 1 and the array from 0, so level 1 fills entry 0. A negative id means the
    // library has no such model, and the entry then keeps its default height.
    for (int level = 1; level <= static_cast<int>(houseTops_.size()); ++level)
        if (const int id = library.id(buildingModelName("house", level)); id >= 0)
            houseTops_[static_cast<std::size_t>(level - 1)] = library.model(id).boundsMax.y;
    // The callback reaches thumbnails_ through this HUD each time a card asks for a texture, so it
    // may stay installed only while thumbnails_ is set.
    panels_->setThumbnails(
        [this](const std::string& model) { return thumbnails_->texture(model); });
}

void Hud::releaseModelThumbnails() {
    // The callback goes first, since it dereferences thumbnails_; a card drawn with it after the
    // reset would follow a null pointer. The test lets this run before setup() or a second time
    // after releaseGpu().
    if (panels_) panels_->setThumbnails({});
    thumbnails_.reset();
}

// Releases run from user to used: thumbnails, Book and screens before the panel drawer they were
// given, and the item icons last. Afterwards draw() returns at once, but panels() and screens()
// dereference these pointers and must not be called any more.
void Hud::releaseGpu() {
    releaseModelThumbnails();
    book_.reset();
    screens_.reset();
    panels_.reset();
    icons_.reset();
}

// The order of calls carries data within the frame: speedPanel() measures the clock's lower edge,
// economyBar() places itself by it, and toasts() comes after every bar and card whose lower edge
// it reads.
void Hud::draw(Game& game, const FrameTimes& times, const glm::mat4& viewProj) {
    if (!panels_ || !screens_) return; // released: the window is closing
    emoji_.newFrame();
    if (thumbnails_) thumbnails_->newFrame();
    // The launcher covers the game: no bar, panel or overlay shows or takes the pointer.
    if (game.launcherShowing) {
        screens_->draw(game);
        return;
    }
    floatingTexts(game, viewProj);
    ghostLabel(game);
    siteLabels(game, viewProj);
    settlerLabels(game, viewProj);
    campGauge(game, viewProj);
    orderMarkers(game, viewProj);
    routeWarnings(game, viewProj);
    sleepMarks(game, viewProj);
    topBar(game);
    speedPanel(game);
    economyBar(game);
    actionBar(game);
    plantPanel(game);
    buildPanel(game);
    workersPanel(game);
    renamePrompt(game);
    // click_ is only raised while drawing and is cleared when wantsClickSound() takes it, so
    // several presses in one frame give a single sound.
    if (inspector_.draw(game, *panels_, viewProj)) click_ = true;
    if (book_->draw(game, fonts_.bold)) click_ = true;
    dayCard(game);
    toasts(game);
    if (game.showFps) overlay(game, times);
    if (!game.worldReady) {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::GetForegroundDrawList()->AddText(ImVec2(size.x * 0.5f - 60, size.y * 0.5f),
                                                ImGui::GetColorU32(hex(BARK)),
                                                t("Loading the farm…"));
    }
    screens_->draw(game); // the pause menu and the new-farm dialog over everything
}

// Build mode's reason or note, just below the pointer: red when refused, amber when allowed.
void Hud::ghostLabel(const Game& game) {
    // Nothing shows without a chosen building and a verdict on its ghost. The label also hides
    // while ImGui claims the mouse, as when the pointer is over a panel rather than the world.
    if (game.mode.buildType.empty() || !game.buildings.ghost) return;
    const GhostVerdict& g = *game.buildings.ghost;
    if (g.text.empty() || ImGui::GetIO().WantCaptureMouse) return;
    const std::string label = "⚠ " + g.text;
    const char* text = t(label);
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Centred under the pointer: with the mouse at x 500 and a text 80 wide, the text starts at
    // 460 and its backing spans 452 to 548.
    const ImVec2 at(mouse.x - size.x * 0.5f, mouse.y + 26.0f);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const std::uint32_t colour = g.state == GhostState::Red ? 0xFFB0A0 : 0xFFE08A;
    dl->AddRectFilled(ImVec2(at.x - 8, at.y - 4), ImVec2(at.x + size.x + 8, at.y + size.y + 4),
                      ImGui::GetColorU32(ImVec4(0.1f, 0.07f, 0.05f, 0.78f)), 6.0f);
    dl->AddText(at, ImGui::GetColorU32(hex(colour)), text);
}

// Over every site its label and a bar (materials while awaiting, then progress); over every
// full storage a red "!".
void Hud::siteLabels(const Game& game, const glm::mat4& viewProj) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Standing labels keep behind the panels: an inspector over a site stays readable.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Projects a world point to window pixels. Dividing by w gives -1 to 1 on both axes, and y is
    // flipped because the screen counts downwards. On a 1000 by 800 display, 0.5 on both axes
    // lands at x 750, y 200.
    const auto screenAt = [&](double x, double y, double z) -> std::optional<ImVec2> {
        const glm::vec4 clip = viewProj * glm::vec4(x, y, z, 1.0f);
        // A point at or behind the camera plane has no valid projection; dividing by a negative w
        // would mirror it back onto the screen.
        if (clip.w <= 0) return std::nullopt;
        return ImVec2((clip.x / clip.w * 0.5f + 0.5f) * display.x,
                      (0.5f - clip.y / clip.w * 0.5f) * display.y);
    };
    for (const Site& s : game.buildings.sites) {
        const auto at = screenAt(s.x, s.baseY + buildings::scaffoldHeight(s) + 0.8, s.z);
        if (!at) continue;
        const char* text = t(s.label);
        const ImVec2 size = ImGui::CalcTextSize(text);
        // The box is at least 64 wide, so that a site with a very short label still gets a
        // readable bar.
        const float w = std::max(size.x, 64.0f);
        // Everything hangs on the projected point: the bar fills the four pixels above it, the
        // text ends three pixels above the bar, and the backing reaches four pixels below the
        // point.
        const ImVec2 box(at->x - w * 0.5f - 6, at->y - size.y - 10);
        dl->AddRectFilled(box, ImVec2(at->x + w * 0.5f + 6, at->y + 4),
                          ImGui::GetColorU32(ImVec4(0.1f, 0.07f, 0.05f, 0.7f)), 5.0f);
        dl->AddText(ImVec2(at->x - size.x * 0.5f, box.y + 3), ImGui::GetColorU32(hex(0xFFF6E0)),
                    text);
        const bool awaiting = s.state == SiteState::Await;
        // A waiting site shows the share of its materials, any other its progress. A value of 0.25
        // on a bar 64 wide fills 16 pixels. Nothing clamps it here, so the bar keeps to its box as
        // long as both sources stay within 0 to 1.
        const double fill = awaiting ? buildings::siteMatFrac(s) : s.progress;
        const std::uint32_t colour = awaiting                            ? 0xF0C040
                                     : s.state == SiteState::Dismantling ? 0xC05050
                                                                         : 0x7ED957;
        const ImVec2 bar0(at->x - w * 0.5f, at->y - 4);
        dl->AddRectFilled(bar0, ImVec2(bar0.x + w, at->y), ImGui::GetColorU32(hex(0x3A3020)));
        dl->AddRectFilled(bar0, ImVec2(bar0.x + w * static_cast<float>(fill), at->y),
                          ImGui::GetColorU32(hex(colour)));
    }
    for (const Storage& s : game.storage.storages) {
        // The mark stands 2.7 above the storage's base. The test runs for each storage on each
        // frame, so the mark goes as soon as the storage is no longer full.
        if (!buildings::storageFull(game, s)) continue;
        const auto at = screenAt(s.x, s.baseY + 2.7, s.z);
        if (!at) continue;
        dl->AddCircleFilled(*at, 11.0f, ImGui::GetColorU32(hex(0xD83A3A)));
        const ImVec2 size = ImGui::CalcTextSize("!");
        dl->AddText(ImVec2(at->x - size.x * 0.5f, at->y - size.y * 0.5f),
                    ImGui::GetColorU32(hex(0xFFFFFF)), "!");
    }
}

// The background list is painted behind all ImGui windows and the foreground list in front of
// them, so the choice of list alone decides what covers the signs.
ImDrawList* Hud::overWorld(const Game& game) {
    // Signs over the world stand in front of the panels, but under the Book and the pause
    // menu, which dim the whole scene.
    return game.bookOpen || game.escMenuOpen ? ImGui::GetBackgroundDrawList()
                                             : ImGui::GetForegroundDrawList();
}

void Hud::floatingTexts(const Game& game, const glm::mat4& viewProj) {
    if (game.floaters.empty()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImDrawList* dl = overWorld(game);
    for (const FloatingText& f : game.floaters) {
        const glm::vec4 clip = viewProj * glm::vec4(f.x, f.y, f.z, 1.0f);
        if (clip.w <= 0) continue; // behind the camera
        // The share of the show time still left: 1 for a fresh text, 0 at its end. Both the fade
        // and the rise come from it.
        const float life = static_cast<float>(f.life / Game::FLOAT_TEXT_SECS);
        // The text stays solid until about 0.71 of its life is left and fades from there. At half
        // its life the alpha is 0.7 and the text has risen 18 of its 36 pixels.
        const float alpha = std::min(1.0f, 1.4f * life);
        const float sx = (clip.x / clip.w * 0.5f + 0.5f) * display.x;
        const float sy = (0.5f - clip.y / clip.w * 0.5f) * display.y - 36.0f * (1.0f - life);
        const char* text = t(f.text);
        const ImVec2 size = ImGui::CalcTextSize(text);
        const ImVec2 at(sx - size.x * 0.5f, sy - size.y * 0.5f);
        // A shadow one pixel down and right keeps the text legible on bright ground. It is drawn
        // first so the text lies over it, and it shares the fade so it does not linger.
        dl->AddText(ImVec2(at.x + 1, at.y + 1), ImGui::GetColorU32(ImVec4(0, 0, 0, 0.45f * alpha)),
                    text);
        dl->AddText(at, ImGui::GetColorU32(hex(f.color, alpha)), text);
    }
}

void Hud::topBar(Game& game) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::SetNextWindowPos(ImVec2(12, 12));
    if (ImGui::Begin("##topbar", nullptr, flags)) {
        // The bold font may be null, and the push and the pop repeat the same test so that ImGui's
        // font stack stays balanced.
        if (fonts_.bold) ImGui::PushFont(fonts_.bold);
        ImGui::TextUnformatted(t(game.farmName));
        if (fonts_.bold) ImGui::PopFont();
        ImGui::SameLine(0, 18);
        ImGui::AlignTextToFramePadding();
        // The resource line: storage, water and settler counts join it with their buildings.
        ImGui::TextUnformatted(t(game.resourceLine()));
        // LATER(population): its tooltip is the population hint (who may join, what holds back).
        // The labour indicator: a warning colour when the idle match or outnumber the busy.
        if (const std::string labor = settlers::laborIndicator(game); !labor.empty()) {
            ImGui::SameLine(0, 18);
            // Equal counts warn too: 3 idle and 3 active give the warning colour, 2 idle and 3
            // active do not.
            const bool warn = settlers::idleWorkerCount(game) >= settlers::activeWorkerCount(game);
            if (warn)
                ImGui::TextColored(hex(0xC0502A), "%s", t(labor));
            else
                ImGui::TextUnformatted(t(labor));
        }
        ImGui::SameLine(0, 18);
        // The badge text is put together again only when the difficulty key differs from the one
        // it was made for; other frames reuse the stored string.
        if (diffBadgeKey_ != game.difficulty) {
            const DifficultyDef& d = game.diff();
            diffBadge_ = std::string(d.emoji) + " " + std::string(d.label);
            diffBadgeKey_ = game.difficulty;
        }
        ImGui::TextUnformatted(t(diffBadge_));
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", t("Survival difficulty (chosen at new-game)"));
        if (!game.farm.ripeText.empty()) {
            // The ripe counter pops for a moment whenever it rises.
            if (game.farm.ripePops != ripePopsSeen_) {
                ripePopsSeen_ = game.farm.ripePops;
                ripePop_ = 0.35f;
            }
            ripePop_ = std::max(0.0f, ripePop_ - static_cast<float>(game.lastRealStep));
            ImGui::SameLine(0, 18);
            // Half a sine wave over the 0.35 seconds: the scale is 1 when the pop starts, 1.3
            // halfway at 0.175 left, and 1 again at the end, so the text swells and settles
            // without a jump.
            const float pop = 1.0f + 0.3f * std::sin(ripePop_ / 0.35f * 3.14159f);
            ImGui::SetWindowFontScale(pop);
            ImGui::TextColored(hex(0x8A6A10), "%s", t(game.farm.ripeText));
            // The scale belongs to the window and not to one item, so it is put back before
            // anything else is drawn here.
            ImGui::SetWindowFontScale(1.0f);
        }
        topBarBottom_ = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    }
    // ImGui wants End() after every Begin(), even one that returned false, so this stays outside
    // the condition. The other windows here follow the same rule.
    ImGui::End();
}

void Hud::speedPanel(Game& game) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (1, 0) pins the window's top right corner, so it grows to the left when the clock
    // text gets longer.
    ImGui::SetNextWindowPos(ImVec2(display.x - 12, 12), ImGuiCond_Always, ImVec2(1, 0));
    if (ImGui::Begin("##clock", nullptr, flags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(t(game.clockText));
        struct Speed {
            const char* label;
            const char* title;
            const char* value;
        };
        static constexpr Speed SPEEDS[] = {{"⏸", "Pause", "pause"},
                                           {"▶", "Normal speed", "1"},
                                           {"⏩", "Fast (2×)", "2"},
                                           {"⏩⏩", "Faster (3×)", "3"}};
        for (const Speed& s : SPEEDS) {
            ImGui::SameLine();
            const bool pause = std::string_view(s.value) == "pause";
            // While paused only the pause button is lit, whatever timeScale holds. Comparing
            // floating values for equality works here because the speeds are the whole numbers 1,
            // 2 and 3, which are exact; any other scale lights no button.
            const bool active =
                pause ? game.paused : (!game.paused && game.timeScale == std::atof(s.value));
            // The push and the pop both use the state read before the button. A press changes the
            // game's speed in between, and asking the game again for the pop would unbalance the
            // colour stack.
            if (active) ImGui::PushStyleColor(ImGuiCol_Button, hex(HONEY));
            if (ImGui::Button(t(s.label))) {
                game.setGameSpeed(s.value);
                click_ = true;
            }
            if (active) ImGui::PopStyleColor();
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", t(s.title));
        }
        if (game.paused) {
            ImGui::SameLine();
            ImGui::TextColored(hex(0xB2541E), "%s", t("⏸ Paused"));
        }
        clockBottom_ = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    }
    ImGui::End();
}

void Hud::openBook(Game& game, BookTab tab) {
    // The Book exists only between setup() and releaseGpu(); outside that span the request is
    // dropped.
    if (book_) book_->open(game, tab);
}

bool Hud::pill(const std::string& label, float glow) {
    // A change glows honey and fades back to parchment over half a second.
    const float k = std::clamp(glow / POP_SECS, 0.0f, 1.0f);
    const ImVec4 a = hex(PARCHMENT), b = hex(0xF7C95C);
    const ImVec4 face(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, face);
    // ImGui limits the rounding to what the button's size allows, so this oversized radius gives
    // round ends at any height.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 999.0f);
    const bool pressed = ImGui::Button(t(label));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    return pressed;
}

void Hud::economyBar(Game& game) {
    // The texts and change counters read below come from this refresh, so it has to run before
    // them.
    econ_.refresh(game);
    const float dt = static_cast<float>(game.lastRealStep);
    // Compares a change counter with the one last seen, restarts the glow if they differ, then
    // counts it down by this frame's step. With a step of 0.1, a new change leaves 0.5 after the
    // first frame. Several changes between two frames make one pop.
    const auto pop = [dt](float& glow, int& seen, int changes) {
        if (changes != seen) {
            seen = changes;
            glow = POP_SECS;
        }
        glow = std::max(0.0f, glow - dt);
    };
    pop(coinGlow_, coinSeen_, econ_.coinChanges());
    pop(repGlow_, repSeen_, econ_.repChanges());
    pop(rpGlow_, rpSeen_, econ_.researchChanges());
    pop(rankGlow_, rankSeen_, econ_.rankUps());

    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x - 12, clockBottom_ + 6), ImGuiCond_Always,
                            ImVec2(1, 0));
    // Begin() reads the window padding, so it is pushed beforehand. Both pushes therefore happen
    // whether or not the window shows, and the matching pop of two stands after End().
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 6));
    // Taller chips than the clock's buttons: the rank display's bar sits under its text.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 8));
    if (ImGui::Begin("##economy", nullptr, flags)) {
        pill(econ_.coins(), coinGlow_);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s",
                              t("Coins — earn by selling surplus at a 📦 Storage; spend on plots, "
                                "seeds & order rerolls"));
        ImGui::SameLine(0, 6);
        pill(econ_.rep(), repGlow_);
        ImGui::SameLine(0, 6);
        if (pill(econ_.research(), rpGlow_)) {
            openBook(game, BookTab::Research);
            click_ = true;
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s", t("Research Points — earned slowly from doing varied things; spend in "
                        "the Research tab"));
        ImGui::SameLine(0, 10);
        rankBadge(game);
        ImGui::SameLine(0, 10);
        // The Book button turns gold while research waits to be done.
        const bool badge = econ_.bookBadge();
        if (badge) ImGui::PushStyleColor(ImGuiCol_Button, hex(0xF2C14E));
        if (ImGui::Button(t(econ_.book()))) {
            // The Book can be used without a test here: releaseGpu() drops it together with the
            // panel drawer, and draw() returns early once that is gone.
            book_->open(game);
            click_ = true;
        }
        if (badge) ImGui::PopStyleColor();
        economyBottom_ = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

// ImGui has no widget of this shape, so an invisible button reserves the room and reports the
// hover, and the chip, texts and bar are painted over it through the window's draw list.
void Hud::rankBadge(const Game& game) {
    const economy::RankDisplay& r = econ_.rank();
    // The name in the bold face at the text's size, the reputation beside it, both a little
    // above centre, and the bar along the chip's foot.
    ImFont* nameFont = fonts_.bold ? fonts_.bold : ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const char* name = t(r.name);
    const float nameW = nameFont->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, name).x;
    const char* rep = t(r.rep);
    const float repW = ImGui::CalcTextSize(rep).x;
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float gap = 8, barH = 3;
    const ImVec2 size(pad.x + nameW + gap + repW + pad.x, ImGui::GetFrameHeight());
    // Read before the button is placed, because placing it moves the cursor on and the painting
    // below needs the chip's own corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##rank", size);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float k = std::clamp(rankGlow_ / POP_SECS, 0.0f, 1.0f);
    // After a rank up the highlight starts opaque and thins to half its alpha, then gives way to
    // parchment once the glow reaches zero.
    dl->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                      ImGui::GetColorU32(k > 0 ? hex(0xF7C95C, 0.5f + 0.5f * k) : hex(PARCHMENT)),
                      size.y * 0.5f);
    const float y1 = at.y + size.y - 4, y0 = y1 - barH;
    // The text sits one pixel above the bar, but never less than one pixel inside the chip's top.
    // With a font size of 18 and a padding of 8 the chip is 34 high: the bar covers 27 to 30 and
    // the text starts at 8.
    const float textY = std::max(at.y + 1, y0 - 1 - fontSize);
    const ImU32 ink = ImGui::GetColorU32(hex(BARK));
    dl->AddText(nameFont, fontSize, ImVec2(at.x + pad.x, textY), ink, name);
    dl->AddText(ImVec2(at.x + pad.x + nameW + gap, textY), ink, rep);
    const float x0 = at.x + pad.x + 4, x1 = at.x + size.x - pad.x - 4;
    dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), ImGui::GetColorU32(hex(0xDCC69C)), barH);
    // Progress is held to 0 to 1 so that the bar cannot leave its track. At 0 no fill is drawn,
    // and at 1 it turns from leaf to honey.
    const float fill = static_cast<float>(std::clamp(r.progress, 0.0, 1.0));
    if (fill > 0)
        dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + (x1 - x0) * fill, y1),
                          ImGui::GetColorU32(hex(fill >= 1 ? HONEY : LEAF)), barH);
    // The tooltip tells what the next rank needs, read afresh each time the pointer arrives.
    const bool show = hovered || forceRankTip_;
    // The lines are built only on the frame the tooltip appears and then stay as they are, so a
    // change in the economy shows once the pointer has left and come back.
    if (show && !rankTipShown_) rankTip_ = economy::rankNeedTooltip(game);
    // Must be stored before the early return below; otherwise leaving the chip would go unnoticed
    // and the next visit would show the old lines.
    rankTipShown_ = show;
    if (!show) return;
    // A position set here replaces ImGui's usual one beside the mouse. The tooltip's top right
    // corner goes under the chip's right edge, so it extends leftwards, away from the screen's
    // edge.
    ImGui::SetNextWindowPos(ImVec2(at.x + size.x, at.y + size.y + 6), ImGuiCond_Always,
                            ImVec2(1, 0));
    ImGui::BeginTooltip();
    for (const std::string& line : rankTip_) {
        // The leading mark of each line picks its colour: green for a tick, red for a cross, the
        // normal text colour for the rest.
        const std::string_view v(line);
        if (v.starts_with("✓"))
            ImGui::TextColored(hex(0x3C8D3C), "%s", t(line));
        else if (v.starts_with("✗"))
            ImGui::TextColored(hex(0xB5544A), "%s", t(line));
        else
            ImGui::TextUnformatted(t(line));
    }
    ImGui::EndTooltip();
}

void Hud::actionBar(Game& game) {
    // LATER(terraform-tools): the Terraform tab (3) opens the panel of the terraform tools.
    constexpr int PLANT_TAB = 1, GATHER_TAB = 4, DEMOLISH_TAB = 5;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    // Gather mode can end by Escape or a right click: the tab follows the game.
    if (actionTab_ == GATHER_TAB && !game.mode.gatherMode) actionTab_ = -1;
    // The game's mode flags decide about the Gather and Demolish tabs, and actionTab_ is corrected
    // to them each frame in both directions. The other tabs live only in actionTab_. Demolish is
    // tested last and wins if both flags are set.
    if (game.mode.gatherMode) actionTab_ = GATHER_TAB;
    if (actionTab_ == DEMOLISH_TAB && !game.mode.demolishMode) actionTab_ = -1;
    if (game.mode.demolishMode) actionTab_ = DEMOLISH_TAB;
    // A card elsewhere (the Workers panel's "🔨 build") asked for the Build panel.
    if (std::exchange(game.openBuildPanel, false)) {
        actionTab_ = 0;
        buildDocStale_ = true;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y - 12), ImGuiCond_Always,
                            ImVec2(0.5f, 1));
    if (ImGui::Begin("##actionbar", nullptr, flags)) {
        for (int i = 0; i < static_cast<int>(std::size(ACTION_TABS)); ++i) {
            if (i > 0) ImGui::SameLine();
            const bool active = i == actionTab_;
            if (active) ImGui::PushStyleColor(ImGuiCol_Button, hex(LEAF));
            if (ImGui::Button(t(ACTION_TABS[i]))) {
                // The same tab again clears the highlight and closes its panel; opening or
                // closing a panel ends planting.
                actionTab_ = active ? -1 : i;
                click_ = true;
                if (i == GATHER_TAB) {
                    game.toggleGather();
                } else if (i == DEMOLISH_TAB) {
                    buildings::toggleDemolish(game);
                } else {
                    // Opening or closing a panel leaves every mode.
                    game.leaveModes();
                    // Pressing the Plant tab forgets the page it was on, so the panel does not
                    // reopen where the player left it.
                    if (i == PLANT_TAB) game.plantPanelPage.clear();
                }
            }
            if (active) ImGui::PopStyleColor();
        }
    }
    ImGui::End();
}

void Hud::plantPanel(Game& game) {
    if (actionTab_ != 1) return;
    // The document is kept between frames and rendered again only when one of these values differs
    // from its stored copy or it was marked stale. Anything more that renderPlantPanel() comes to
    // depend on needs a copy and a comparison here, or the panel will show old content.
    if (plantDocStale_ || plantDocPage_ != game.plantPanelPage ||
        plantDocCrop_ != game.mode.plantCrop || plantDocCoins_ != game.economy.coins ||
        plantDocRank_ != game.economy.rankIdx) {
        plantDoc_ = renderPlantPanel(game);
        plantDocPage_ = game.plantPanelPage;
        plantDocCrop_ = game.mode.plantCrop;
        plantDocCoins_ = game.economy.coins;
        plantDocRank_ = game.economy.rankIdx;
        plantDocStale_ = false;
    }
    if (drawTabPanel(game, "##plantpanel", plantDoc_)) plantDocStale_ = true;
}

void Hud::buildPanel(Game& game) {
    if (actionTab_ != 0) return;
    const InteractionState& m = game.mode;
    // The same scheme as the Plant panel with its own set of values. Each value compared here must
    // also be stored below, or the document would be rendered again on every frame.
    if (buildDocStale_ || buildDocCategory_ != game.buildPanelCategory ||
        buildDocKey_ != m.buildType || buildDocLevel_ != m.buildLevel ||
        buildDocPath_ != m.pathVariant || buildDocTool_ != m.terraTool ||
        buildDocRank_ != game.economy.rankIdx) {
        buildDoc_ = renderBuildPanel(game);
        buildDocCategory_ = game.buildPanelCategory;
        buildDocKey_ = m.buildType;
        buildDocLevel_ = m.buildLevel;
        buildDocPath_ = m.pathVariant;
        buildDocTool_ = m.terraTool;
        buildDocRank_ = game.economy.rankIdx;
        buildDocStale_ = false;
    }
    // A press marks the document stale instead of rendering it here, so the new content appears on
    // the next frame, after the press has taken effect.
    if (drawTabPanel(game, "##buildpanel", buildDoc_)) buildDocStale_ = true;
}

bool Hud::drawTabPanel(Game& game, const char* id, const PanelDocument& doc) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (0.5, 1) fixes the middle of the lower edge 64 pixels above the screen's foot,
    // which leaves room for the action bar; a taller document grows upwards.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y - 64), ImGuiCond_Always,
                            ImVec2(0.5f, 1));
    // Automatic sizing follows the content only up to this limit: on a 1280 by 720 display the
    // panel is at most 1240 wide and 360 high.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x - 40, display.y * 0.5f));
    if (ImGui::Begin(id, nullptr, flags)) panels_->draw(game, doc);
    ImGui::End();
    // A click changed the page or the card: rebuild at once, not on the next change.
    if (!panels_->takeClick()) return false;
    click_ = true;
    return true;
}

void Hud::toasts(const Game& game) {
    if (!game.toastShowing) return;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Fade in over the first and out over the last fifth of a second of its show time.
    const double shown = TOAST_SECS - game.toastTimer;
    const float alpha =
        static_cast<float>(std::clamp(std::min(shown, game.toastTimer) / 0.2, 0.0, 1.0));
    // This value replaces the background's alpha outright, so the fade has to be worked into it;
    // the style alpha pushed below covers the text and border.
    ImGui::SetNextWindowBgAlpha(0.92f * alpha);
    // Below the top bar and the pills under the clock, so a long message hides neither; below
    // the dawn card while it shows.
    const float top = std::max({topBarBottom_, economyBottom_, dayCardBottom_});
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, top + 8), ImGuiCond_Always, ImVec2(0.5f, 0));
    // ImGui treats a window of zero alpha as hidden. The small floor keeps the toast laid out from
    // its first frame, when the fade still stands at zero.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::max(alpha, 0.01f));
    if (ImGui::Begin("##toast", nullptr, flags)) ImGui::TextUnformatted(t(*game.toastShowing));
    ImGui::End();
    ImGui::PopStyleVar();
}

void Hud::overlay(const Game& game, const FrameTimes& times) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(12, display.y - 12), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.8f);
    if (ImGui::Begin("##perf", nullptr, flags)) {
        const FrameMeter& m = game.frameMeter;
        const ImVec4 colour = m.level() == FpsLevel::Low        ? hex(0xC0392B)
                              : m.level() == FpsLevel::Middling ? hex(0xD08A1E)
                                                                : hex(0x3C8D3C);
        // The text goes in as an argument and not as the format, so a percent sign in it is
        // printed as it is.
        ImGui::TextColored(colour, "%s", m.overlayText().c_str());
        ImGui::Text("sim %.2f ms · mesh %.2f ms · scene %.2f ms · ui %.2f ms", times.simMs,
                    times.meshMs, times.sceneMs, times.uiMs);
        ImGui::Text("%d draw calls · %ld triangles", times.drawCalls, times.triangles);
    }
    ImGui::End();
}

} // namespace bramble
