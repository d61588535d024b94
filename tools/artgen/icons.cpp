// Item icons. Picture icons (assets/icons/{key}.png, 64 px) are shaded little paintings of the
// good; vector icons (assets/icons/vector/{key}.png, 48 px) are flat drawings on a 24 x 24 grid
// with a dark brown outline.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "canvas.hpp"
#include "palette.hpp"
#include "registry.hpp"

namespace artgen {

namespace {

using V = glm::vec2;

// Draws in 24-unit grid coordinates onto a canvas of any size.
struct Pen {
    // Borrowed, not owned: the canvas has to outlive the pen.
    Canvas& c;
    float s;         // pixels per grid unit
    float line;      // outline width in grid units
    bool flat;       // vector style: brown outline, flat fills
    Rgba outlineCol; // outline colour in vector style

    // Canvas calls take pixels, so points are scaled here at the last moment and the drawings stay
    // independent of the icon size.
    std::vector<V> px(const std::vector<V>& pts) const {
        std::vector<V> out;
        for (const auto& p : pts) out.push_back(p * s);
        return out;
    }
    // In picture style the outline is a darker tone of the fill. Blue is cut more than red, which
    // keeps it warm: white becomes 0.55, 0.5, 0.45. The result is opaque whatever the fill's
    // alpha.
    Rgba edge(Rgba fill) const {
        return flat ? outlineCol : Rgba{fill.r * 0.55f, fill.g * 0.5f, fill.b * 0.45f, 1};
    }
    // Picture style shades fills from a lighter top to a darker bottom.
    Canvas::Paint paint(Rgba fill, float top, float bottom) const {
        if (flat) return [fill](V) { return fill; };
        // The closure holds copies of its inputs, including the scale, so it does not depend on
        // the pen. It receives pixels, while top and bottom are in grid units, hence the division
        // by s.
        return [fill, top, bottom, s = s](V p) {
            const float t = std::clamp((p.y / s - top) / std::max(0.01f, bottom - top), 0.0f, 1.0f);
            // Brightness runs from 1.12 at the top edge to 0.84 at the bottom. The top factor
            // exceeds 1, so the channels are capped below; alpha is left alone.
            const float k = 1.12f - 0.28f * t;
            return Rgba{std::min(1.0f, fill.r * k), std::min(1.0f, fill.g * k),
                        std::min(1.0f, fill.b * k), fill.a};
        };
    }
    // Fills a closed shape and then outlines it, so the outline lies over the fill. The shading
    // spans the shape's own height, with y growing downwards, so a small part gets the full
    // light-to-dark range just like a large one. Shapes cover whatever was drawn before them,
    // which makes call order the depth order of an icon.
    void poly(const std::vector<V>& pts, uint32_t color) {
        const Rgba f = rgba(color);
        float top = 1e9f, bottom = -1e9f;
        for (const auto& p : pts) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        c.polygon(px(pts), paint(f, top, bottom));
        c.stroke(px(pts), line * s, edge(f), true);
    }
    void ellipse(V center, V r, uint32_t color, float startDeg = 0) {
        poly(ellipsePoints(center, r, 36, startDeg), color);
    }
    void circle(V center, float r, uint32_t color) { ellipse(center, {r, r}, color); }
    void stroke(const std::vector<V>& pts, float w, uint32_t color) {
        c.stroke(px(pts), (w + line) * s, edge(rgba(color)));
        c.stroke(px(pts), w * s, rgba(color));
    }
    // Draws without an outline and takes the colour as given, so translucent details such as
    // highlights and wood grain are possible.
    void plainLine(const std::vector<V>& pts, float w, Rgba color) {
        c.stroke(px(pts), w * s, color);
    }
    void dot(V p, float r, Rgba color) { c.circle(p * s, r * s, color); }
    // Does nothing in vector style, so shapes shared by both icon sets can call it without adding
    // a gloss to the flat drawings.
    void shine(V p, V r) {
        if (!flat) c.ellipse(p * s, r * s, Rgba{1, 1, 1, 0.45f});
    }
};

// The corners go round the perimeter, as poly needs; listing them row by row would give a crossed
// shape.
std::vector<V> rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Fans n diamond-shaped leaves out from base, 28 degrees apart and centred on straight up (-90, as
// y points down). Three leaves point to -118, -90 and -62. Icons that call this before the body
// have the leaf bases hidden behind it; calling it last lays the leaves on top.
void leaves(Pen& p, V base, int n, float len, uint32_t col) {
    for (int i = 0; i < n; ++i) {
        // Dividing by 2.0f keeps the half step, so an even number of leaves would still be
        // centred.
        const float a = glm::radians(-90.0f + (i - (n - 1) / 2.0f) * 28.0f);
        const V d(std::cos(a), std::sin(a)), nrm(-d.y, d.x);
        p.poly({base, base + d * len * 0.5f + nrm * 1.4f, base + d * len,
                base + d * len * 0.5f - nrm * 1.4f},
               col);
    }
}

// A heap with nine specks. Their places come from wrapped multiples instead of a random source, so
// the same seed gives the same picture.
void pile(Pen& p, uint32_t col, uint32_t dots, uint32_t seed) {
    p.poly({{3, 19}, {6, 12}, {10, 8}, {14, 8}, {18, 12}, {21, 19}}, col);
    for (int i = 0; i < 9; ++i) {
        // Specks land at x 7 to 17 and y 12 to 18, inside the heap's outline. With seed 1, speck 2
        // gets x = 7 + fmod(11.6, 10) = 8.6 and y = 12 + fmod(8.4, 6) = 14.4.
        const float x = 7 + std::fmod(i * 5.3f + seed, 10.0f),
                    y = 12 + std::fmod(i * 3.7f + seed, 6.0f);
        p.dot({x, y}, 0.8f, rgba(dots));
    }
}

// Later stones overlap earlier ones, and the two colours alternate so that neighbours stand apart.
void pebbles(Pen& p, uint32_t a, uint32_t b) {
    p.ellipse({8, 16}, {5, 3.5f}, a);
    p.ellipse({16, 17}, {5, 3.2f}, b);
    p.ellipse({12, 11}, {4.5f, 3.2f}, a);
    p.ellipse({18, 10.5f}, {3, 2.3f}, b);
    p.shine({11, 10}, {1.5f, 0.8f});
}

// The front face and the narrower top face share the edge at y 9, from x 6 to 18; moving one means
// moving the other.
void ingot(Pen& p, uint32_t col) {
    p.poly({{3, 17}, {6, 9}, {18, 9}, {21, 17}}, col);
    p.poly({{6, 9}, {8, 6}, {16, 6}, {18, 9}}, col);
    p.plainLine({{7, 11}, {13, 11}}, 1, Rgba{1, 1, 1, 0.5f});
}

// The outline is fixed and callers choose just the colours, so the ores that use it differ by
// colour alone.
void oreLump(Pen& p, uint32_t rock, uint32_t gem) {
    p.poly({{4, 17}, {5, 9}, {11, 5}, {18, 6}, {21, 12}, {19, 19}, {10, 20}}, rock);
    p.poly({{8, 11}, {11, 9}, {12, 12}, {9, 14}}, gem);
    p.poly({{14, 13}, {17, 11}, {18, 15}, {15, 16}}, gem);
    p.poly({{12, 16}, {14, 16}, {13, 18}}, gem);
}

// Ten points alternate between r and 0.45 * r, 36 degrees apart, starting with a tip straight up.
// A star of r 5 has its inner corners at 2.25.
void star(Pen& p, V c, float r, uint32_t col) {
    std::vector<V> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = glm::radians(-90.0f + i * 36.0f), rr = i % 2 ? r * 0.45f : r;
        pts.push_back(c + V(std::cos(a), std::sin(a)) * rr);
    }
    p.poly(pts, col);
}

void planks(Pen& p) {
    for (int i = 0; i < 3; ++i) {
        // Boards are 4 high on a 4.5 pitch, starting at y 6, 10.5 and 15, which leaves a gap of
        // 0.5. The middle one is a unit shorter at both ends and darker.
        const float y = 6 + i * 4.5f;
        p.poly(rect(3 + (i % 2), y, 21 - (i % 2), y + 4), i % 2 ? 0xC89461 : 0xD9A66B);
        p.plainLine({{6, y + 2}, {11, y + 2}}, 0.6f, Rgba{0.45f, 0.3f, 0.2f, 0.6f});
    }
}

void logEnd(Pen& p, uint32_t bark, uint32_t wood) {
    p.poly({{4, 9}, {16, 9}, {16, 19}, {4, 19}}, bark);
    // The cut face is centred on the right end of the bark, and its half height of 5 matches the 9
    // to 19 span, so it hides the straight edge there.
    p.ellipse({16, 14}, {4.5f, 5}, wood);
    p.plainLine(ellipsePoints({16, 14}, {2.5f, 2.8f}, 20), 0.6f, Rgba{0.55f, 0.35f, 0.2f, 1});
    p.dot({16, 14}, 0.7f, Rgba{0.55f, 0.35f, 0.2f, 1});
}

void sack(Pen& p, uint32_t col) {
    p.poly({{6, 20}, {5, 13}, {8, 8}, {10, 7}, {14, 7}, {16, 8}, {19, 13}, {18, 20}}, col);
    p.poly({{9, 7}, {8, 4}, {16, 4}, {15, 7}}, col);
    // The tie is drawn last to cover the seam where the bag and its gathered top meet at y 7.
    p.plainLine({{9, 7}, {15, 7}}, 1, rgba(0x9C7A4A));
}

void crystal(Pen& p, uint32_t col) {
    p.poly({{12, 3}, {17, 9}, {15, 20}, {9, 20}, {7, 9}}, col);
    // This facet has the same fill as the body beneath it, so it is the outline, with its middle
    // edge at x 12, that makes it visible.
    p.poly({{12, 3}, {12, 20}, {9, 20}, {7, 9}}, col);
    p.plainLine({{12, 5}, {12, 18}}, 0.6f, Rgba{1, 1, 1, 0.5f});
    p.poly({{18, 12}, {21, 15}, {20, 20}, {17, 20}}, col);
}

using Draw = void (*)(Pen&);

// Built once, on the first call, and shared afterwards. The drawings are plain function pointers,
// so the lambdas cannot capture anything; whatever they need must come through the pen. The map is
// sorted by key, which fixes the order of the key list and of the written icons. A key is also the
// file name.
const std::map<std::string, Draw>& pictureIcons() {
    static const std::map<std::string, Draw> icons = {
        {"beetroot",
         [](Pen& p) {
             leaves(p, {12, 9}, 3, 7, 0x4E8C3E);
             p.circle({12, 14}, 6.5f, 0x8E2456);
             p.poly({{11, 20}, {13, 20}, {12, 23}}, 0x8E2456);
             p.shine({10, 12}, {2, 1.3f});
         }},
        {"carrot",
         [](Pen& p) {
             leaves(p, {16, 7}, 3, 6, 0x5FA845);
             p.poly({{12.5f, 6}, {20, 9}, {6, 21}}, 0xEE7D2B);
             p.plainLine({{12, 11}, {14, 12}}, 0.6f, Rgba{0.6f, 0.3f, 0.1f, 0.7f});
         }},
        {"corn",
         [](Pen& p) {
             p.ellipse({12, 12}, {4.2f, 8.5f}, 0xF2C33B);
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 6; ++j)
                     p.dot({10.3f + i * 1.2f, 6.5f + j * 2.2f}, 0.45f, rgba(0xD9A02A));
             // The husk comes after the kernels and covers the lower part of the cob.
             p.poly({{12, 21}, {6, 12}, {8, 10}, {12, 17}}, 0x86B84A);
             p.poly({{12, 21}, {18, 12}, {16, 10}, {12, 17}}, 0x86B84A);
         }},
        {"dirt", [](Pen& p) { pile(p, 0x8A6A45, 0x5E4630, 1); }},
        {"egg",
         [](Pen& p) {
             p.ellipse({12, 13}, {6, 7.5f}, 0xF4EAD5);
             p.shine({10, 10}, {1.6f, 2.2f});
         }},
        {"eggplant",
         [](Pen& p) {
             p.ellipse({12, 14}, {5, 7}, 0x5E2D79);
             p.poly({{9, 7}, {15, 7}, {13, 9}, {11, 9}}, 0x4E8F3A);
             p.stroke({{12, 7}, {13, 3}}, 1, 0x4E8F3A);
             p.shine({10, 11}, {1.3f, 2.5f});
         }},
        {"flour",
         [](Pen& p) {
             sack(p, 0xF0E6CF);
             p.poly({{12, 11}, {14, 14}, {12, 17}, {10, 14}}, 0xE0B75E);
         }},
        {"garlic",
         [](Pen& p) {
             p.ellipse({12, 15}, {7, 5.5f}, 0xF0E6CF);
             p.poly({{10, 10}, {12, 4}, {14, 10}}, 0xF0E6CF);
             p.plainLine({{9, 12}, {9, 19}}, 0.6f, Rgba{0.7f, 0.65f, 0.55f, 1});
             p.plainLine({{15, 12}, {15, 19}}, 0.6f, Rgba{0.7f, 0.65f, 0.55f, 1});
         }},
        {"grape",
         [](Pen& p) {
             const V g[] = {{9, 9},      {15, 9},  {12, 9},    {10.5f, 13},
                            {13.5f, 13}, {12, 17}, {7.5f, 12}, {16.5f, 12}};
             // Berries are outlined one by one, so the order in the array decides which of them
             // lie in front.
             for (const V& c : g) p.circle(c, 2.6f, 0x7A3E9D);
             p.poly({{12, 6}, {17, 3}, {19, 6}, {15, 7}}, 0x5FA845);
         }},
        {"gravel", [](Pen& p) { pebbles(p, 0x9AA0A8, 0xB8BCC2); }},
        {"lettuce",
         [](Pen& p) {
             // Largest ring first; in the opposite order the big circle would hide the inner ones.
             p.circle({12, 13}, 8, 0x73B34C);
             p.circle({12, 13}, 5.5f, 0x9BCF63);
             p.circle({12, 13}, 3, 0xB8E07A);
         }},
        {"meals",
         [](Pen& p) {
             p.plainLine({{9, 6}, {10, 4}, {9, 2}}, 0.8f, Rgba{1, 1, 1, 0.8f});
             p.plainLine({{14, 6}, {15, 4}, {14, 2}}, 0.8f, Rgba{1, 1, 1, 0.8f});
             p.ellipse({12, 10}, {8, 2.5f}, 0xD98A3A);
             // The bowl is drawn over the food, whose ellipse spans y 7.5 to 12.5, and hides what
             // lies below the rim at y 10. The two bits of garnish follow so that they stay
             // visible.
             p.poly({{4, 10}, {20, 10}, {17, 18}, {7, 18}}, 0x8C5A35);
             p.dot({9, 9.8f}, 1, rgba(0xE0412F));
             p.dot({14, 10}, 1, rgba(0x5FA845));
         }},
        {"pepper",
         [](Pen& p) {
             p.ellipse({10, 14}, {4.5f, 6.5f}, 0x4FA43A);
             p.ellipse({14, 14}, {4.5f, 6.5f}, 0x4FA43A);
             p.stroke({{12, 8}, {12.5f, 4}}, 1.2f, 0x3E7A2E);
             p.shine({9, 12}, {1.2f, 2.4f});
         }},
        {"pineapple",
         [](Pen& p) {
             leaves(p, {12, 9}, 5, 7, 0x4E9C3A);
             p.ellipse({12, 15}, {5.5f, 7}, 0xE3A93A);
             for (int i = 0; i < 3; ++i) {
                 // Three pairs of slanted lines, each pair crossing at x 12, at y 12.5, 15.5 and
                 // 18.5.
                 p.plainLine({{7, 11.0f + i * 3}, {17, 14.0f + i * 3}}, 0.5f,
                             Rgba{0.6f, 0.4f, 0.1f, 0.8f});
                 p.plainLine({{7, 14.0f + i * 3}, {17, 11.0f + i * 3}}, 0.5f,
                             Rgba{0.6f, 0.4f, 0.1f, 0.8f});
             }
         }},
        {"planks", [](Pen& p) { planks(p); }},
        {"potato",
         [](Pen& p) {
             p.poly({{4, 13}, {7, 8}, {13, 7}, {19, 9}, {20, 14}, {16, 18}, {8, 18}}, 0xC8985A);
             p.dot({9, 11}, 0.6f, rgba(0x8A6A3A));
             p.dot({15, 12}, 0.6f, rgba(0x8A6A3A));
             p.dot({12, 15}, 0.6f, rgba(0x8A6A3A));
         }},
        {"pumpkin",
         [](Pen& p) {
             p.ellipse({8, 14}, {5, 6}, 0xE47F26);
             p.ellipse({16, 14}, {5, 6}, 0xE47F26);
             // The middle lobe goes last, in a lighter orange, so that it bulges in front of the
             // side ones.
             p.ellipse({12, 14}, {4.5f, 6.5f}, 0xF29638);
             p.stroke({{12, 8}, {13, 4}}, 1.5f, 0x6B7A2E);
         }},
        {"radish",
         [](Pen& p) {
             leaves(p, {12, 9}, 3, 6, 0x5FA845);
             p.circle({12, 14}, 6, 0xD8344F);
             p.poly({{11, 19}, {13, 19}, {12, 23}}, 0xF4F0E0);
             p.shine({10, 12}, {1.8f, 1.2f});
         }},
        {"sand", [](Pen& p) { pile(p, 0xE6D5A0, 0xC8B078, 3); }},
        {"stone",
         [](Pen& p) {
             p.poly({{3, 18}, {5, 10}, {10, 6}, {17, 7}, {21, 12}, {20, 19}}, 0xA59C8E);
             p.poly({{10, 6}, {17, 7}, {14, 11}, {8, 10}}, 0xC4BCAE);
         }},
        {"strawberry",
         [](Pen& p) {
             p.poly({{5, 9}, {19, 9}, {17, 15}, {12, 21}, {7, 15}}, 0xE2394A);
             // Integer division and remainder place six seeds in two rows of three: x 8.5, 12 and
             // 15.5, at y 11.5 and 14.5.
             for (int i = 0; i < 6; ++i)
                 p.dot({8.5f + (i % 3) * 3.5f, 11.5f + (i / 3) * 3}, 0.5f, rgba(0xF6E27A));
             leaves(p, {12, 9}, 5, 4, 0x4E9C3A);
         }},
        {"tomato",
         [](Pen& p) {
             p.ellipse({12, 14}, {8, 7}, 0xE0412F);
             star(p, {12, 8}, 3.5f, 0x4E8F3A);
             p.shine({8.5f, 12}, {1.8f, 1.2f});
         }},
        {"tools",
         [](Pen& p) {
             p.stroke({{5, 19}, {16, 8}}, 2, 0xB9814F);
             p.poly({{13, 5}, {19, 5}, {21, 9}, {17, 11}}, 0x8E949C);
             p.stroke({{19, 19}, {9, 9}}, 1.8f, 0x8E949C);
             p.circle({8, 8}, 2.5f, 0x8E949C);
         }},
        {"wheat",
         [](Pen& p) {
             // Three stalks spread from one foot at (12, 21) to x 8, 12 and 16. The grains move
             // inwards by 0.7 per 2.2 of height to stay close to the slanting stalk; on the middle
             // one, s is 0 and they stack straight.
             for (int s = -1; s <= 1; ++s) {
                 p.stroke({{12, 21}, {12.0f + s * 4, 6}}, 0.8f, 0xC9A34A);
                 for (int g = 0; g < 4; ++g)
                     p.ellipse({12.0f + s * (4 - g * 0.7f), 6.0f + g * 2.2f}, {1.4f, 1}, 0xEBC356);
             }
         }},
        {"wood", [](Pen& p) { logEnd(p, 0x8A5A3A, 0xD9A66B); }},
    };
    return icons;
}

// Works like the picture table but holds its own set of goods. Several entries call the same shape
// helpers as the pictures, so changing a helper alters both styles.
const std::map<std::string, Draw>& vectorIcons() {
    static const std::map<std::string, Draw> icons = {
        {"planks", [](Pen& p) { planks(p); }},
        {"coal",
         [](Pen& p) {
             p.poly({{4, 17}, {6, 9}, {12, 6}, {19, 8}, {21, 15}, {16, 20}, {8, 20}}, 0x3C3C42);
             p.poly({{12, 6}, {19, 8}, {14, 11}}, 0x5A5A62);
         }},
        {"iron_ore", [](Pen& p) { oreLump(p, 0x9A948C, 0x8A4A32); }},
        {"copper_ore", [](Pen& p) { oreLump(p, 0x8A8176, 0xF08A3A); }},
        {"iron_ingot", [](Pen& p) { ingot(p, 0xA8AEB6); }},
        {"copper_ingot", [](Pen& p) { ingot(p, 0xD9884A); }},
        {"iron_rod",
         [](Pen& p) {
             // The rods are 3.5 apart horizontally but just under 3 across their slant. Their
             // outlined width of 3.3 makes neighbouring outlines merge while the fills stay apart.
             for (int i = 0; i < 3; ++i)
                 p.stroke({{3.0f + i * 3.5f, 20.0f}, {13.0f + i * 3.5f, 4.0f}}, 2.2f, 0xA8AEB6);
         }},
        {"dirt", [](Pen& p) { pile(p, 0x8A6A45, 0x5E4630, 1); }},
        {"sand", [](Pen& p) { pile(p, 0xE6D5A0, 0xC8B078, 3); }},
        {"gravel", [](Pen& p) { pebbles(p, 0x9AA0A8, 0xB8BCC2); }},
        {"clay",
         [](Pen& p) {
             p.poly({{3, 18}, {4, 12}, {8, 8}, {14, 7}, {19, 10}, {21, 16}, {19, 19}, {6, 19}},
                    0xB5763A);
             p.poly({{9, 15}, {20, 15}, {20, 20}, {9, 20}}, 0xD08B5B);
             p.plainLine({{9, 17.5f}, {20, 17.5f}}, 0.6f, Rgba{0.55f, 0.3f, 0.2f, 0.8f});
         }},
        {"glass",
         [](Pen& p) {
             p.poly(rect(5, 4, 19, 20), 0x9ED8F0);
             p.plainLine({{8, 8}, {12, 5}}, 1, Rgba{1, 1, 1, 0.8f});
             p.plainLine({{8, 12}, {15, 6}}, 1, Rgba{1, 1, 1, 0.6f});
         }},
        {"flour", [](Pen& p) { sack(p, 0xF0E6CF); }},
        {"crystal", [](Pen& p) { crystal(p, 0x6FD6FF); }},
        {"starmetal",
         [](Pen& p) {
             p.poly({{4, 17}, {6, 10}, {12, 7}, {19, 9}, {21, 16}, {15, 20}, {8, 20}}, 0x6E7482);
             star(p, {12.5f, 13.5f}, 5, 0xE8C24A);
         }},
        {"star_alloy",
         [](Pen& p) {
             ingot(p, 0xB8C4E8);
             star(p, {12, 12}, 3.5f, 0xE8C24A);
         }},
        {"hardwood", [](Pen& p) { logEnd(p, 0x5E3B26, 0xB07A48); }},
    };
    return icons;
}

} // namespace

// Lists the keys in the order in which writeIcons emits them, since both walk the same sorted map.
std::vector<std::string> pictureIconKeys() {
    std::vector<std::string> keys;
    for (const auto& [k, d] : pictureIcons()) keys.push_back(k);
    return keys;
}

std::vector<std::string> vectorIconKeys() {
    std::vector<std::string> keys;
    for (const auto& [k, d] : vectorIcons()) keys.push_back(k);
    return keys;
}

// Gives each drawing a fresh canvas and passes the encoded PNG with its relative path to the sink,
// which decides what happens to it. Pictures go out first, then vectors.
void writeIcons(const Sink& sink) {
    for (const auto& [key, draw] : pictureIcons()) {
        Canvas c(64, 64);
        // A soft ground shadow under the good.
        c.ellipse({32, 56}, {20, 4.5f}, Rgba{0.2f, 0.12f, 0.05f, 0.18f});
        // The divisor is a float because 64 / 24 in integers would be 2 instead of about 2.67,
        // leaving the drawing too small for its canvas. The outline comes to about 1.5 pixels. The
        // outline colour can stay empty, as edge does not read it in picture style.
        Pen p{c, 64 / 24.0f, 0.55f, false, {}};
        draw(p);
        sink("assets/icons/" + key + ".png", c.png());
    }
    for (const auto& [key, draw] : vectorIcons()) {
        Canvas c(48, 48);
        // At 2 pixels per unit the outline is 2.2 pixels wide, heavier than in the pictures
        // although the canvas is smaller.
        Pen p{c, 2.0f, 1.1f, true, rgba(pal::outline)};
        draw(p);
        // Keys such as planks and sand occur in both tables; the separate folder keeps one style
        // from overwriting the other.
        sink("assets/icons/vector/" + key + ".png", c.png());
    }
}

} // namespace artgen
