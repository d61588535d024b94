// Renders the real scene offscreen through bramblecroft-shot and checks the picture is a lit
// world: not blank, sky above ground, brighter at noon than at night.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    double meanLuma(int y0, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            }
        return sum / (static_cast<double>(y1 - y0) * w);
    }
    // Strongly red pixels: the outline of a gather target that cannot be taken.
    std::size_t redPixels() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i] > 200 && px[i + 1] < 120 && px[i + 2] < 110) ++n;
        return n;
    }
    // Clearly water-blue pixels: a store's water, not grass, glass or sky.
    std::size_t waterPixels() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (px[i + 2] > px[i] + 90 && px[i + 2] > px[i + 1] + 25) ++n;
        return n;
    }
    double lumaSpread() const {
        double lo = 255, hi = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const double l = 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return hi - lo;
    }
};

Image shoot(const std::string& name, const std::string& args) {
    const auto out = std::filesystem::temp_directory_path() / ("bramble_shot_" + name + ".png");
    std::filesystem::remove(out);
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" BRAMBLE_SHOT_BIN
                            "\" --size 640x400 --out \"" +
                            out.string() + "\" " + args + " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(out.string().c_str(), &img.w, &img.h, &n, 4);
    if (data == nullptr) {
        ADD_FAILURE() << "no image from " << cmd;
        return img;
    }
    img.px.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
}

TEST(Screenshot, TheWorldIsLitByTheHour) {
    const std::string view = "--seed 0 --distance 92 --polar 1.0 --target 0,-40 ";
    const Image noon = shoot("noon", view + "--hour 12");
    const Image night = shoot("night", view + "--hour 23");
    ASSERT_EQ(noon.w, 640);
    ASSERT_EQ(noon.h, 400);
    ASSERT_EQ(night.w, 640);
    // A real scene, not a cleared screen: terrain varies across the picture.
    EXPECT_GT(noon.lumaSpread(), 80);
    // Night is much darker than noon in the world below the top bar.
    EXPECT_GT(noon.meanLuma(60, 380), night.meanLuma(60, 380) + 40);
}

// Each screen is its own picture: the pause menu over the farm is not the launcher, nor the
// farm without its menu.
TEST(Screenshot, EachScreenIsItsOwnPicture) {
    const Image launcher = shoot("screen_launcher", "--screen launcher");
    const Image pause = shoot("screen_pause", "--screen pause");
    const Image farm = shoot("screen_farm", "--seed 424242");
    ASSERT_EQ(launcher.px.size(), pause.px.size());
    ASSERT_EQ(farm.px.size(), pause.px.size());
    EXPECT_NE(launcher.px, pause.px);
    EXPECT_NE(farm.px, pause.px);
}

TEST(Screenshot, TheGatherTargetIsOutlined) {
    // The same field in gather mode with and without a target under the pointer: the outline
    // pass traces the target in red (it cannot be gathered).
    const std::string view = "--seed 0 --hour 10 --distance 14 --field ";
    const Image plain = shoot("gather", view + "--gather");
    const Image hovered = shoot("gather_hover", view + "--hover-plot");
    ASSERT_EQ(plain.w, 640);
    ASSERT_EQ(hovered.w, 640);
    EXPECT_GT(hovered.redPixels(), plain.redPixels() + 150);
}

TEST(Screenshot, WaterStoresShowTheirFill) {
    // The same stores nearly empty and nearly full: the tower's column, the well's, barrel's
    // and trough's water fill much more of the picture when full.
    const std::string view = "--seed 424242 --hour 10 --distance 14 --water-demo ";
    const Image low =
        shoot("water_low", view + "--water-fill 0.05 --well-fill 0.02 --trough-fill 0.01");
    const Image high =
        shoot("water_high", view + "--water-fill 0.95 --well-fill 1 --trough-fill 1");
    ASSERT_EQ(low.w, 640);
    ASSERT_EQ(high.w, 640);
    EXPECT_GT(high.waterPixels(), low.waterPixels() + 2000)
        << low.waterPixels() << " water pixels nearly empty, " << high.waterPixels() << " full";
}

} // namespace
