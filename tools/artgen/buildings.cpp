// Every building kind that is not a house or part of the water network. Footprints are the
// kind's cells (2 m each) less a small margin; the door faces +z. Moving parts (sails, wheels,
// the saw blade) are separate models turning about their own z axis at the origin; the hub
// positions are listed with each.
#include <cmath>

#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

using namespace shapes;

// Moves the mesh out of the kit, so this has to be the last use of k in a builder.
Model finish(Kit& k) {
    Model m;
    m.mesh = std::move(k.mesh);
    return m;
}

// h is also the height at which the building starts: callers repeat it as the y of walls and
// doors, 0.25 by default. Changing it means moving everything that stands on it.
void foundation(Kit& k, float w, float d, float h = 0.25f) {
    k.color = pal::stoneDark;
    k.block({0, 0, 0}, {w, h, d});
}

// Rows hold 3, 2 and 1 logs, so n has to stay between 0 and 6; a fourth row has no room for any. n
// = 3 fills the bottom row, n = 6 the whole pyramid.
void logPile(Kit& k, glm::vec3 base, int n) {
    k.color = pal::bark;
    int i = 0;
    for (int row = 0; n > 0; ++row)
        for (int c = 0; c < 3 - row && n > 0; ++c, --n, ++i) {
            // Centres each row: x is -0.3, 0 and 0.3 in the first, -0.15 and 0.15 in the second, 0
            // in the third. A row rises by 0.26 instead of the full 0.3 diameter because logs
            // settle into the hollows below. The rotation lays them along z.
            k.with(move(base + glm::vec3((c - (2 - row) * 0.5f) * 0.3f, 0.15f + row * 0.26f, 0)) *
                       rotX(90),
                   [&] {
                       k.color = pal::bark;
                       k.cylinder({0, -0.6f, 0}, 0.15f, 0.15f, 1.2f, 6, i * 0.3f);
                       k.color = pal::woodLight;
                       // A thin pale disc at the +z end shows the cut wood. It is narrower than
                       // the log, which leaves a ring of bark around it.
                       k.cylinder({0, 0.6f, 0}, 0.12f, 0.12f, 0.01f, 6, i * 0.3f);
                   });
        }
}

void sign(Kit& k, glm::vec3 base, Rgb board, Rgb mark) {
    k.color = pal::woodDark;
    // Post, board and mark are layered towards +z. The board's front is at 0.09 and the mark's at
    // 0.115, so the mark stands out instead of sharing a surface.
    k.block(base, {0.08f, 1.1f, 0.08f});
    k.color = board;
    k.box(base + glm::vec3(0, 1.0f, 0.06f), {0.6f, 0.36f, 0.06f});
    k.color = mark;
    k.box(base + glm::vec3(0, 1.0f, 0.1f), {0.3f, 0.16f, 0.03f});
}

Model townhall() {
    Kit k;
    // Heights stack up: 0.4 of foundation plus 1.2 of stone gives the 1.6 where the plastered
    // storey begins.
    foundation(k, 5.4f, 5.2f, 0.4f);
    k.color = pal::stone;
    k.block({0, 0.4f, 0}, {5.0f, 1.2f, 4.6f});
    gabledHouse(k, {0, 1.6f, 0}, 5.0f, 4.6f, 1.4f, 1.7f, pal::plaster, pal::roofRed, 0.35f);
    timberFrame(k, {0, 1.6f, 0}, 5.0f, 4.6f, 1.4f);
    // The front wall lies at z = 4.6 / 2 = 2.3, and the door and windows sit at 2.31. That small
    // offset keeps the surfaces from coinciding, which would make them flicker; the other
    // buildings place their details the same way.
    door(k, {0, 0.4f, 2.31f}, 1.1f, 1.7f);
    for (int s : {-1, 1}) {
        window(k, {1.6f * s, 1.1f, 2.31f}, 0.6f, 0.6f);
        window(k, {1.5f * s, 2.3f, 2.31f}, 0.6f, 0.6f);
        window(k, {2.51f * s, 2.3f, 0}, 0.6f, 0.6f);
    }
    // Steps and a bell tower with a flag.
    k.color = pal::stoneLight;
    k.block({0, 0, 2.7f}, {1.8f, 0.25f, 0.6f});
    k.block({0, 0.2f, 2.55f}, {1.6f, 0.2f, 0.4f});
    k.color = pal::plaster;
    // The tower runs from 3.3 to 4.8, where its pyramid roof starts. The roof's tip is at 6.1 and
    // the pole starts at 6.0, so the pole is rooted in it.
    k.block({0, 3.3f, -0.6f}, {1.3f, 1.5f, 1.3f});
    k.color = pal::woodDark;
    k.block({0, 4.1f, -0.6f}, {1.35f, 0.12f, 1.35f});
    // The bell hangs from a beam here (its own model swings below it).
    k.block({0, 4.62f, -0.6f}, {1.2f, 0.08f, 0.08f});
    k.color = pal::roofRed;
    k.pyramid({0, 4.8f, -0.6f}, 1.6f, 1.6f, 1.3f);
    k.color = pal::woodDark;
    k.block({0, 6.0f, -0.6f}, {0.06f, 1.3f, 0.06f});
    chimney(k, {-1.6f, 3.2f, -1.2f}, 1.2f);
    return finish(k);
}

// The town hall's moving parts, each about its own pivot: the flag about its pole (it stands
// 7.05 m up the pole, 0.6 m behind the hall's centre), the bell about the beam it hangs from
// (4.62 m up, in the tower).
Model townhallFlag() {
    Kit k;
    k.color = pal::blue;
    // The cloth starts just beside x = 0 and extends along +x, so a turn about the origin swings
    // it around the pole.
    k.box({0.35f, 0, 0}, {0.65f, 0.4f, 0.03f});
    k.color = pal::yellow;
    k.box({0.35f, 0, 0.02f}, {0.2f, 0.2f, 0.03f});
    return finish(k);
}

Model townhallBell() {
    Kit k;
    k.color = pal::gold;
    // The bell spans y = -0.4 to -0.08 and the strap fills the rest up to 0. Everything hangs
    // below the origin, so rotating the model makes it swing.
    k.with(move({0, -0.4f, 0}), [&] { k.cylinder({0, 0, 0}, 0.28f, 0.18f, 0.32f, 8); });
    k.color = pal::woodDark;
    k.block({0, -0.08f, 0}, {0.05f, 0.08f, 0.05f});
    return finish(k);
}

Model farmingHut() {
    Kit k;
    foundation(k, 1.8f, 1.6f, 0.12f);
    k.color = pal::wood;
    k.block({0, 0.12f, -0.1f}, {1.5f, 1.1f, 1.2f});
    k.color = pal::thatch;
    // The roof starts at 1.1, a little below the wall top at 0.12 + 1.1 = 1.22, so the eaves
    // overlap the walls.
    k.with(move({0, 1.1f, -0.1f}), [&] { k.gableRoof({0, 0, 0}, 1.9f, 1.6f, 0.9f, 0.12f); });
    k.color = pal::plank;
    k.prism({{-0.75f, 1.22f}, {0.75f, 1.22f}, {0, 1.95f}}, 0.0f);
    door(k, {0, 0.12f, 0.51f}, 0.5f, 0.85f);
    // A hoe leaning on the wall and a basket of produce.
    k.color = pal::woodLight;
    // The rotation applies first and the move second, so the hoe leans about its own foot. In the
    // other order the foot would swing away from its place.
    k.with(move({0.55f, 0.1f, 0.58f}) * rotZ(-15), [&] {
        k.block({0, 0, 0}, {0.04f, 1.2f, 0.04f});
        k.color = pal::iron;
        k.box({0.06f, 1.2f, 0.0f}, {0.16f, 0.05f, 0.08f});
    });
    k.color = pal::straw;
    // The basket is 0.22 high, and the produce is centred just above that so it shows over the
    // rim.
    k.cylinder({-0.55f, 0, 0.65f}, 0.2f, 0.24f, 0.22f, 7);
    k.color = hex(0xE0412F);
    k.sphere({-0.6f, 0.25f, 0.65f}, glm::vec3(0.07f), 0);
    k.color = hex(0x9BCF63);
    k.sphere({-0.48f, 0.26f, 0.68f}, glm::vec3(0.08f), 0);
    k.color = pal::yellow;
    k.sphere({-0.56f, 0.26f, 0.52f}, glm::vec3(0.07f), 0);
    return finish(k);
}

Model lumberCamp() {
    Kit k;
    foundation(k, 1.8f, 1.6f, 0.1f);
    // An open lean-to over a log pile, a chopping stump with an axe.
    k.color = pal::woodDark;
    for (int s : {-1, 1}) {
        k.block({0.75f * s, 0, -0.6f}, {0.12f, 1.6f, 0.12f});
        k.block({0.75f * s, 0, 0.2f}, {0.12f, 1.1f, 0.12f});
    }
    k.color = pal::roofGreen;
    k.with(move({0, 1.35f, -0.2f}) * rotX(-28), [&] { k.box({0, 0, 0}, {1.8f, 0.1f, 1.2f}); });
    // Six logs make the full pyramid of three rows.
    logPile(k, {0, 0, -0.3f}, 6);
    k.color = pal::bark;
    // The stump is 0.35 high and the pale disc lies on top as its cut face.
    k.cylinder({0.45f, 0, 0.6f}, 0.24f, 0.22f, 0.35f, 7);
    k.color = pal::woodLight;
    k.cylinder({0.45f, 0.35f, 0.6f}, 0.22f, 0.22f, 0.01f, 7);
    k.with(move({0.45f, 0.36f, 0.6f}) * rotZ(25), [&] {
        k.color = pal::woodLight;
        k.block({0, 0, 0}, {0.04f, 0.6f, 0.04f});
        k.color = pal::iron;
        k.box({0.05f, 0.05f, 0}, {0.14f, 0.12f, 0.03f});
    });
    return finish(k);
}

Model miningCamp() {
    Kit k;
    foundation(k, 1.8f, 1.6f, 0.1f);
    k.color = pal::stone;
    k.block({0, 0.1f, -0.25f}, {1.5f, 1.0f, 1.0f});
    k.color = pal::roofSlate;
    k.with(move({0, 1.1f, -0.25f}), [&] { k.gableRoof({0, 0, 0}, 1.8f, 1.3f, 0.6f, 0.1f); });
    k.color = pal::stoneDark;
    k.prism({{-0.75f, 1.1f}, {0.75f, 1.1f}, {0, 1.65f}}, 0.0f);
    door(k, {-0.3f, 0.1f, 0.26f}, 0.45f, 0.8f);
    // Ore cart and a pickaxe.
    k.color = pal::iron;
    // The cart's top is at 0.12 + 0.35 = 0.47. The ore starts at 0.4, inside the cart, and is
    // slightly smaller than it in both directions, so it looks like a load.
    k.block({0.45f, 0.12f, 0.5f}, {0.6f, 0.35f, 0.45f});
    k.color = hex(0x9A7A5A);
    rock(k, {0.45f, 0.4f, 0.5f}, {0.5f, 0.2f, 0.38f}, 77);
    k.color = hex(0x2A2A2A);
    // One cylinder per axle serves as both wheels: it is 0.5 long against the cart's depth of
    // 0.45, so its ends show by 0.025 on either side.
    for (float x : {0.2f, 0.7f})
        k.with(move({x, 0.1f, 0.5f}) * rotX(90), [&] {
            k.cylinder({0, -0.25f, 0}, 0.09f, 0.09f, 0.5f, 6);
        });
    k.with(move({-0.65f, 0.1f, 0.45f}) * rotZ(12), [&] {
        k.color = pal::woodLight;
        k.block({0, 0, 0}, {0.04f, 0.8f, 0.04f});
        k.color = pal::iron;
        // The inner transform is relative to the tilted handle: 0.8 is the handle's length, so the
        // head stays at its end if the tilt changes.
        k.with(move({0, 0.8f, 0}) * rotZ(90), [&] {
            k.cylinder({0, -0.22f, 0}, 0.02f, 0.04f, 0.44f, 4);
        });
    });
    return finish(k);
}

Model cookhouse() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    gabledHouse(k, {0, 0.25f, -0.2f}, 3.3f, 3.0f, 1.8f, 1.3f, pal::cream, pal::roofOrange, 0.25f);
    timberFrame(k, {0, 0.25f, -0.2f}, 3.3f, 3.0f, 1.8f);
    door(k, {-0.7f, 0.25f, 1.31f}, 0.7f, 1.3f);
    window(k, {0.8f, 1.2f, 1.31f}, 0.7f, 0.5f);
    // A big bread-oven chimney and an awning over a bench with a pot.
    k.color = pal::brick;
    // The chimney ends at 0.25 + 3.4 = 3.65, where its wider cap begins.
    k.block({1.2f, 0.25f, -1.2f}, {0.8f, 3.4f, 0.8f});
    k.color = pal::stoneDark;
    k.block({1.2f, 3.65f, -1.2f}, {0.95f, 0.18f, 0.95f});
    k.color = pal::red;
    k.with(move({0, 1.75f, 1.55f}) * rotX(20), [&] { k.box({0, 0, 0}, {3.2f, 0.06f, 0.7f}); });
    k.color = pal::white;
    // Stripes 0.4 wide at a spacing of 0.8 leave equal bands of red between them. They share the
    // awning's tilt and are raised slightly, so both have to change together.
    for (int i = 0; i < 4; ++i)
        k.with(move({-1.2f + i * 0.8f, 1.75f, 1.56f}) * rotX(20), [&] {
            k.box({0, 0.005f, 0}, {0.4f, 0.06f, 0.7f});
        });
    k.color = pal::ironDark;
    // The pot is 0.4 high from 0.25, so the disc at 0.65 closes it as its contents. Its radius of
    // 0.27 against 0.3 leaves a rim.
    k.cylinder({0.9f, 0.25f, 1.5f}, 0.22f, 0.3f, 0.4f, 8);
    k.color = hex(0xE8C07A);
    k.cylinder({0.9f, 0.65f, 1.5f}, 0.27f, 0.27f, 0.01f, 8);
    return finish(k);
}

Model healer() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    gabledHouse(k, {0, 0.25f, -0.2f}, 3.2f, 3.0f, 1.9f, 1.4f, pal::white, hex(0x5A9A8A), 0.25f);
    door(k, {0, 0.25f, 1.31f}, 0.7f, 1.3f);
    for (int s : {-1, 1}) window(k, {1.0f * s, 1.3f, 1.31f}, 0.55f, 0.55f);
    // A green cross sign above the door and a herb garden.
    k.color = pal::white;
    // The white board's front is at 1.37 and the green bars reach 1.40, so the cross stands out
    // from it. The two bars have the same size with width and height swapped.
    k.box({0, 2.45f, 1.34f}, {0.65f, 0.65f, 0.06f});
    k.color = hex(0x3DAA5A);
    k.box({0, 2.45f, 1.38f}, {0.45f, 0.14f, 0.04f});
    k.box({0, 2.45f, 1.38f}, {0.14f, 0.45f, 0.04f});
    for (int s : {-1, 1}) {
        k.color = pal::woodDark;
        k.block({1.2f * s, 0.25f, 1.65f}, {0.9f, 0.2f, 0.5f});
        // i - 1 gives offsets of -0.28, 0 and 0.28 along the planter, and the middle plant is the
        // purple one.
        for (int i = 0; i < 3; ++i) {
            k.color = i == 1 ? pal::purple : hex(0x6FB25A);
            k.sphere({1.2f * s + (i - 1) * 0.28f, 0.55f, 1.65f}, glm::vec3(0.13f), 0);
        }
    }
    return finish(k);
}

Model sawmill() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    // An open-sided shed: posts and a roof over the saw bench. Blade hub at (1.0, 0.95, 0.6).
    k.color = pal::woodDark;
    // The posts reach 2.25 and the roof starts at 2.2, so they end inside it and no gap shows.
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) k.block({1.55f * sx, 0.25f, 1.45f * sz}, {0.18f, 2.0f, 0.18f});
    k.color = pal::roofGreen;
    k.with(move({0, 2.2f, 0}), [&] { k.gableRoof({0, 0, 0}, 3.8f, 3.6f, 1.0f, 0.12f); });
    k.color = pal::wood;
    k.block({0, 2.15f, -1.5f}, {3.3f, 0.1f, 0.1f});
    k.color = pal::plank;
    k.block({0, 0.25f, -1.4f}, {3.1f, 1.2f, 0.12f});
    k.color = pal::woodDark;
    // The bench top is at 0.25 + 0.7 = 0.95. The log's axis at 1.12 less its radius of 0.17 gives
    // the same 0.95, so the log rests on the bench. It ends at x = 0.8, just short of the blade's
    // hub.
    k.block({0, 0.25f, 0.6f}, {2.8f, 0.7f, 0.5f});
    k.color = pal::bark;
    k.with(move({-0.4f, 1.12f, 0.6f}) * rotZ(90), [&] {
        k.cylinder({0, -1.2f, 0}, 0.17f, 0.17f, 2.4f, 7);
    });
    k.color = pal::plank;
    // Boards 0.07 thick at a spacing of 0.08 leave thin gaps that make them readable as a stack.
    for (int i = 0; i < 4; ++i) k.block({-0.9f, 0.25f + i * 0.08f, -0.6f}, {1.6f, 0.07f, 0.35f});
    logPile(k, {1.0f, 0.25f, -0.7f}, 3);
    return finish(k);
}

Model sawBlade() {
    Kit k;
    k.color = pal::iron;
    // The disc is turned to face z and is centred on the origin, from -0.02 to 0.02, so it spins
    // without wobbling.
    k.with(rotX(90), [&] { k.cylinder({0, -0.02f, 0}, 0.45f, 0.45f, 0.04f, 16); });
    k.color = pal::ironDark;
    // 16 teeth at 22.5 degrees fill the circle. They start at 0.43, inside the disc's radius of
    // 0.45, so they stay attached, and reach out to 0.55.
    for (int i = 0; i < 16; ++i)
        k.with(rotZ(i * 22.5f), [&] {
            k.prism({{0.43f, -0.06f}, {0.55f, 0.0f}, {0.43f, 0.06f}}, 0.03f);
        });
    k.color = pal::gold;
    k.with(rotX(90), [&] { k.cylinder({0, -0.04f, 0}, 0.08f, 0.08f, 0.08f, 6); });
    return finish(k);
}

// Four sails on a hub, turning about z, radius `r`.
Model sails(float r, Rgb cloth) {
    Kit k;
    k.color = pal::woodDark;
    k.with(rotX(90), [&] { k.cylinder({0, -0.1f, 0}, 0.14f, 0.14f, 0.3f, 6); });
    // Arms are 90 degrees apart, with 15 degrees added so that they don't stand exactly upright at
    // rest. The cloth lies to one side of the arm, from x = 0.04 to 0.36.
    for (int i = 0; i < 4; ++i)
        k.with(rotZ(i * 90.0f + 15), [&] {
            k.color = pal::woodDark;
            k.box({0, r * 0.5f, 0.05f}, {0.09f, r, 0.08f});
            k.color = cloth;
            k.box({0.2f, r * 0.58f, 0.05f}, {0.32f, r * 0.75f, 0.03f});
            k.color = pal::wood;
            // The battens sit at 0.25, 0.47, 0.69 and 0.91 of r, a little in front of the cloth.
            // As they scale with r, both mills can use this builder.
            for (int j = 0; j < 4; ++j)
                k.box({0.2f, r * (0.25f + j * 0.22f), 0.07f}, {0.36f, 0.03f, 0.02f});
        });
    return finish(k);
}

Model mill() {
    Kit k;
    foundation(k, 3.6f, 3.6f);
    // A round stone tower with a thatched cap; sails hub at (0, 4.15, 1.3).
    k.color = pal::plaster;
    // The tower narrows from 1.5 to 1.1 and ends at 0.25 + 3.6 = 3.85, where the thatch starts.
    // The thatch is wider there, 1.35, which gives the overhang, and its top radius of 0 makes it
    // a cone.
    k.cylinder({0, 0.25f, 0}, 1.5f, 1.1f, 3.6f, 10);
    k.color = pal::stone;
    k.cylinder({0, 0.25f, 0}, 1.55f, 1.5f, 0.5f, 10);
    k.color = pal::thatch;
    k.cylinder({0, 3.85f, 0}, 1.35f, 0.0f, 1.4f, 10);
    k.color = pal::woodDark;
    // This housing ends at z = 1.25 and is centred on the hub's height of 4.15, so the sails'
    // axle, which reaches back to 1.2, goes into it. Moving the hub means moving this block too.
    k.block({0, 3.9f, 1.0f}, {0.4f, 0.5f, 0.5f});
    door(k, {0, 0.25f, 1.42f}, 0.6f, 1.2f);
    window(k, {0, 2.4f, 1.25f}, 0.4f, 0.45f);
    // Flour sacks by the door.
    k.color = hex(0xF0E6CF);
    for (int i = 0; i < 3; ++i)
        k.bevelBox({-1.0f + i * 0.2f, 0.45f, 1.5f - i * 0.15f}, {0.35f, 0.4f, 0.3f}, 0.08f);
    return finish(k);
}

Model furnace() {
    Kit k;
    foundation(k, 3.6f, 3.6f);
    k.color = pal::stoneDark;
    // The body ends at 1.85, where the pyramid begins. The stack starts lower, at 1.8, so its
    // round foot is buried in the slope.
    k.block({0, 0.25f, -0.3f}, {3.0f, 1.6f, 2.6f});
    k.color = pal::stone;
    k.pyramid({0, 1.85f, -0.3f}, 3.0f, 2.6f, 0.7f);
    // A tall brick stack and a glowing mouth.
    k.color = pal::brick;
    k.cylinder({0, 1.8f, -0.5f}, 0.65f, 0.45f, 2.8f, 8);
    k.color = pal::stoneDark;
    k.cylinder({0, 4.6f, -0.5f}, 0.52f, 0.52f, 0.2f, 8);
    k.color = pal::stone;
    k.block({0, 0.25f, 1.05f}, {1.4f, 1.1f, 0.2f});
    // The material applies to the pieces that follow, so it is set back to Matte after the fire;
    // otherwise the rocks below would glow as well. The fire's front at 1.17 is just ahead of the
    // stone surround at 1.15.
    k.material = Glow;
    k.color = hex(0xFF8A2A);
    k.block({0, 0.35f, 1.12f}, {0.8f, 0.6f, 0.1f});
    k.material = Matte;
    k.color = hex(0x2A2A2A);
    rock(k, {1.1f, 0.25f, 1.3f}, {0.7f, 0.4f, 0.5f}, 91);
    k.color = hex(0xC07038);
    rock(k, {-1.1f, 0.25f, 1.3f}, {0.6f, 0.35f, 0.5f}, 92);
    return finish(k);
}

Model forge() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    // Half-open smithy: back walls, a roof on posts, hearth, anvil and a water tub.
    k.color = pal::stone;
    k.block({0, 0.25f, -1.35f}, {3.4f, 1.8f, 0.4f});
    k.block({-1.5f, 0.25f, -0.3f}, {0.4f, 1.8f, 2.4f});
    k.color = pal::woodDark;
    // The two back and left walls carry one side of the roof, and the posts carry the open right
    // side and the front left corner.
    for (int s : {-1, 1}) k.block({1.5f, 0.25f, 1.2f * s}, {0.2f, 1.9f, 0.2f});
    k.block({-1.5f, 0.25f, 1.2f}, {0.2f, 1.9f, 0.2f});
    k.color = pal::roofSlate;
    k.with(move({0, 2.1f, -0.1f}), [&] { k.gableRoof({0, 0, 0}, 3.8f, 3.4f, 0.9f, 0.12f); });
    k.color = pal::stoneDark;
    // The hearth's top is at 0.25 + 0.8 = 1.05, the height at which both the embers and the
    // chimney begin.
    k.block({-0.6f, 0.25f, -0.8f}, {1.4f, 0.8f, 0.9f});
    k.material = Glow;
    k.color = hex(0xFF7A2A);
    k.block({-0.6f, 1.05f, -0.8f}, {1.0f, 0.06f, 0.6f});
    k.material = Matte;
    k.color = pal::brick;
    k.block({-0.6f, 1.05f, -1.1f}, {0.6f, 2.6f, 0.5f});
    k.color = pal::ironDark;
    // The anvil's foot ends at 0.7, where its body starts. The horn is a cone turned to point
    // along +x from the body's end at 1.05.
    k.block({0.7f, 0.25f, 0.4f}, {0.3f, 0.45f, 0.3f});
    k.block({0.7f, 0.7f, 0.4f}, {0.7f, 0.22f, 0.3f});
    k.with(move({1.05f, 0.8f, 0.4f}) * rotZ(-90), [&] {
        k.cylinder({0, 0, 0}, 0.11f, 0.0f, 0.25f, 4);
    });
    barrel(k, {0.9f, 0.25f, -0.7f}, 0.3f, 0.55f);
    // The water disc lies just under the tub's rim and is narrower than the tub. The material has
    // to go back to Matte afterwards, as with Glow.
    k.material = Water;
    k.color = pal::water;
    k.cylinder({0.9f, 0.78f, -0.7f}, 0.27f, 0.27f, 0.01f, 8);
    k.material = Matte;
    return finish(k);
}

Model workshop() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    gabledHouse(k, {0, 0.25f, -0.1f}, 3.4f, 3.2f, 2.0f, 1.2f, pal::wood, pal::roofBlue, 0.25f);
    k.color = pal::woodDark;
    // Battens run from x = -1.4 to 1.4 in steps of 0.56 and suggest planking without modelling
    // each board.
    for (int i = 0; i < 6; ++i) k.box({-1.4f + i * 0.56f, 1.25f, 1.51f}, {0.05f, 2.0f, 0.03f});
    // Big double doors and a workbench with tools out front.
    k.color = pal::woodDark;
    k.block({-0.5f, 0.25f, 1.5f}, {1.5f, 1.6f, 0.1f});
    k.color = hex(0x9A5B34);
    // Two leaves 0.7 wide at 0.37 either side of the middle leave a gap of 0.04 where the darker
    // frame behind shows as the seam.
    for (int s : {-1, 1}) k.block({-0.5f + 0.37f * s, 0.25f, 1.56f}, {0.7f, 1.5f, 0.05f});
    k.color = pal::woodDark;
    k.with(move({-0.5f, 1.0f, 1.6f}) * rotZ(42), [&] { k.box({0, 0, 0}, {1.9f, 0.08f, 0.03f}); });
    k.color = pal::woodLight;
    // The bench top is at 0.9, and the tools are centred half their thickness above it so that
    // they lie on it.
    k.block({1.05f, 0.25f, 1.75f}, {1.0f, 0.65f, 0.5f});
    k.color = pal::iron;
    k.box({0.85f, 0.92f, 1.7f}, {0.3f, 0.05f, 0.08f});
    k.color = pal::red;
    k.box({1.25f, 0.95f, 1.8f}, {0.3f, 0.1f, 0.15f});
    window(k, {1.05f, 1.5f, 1.51f}, 0.55f, 0.45f);
    return finish(k);
}

Model glassworks() {
    Kit k;
    foundation(k, 3.7f, 3.6f);
    // The house is moved to x = -0.4 to leave room for the kiln on the right.
    gabledHouse(k, {-0.4f, 0.25f, 0}, 2.6f, 3.2f, 1.9f, 1.1f, pal::brick, pal::roofSlate, 0.2f);
    door(k, {-0.4f, 0.25f, 1.61f}, 0.7f, 1.3f);
    // A domed glass kiln with a glowing port, and panes of glass stacked by the wall.
    k.color = pal::clay;
    // The sphere is centred on the foundation's top at 0.25, so only its upper half is visible, as
    // a dome up to 1.45. The flue starts at 1.3, inside that dome.
    k.sphere({1.15f, 0.25f, -0.4f}, {0.85f, 1.2f, 0.85f}, 2);
    k.color = pal::brick;
    k.cylinder({1.15f, 1.3f, -0.4f}, 0.25f, 0.2f, 1.4f, 6);
    k.material = Glow;
    k.color = hex(0x8FE3FF);
    k.block({1.15f, 0.4f, 0.44f}, {0.4f, 0.35f, 0.06f});
    k.material = Matte;
    for (int i = 0; i < 3; ++i) {
        k.color = i % 2 ? hex(0x7FC8E8) : hex(0xA8DDF0);
        // Each pane stands 0.08 further right than the last, and the tilt leans its top back
        // towards the wall.
        k.with(move({1.3f + i * 0.08f, 0.25f, 1.3f}) * rotX(-12), [&] {
            k.block({0, 0, 0}, {0.5f, 0.7f, 0.03f});
        });
    }
    for (int s : {-1, 1}) {
        k.color = hex(0x8FD0EC);
        k.box({-0.4f + 0.7f * s, 1.5f, 1.61f}, {0.5f, 0.5f, 0.05f});
    }
    return finish(k);
}

Model grandKitchen() {
    Kit k;
    foundation(k, 3.8f, 3.7f, 0.3f);
    k.color = pal::stoneLight;
    k.block({0, 0.3f, -0.2f}, {3.4f, 2.2f, 3.0f});
    k.color = pal::gold;
    k.block({0, 2.5f, -0.2f}, {3.5f, 0.12f, 3.1f});
    k.color = hex(0x7A3B5A);
    k.with(move({0, 2.55f, -0.2f}), [&] { k.gableRoof({0, 0, 0}, 3.8f, 3.4f, 1.2f, 0.14f); });
    k.color = pal::stoneLight;
    // The back gable is the front one turned by 180 degrees, so both face outwards. Moving it
    // alone would leave the triangle facing into the roof.
    for (int s : {-1, 1})
        k.with(move({0, 2.55f, 1.3f * s}) * (s < 0 ? rotY(180) : glm::mat4(1)), [&] {
            k.prism({{-1.7f, 0}, {1.7f, 0}, {0, 1.2f}}, 0.02f);
        });
    door(k, {0, 0.3f, 1.31f}, 0.9f, 1.5f);
    for (int s : {-1, 1}) window(k, {1.05f * s, 1.4f, 1.31f}, 0.6f, 0.8f);
    for (int s : {-1, 1}) chimney(k, {1.1f * s, 2.6f, -1.0f}, 1.8f);
    // A striped awning with a golden cloche on a table.
    k.color = pal::gold;
    k.with(move({0, 2.05f, 1.65f}) * rotX(22), [&] { k.box({0, 0, 0}, {3.4f, 0.06f, 0.8f}); });
    k.color = pal::white;
    // The table top is at 0.85 and the cloche is a flattened sphere centred at 0.88, so its lower
    // half disappears into the table and a dome remains.
    k.block({1.2f, 0.3f, 1.75f}, {0.7f, 0.55f, 0.5f});
    k.color = pal::gold;
    k.sphere({1.2f, 0.88f, 1.75f}, {0.22f, 0.18f, 0.22f}, 1);
    return finish(k);
}

Model monument() {
    Kit k;
    k.color = pal::stoneLight;
    // Each tier starts where the one below ends: 0.3, 0.6, 2.0 and 2.15. The obelisk then runs to
    // 5.75 and its golden tip to 6.25.
    k.block({0, 0, 0}, {3.6f, 0.3f, 3.6f});
    k.block({0, 0.3f, 0}, {2.8f, 0.3f, 2.8f});
    k.color = pal::stone;
    k.block({0, 0.6f, 0}, {1.6f, 1.4f, 1.6f});
    k.color = pal::gold;
    k.block({0, 2.0f, 0}, {1.8f, 0.15f, 1.8f});
    // A tall obelisk crowned with a star.
    k.color = hex(0xE8E0D0);
    // With four sides the cylinder becomes a tapering square column. 0.785 is about an eighth of a
    // turn in radians, which lines its faces up with the plinth.
    k.cylinder({0, 2.15f, 0}, 0.55f, 0.32f, 3.6f, 4, 0.785f);
    k.color = pal::gold;
    k.cylinder({0, 5.75f, 0}, 0.32f, 0.0f, 0.5f, 4, 0.785f);
    k.material = Glow;
    k.color = hex(0xFFE27A);
    std::vector<glm::vec2> star;
    // Ten points at steps of 36 degrees, starting straight up, with the radius alternating between
    // 0.5 for tips and 0.22 for notches.
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5708f + i * 0.6283f, r = i % 2 ? 0.22f : 0.5f;
        star.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    k.with(move({0, 6.7f, 0}), [&] {
        // The star is concave, so it is built as ten triangles around the centre. The modulo joins
        // the last point to the first; without it the final triangle would read past the end.
        for (int i = 0; i < 10; ++i)
            k.prism({{0, 0}, star[static_cast<size_t>(i)], star[static_cast<size_t>((i + 1) % 10)]},
                    0.12f);
    });
    k.material = Matte;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            k.color = pal::leafDark;
            // The last argument comes out as 1, 3, 7 and 9 for the four corners, so no two bushes
            // get the same value.
            blob(k, {1.4f * sx, 0.55f, 1.4f * sz}, glm::vec3(0.6f),
                 static_cast<uint32_t>(5 + sx + sz * 3));
            k.color = pal::pink;
            k.sphere({1.4f * sx, 0.85f, 1.4f * sz}, glm::vec3(0.1f), 0);
        }
    return finish(k);
}

Model treadwheel() {
    Kit k;
    foundation(k, 1.8f, 1.8f, 0.1f);
    // An A-frame on each side holding the wheel; wheel hub at (0, 1.0, 0).
    k.color = pal::woodDark;
    for (int s : {-1, 1}) {
        // The two legs on a side meet at (0, 1.05), just above the axle at 1.0. The frames stand
        // at z = 0.62, leaving room for the wheel between them, and the axle is 1.4 long so that
        // it passes through both.
        k.tube({-0.6f, 0.1f, s * 0.62f}, {0, 1.05f, s * 0.62f}, 0.06f, 0.06f, 5);
        k.tube({0.6f, 0.1f, s * 0.62f}, {0, 1.05f, s * 0.62f}, 0.06f, 0.06f, 5);
    }
    k.with(move({0, 1.0f, 0}) * rotX(90), [&] {
        k.cylinder({0, -0.7f, 0}, 0.05f, 0.05f, 1.4f, 6);
    });
    return finish(k);
}

Model treadWheel() {
    Kit k;
    // A hollow walking wheel turning about z: rim, rungs and spokes. Radius 0.9 m, 1.1 m wide.
    for (int side : {-1, 1}) {
        k.color = pal::wood;
        // Twelve straight pieces make the rim. At the outer radius of 0.9 a 30 degree step needs
        // about 0.48 of length, which is the size used, so the pieces meet without gaps.
        for (int i = 0; i < 12; ++i)
            k.with(rotZ(i * 30.0f), [&] {
                k.box({0, 0.85f, side * 0.5f}, {0.48f, 0.1f, 0.08f});
                k.color = pal::woodDark;
                k.box({0, 0.42f, side * 0.5f}, {0.06f, 0.84f, 0.05f});
                // Wood is set again because the next piece starts with its rim and sets no colour
                // of its own first.
                k.color = pal::wood;
            });
    }
    k.color = pal::plank;
    // The extra 15 degrees puts a rung over each joint between rim pieces, and its length of 1.0
    // reaches from one rim to the other.
    for (int i = 0; i < 12; ++i)
        k.with(rotZ(i * 30.0f + 15), [&] { k.box({0, 0.85f, 0}, {0.14f, 0.05f, 1.0f}); });
    return finish(k);
}

Model windmill() {
    Kit k;
    foundation(k, 1.8f, 1.8f, 0.15f);
    // A slim timber post mill; sails hub at (0, 3.1, 0.8).
    k.color = pal::wood;
    // The six-sided body ends at 0.15 + 2.4 = 2.55, where the mill's head begins; the head in turn
    // ends at 3.45, where the roof sits.
    k.cylinder({0, 0.15f, 0}, 0.8f, 0.55f, 2.4f, 6);
    k.color = pal::woodDark;
    for (int i = 0; i < 3; ++i)
        k.cylinder({0, 0.7f + i * 0.65f, 0}, 0.75f - i * 0.09f, 0.74f - i * 0.09f, 0.06f, 6);
    k.color = pal::plaster;
    k.block({0, 2.55f, 0.05f}, {1.0f, 0.9f, 1.2f});
    k.color = pal::roofRed;
    k.with(move({0, 3.45f, 0.05f}), [&] { k.gableRoof({0, 0, 0}, 1.2f, 1.4f, 0.5f, 0.08f); });
    k.color = pal::woodDark;
    // This bearing is centred at y = 3.1, the hub's height, and its front at z = 0.77 lies just
    // behind the hub, so it has to move along with it.
    k.block({0, 2.95f, 0.62f}, {0.25f, 0.3f, 0.3f});
    door(k, {0, 0.15f, 0.7f}, 0.4f, 0.8f);
    return finish(k);
}

Model watermill() {
    Kit k;
    foundation(k, 1.8f, 1.8f, 0.15f);
    // A small stone mill house; the wheel stands behind it (towards the water), hub at
    // (-0.1, 0.7, -1.1).
    k.color = pal::stone;
    // The walls end at 0.15 + 1.5 = 1.65, the height shared by the roof and both gables.
    k.block({-0.1f, 0.15f, 0}, {1.4f, 1.5f, 1.6f});
    k.color = pal::roofRed;
    k.with(move({-0.1f, 1.65f, 0}), [&] { k.gableRoof({0, 0, 0}, 1.7f, 1.9f, 0.8f, 0.1f); });
    k.color = pal::stoneLight;
    // The gables stand at z = 0.8 and -0.8, flush with the walls, and the back one is turned to
    // face outwards.
    for (int s : {-1, 1})
        k.with(move({-0.1f, 1.65f, 0.8f * s}) * (s < 0 ? rotY(180) : glm::mat4(1)), [&] {
            k.prism({{-0.7f, 0}, {0.7f, 0}, {0, 0.7f}}, 0.02f);
        });
    door(k, {-0.3f, 0.15f, 0.81f}, 0.45f, 0.85f);
    window(k, {0.25f, 1.0f, 0.81f}, 0.3f, 0.3f);
    k.color = pal::woodDark;
    // The turn by -90 degrees points the axle backwards, from the rear wall at z = -0.8 to -1.15,
    // so it passes the wheel's hub at -1.1.
    k.with(move({-0.1f, 0.7f, -0.8f}) * rotX(-90), [&] {
        k.cylinder({0, 0, 0}, 0.06f, 0.06f, 0.35f, 6);
    });
    return finish(k);
}

Model waterWheel() {
    Kit k;
    for (int side : {-1, 1})
        for (int i = 0; i < 10; ++i)
            k.with(rotZ(i * 36.0f), [&] {
                k.color = pal::wood;
                k.box({0, 0.75f, side * 0.2f}, {0.5f, 0.09f, 0.06f});
                k.color = pal::woodDark;
                k.box({0, 0.38f, side * 0.2f}, {0.06f, 0.76f, 0.05f});
            });
    k.color = pal::plank;
    // Paddles sit halfway between the spokes and reach from 0.67 to 0.97, beyond the rim. With the
    // hub at 0.7 the lowest one dips 0.27 below the mill's ground level, which is how it gets to
    // the water.
    for (int i = 0; i < 10; ++i)
        k.with(rotZ(i * 36.0f + 18), [&] { k.box({0, 0.82f, 0}, {0.05f, 0.3f, 0.46f}); });
    k.color = pal::ironDark;
    k.with(rotX(90), [&] { k.cylinder({0, -0.3f, 0}, 0.1f, 0.1f, 0.6f, 6); });
    return finish(k);
}

Model stockpile() {
    Kit k;
    // Four posts, a rope, and a modest pile; the game grows the pile with its fill.
    k.color = pal::woodDark;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) k.block({0.8f * sx, 0, 0.8f * sz}, {0.1f, 0.6f, 0.1f});
    k.color = pal::cloth;
    // One pass places two ropes, one along x and one along z. At 1.6 long and 0.8 from the centre
    // they end at the posts.
    for (int s : {-1, 1}) {
        k.box({0, 0.5f, 0.8f * s}, {1.6f, 0.03f, 0.03f});
        k.box({0.8f * s, 0.5f, 0}, {0.03f, 0.03f, 1.6f});
    }
    k.color = hex(0xB89A6A);
    k.block({0, 0, 0}, {1.5f, 0.04f, 1.5f});
    // The crate and the straw both rest on the bed, whose top is at 0.04: the straw's centre of
    // 0.22 is that plus half its height.
    crate(k, {-0.35f, 0.04f, -0.3f}, 0.45f);
    k.color = pal::straw;
    k.bevelBox({0.35f, 0.22f, -0.2f}, {0.4f, 0.36f, 0.32f}, 0.08f);
    return finish(k);
}

Model storage() {
    Kit k;
    foundation(k, 3.7f, 3.6f, 0.2f);
    gabledHouse(k, {0, 0.2f, -0.2f}, 3.3f, 3.0f, 1.7f, 1.2f, pal::wood, pal::roofGreen, 0.3f);
    k.color = pal::woodDark;
    for (int i = 0; i < 7; ++i) k.box({-1.5f + i * 0.5f, 1.05f, 1.31f}, {0.04f, 1.7f, 0.03f});
    k.color = pal::cream;
    k.block({0, 0.2f, 1.3f}, {1.3f, 1.4f, 0.06f});
    k.color = pal::woodDark;
    // Two bars at 45 and -45 degrees cross over the door. They share one plane, which goes
    // unnoticed as they have the same colour.
    k.with(move({0, 0.9f, 1.34f}) * rotZ(45), [&] { k.box({0, 0, 0}, {1.7f, 0.08f, 0.03f}); });
    k.with(move({0, 0.9f, 1.34f}) * rotZ(-45), [&] { k.box({0, 0, 0}, {1.7f, 0.08f, 0.03f}); });
    crate(k, {1.3f, 0.2f, 1.6f}, 0.5f);
    // 0.7 is the first crate's base of 0.2 plus its size of 0.5, so this one stands on top of it.
    crate(k, {1.2f, 0.7f, 1.6f}, 0.4f);
    barrel(k, {-1.35f, 0.2f, 1.6f}, 0.25f, 0.6f);
    return finish(k);
}

Model warehouse() {
    Kit k;
    foundation(k, 3.8f, 3.7f, 0.25f);
    // A tall red barn with a gambrel roof and a hayloft door.
    k.color = hex(0xB5473A);
    k.block({0, 0.25f, 0}, {3.5f, 2.4f, 3.4f});
    k.color = pal::roofSlate;
    // The outline goes around the barn's end, with the steeper lower slope breaking at 0.9 and the
    // ridge at 1.5. It starts at 1.95, wider than the walls' 1.75, for the eaves.
    const std::vector<glm::vec2> gambrel = {
        {-1.95f, 0}, {1.95f, 0}, {1.4f, 0.9f}, {0, 1.5f}, {-1.4f, 0.9f}};
    k.with(move({0, 2.65f, 0}), [&] { k.prism(gambrel, 3.7f); });
    k.color = hex(0xB5473A);
    k.with(move({0, 2.65f, 0}), [&] {
        // A smaller copy of the profile in wall red, but 3.76 long against the roof's 3.7. It
        // pokes out by 0.03 at both ends and so forms the gables, while the rest stays hidden
        // under the roof.
        k.prism({{-1.75f, 0}, {1.75f, 0}, {1.25f, 0.8f}, {0, 1.32f}, {-1.25f, 0.8f}}, 3.76f);
    });
    k.color = pal::white;
    k.block({0, 0.25f, 1.72f}, {1.8f, 1.9f, 0.06f});
    k.color = hex(0x9A3A2F);
    k.block({0, 0.3f, 1.74f}, {1.6f, 1.8f, 0.06f});
    k.color = pal::white;
    k.with(move({0, 1.2f, 1.78f}) * rotZ(48), [&] { k.box({0, 0, 0}, {2.3f, 0.1f, 0.03f}); });
    k.with(move({0, 1.2f, 1.78f}) * rotZ(-48), [&] { k.box({0, 0, 0}, {2.3f, 0.1f, 0.03f}); });
    k.color = pal::white;
    // The white panel is larger than the straw in front of it, so its border reads as the frame of
    // the opening.
    k.block({0, 2.75f, 1.75f}, {0.8f, 0.7f, 0.06f});
    k.color = pal::straw;
    k.block({0, 2.8f, 1.77f}, {0.65f, 0.55f, 0.04f});
    crate(k, {1.5f, 0.25f, 2.0f}, 0.45f);
    return finish(k);
}

Model tradingPost() {
    Kit k;
    foundation(k, 3.7f, 3.6f, 0.15f);
    // A market stall with a striped awning, a counter of goods and a coin sign.
    k.color = pal::wood;
    k.block({0, 0.15f, -0.9f}, {3.2f, 1.8f, 1.4f});
    k.color = pal::roofOrange;
    k.with(move({0, 1.95f, -0.9f}), [&] { k.gableRoof({0, 0, 0}, 3.5f, 1.8f, 0.7f, 0.1f); });
    k.color = pal::woodDark;
    for (int s : {-1, 1}) k.block({1.5f * s, 0.15f, 1.2f}, {0.12f, 2.0f, 0.12f});
    // Six strips 0.54 wide at the same spacing join edge to edge into one awning 3.24 wide. The
    // tilt of -15 degrees raises the front, towards the tops of the posts.
    for (int i = 0; i < 6; ++i) {
        k.color = i % 2 ? pal::white : hex(0x3E8FC0);
        k.with(move({-1.35f + i * 0.54f, 2.0f, 0.45f}) * rotX(-15), [&] {
            k.box({0, 0, 0}, {0.54f, 0.06f, 1.7f});
        });
    }
    k.color = pal::woodLight;
    // The counter's top is at 0.15 + 0.8 = 0.95, which is the base height of all the goods on it.
    k.block({0, 0.15f, 0.9f}, {2.6f, 0.8f, 0.6f});
    crate(k, {-0.8f, 0.95f, 0.9f}, 0.4f);
    k.color = pal::straw;
    k.cylinder({0.1f, 0.95f, 0.9f}, 0.2f, 0.24f, 0.2f, 7);
    k.color = hex(0xE0412F);
    k.sphere({0.1f, 1.2f, 0.9f}, glm::vec3(0.12f), 0);
    barrel(k, {0.8f, 0.95f, 0.9f}, 0.2f, 0.4f);
    k.color = pal::gold;
    // The disc is turned to face +z, in front of the right-hand post.
    k.with(move({1.5f, 2.15f, 1.35f}) * rotX(90), [&] {
        k.cylinder({0, 0, 0}, 0.3f, 0.3f, 0.06f, 10);
    });
    sign(k, {-1.5f, 0.15f, 1.6f}, pal::woodLight, pal::gold);
    return finish(k);
}

Model gear() {
    Kit k;
    k.color = pal::gold;
    k.with(rotX(90), [&] { k.cylinder({0, -0.05f, 0}, 0.32f, 0.32f, 0.1f, 12); });
    // The teeth start at 0.30, inside the disc's radius of 0.32, so they stay joined to it, and
    // end at 0.42.
    for (int i = 0; i < 10; ++i)
        k.with(rotZ(i * 36.0f), [&] { k.box({0, 0.36f, 0}, {0.1f, 0.12f, 0.1f}); });
    k.color = pal::ironDark;
    k.with(rotX(90), [&] { k.cylinder({0, -0.07f, 0}, 0.08f, 0.08f, 0.14f, 6); });
    return finish(k);
}

} // namespace

void addBuildingModels(ModelTable& t) {
    // Entries store functions, so a model is built when its entry is called, not here. Assigning
    // an existing key replaces its builder, so names must be unique across the table. Moving parts
    // get entries of their own, apart from the building that carries them.
    t["bld_townhall"] = [] { return townhall(); };
    t["bld_townhall_flag"] = [] { return townhallFlag(); };
    t["bld_townhall_bell"] = [] { return townhallBell(); };
    t["bld_post"] = [] { return farmingHut(); };
    t["bld_lumbercamp"] = [] { return lumberCamp(); };
    t["bld_miningcamp"] = [] { return miningCamp(); };
    t["bld_cookhouse"] = [] { return cookhouse(); };
    t["bld_healer"] = [] { return healer(); };
    t["bld_sawmill"] = [] { return sawmill(); };
    t["bld_sawmill_blade"] = [] { return sawBlade(); };
    t["bld_mill"] = [] { return mill(); };
    // The arm of 2.6 on a hub at 4.15 leaves about 1.5 m of clearance above the ground; the
    // windmill's shorter 1.7 suits its lower hub at 3.1. Raising either radius calls for a check
    // against the hub height.
    t["bld_mill_sails"] = [] { return sails(2.6f, pal::canvas); };
    t["bld_furnace"] = [] { return furnace(); };
    t["bld_forge"] = [] { return forge(); };
    t["bld_workshop"] = [] { return workshop(); };
    t["bld_glassworks"] = [] { return glassworks(); };
    t["bld_grand_kitchen"] = [] { return grandKitchen(); };
    t["bld_monument"] = [] { return monument(); };
    t["bld_treadwheel"] = [] { return treadwheel(); };
    t["bld_treadwheel_wheel"] = [] { return treadWheel(); };
    t["bld_windmill"] = [] { return windmill(); };
    t["bld_windmill_sails"] = [] { return sails(1.7f, pal::white); };
    t["bld_watermill"] = [] { return watermill(); };
    t["bld_watermill_wheel"] = [] { return waterWheel(); };
    t["bld_stockpile"] = [] { return stockpile(); };
    t["bld_storage"] = [] { return storage(); };
    t["bld_warehouse"] = [] { return warehouse(); };
    t["bld_trading_post"] = [] { return tradingPost(); };
    t["prop_gear"] = [] { return gear(); };
}

} // namespace artgen
