// The block atlas: 1024 x 1024, 16 x 16 tiles of 64 px. Each texture is painted in the inner
// 48 x 48 px the game samples, and the 8 px border around it repeats the nearest edge pixels,
// so mipmaps never bleed a neighbour's colours in. The textures are 48 px periodic, so the
// water top tile also repeats seamlessly for the river.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "canvas.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// kTile has to equal kInner + 2 * kMargin (48 + 16 = 64), because paintTile turns a tile pixel
// into a texture pixel by subtracting the margin and clamping. kAtlas / kTile gives 16, so tile
// columns and rows run from 0 to 15.
constexpr int kTile = 64, kInner = 48, kMargin = 8, kAtlas = 1024;

using shapes::noise01;

// Periodic value noise on a 48 px torus with `cells` lattice cells per side.
float pnoise(uint32_t seed, float x, float y, int cells) {
    // Converts pixels to lattice units. With cells = 4 a lattice cell is 12 px wide, so x = 15
    // gives fx = 1.25, a quarter of the way from column 1 to column 2.
    const float fx = x / kInner * cells, fy = y / kInner * cells;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    // The double modulo also wraps negative indices, since % keeps the sign in C++: with cells =
    // 4, -1 becomes 3 and 4 becomes 0. Pixels near x = 47 therefore blend towards column 0, which
    // makes the noise meet itself at the edge.
    auto lattice = [&](int i, int j) {
        i = ((i % cells) + cells) % cells;
        j = ((j % cells) + cells) % cells;
        return noise01(seed, static_cast<uint32_t>(j * cells + i));
    };
    // Smoothstep weights bring the slope to zero at the lattice lines, so no creases show there.
    // The result is a blend of four lattice values and stays within their range.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * sx;
    const float b = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// The weights add up to 1, so the sum keeps the range of pnoise. The cell counts 4, 8 and 16 all
// divide 48, giving cells of 12, 6 and 3 px. Seeds seed to seed + 2 are used up here, which is why
// callers start their own noise at higher offsets.
float fbm(uint32_t seed, float x, float y) {
    return 0.5f * pnoise(seed, x, y, 4) + 0.3f * pnoise(seed + 1, x, y, 8) +
           0.2f * pnoise(seed + 2, x, y, 16);
}

// Nothing is clamped here, so a bright colour may pass 1; paintTile clamps before it writes the
// pixel.
Rgb scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// A texture function: pixel (x, y) in 0..47 (wrapping), top-left origin, to a colour.
using Tex = std::function<Rgb(int x, int y)>;

// The closure copies its parameters, so it can outlive this call. With noise in 0..1 and amount =
// 0.4, the coarse part shifts brightness by up to 0.2 and the per-pixel part by up to 0.07, giving
// factors from 0.73 to 1.27.
Tex speckled(Rgb base, uint32_t seed, float amount) {
    return [=](int x, int y) {
        const float n = fbm(seed, static_cast<float>(x), static_cast<float>(y));
        const float fine = noise01(seed + 7, static_cast<uint32_t>(y * kInner + x));
        return scale(base, 1 + (n - 0.5f) * amount + (fine - 0.5f) * amount * 0.35f);
    };
}

Tex grassTop(Rgb base, uint32_t seed) {
    const Tex s = speckled(base, seed, 0.35f);
    return [=](int x, int y) {
        Rgb c = s(x, y);
        // Little blades: a few brighter and darker pixels in short vertical dashes.
        const float blade = noise01(seed + 3, static_cast<uint32_t>((y / 3) * kInner + x));
        // The hash uses y / 3, so three rows share one value and a dash is 3 px tall. 48 divides
        // by 3, so no dash is cut off at the bottom edge.
        if (blade > 0.9f)
            c = scale(c, 1.18f);
        else if (blade < 0.07f)
            c = scale(c, 0.82f);
        return c;
    };
}

Tex sideWithCap(Tex body, Rgb cap, uint32_t seed, int depth) {
    return [=](int x, int y) {
        // The cap's lower edge wobbles by a few pixels below depth. The noise is periodic in x, so
        // the edge lines up between neighbouring blocks. With y counted from the top, rows above
        // edge are cap, row edge is a dark shadow line, and the rest is body.
        const int edge = depth + static_cast<int>(3 * pnoise(seed, static_cast<float>(x), 0, 8));
        if (y < edge)
            return scale(cap,
                         1 + (noise01(seed, static_cast<uint32_t>(y * kInner + x)) - 0.5f) * 0.2f);
        if (y == edge) return scale(cap, 0.75f);
        return body(x, y);
    };
}

Tex ore(Rgb rock, Rgb gem, uint32_t seed) {
    const Tex s = speckled(rock, seed, 0.3f);
    return [=](int x, int y) {
        // Blobs of ore colour where a coarse noise peaks, with a bright glint.
        const float n = pnoise(seed + 11, static_cast<float>(x), static_cast<float>(y), 6);
        // The thresholds are nested and tested from the peak outwards: above 0.86 glint, above
        // 0.72 gem, then a dark rim of rock down to 0.68. Swapping the tests would paint the rim
        // over the gem.
        if (n > 0.72f) return n > 0.86f ? mix(gem, Rgb{1, 1, 1}, 0.35f) : gem;
        if (n > 0.68f) return scale(rock, 0.7f);
        return s(x, y);
    };
}

Tex bricks(Rgb brick, Rgb mortar, uint32_t seed, int rows) {
    return [=](int x, int y) {
        // With rows = 6 a brick is 8 px high and 16 px wide, three to a course. The brick width
        // has to divide 48 and the number of courses should be even, or the pattern breaks where
        // the texture repeats.
        const int bh = kInner / rows, bw = bh * 2;
        const int row = y / bh;
        // Odd courses shift by half a brick and wrap. In course 1, x = 44 gives xo = 4 and x = 0
        // gives xo = 8, so both lie in brick 0 and the brick crossing the edge keeps one id and
        // one tone.
        const int xo = (x + (row % 2) * (bw / 2)) % kInner;
        if (y % bh == 0 || xo % bw == 0) return mortar;
        const uint32_t id = static_cast<uint32_t>(row * 16 + xo / bw);
        const float k = 0.88f + 0.24f * noise01(seed, id);
        return scale(
            brick,
            k * (1 + (noise01(seed + 1, static_cast<uint32_t>(y * kInner + x)) - 0.5f) * 0.08f));
    };
}

Tex cobbles(Rgb stone, Rgb gap, uint32_t seed) {
    // Voronoi-ish stones on a periodic 4 x 4 jittered grid.
    return [=](int x, int y) {
        // Tracks the two nearest stone centres. Where their distances differ by less than 1.6 px
        // the pixel lies near the border between two stones and becomes gap.
        float best = 1e9f, second = 1e9f;
        uint32_t id = 0;
        // The loops run one cell beyond the 4 x 4 grid on every side, so stones across the edge
        // count too. The hash uses the wrapped index (-1 becomes 3, 4 becomes 0), so such a copy
        // has the same jitter and tone as its original.
        for (int j = -1; j <= 4; ++j)
            for (int i = -1; i <= 4; ++i) {
                const int wi = (i + 4) % 4, wj = (j + 4) % 4;
                const uint32_t cell = static_cast<uint32_t>(wj * 4 + wi);
                const float cx = (i + 0.2f + 0.6f * noise01(seed, cell)) * 12;
                const float cy = (j + 0.2f + 0.6f * noise01(seed + 1, cell)) * 12;
                const float d = std::hypot(x - cx, y - cy);
                if (d < best) {
                    second = best;
                    best = d;
                    id = cell;
                } else if (d < second)
                    second = d;
            }
        if (second - best < 1.6f) return gap;
        return scale(stone, 0.85f + 0.3f * noise01(seed + 2, id));
    };
}

Tex water(uint32_t seed) {
    return [=](int x, int y) {
        const float n = fbm(seed, static_cast<float>(x), static_cast<float>(y));
        // The phase makes two full turns over 48 px in x and one in y. Whole turns keep the crests
        // continuous across the edge, and the periodic noise bends them without breaking that.
        const float wave = std::sin((x + y * 0.5f) / kInner * 6.2831853f * 2 + n * 5);
        Rgb c = mix(hex(0x4A90CC), hex(0x6AB4E6), n);
        if (wave > 0.85f) c = mix(c, Rgb{0.9f, 0.96f, 1}, 0.45f);
        return c;
    };
}

Tex colored(Rgb base, uint32_t seed) {
    // Painted blocks: a soft bevel frame and a gentle speckle.
    const Tex s = speckled(base, seed, 0.12f);
    return [=](int x, int y) {
        // e is the distance to the nearest edge, from 0 to 23: rings 0 and 1 are darkened, 2 and 3
        // lightened, and the rest is left plain.
        const int e = std::min({x, y, kInner - 1 - x, kInner - 1 - y});
        Rgb c = s(x, y);
        if (e < 2)
            c = scale(c, 0.8f);
        else if (e < 4)
            c = scale(c, 1.08f);
        return c;
    };
}

void paintTile(Canvas& atlas, int col, int row, const Tex& tex) {
    const int ox = col * kTile, oy = row * kTile;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // The margin repeats the nearest edge pixel of the inner square.
            const int tx = std::clamp(x - kMargin, 0, kInner - 1);
            // Tile rows 0 to 7 map to texture row 0, rows 8 to 55 to 0 to 47, and rows 56 to 63 to
            // 47.
            const int ty = std::clamp(y - kMargin, 0, kInner - 1);
            const Rgb c = tex(tx, ty);
            atlas.set(ox + x, oy + y,
                      {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                       std::clamp(c.b, 0.0f, 1.0f), 1});
        }
}

} // namespace

// The tile positions per block id 1..23, in the block table's order.
std::vector<std::array<int, 6>> blockAtlasTiles() {
    // Each entry holds column and row for top, side and bottom, and index 0 is block id 1. Two
    // tiles are shared: (11, 0) by indices 3 and 11, and (14, 0) by indices 4 and 22. Sharers need
    // the same texture, since the later block paints over the earlier one.
    return {
        {0, 0, 1, 0, 2, 0},    {3, 0, 4, 0, 5, 0},    {6, 0, 7, 0, 8, 0},    {9, 0, 10, 0, 11, 0},
        {12, 0, 13, 0, 14, 0}, {2, 1, 3, 1, 4, 1},    {14, 1, 15, 1, 0, 2},  {1, 2, 2, 2, 3, 2},
        {4, 2, 5, 2, 6, 2},    {7, 2, 8, 2, 9, 2},    {15, 0, 0, 1, 1, 1},   {2, 4, 3, 4, 11, 0},
        {13, 2, 14, 2, 15, 2}, {8, 1, 9, 1, 10, 1},   {0, 3, 1, 3, 2, 3},    {3, 3, 4, 3, 5, 3},
        {6, 3, 7, 3, 8, 3},    {9, 3, 10, 3, 11, 3},  {12, 3, 13, 3, 14, 3}, {15, 3, 0, 4, 1, 4},
        {5, 1, 6, 1, 7, 1},    {10, 2, 11, 2, 12, 2}, {4, 4, 5, 4, 14, 0}};
}

void writeBlockAtlas(const Sink& sink) {
    Canvas atlas(kAtlas, kAtlas, {0.5f, 0.5f, 0.5f, 1});
    const Rgb grass = hex(0x5FAE55), turf = hex(0x94A05E), snow = hex(0xE4EEF5),
              dirt = hex(0x8A6A45), stone = hex(0x9A8D77), sand = hex(0xE6D5A0),
              bedrock = hex(0x4A443C), gravel = hex(0x9AA0A8), path = hex(0xC9B287);
    const Tex dirtTex = speckled(dirt, 40, 0.4f);
    const Tex stoneTex = cobbles(stone, hex(0x6E6456), 50);
    const Tex roughStone = speckled(stone, 51, 0.35f);
    const Tex sandTex = speckled(sand, 60, 0.18f);
    // The order must follow blockAtlasTiles, as the paint loop uses one index for both, and there
    // must be an entry for each of its 23 rows.
    const std::vector<Tex> tops = {grassTop(grass, 10),
                                   grassTop(turf, 20),
                                   speckled(snow, 30, 0.08f),
                                   dirtTex,
                                   stoneTex,
                                   sandTex,
                                   ore(hex(0xAE7A52), hex(0xE08A48), 70),
                                   ore(hex(0xB8B0A8), hex(0x9A6A4A), 80),
                                   ore(hex(0xC8AC56), hex(0xFFF0A8), 90),
                                   ore(hex(0x949EAA), hex(0xE8ECF4), 100),
                                   speckled(bedrock, 110, 0.5f),
                                   cobbles(path, hex(0xA89068), 120),
                                   water(130),
                                   speckled(gravel, 140, 0.5f),
                                   bricks(hex(0x9A9AA2), hex(0x6E6E76), 150, 6),
                                   bricks(hex(0xA86A50), hex(0x7A5040), 160, 6),
                                   colored(hex(0xD05548), 170),
                                   colored(hex(0x4880C8), 180),
                                   colored(hex(0x3D9C63), 190),
                                   colored(hex(0xE0B04A), 200),
                                   speckled(hex(0xE8D8B0), 210, 0.15f),
                                   colored(hex(0xFFFFFF), 220),
                                   ore(hex(0x46464C), hex(0x24242A), 230)};
    // Sides start as a copy of the tops and bottoms as a copy of the finished sides, so only the
    // differences are listed. The order matters: the side textures of indices 6 and 12 also reach
    // the bottoms this way.
    std::vector<Tex> sides = tops;
    sides[0] = sideWithCap(dirtTex, grass, 11, 7);
    sides[1] = sideWithCap(dirtTex, turf, 21, 6);
    sides[2] = sideWithCap(dirtTex, snow, 31, 9);
    sides[4] = roughStone;
    sides[6] = ore(hex(0xA07452), hex(0xD07A40), 71);
    sides[11] = sideWithCap(dirtTex, path, 121, 5);
    sides[12] = water(131);
    std::vector<Tex> bottoms = sides;
    bottoms[0] = bottoms[1] = bottoms[2] = dirtTex;
    bottoms[4] = roughStone;
    bottoms[11] = dirtTex;
    bottoms[22] = roughStone; // coal shares the stone bottom tile
    const auto tiles = blockAtlasTiles();
    for (size_t b = 0; b < tiles.size(); ++b) {
        const auto& t = tiles[b];
        paintTile(atlas, t[0], t[1], tops[b]);
        paintTile(atlas, t[2], t[3], sides[b]);
        paintTile(atlas, t[4], t[5], bottoms[b]);
    }
    sink("assets/models/blockbits/block_atlas.png", atlas.png());
}

} // namespace artgen
