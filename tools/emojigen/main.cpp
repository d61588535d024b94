// bramblecroft-emojigen: renders every emoji the game's own text uses into one colour atlas
// at build time, so the interface draws them the same on every machine without carrying the
// whole emoji font. Scans the sources for emoji sequences, rasterises each with FreeType from
// the colour emoji font, and writes assets/ui/emoji_atlas.png with an index of sequences.
//
//   bramblecroft-emojigen --font NotoColorEmoji.ttf --out DIR SOURCE_DIR...
#include "game/presentation/ui/emoji_text.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Edge in pixels of each square atlas cell. It is also written to the index as "cell", so image
// and index change together.
constexpr int CELL = 48;
// Emoji number i goes to column i % 16 and row i / 16: number 18 lands in column 2, row 1, at
// pixel (96, 48).
constexpr int COLUMNS = 16;

// Decodes UTF-8: the lead byte gives the length and the top bits, and each following byte adds six
// more. F0 9F 8C B1 has n = 4 and goes 0, 0x1F, 0x7CC, 0x1F331. The bound on i + k stops a
// sequence cut short from reading past the end.
std::vector<char32_t> codepoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

} // namespace

// Returns 2 for bad arguments and 1 when the font cannot be opened or the image cannot be written.
// Emoji the font lacks are only counted and do not fail the run.
int main(int argc, char** argv) {
    std::string fontPath, outDir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--font" && i + 1 < argc)
            fontPath = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else
            sources.push_back(a);
    }
    if (fontPath.empty() || outDir.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: bramblecroft-emojigen --font FONT --out DIR SOURCE_DIR...\n");
        return 2;
    }

    // Every emoji sequence written anywhere in the game's text, in a stable order.
    std::set<std::string> found;
    std::vector<fs::path> files;
    for (const std::string& dir : sources)
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() &&
                (e.path().extension() == ".cpp" || e.path().extension() == ".hpp"))
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // The set drops repeats and iterates in byte order, so an emoji's slot does not depend on
        // which file mentions it. Storing a std::string matters, because seq is only a view of the
        // text being scanned.
        bramble::forEachEmoji(ss.str(), [&](std::string_view seq) { found.emplace(seq); });
    }

    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "emojigen: cannot open %s\n", fontPath.c_str());
        return 1;
    }
    // A font with fixed bitmap sizes is used at its first one; otherwise glyphs are requested 128
    // pixels high. Either way they are scaled to the cell below.
    if (face->num_fixed_sizes > 0)
        FT_Select_Size(face, 0);
    else
        FT_Set_Pixel_Sizes(face, 0, 128);

    struct Glyph {
        std::string seq;
        std::vector<unsigned char> rgba; // CELL x CELL, straight alpha
    };
    std::vector<Glyph> glyphs;
    int missing = 0;
    for (const std::string& seq : found) {
        // Joined sequences draw their first pictograph: the font's ligatures need a shaper.
        const char32_t cp = codepoints(seq).front();
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 means the font has no such character. Only BGRA bitmaps pass, since the copy
        // below reads four bytes per pixel. A skipped emoji takes no slot, so the atlas has no
        // gaps.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0 ||
            face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
            ++missing;
            continue;
        }
        // This bitmap belongs to the face and is replaced by the next glyph load, so its pixels
        // are copied out here.
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        std::vector<unsigned char> src(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by pitch, which may differ from w * 4 because of padding.
                const unsigned char* p = bm.buffer + y * bm.pitch + x * 4;
                unsigned char* d = &src[(static_cast<std::size_t>(y) * w + x) * 4];
                d[0] = p[2]; // premultiplied BGRA -> RGBA, still premultiplied for the filter
                d[1] = p[1];
                d[2] = p[0];
                d[3] = p[3];
            }
        // Fit inside the cell keeping the aspect, centred.
        const double s = static_cast<double>(CELL) / std::max(w, h);
        // A 96x64 glyph gives s = 0.5, so 48x32, placed 8 pixels down. The minimum of 1 keeps a
        // very thin glyph from shrinking to nothing.
        const int dw = std::max(1, static_cast<int>(w * s)),
                  dh = std::max(1, static_cast<int>(h * s));
        std::vector<unsigned char> small(static_cast<std::size_t>(dw) * dh * 4);
        // Filtering premultiplied colour weights each pixel by its alpha, so transparent
        // neighbours do not tint the edges.
        stbir_resize_uint8(src.data(), w, h, 0, small.data(), dw, dh, 0, 4);
        Glyph g{seq, std::vector<unsigned char>(CELL * CELL * 4, 0)};
        const int ox = (CELL - dw) / 2, oy = (CELL - dh) / 2;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const unsigned char* p = &small[(static_cast<std::size_t>(y) * dw + x) * 4];
                unsigned char* d = &g.rgba[(static_cast<std::size_t>(y + oy) * CELL + x + ox) * 4];
                const int a = p[3];
                // Back to straight alpha: colour 64 at alpha 128 becomes 127. The cap covers
                // colour that rounds above its alpha, and zero alpha skips the division.
                for (int c = 0; c < 3; ++c)
                    d[c] = a > 0 ? static_cast<unsigned char>(std::min(255, p[c] * 255 / a)) : 0;
                d[3] = static_cast<unsigned char>(a);
            }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(ft);

    // Rounds up, so 17 emoji need 2 rows; with none, one empty row still gives a valid image.
    const int rows = std::max(1, static_cast<int>((glyphs.size() + COLUMNS - 1) / COLUMNS));
    const int W = COLUMNS * CELL, H = rows * CELL;
    std::vector<unsigned char> atlas(static_cast<std::size_t>(W) * H * 4, 0);
    nlohmann::ordered_json index = {
        {"cell", CELL}, {"columns", COLUMNS}, {"glyphs", nlohmann::ordered_json::array()}};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const int cx = static_cast<int>(i % COLUMNS) * CELL,
                  cy = static_cast<int>(i / COLUMNS) * CELL;
        for (int y = 0; y < CELL; ++y)
            std::copy_n(&glyphs[i].rgba[static_cast<std::size_t>(y) * CELL * 4], CELL * 4,
                        &atlas[(static_cast<std::size_t>(cy + y) * W + cx) * 4]);
        // The position in this list is the cell number, so it must be filled in the same order as
        // the cells.
        index["glyphs"].push_back(glyphs[i].seq);
    }

    const fs::path dir = fs::path(outDir) / "assets" / "ui";
    fs::create_directories(dir);
    if (!stbi_write_png((dir / "emoji_atlas.png").string().c_str(), W, H, 4, atlas.data(), W * 4)) {
        std::fprintf(stderr, "emojigen: cannot write the atlas\n");
        return 1;
    }
    // Reached only once the image is written, so a failed image leaves the old index untouched.
    std::ofstream(dir / "emoji_atlas.json") << index.dump() << '\n';
    std::printf("emojigen: %zu emoji, %d not in the font\n", glyphs.size(), missing);
    return 0;
}
