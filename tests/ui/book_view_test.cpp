// The Book's frame driven through Dear ImGui without a window: the ✕, a click on the dimmed
// backdrop and Escape each close it and let go of the interface below (a modal left open
// would swallow every click on the bars), while a click on its page keeps it open.
#include "game/presentation/ui/book_view.hpp"

#include "game/core/game.hpp"
#include "game/presentation/ui/emoji_text.hpp"
#include "game/presentation/ui/panel_drawer.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace bramble {
namespace {

class BookViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        game.launcherShowing = false; // a farm in play
    }
    void TearDown() override { ImGui::DestroyContext(); }

  public:
    // One frame with the pointer at `at`, the left button held or not.
    void frame(ImVec2 at, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        book.draw(game, nullptr);
        ImGui::Render();
    }
    void frame() { frame(ImVec2(-FLT_MAX, -FLT_MAX), false); }
    void click(ImVec2 at) {
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }
    static const ImGuiWindow* bookWindow() { return ImGui::FindWindowByName("##book"); }
    static bool modalOpen() { return ImGui::GetTopMostPopupModal() != nullptr; }

    Game game{1};
    EmojiText emoji;
    ItemIcons icons{[](std::string_view) { return std::nullopt; }};
    PanelDrawer panels{icons, emoji};
    BookView book{emoji, panels};
};

TEST_F(BookViewTest, EveryWayOutClosesItAndLetsGo) {
    struct Way {
        const char* what;
        std::function<void(BookViewTest&)> close;
    };
    const Way ways[] = {
        {"the close button",
         [](BookViewTest& t) {
             // The ✕ ends the title line, in the top right corner inside the padding.
             const ImGuiWindow* w = bookWindow();
             ASSERT_NE(w, nullptr);
             const float pad = w->WindowPadding.x, h = ImGui::GetFrameHeight();
             t.click(ImVec2(w->Pos.x + w->Size.x - pad - 6, w->Pos.y + pad + h * 0.5f));
         }},
        {"a click on the backdrop", [](BookViewTest& t) { t.click(ImVec2(20, 700)); }},
        {"Escape",
         [](BookViewTest& t) { EXPECT_EQ(t.game.pressEscape(), EscapeResult::ClosedBook); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        book.open(game, BookTab::Research);
        frame();
        frame();
        ASSERT_TRUE(modalOpen());
        // A click on the page itself is no way out.
        const ImGuiWindow* win = bookWindow();
        ASSERT_NE(win, nullptr);
        click(ImVec2(win->Pos.x + win->Size.x * 0.5f, win->Pos.y + win->Size.y - 30));
        ASSERT_TRUE(game.bookOpen);
        w.close(*this);
        EXPECT_FALSE(game.bookOpen);
        frame();
        EXPECT_FALSE(modalOpen());
    }
}

TEST_F(BookViewTest, TheGameClosingItUnderTheLauncherLetsGoToo) {
    book.open(game, BookTab::Production);
    frame();
    ASSERT_TRUE(modalOpen());
    game.launcherShowing = true;
    frame();
    EXPECT_FALSE(modalOpen());
}

} // namespace
} // namespace bramble
