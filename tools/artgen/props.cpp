// Decorations, building shell pieces, the tools settlers hold (grip at the origin, head along
// +y), carried boxes, ground piles, the plot's soil tile and markers, and the founding wagon.
#include <cmath>

#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

using namespace shapes;

// Moves the mesh out of the kit, so a kit must not be drawn into after this call. Whatever else
// Model holds keeps its default.
Model finish(Kit& k) {
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

// Turns a draw function into a builder. Registering draws nothing; each call of the builder starts
// from a new Kit, so a colour or material left behind by one model cannot leak into the next. The
// function is captured by value, which keeps the temporary lambdas passed in addPropModels alive.
template <typename F>
ModelBuilder model(F draw) {
    return [draw] {
        Kit k;
        draw(k);
        return finish(k);
    };
}

void flowerbed(Kit& k) {
    k.color = pal::stone;
    // The long sides cover z 0.7 to 0.9, and the short ones are 1.4 deep, so they fit between them
    // without overlapping at the corners.
    for (int s : {-1, 1}) {
        k.block({0, 0, 0.8f * s}, {1.8f, 0.25f, 0.2f});
        k.block({0.8f * s, 0, 0}, {0.2f, 0.25f, 1.4f});
    }
    k.color = pal::soil;
    // Soil tops out 3 cm below the stone rim and reaches 5 cm into the stones, so no gap shows
    // along the edge.
    k.block({0, 0, 0}, {1.5f, 0.22f, 1.5f});
    const Rgb petals[] = {pal::pink, pal::yellow, pal::red, pal::purple, pal::white, pal::orange};
    for (int i = 0; i < 16; ++i) {
        // A 4 by 4 grid with a wobble of up to 5 cm that depends only on i, so each build gives
        // the same bed. Flower 5 is column 1, row 1: x = -0.55 + 0.37 + 0.04 = -0.14.
        const float x = -0.55f + (i % 4) * 0.37f + 0.05f * std::sin(i * 1.7f);
        const float z = -0.55f + (i / 4) * 0.37f + 0.05f * std::cos(i * 2.3f);
        k.color = hex(0x4E9C3A);
        k.block({x, 0.22f, z}, {0.03f, 0.25f, 0.03f});
        // Six colours over rows of four shift the pattern: the rows start with pink, white, red
        // and pink, so columns are not one colour.
        k.color = petals[i % 6];
        k.sphere({x, 0.5f, z}, glm::vec3(0.1f, 0.07f, 0.1f), 1);
        k.color = pal::yellow;
        k.box({x, 0.56f, z}, glm::vec3(0.05f));
    }
}

// Parts overlap to leave no gaps: the trunk ends at 0.9 inside the large ball, whose underside is
// at 0.7, and the small ball starts at 1.47, below the large one's top at 1.6.
void topiary(Kit& k) {
    k.color = pal::clay;
    k.cylinder({0, 0, 0}, 0.35f, 0.45f, 0.5f, 8);
    k.color = pal::soil;
    k.cylinder({0, 0.5f, 0}, 0.42f, 0.42f, 0.02f, 8);
    k.color = pal::woodDark;
    k.cylinder({0, 0.5f, 0}, 0.05f, 0.05f, 0.4f, 5);
    k.color = pal::leafDark;
    k.sphere({0, 1.15f, 0}, glm::vec3(0.45f), 2);
    k.color = pal::leaf;
    k.sphere({0, 1.72f, 0}, glm::vec3(0.25f), 1);
}

void bench(Kit& k) {
    k.color = pal::woodDark;
    // Front legs stop under the seat at 0.42. The back ones run on to 0.85 and carry the two back
    // slats, so a sitter faces +z.
    for (int s : {-1, 1}) {
        k.block({0.65f * s, 0, 0.1f}, {0.1f, 0.42f, 0.1f});
        k.block({0.65f * s, 0, -0.15f}, {0.1f, 0.85f, 0.1f});
    }
    k.color = pal::wood;
    for (int i = 0; i < 3; ++i) k.block({0, 0.42f, -0.15f + i * 0.14f}, {1.5f, 0.05f, 0.12f});
    for (int i = 0; i < 2; ++i) k.block({0, 0.58f + i * 0.16f, -0.17f}, {1.5f, 0.1f, 0.04f});
}

void lamp(Kit& k) {
    k.color = pal::stoneDark;
    k.cylinder({0, 0, 0}, 0.22f, 0.18f, 0.2f, 6);
    k.color = pal::ironDark;
    k.cylinder({0, 0.2f, 0}, 0.06f, 0.05f, 2.0f, 6);
    k.box({0.18f, 2.1f, 0}, {0.4f, 0.05f, 0.05f});
    k.cylinder({0.35f, 2.05f, 0}, 0.1f, 0.1f, 0.05f, 6);
    k.color = pal::ironDark;
    k.cylinder({0.35f, 1.68f, 0}, 0.14f, 0.12f, 0.05f, 6);
    k.cylinder({0.35f, 2.0f, 0}, 0.14f, 0.05f, 0.12f, 6);
    // Material, like colour, stays set on the kit until changed. The pane fills the space from the
    // lantern's floor at 1.73 to just inside its cap at 2.0, and Matte is restored so that parts
    // added later do not glow.
    k.material = Glow;
    k.color = pal::glowWarm;
    k.cylinder({0.35f, 1.73f, 0}, 0.11f, 0.13f, 0.28f, 6);
    k.material = Matte;
}

void picket(Kit& k) {
    k.color = pal::white;
    for (int i = 0; i < 7; ++i) {
        const float x = -0.84f + i * 0.28f;
        k.block({x, 0, 0}, {0.1f, 0.75f, 0.05f});
        // Shifting the origin to the top of the picket lets the point be outlined from zero; its
        // tip ends at 0.85.
        k.at({x, 0.75f, 0}, [&] { k.prism({{-0.05f, 0}, {0.05f, 0}, {0, 0.1f}}, 0.05f); });
    }
    // The rails' front faces meet the pickets' backs at z = -0.025.
    for (float y : {0.2f, 0.55f}) k.box({0, y, -0.04f}, {1.9f, 0.07f, 0.03f});
}

void fountain(Kit& k) {
    k.color = pal::stoneLight;
    k.cylinder({0, 0, 0}, 0.9f, 0.9f, 0.4f, 12);
    k.material = Water;
    k.color = pal::water;
    k.cylinder({0, 0.36f, 0}, 0.78f, 0.78f, 0.02f, 12);
    k.material = Matte;
    k.color = pal::stone;
    k.cylinder({0, 0.38f, 0}, 0.14f, 0.1f, 0.75f, 8);
    k.color = pal::stoneLight;
    k.cylinder({0, 1.1f, 0}, 0.15f, 0.42f, 0.16f, 10);
    k.material = Water;
    k.color = hex(0x9ED0F0);
    // Lies at the upper bowl's rim, 1.1 + 0.16 = 1.26; move both together or the sheet sinks into
    // the bowl or floats.
    k.cylinder({0, 1.26f, 0}, 0.36f, 0.36f, 0.01f, 10);
    k.cylinder({0, 1.26f, 0}, 0.06f, 0.02f, 0.4f, 6);
    k.sphere({0, 1.68f, 0}, glm::vec3(0.08f), 1);
    k.material = Matte;
}

void floorPiece(Kit& k) {
    k.color = pal::plank;
    // Planks 0.38 wide at a 0.4 pitch leave 2 cm gaps and span x -0.99 to 0.99, just inside a 2 m
    // cell.
    for (int i = 0; i < 5; ++i) {
        k.color = i % 2 ? pal::plank : shade(pal::plank, 0.92f);
        k.block({-0.8f + i * 0.4f, 0, 0}, {0.38f, 0.12f, 1.96f});
    }
}

void wallPiece(Kit& k, bool doorway) {
    // Along the cell's -z edge, 2 m wide and 2.4 m tall.
    k.color = pal::cream;
    // Window and door are set on the wall's +z face at z = -0.84, towards the middle of the cell;
    // the other side stays plain.
    if (!doorway) {
        k.block({0, 0, -0.92f}, {2.0f, 2.4f, 0.16f});
        window(k, {0, 1.35f, -0.83f}, 0.6f, 0.6f);
    } else {
        // Each side piece covers 0.36 to 1.0 in x, leaving a 0.72 opening that matches the door's
        // width. The piece above fills 1.9 to 2.4, so the wall height stays the same in both
        // variants.
        for (int s : {-1, 1}) k.block({0.68f * s, 0, -0.92f}, {0.64f, 2.4f, 0.16f});
        k.block({0, 1.9f, -0.92f}, {0.72f, 0.5f, 0.16f});
        door(k, {0, 0, -0.86f}, 0.72f, 1.85f);
    }
    k.color = pal::woodDark;
    // Posts are 0.2 deep against the wall's 0.16, so they stand 2 cm proud on both faces instead
    // of sharing a plane with it.
    for (int s : {-1, 1}) k.block({0.96f * s, 0, -0.92f}, {0.1f, 2.4f, 0.2f});
    k.block({0, 2.3f, -0.92f}, {2.0f, 0.12f, 0.2f});
}

void roofPiece(Kit& k) {
    // A rounded roof tile 2 m up, covering the cell.
    k.color = pal::roofRed;
    // Six 20-degree steps trace an arc of radius 1.3 about y = 1.75. At 60 degrees the eaves are
    // at 1.75 + 0.65 = 2.4, level with the wall top, and at x = 1.13, about 13 cm past the cell's
    // edge; the crest is at 3.05.
    for (int i = 0; i < 6; ++i) {
        const float a0 = -60 + i * 20.0f, a1 = a0 + 20;
        const float r = 1.3f;
        const glm::vec3 p0(std::sin(glm::radians(a0)) * r,
                           std::cos(glm::radians(a0)) * r - 0.65f + 2.4f, 0);
        const glm::vec3 p1(std::sin(glm::radians(a1)) * r,
                           std::cos(glm::radians(a1)) * r - 0.65f + 2.4f, 0);
        k.quad(p0 + glm::vec3(0, 0, 1.05f), p1 + glm::vec3(0, 0, 1.05f),
               p1 + glm::vec3(0, 0, -1.05f), p0 + glm::vec3(0, 0, -1.05f));
        // The same strip 0.1 lower with its corners in reverse order, so it faces down and gives
        // the roof an underside seen from within.
        k.quad(p1 + glm::vec3(0, -0.1f, 1.05f), p0 + glm::vec3(0, -0.1f, 1.05f),
               p0 + glm::vec3(0, -0.1f, -1.05f), p1 + glm::vec3(0, -0.1f, -1.05f));
    }
    k.color = shade(pal::roofRed, 0.85f);
    for (float z : {-0.7f, 0.0f, 0.7f}) k.box({0, 3.06f, z}, {0.2f, 0.08f, 0.12f});
}

// Tools: the grip is at the origin and the shaft runs up +y.
void handle(Kit& k, float len) {
    // The butt reaches 0.1 below the grip, so the tip is at len - 0.1: the axe's 0.7 ends at 0.6.
    // Callers place their heads by that tip and must move them if len changes.
    k.color = pal::woodLight;
    k.cylinder({0, -0.1f, 0}, 0.022f, 0.02f, len, 5);
}

void axe(Kit& k) {
    handle(k, 0.7f);
    k.color = pal::iron;
    k.prism({{0, 0.48f}, {0.16f, 0.44f}, {0.18f, 0.62f}, {0, 0.58f}}, 0.04f);
    k.color = pal::ironDark;
    k.box({-0.03f, 0.53f, 0}, {0.06f, 0.1f, 0.05f});
}

void pickaxe(Kit& k) {
    handle(k, 0.75f);
    k.color = pal::iron;
    // The head is drawn around its own centre and lifted to 0.6, just under the shaft's tip at
    // 0.65.
    k.with(move({0, 0.6f, 0}), [&] {
        k.prism({{-0.25f, -0.04f}, {0, 0.03f}, {0.25f, -0.04f}, {0, 0.06f}}, 0.04f);
        k.box({0, 0.01f, 0}, {0.07f, 0.08f, 0.06f});
    });
}

void hammerTool(Kit& k) {
    handle(k, 0.4f);
    k.color = pal::ironDark;
    k.box({0, 0.32f, 0}, {0.16f, 0.07f, 0.07f});
}

void hoe(Kit& k) {
    handle(k, 1.0f);
    k.color = pal::iron;
    k.box({0.06f, 0.86f, 0}, {0.14f, 0.03f, 0.12f});
    // The blade hangs from the outer end of the neck, covering y 0.74 to 0.86.
    k.box({0.12f, 0.8f, 0}, {0.03f, 0.12f, 0.14f});
}

void wateringCan(Kit& k) {
    k.color = hex(0x6FA8A0);
    k.cylinder({0, -0.05f, 0.1f}, 0.1f, 0.1f, 0.16f, 8);
    // The spout starts inside the body, whose wall is at z = 0.2, so the joint is closed.
    k.tube({0, 0.0f, 0.18f}, {0, 0.12f, 0.38f}, 0.025f, 0.018f, 5);
    k.box({0, 0.13f, 0.03f}, {0.02f, 0.04f, 0.14f});
}

void saw(Kit& k) {
    k.color = pal::woodLight;
    k.box({0, 0, 0}, {0.05f, 0.12f, 0.05f});
    k.color = pal::iron;
    k.prism({{-0.01f, 0.06f}, {0.07f, 0.06f}, {0.02f, 0.5f}, {-0.01f, 0.5f}}, 0.01f);
}

void ladle(Kit& k) {
    handle(k, 0.45f);
    k.color = pal::woodDark;
    k.sphere({0, 0.38f, 0.05f}, {0.06f, 0.04f, 0.06f}, 1);
}

void bucket(Kit& k) {
    k.color = pal::wood;
    // The bucket hangs below the grip: its rim is at -0.06, and the two handle tubes meet at 0.02,
    // where the hand is.
    k.cylinder({0, -0.28f, 0}, 0.12f, 0.15f, 0.22f, 8);
    k.color = pal::ironDark;
    k.cylinder({0, -0.22f, 0}, 0.135f, 0.14f, 0.03f, 8);
    k.tube({-0.14f, -0.06f, 0}, {0, 0.02f, 0}, 0.01f, 0.01f, 4);
    k.tube({0, 0.02f, 0}, {0.14f, -0.06f, 0}, 0.01f, 0.01f, 4);
    k.material = Water;
    k.color = pal::water;
    k.cylinder({0, -0.08f, 0}, 0.14f, 0.14f, 0.01f, 8);
    k.material = Matte;
}

void sword(Kit& k) {
    k.color = pal::woodDark;
    k.box({0, 0, 0}, {0.04f, 0.14f, 0.04f});
    k.color = pal::gold;
    k.box({0, 0.08f, 0}, {0.2f, 0.03f, 0.05f});
    k.color = hex(0xD8DDE2);
    k.prism({{-0.03f, 0.09f}, {0.03f, 0.09f}, {0.03f, 0.66f}, {0, 0.72f}, {-0.03f, 0.66f}}, 0.015f);
}

void shield(Kit& k) {
    k.color = pal::wood;
    // Cylinders grow along y; the turn points that axis to +z, the shield's front. The board then
    // covers z -0.03 to 0.03 and the boss goes on from there to 0.07.
    k.with(rotX(90), [&] { k.cylinder({0, -0.03f, 0}, 0.32f, 0.32f, 0.06f, 10); });
    k.color = pal::ironDark;
    k.with(rotX(90), [&] { k.cylinder({0, 0.03f, 0}, 0.1f, 0.07f, 0.04f, 8); });
    k.color = pal::red;
    k.box({0, 0, 0.035f}, {0.06f, 0.6f, 0.02f});
}

void helmet(Kit& k) {
    k.color = pal::iron;
    k.sphere({0, 0, 0}, {0.2f, 0.17f, 0.21f}, 1);
    k.color = pal::ironDark;
    k.cylinder({0, -0.02f, 0}, 0.21f, 0.21f, 0.04f, 10);
    k.box({0, -0.08f, 0.19f}, {0.04f, 0.14f, 0.04f});
}

void carryBox(Kit& k) {
    // The plain box with a lid for goods without a food model: 0.42 m wide.
    k.color = pal::wood;
    k.block({0, 0, 0}, {0.42f, 0.24f, 0.32f});
    k.color = pal::woodDark;
    k.block({0, 0.24f, 0}, {0.45f, 0.05f, 0.35f});
    k.color = pal::woodLight;
    k.block({0, 0.29f, 0}, {0.12f, 0.03f, 0.05f});
}

void groundPile(Kit& k) {
    // A bundle of goods lying on the ground, waiting to be hauled.
    k.color = pal::cloth;
    k.block({0, 0, 0}, {0.9f, 0.04f, 0.7f});
    crate(k, {-0.15f, 0.04f, -0.05f}, 0.4f);
    k.color = pal::straw;
    k.bevelBox({0.25f, 0.2f, 0.1f}, {0.32f, 0.3f, 0.26f}, 0.07f);
    k.color = pal::bark;
    // The turn lays the log along x, and starting at -0.3 centres its 0.6 length on the moved
    // origin. Height 0.12 less the 0.08 radius puts it on the cloth at 0.04.
    k.with(move({0.1f, 0.12f, 0.3f}) * rotZ(90), [&] {
        k.cylinder({0, -0.3f, 0}, 0.08f, 0.08f, 0.6f, 6);
    });
}

void soilTile(Kit& k) {
    // A tilled slab 0.96 of a cell with three furrow ridges.
    k.color = pal::soil;
    k.block({0, 0, 0}, {1.92f, 0.22f, 1.92f});
    k.color = hex(0x8A6040);
    for (int i = 0; i < 3; ++i)
        k.with(move({0, 0.22f, -0.6f + i * 0.6f}), [&] {
            // A prism's length runs along z, so the turn makes the ridges run along x. Each is
            // 0.52 wide at a 0.6 pitch, leaving 8 cm furrows between them.
            k.with(rotY(90), [&] {
                k.prism({{-0.26f, 0}, {0.26f, 0}, {0.14f, 0.07f}, {-0.14f, 0.07f}}, 1.8f);
            });
        });
}

void ripeMarker(Kit& k) {
    // A floating golden star-in-a-bubble, drawn over a ripe plot.
    k.material = Glow;
    k.color = hex(0xFFD24A);
    std::vector<glm::vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Starts a quarter turn up, so the first tip points along +y, then goes round in tenths of
        // a circle. Even points are tips at 0.24, odd ones notches at 0.1; point 1 lands at about
        // (-0.06, 0.08).
        const float a = 1.5708f + i * 0.6283f, r = i % 2 ? 0.1f : 0.24f;
        star.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    // Ten wedges around the centre make up the star; the modulo joins point 9 back to point 0.
    for (int i = 0; i < 10; ++i)
        k.prism({{0, 0}, star[static_cast<size_t>(i)], star[static_cast<size_t>((i + 1) % 10)]},
                0.08f);
    k.material = Matte;
}

void thirstIcon(Kit& k) {
    // A water drop.
    k.material = Glow;
    k.color = hex(0x6AB8F0);
    k.sphere({0, 0, 0}, glm::vec3(0.16f), 1);
    // At y = 0.06 the ball is about 0.148 in radius, so the cone's 0.15 base continues it almost
    // without a step.
    k.cylinder({0, 0.06f, 0}, 0.15f, 0.0f, 0.26f, 8);
    k.material = Matte;
}

void wagon(Kit& k) {
    // The founding camp's covered wagon with a water barrel beside it at (-1.15, 0, 0.95).
    k.color = pal::wood;
    k.block({0, 0.55f, 0}, {1.5f, 0.5f, 2.8f});
    k.color = pal::woodDark;
    k.block({0, 0.5f, 0}, {1.6f, 0.08f, 2.9f});
    // The turn points each axle along x. The wheel centre's height equals its 0.45 radius, so the
    // wheels touch the ground, and the hub is 2 cm thicker than the wheel to show on both sides.
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            k.with(move({sx * 0.85f, 0.45f, sz * 0.95f}) * rotZ(90), [&] {
                k.color = pal::woodDark;
                k.cylinder({0, -0.06f, 0}, 0.45f, 0.45f, 0.12f, 10);
                k.color = pal::wood;
                k.cylinder({0, -0.07f, 0}, 0.14f, 0.14f, 0.14f, 6);
            });
    // Canvas hoops.
    k.color = pal::canvas;
    // Eight steps of 22.5 degrees form a half ellipse standing on the wagon's side tops at 1.05
    // and peaking at 1.9.
    for (int i = 0; i < 8; ++i) {
        const float a0 = glm::radians(-90.0f + i * 22.5f),
                    a1 = glm::radians(-90.0f + (i + 1) * 22.5f);
        const glm::vec3 p0(std::sin(a0) * 0.8f, 1.05f + std::cos(a0) * 0.85f, 0);
        const glm::vec3 p1(std::sin(a1) * 0.8f, 1.05f + std::cos(a1) * 0.85f, 0);
        k.quad(p0 + glm::vec3(0, 0, 1.3f), p1 + glm::vec3(0, 0, 1.3f), p1 + glm::vec3(0, 0, -1.3f),
               p0 + glm::vec3(0, 0, -1.3f));
        // Same corners in reverse order, so the canvas also shows from inside through its open
        // ends.
        k.quad(p1 + glm::vec3(0, 0, 1.3f), p0 + glm::vec3(0, 0, 1.3f), p0 + glm::vec3(0, 0, -1.3f),
               p1 + glm::vec3(0, 0, -1.3f));
    }
    k.color = pal::woodDark;
    k.tube({0, 0.55f, 1.4f}, {0, 0.35f, 2.6f}, 0.05f, 0.05f, 5);
    crate(k, {0.3f, 0.8f, -0.7f}, 0.4f);
    barrel(k, {-1.15f, 0, 0.95f}, 0.3f, 0.7f);
    k.material = Water;
    k.color = pal::water;
    k.cylinder({-1.15f, 0.66f, 0.95f}, 0.27f, 0.27f, 0.02f, 8);
    k.material = Matte;
}

} // namespace

// Fills the table with builders only; meshes are made when a builder is called. An entry already
// stored under one of these names is replaced.
void addPropModels(ModelTable& t) {
    t["decor_flowerbed"] = model(flowerbed);
    t["decor_bush"] = model(topiary);
    t["decor_bench"] = model(bench);
    t["decor_lamp"] = model(lamp);
    t["decor_picket"] = model(picket);
    t["decor_fountain"] = model(fountain);
    t["shell_floor"] = model(floorPiece);
    // These lambdas fix the doorway flag, because model() calls its function with the kit alone.
    t["shell_wall"] = model([](Kit& k) { wallPiece(k, false); });
    t["shell_walldoor"] = model([](Kit& k) { wallPiece(k, true); });
    t["shell_roof"] = model(roofPiece);
    t["tool_axe"] = model(axe);
    t["tool_pickaxe"] = model(pickaxe);
    t["tool_hammer"] = model(hammerTool);
    t["tool_hoe"] = model(hoe);
    t["tool_watering_can"] = model(wateringCan);
    t["tool_saw"] = model(saw);
    t["tool_ladle"] = model(ladle);
    t["tool_bucket"] = model(bucket);
    t["tool_sword"] = model(sword);
    t["tool_shield"] = model(shield);
    t["tool_helmet"] = model(helmet);
    t["prop_carry_box"] = model(carryBox);
    t["prop_ground_pile"] = model(groundPile);
    t["prop_soil_tile"] = model(soilTile);
    t["prop_ripe_marker"] = model(ripeMarker);
    t["prop_thirst_icon"] = model(thirstIcon);
    t["prop_wagon"] = model(wagon);
    t["prop_crate"] = model([](Kit& k) { crate(k, {0, 0, 0}, 0.6f); });
    t["prop_barrel"] = model([](Kit& k) { barrel(k, {0, 0, 0}, 0.3f, 0.8f); });
    t["prop_sack"] = model([](Kit& k) {
        k.color = hex(0xD8BE8A);
        // A bevelled box is placed by its centre, so half the height, 0.25, stands it on the
        // ground.
        k.bevelBox({0, 0.25f, 0}, {0.5f, 0.5f, 0.4f}, 0.1f);
    });
}

} // namespace artgen
