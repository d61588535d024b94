// The panel drawer without a window: ImGui runs headless, item icons fall back to emoji.
#include "game/core/game.hpp"
#include "game/presentation/ui/panel_drawer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

namespace bramble {
namespace {

class PanelDrawerTest : public ::testing::Test {
  protected:
    // No backend feeds ImGui here, so the display size and time step are set by hand. A null
    // IniFilename keeps window settings off the disk, so runs do not affect each other. Asking for
    // the font pixels builds the atlas, which must exist before NewFrame; the pixels themselves
    // are not used.
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame drawing `doc` in a window at the top left; returns the vertex count.
    int frame(const PanelDocument& doc) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        drawer.draw(game, doc);
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }

    Game game{1};
    // The loader finds no file for any name, so no icon has image data.
    ItemIcons icons{[](std::string_view) { return std::optional<std::vector<std::uint8_t>>{}; }};
    EmojiText emoji;
    // Declared after icons and emoji because members are initialised in that order and the drawer
    // is built from both.
    PanelDrawer drawer{icons, emoji};
};

TEST_F(PanelDrawerTest, EveryRowKindDraws) {
    PanelDocument doc;
    doc.title = "🌾 Plot";
    doc.text("Needs {{wood}} 4")
        .muted("quiet")
        .bar("Growth", 0.5, 1)
        .itemList({{"wheat", 3}, {"planks", 2}});
    doc.separator().button(
        "Harvest", [](Game&) {}, false, "Not ripe yet");
    // A glyph is one quad of four vertices, so 100 is about 25 quads, more than an empty window
    // would give.
    EXPECT_GT(frame(doc), 100);
}

TEST_F(PanelDrawerTest, AButtonCallsItsOperation) {
    PanelDocument doc;
    doc.button("Take a coin", [](Game& g) { g.economy.coins += 1; });
    ImGuiIO& io = ImGui::GetIO();
    const double before = game.economy.coins;
    // The point lies on the button, the first row of a window placed at 0,0. ImGui finds the
    // hovered window from the previous frame, so one frame runs with the mouse up first; then one
    // presses and one releases, and the button fires on the release.
    io.MousePos = ImVec2(20, 15);
    frame(doc);
    io.MouseDown[0] = true;
    frame(doc);
    io.MouseDown[0] = false;
    frame(doc);
    EXPECT_EQ(game.economy.coins, before + 1);

    // A disabled button does nothing.
    PanelDocument off;
    off.button(
        "Take a coin", [](Game& g) { g.economy.coins += 1; }, false);
    // The pointer has not moved and the layout is the same, so this click lands on the disabled
    // button. The total stays at the one coin from the first click.
    io.MouseDown[0] = true;
    frame(off);
    io.MouseDown[0] = false;
    frame(off);
    EXPECT_EQ(game.economy.coins, before + 1);
}

} // namespace
} // namespace bramble
