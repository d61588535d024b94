// The block atlas, the item icons and the branding pictures: present, the right size, painted
// where the game samples them.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "art_files.hpp"
#include "game/base/catalog/items.hpp"
#include "game/world/blocks.hpp"

namespace {

using art_test::generated;

// Holds one decoded picture and owns its pixels. They come from stb_image's allocator, so the
// pointer carries stbi_image_free as its deleter, which also makes the type movable but not
// copyable.
struct Image {
    int w = 0, h = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> px{nullptr, stbi_image_free};
    // Rows follow one another without padding, at four bytes a pixel: in a picture 64 wide, pixel
    // (3, 2) starts at (2 * 64 + 3) * 4 = 524. Coordinates are not checked, so the caller keeps
    // them inside w and h.
    const uint8_t* at(int x, int y) const {
        return px.get() + (static_cast<size_t>(y) * w + x) * 4;
    }
};

Image load(const std::filesystem::path& path) {
    Image img;
    int channels = 0;
    // The last argument asks for four channels whatever the file stores, which is what at() relies
    // on. On failure px stays null, so callers test it before they touch any pixel.
    img.px.reset(stbi_load(path.string().c_str(), &img.w, &img.h, &channels, 4));
    return img;
}

// A pixel counts as opaque when its alpha is above 128, so faint edge pixels are left out. The
// picture must have loaded, or the division would be by zero.
float opaqueShare(const Image& img) {
    size_t n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) n += img.at(x, y)[3] > 128;
    return static_cast<float>(n) / static_cast<float>(img.w * img.h);
}

TEST(BlockAtlas, EveryBlockTileIsPaintedWithMipSafeMarginsAndTopsMatchFallbackColours) {
    const Image atlas = load(generated("assets/models/blockbits/block_atlas.png"));
    ASSERT_TRUE(atlas.px);
    ASSERT_EQ(atlas.w, 1024);
    ASSERT_EQ(atlas.h, 1024);
    for (const auto& def : bramble::blockDefs()) {
        // A block without a fallback colour is skipped completely, including its margin and
        // texture checks.
        if (!def.fallbackColor) continue;
        const uint32_t fb = *def.fallbackColor;
        // The colour is packed as 0xRRGGBB and scaled to 0..1: 0x804020 gives about 0.50, 0.25 and
        // 0.13.
        const float want[3] = {((fb >> 16) & 255) / 255.0f, ((fb >> 8) & 255) / 255.0f,
                               (fb & 255) / 255.0f};
        // The order matters: index 0 has to be the top tile, because the colour comparison below
        // applies to k == 0 alone.
        const bramble::AtlasTile tiles[] = {def.top, def.side, def.bottom};
        for (int k = 0; k < 3; ++k) {
            const auto& tile = tiles[k];
            SCOPED_TRACE(std::string(def.name) + " tile " + std::to_string(tile.col) + "," +
                         std::to_string(tile.row));
            // ox and oy are the tile's corner including its margin; adding m moves to the first
            // painted inner pixel.
            const int ox = tile.col * bramble::ATLAS_TILE_PX,
                      oy = tile.row * bramble::ATLAS_TILE_PX;
            const int m = bramble::ATLAS_MARGIN_PX, inner = bramble::ATLAS_INNER_PX;
            // sum gathers all three channels for the mean colour, while sq gathers the squares of
            // red alone for the texture check.
            double sum[3] = {0, 0, 0}, sq = 0;
            for (int y = 0; y < inner; ++y)
                for (int x = 0; x < inner; ++x) {
                    const uint8_t* p = atlas.at(ox + m + x, oy + m + y);
                    ASSERT_EQ(p[3], 255);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] / 255.0;
                    sq += (p[0] / 255.0) * (p[0] / 255.0);
                }
            const double n = inner * inner;
            float dist = 0;
            for (int c = 0; c < 3; ++c)
                dist += std::pow(static_cast<float>(sum[c] / n) - want[c], 2.0f);
            // A top tile, seen from the camera, should read like the block's fallback colour...
            if (k == 0) {
                // This is the straight-line distance in RGB. An error of 0.1 in each channel gives
                // about 0.17 and passes, while 0.12 in each gives about 0.21 and fails.
                EXPECT_LT(std::sqrt(dist), 0.2f);
            }
            // ...and every tile carries some texture.
            const double mean = sum[0] / n;
            // The mean of the squares minus the square of the mean is the variance of red, which
            // is practically zero for a flat tile. The limit equals a spread of about 0.003, or
            // 0.8 of one 8-bit step.
            EXPECT_GT(sq / n - mean * mean, 1e-5);
            // The margin repeats the inner edge, so mipmaps do not pull in other tiles.
            for (int y = 0; y < inner; y += 7) {
                // The outermost columns on the left and right are compared with the nearest inner
                // column, on every seventh row as a sample.
                EXPECT_EQ(0,
                          std::memcmp(atlas.at(ox, oy + m + y), atlas.at(ox + m, oy + m + y), 4));
                EXPECT_EQ(0, std::memcmp(atlas.at(ox + 63, oy + m + y),
                                         atlas.at(ox + m + inner - 1, oy + m + y), 4));
            }
        }
    }
}

TEST(ItemIcons, EveryPictureAndVectorIconIsDrawn) {
    struct Set {
        std::span<const std::string_view> keys;
        std::string folder;
        int size;
    };
    // Each icon list has its own folder and its own fixed size, so one loop can check both.
    const Set sets[] = {{bramble::pictureIconItems(), "assets/icons/", 64},
                        {bramble::vectorIconItems(), "assets/icons/vector/", 48}};
    for (const auto& set : sets)
        for (const auto& key : set.keys) {
            SCOPED_TRACE(set.folder + std::string(key));
            const Image img = load(generated(set.folder + std::string(key) + ".png"));
            ASSERT_TRUE(img.px);
            EXPECT_EQ(img.w, set.size);
            EXPECT_EQ(img.h, set.size);
            const float share = opaqueShare(img);
            // The lower limit catches pictures that are blank or nearly so. For a 64 x 64 icon,
            // between 492 and 3891 of the 4096 pixels must be opaque.
            EXPECT_GT(share, 0.12f);
            EXPECT_LT(share, 0.95f); // a drawing on a transparent ground, not a filled square
        }
}

TEST(ItemIcons, VectorIconsCarryTheDarkBrownOutline) {
    for (const auto& key : bramble::vectorIconItems()) {
        const Image img = load(generated("assets/icons/vector/" + std::string(key) + ".png"));
        ASSERT_TRUE(img.px) << key;
        size_t outline = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const uint8_t* p = img.at(x, y);
                // Each channel may differ by at most 11 from 74, 50 and 34, so red may run from 63
                // to 85. The alpha limit leaves out blended edge pixels, whose colour is less
                // certain.
                outline += p[3] > 200 && std::abs(p[0] - 0x4A) < 12 && std::abs(p[1] - 0x32) < 12 &&
                           std::abs(p[2] - 0x22) < 12;
            }
        // More than 40 matching pixels are needed, so a few brown dots inside a drawing do not
        // pass for an outline.
        EXPECT_GT(outline, 40u) << key;
    }
}

TEST(Branding, PicturesHaveTheirSizes) {
    struct Picture {
        const char* path;
        int w, h;
    };
    const Picture pictures[] = {
        {"branding/icon_app.png", 256, 256},       {"branding/icon_app_128.png", 128, 128},
        {"branding/icon_app_32.png", 32, 32},      {"branding/logo_wordmark.png", 1200, 340},
        {"branding/bg_main_menu.png", 1920, 1080}, {"branding/bg_loading_splash.png", 1280, 720}};
    for (const auto& p : pictures) {
        const Image img = load(generated(p.path));
        ASSERT_TRUE(img.px) << p.path;
        EXPECT_EQ(img.w, p.w) << p.path;
        EXPECT_EQ(img.h, p.h) << p.path;
    }
}

// Walks the icon's directory by hand: a 6-byte header with type and count, then one 16-byte entry
// per image that gives its byte size and its offset from the start of the file.
TEST(Branding, WindowsIconHoldsDecodablePngImages) {
    const auto ico = art_test::readBytes(generated("branding/icon.ico"));
    // The header must be complete before the type and count are read from it.
    ASSERT_GE(ico.size(), 6u);
    // Numbers in the file are little-endian. Putting them together byte by byte works at any
    // alignment and on any host.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(ico[at] | ico[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(u16(2), 1u); // icon type
    const unsigned count = u16(4);
    ASSERT_GE(count, 3u);
    for (unsigned i = 0; i < count; ++i) {
        // The third entry, i = 2, starts at 6 + 32 = 38, so its size is read at 46 and its offset
        // at 50.
        const size_t entry = 6 + 16 * i;
        const unsigned size = u32(entry + 8), offset = u32(entry + 12);
        ASSERT_LE(offset + size, ico.size());
        int w = 0, h = 0, ch = 0;
        // stb_image decodes complete image files, not the headerless bitmaps an icon may also
        // hold, so each entry must contain a full image such as a PNG.
        stbi_uc* px =
            stbi_load_from_memory(ico.data() + offset, static_cast<int>(size), &w, &h, &ch, 4);
        ASSERT_NE(px, nullptr);
        // The width is stored in one byte, which cannot hold 256, so the format writes 0 for it.
        EXPECT_EQ(w, ico[entry] == 0 ? 256 : ico[entry]);
        stbi_image_free(px);
    }
}

} // namespace
