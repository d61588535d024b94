// Interface font loading and the emoji glyphs.
#include "game/presentation/ui/interface_fonts.hpp"

#include <imgui.h>
#include <imgui_freetype.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <cmath>
#include <cstring>

namespace bramble {

namespace {

// Builds the ImGui font atlas in two phases around Build. Before it, the text fonts are added with
// the symbols merged in, and a blank rectangle is reserved per emoji and font; after it, when the
// rectangles have positions, each emoji is scaled from its atlas cell into them. The pending list
// links the two phases by pairing each rectangle with its cell.
constexpr float TEXT_PX = 17.0f;
constexpr float BOLD_PX = 22.0f;

struct EmojiGlyph {
    char32_t pua;
    int cell; // index in the atlas
};

// Returns null when the text font cannot be added, and then skips the symbols, since they would
// have no font of their own to join.
ImFont* addFont(std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& symbols, float px) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig cfg;
    // The caller's vectors own the bytes; with the default of true, ImGui would free memory it did
    // not allocate.
    cfg.FontDataOwnedByAtlas = false;
    // Nunito's own quotes, dashes and ellipsis (general punctuation) match its letters; the
    // symbols font merged below only fills what Nunito lacks (a glyph already there is kept).
    static const ImWchar TEXT_RANGES[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x20AC,
                                          0x20AC, 0x2122, 0x2122, 0};
    ImFont* font = io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), px,
                                                  &cfg, TEXT_RANGES);
    if (font != nullptr && !symbols.empty()) {
        // Dashes, arrows, the minus, infinity (a queue kept making), comparisons, the check
        // and ballot marks ("✓ Researched", a rank need's "✗") and the multiplication X
        // ("✕ Cancel").
        static const ImWchar SYMBOL_RANGES[] = {0x2010, 0x2027, 0x2190, 0x21FF, 0x2212,
                                                0x2212, 0x221E, 0x221E, 0x2260, 0x2265,
                                                0x2713, 0x2717, 0};
        ImFontConfig merge;
        merge.FontDataOwnedByAtlas = false;
        // Merging targets the font added last, so nothing may be added between the text font and
        // this call.
        merge.MergeMode = true;
        io.Fonts->AddFontFromMemoryTTF(symbols.data(), static_cast<int>(symbols.size()), px, &merge,
                                       SYMBOL_RANGES);
    }
    return font;
}

} // namespace

InterfaceFonts loadInterfaceFonts(InterfaceFontFiles& files, float scale, EmojiText& emoji) {
    ImGuiIO& io = ImGui::GetIO();
    // Must be set before Build, which takes its rasteriser from here.
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    InterfaceFonts fonts;
    if (!files.regular.empty())
        fonts.regular = addFont(files.regular, files.symbols, TEXT_PX * scale);
    // Bold is tried only after regular has loaded, so it can stay null and the loops below check
    // for that.
    if (fonts.regular != nullptr && !files.bold.empty())
        fonts.bold = addFont(files.bold, files.symbols, BOLD_PX * scale);
    if (fonts.regular == nullptr) fonts.regular = io.Fonts->AddFontDefault();

    // Decode the emoji atlas and its index; anything damaged leaves the text without emoji.
    int aw = 0, ah = 0, channels = 0;
    unsigned char* atlas = nullptr;
    std::vector<std::string> sequences;
    int cell = 0, columns = 0;
    if (!files.emojiPng.empty() && !files.emojiIndex.empty()) {
        // With exceptions turned off, malformed JSON yields a discarded value, which fails the
        // is_object test.
        const auto index = nlohmann::json::parse(files.emojiIndex, nullptr, false);
        if (index.is_object() && index.value("cell", 0) > 0 && index.value("columns", 0) > 0 &&
            index.contains("glyphs") && index["glyphs"].is_array()) {
            cell = index["cell"].get<int>();
            columns = index["columns"].get<int>();
            for (const auto& g : index["glyphs"])
                if (g.is_string()) sequences.push_back(g.get<std::string>());
            atlas = stbi_load_from_memory(files.emojiPng.data(),
                                          static_cast<int>(files.emojiPng.size()), &aw, &ah,
                                          &channels, 4);
        }
    }
    // Rounds up to count a part-filled last row: 10 sequences in 4 columns give (10 + 3) / 4 = 3
    // rows.
    const int rows = columns > 0 ? (static_cast<int>(sequences.size()) + columns - 1) / columns : 0;
    // An image smaller than its index claims is dropped here, because the resize below would read
    // past its end.
    if (atlas != nullptr && (aw < columns * cell || ah < rows * cell)) {
        stbi_image_free(atlas);
        atlas = nullptr;
    }

    struct Pending {
        int rect;
        int cell;
    };
    // Filled before Build and read after it; rect is ImGui's rectangle index and cell the position
    // in sequences.
    std::vector<Pending> pending;
    if (atlas != nullptr) {
        for (ImFont* font : {fonts.regular, fonts.bold}) {
            if (font == nullptr) continue;
            const float px = font == fonts.bold ? BOLD_PX * scale : TEXT_PX * scale;
            // Slightly larger than the text: at scale 1, 17 px gives 17.85, rounded to 18, and 22
            // px gives 23.
            const int size = static_cast<int>(std::lround(px * 1.05f));
            for (int i = 0; i < static_cast<int>(sequences.size()); ++i) {
                const char32_t pua = emoji.add(sequences[static_cast<std::size_t>(i)]);
                // Zero ends the loop for this font; the glyphs already reserved are kept.
                if (pua == 0) break;
                // The offset centres the square on the text height, then lowers it by 8%: for 17
                // px, -0.5 + 1.36 = 0.86 px down.
                const int rect = io.Fonts->AddCustomRectFontGlyph(
                    font, static_cast<ImWchar>(pua), size, size, static_cast<float>(size) + 1.0f,
                    ImVec2(0.0f, (px - size) * 0.5f + px * 0.08f));
                pending.push_back({rect, i});
            }
        }
    }
    // Packs the glyphs and reserved rectangles, so all of them must be added by now.
    io.Fonts->Build();

    if (atlas != nullptr) {
        unsigned char* tex = nullptr;
        int tw = 0, th = 0;
        // Hands back the atlas's own pixel buffer, so writing to tex changes what the renderer
        // backend later uploads.
        io.Fonts->GetTexDataAsRGBA32(&tex, &tw, &th);
        std::vector<unsigned char> scaled;
        for (const Pending& p : pending) {
            const ImFontAtlasCustomRect* r = io.Fonts->GetCustomRectByIndex(p.rect);
            if (r == nullptr || !r->IsPacked()) continue;
            // Cell 10 in 4 columns of 64 px starts at x = 2 * 64 = 128, y = 2 * 64 = 128.
            const int cx = (p.cell % columns) * cell, cy = (p.cell / columns) * cell;
            scaled.assign(static_cast<std::size_t>(r->Width) * r->Height * 4, 0);
            // The source stride is the whole atlas row, which lets one cell be read in place.
            stbir_resize_uint8(atlas + (static_cast<std::size_t>(cy) * aw + cx) * 4, cell, cell,
                               aw * 4, scaled.data(), r->Width, r->Height, 0, 4);
            // Copied row by row because the texture's rows are tw pixels wide, not the glyph's
            // width.
            for (int y = 0; y < r->Height; ++y)
                std::memcpy(tex + (static_cast<std::size_t>(r->Y + y) * tw + r->X) * 4,
                            &scaled[static_cast<std::size_t>(y) * r->Width * 4],
                            static_cast<std::size_t>(r->Width) * 4);
            // Coloured glyphs ignore the text colour.
            for (ImFont* font : {fonts.regular, fonts.bold})
                if (font != nullptr && r->Font == font)
                    if (ImFontGlyph* g =
                            const_cast<ImFontGlyph*>(font->FindGlyphNoFallback(r->GlyphID)))
                        g->Colored = 1;
        }
        stbi_image_free(atlas);
        // Stays 0 when the emoji atlas was absent or dropped.
        fonts.emojiCount = static_cast<int>(emoji.size());
    }
    return fonts;
}

} // namespace bramble
