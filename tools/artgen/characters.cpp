// The twelve settler characters (kc/kc_female_a .. f, kc/kc_male_a .. f): one rig, chunky
// friendly proportions, each with its own skin, hair, clothes and hat, all 1.45 m tall.
#include <cmath>
#include <string>

#include "humanoid.hpp"
#include "palette.hpp"
#include "registry.hpp"

namespace artgen {

namespace {

using namespace humanoid;

enum class Hair { Short, Bob, Ponytail, Bun, Long, Curly, Bald };
enum class Hat { None, Straw, Beanie, Cap, Bandana };

// Both tables at the end of the file fill this struct by position, so adding, removing or
// reordering a field means editing each row. The four bools sit side by side, and swapping two of
// them still compiles.
struct Look {
    Rgb skin, hair, shirt, pants, shoes;
    Hair hairStyle;
    Hat hat;
    Rgb hatColor;
    bool skirt, beard, apron, vest;
    // The skirt is painted with this colour as well, so a look that has a skirt and an apron or
    // vest shows them in one colour.
    Rgb accent; // apron, vest or scarf colour
};

void limb(Kit& k, int joint, glm::vec3 top, glm::vec3 bottom, float w, float d, Rgb col) {
    k.joint = joint;
    k.color = col;
    const glm::vec3 c = (top + bottom) * 0.5f;
    k.bevelBox(c, {w, glm::length(top - bottom) + 0.02f, d}, 0.025f);
}

// Works in two passes: the first switch lays the base hair, the second adds the part that marks
// the style. It leaves k.joint alone, so the caller must have selected the head.
void hairCap(Kit& k, const Look& l) {
    const glm::vec3 hc(0, 1.255f, 0);
    k.color = l.hair;
    switch (l.hairStyle) {
    case Hair::Bald:
        // A band from y 1.155 to 1.315, slightly wider than the head, leaves the crown bare
        // because the head reaches up to 1.41.
        k.bevelBox(hc + glm::vec3(0, -0.02f, -0.03f), {0.37f, 0.16f, 0.3f}, 0.05f);
        break;
    case Hair::Curly:
        for (int i = 0; i < 7; ++i) {
            // Steps of 0.9 radians carry the seven curls from 0 to 5.4, nearly a full circle, with
            // every second curl 0.03 higher.
            const float a = i * 0.9f;
            k.sphere(hc + glm::vec3(0.13f * std::cos(a), 0.14f + 0.03f * (i % 2),
                                    0.1f * std::sin(a) - 0.03f),
                     glm::vec3(0.09f), 0);
        }
        k.bevelBox(hc + glm::vec3(0, 0.06f, -0.03f), {0.38f, 0.24f, 0.33f}, 0.06f);
        break;
    default:
        // Top of the head plus a fringe.
        k.bevelBox(hc + glm::vec3(0, 0.1f, -0.02f), {0.38f, 0.16f, 0.37f}, 0.06f);
        k.bevelBox(hc + glm::vec3(0, 0.04f, -0.07f), {0.38f, 0.26f, 0.26f}, 0.05f);
        k.box(hc + glm::vec3(0.07f, 0.12f, 0.18f), {0.2f, 0.07f, 0.05f});
        break;
    }
    // Short, Curly and Bald get nothing more here; the other styles add to the default cap above.
    switch (l.hairStyle) {
    case Hair::Bob:
        k.bevelBox(hc + glm::vec3(0, -0.05f, -0.04f), {0.4f, 0.22f, 0.34f}, 0.06f);
        break;
    case Hair::Ponytail:
        k.sphere(hc + glm::vec3(0, 0.08f, -0.22f), glm::vec3(0.07f), 0);
        k.bevelBox(hc + glm::vec3(0, -0.08f, -0.25f), {0.1f, 0.26f, 0.1f}, 0.03f);
        break;
    case Hair::Bun:
        k.sphere(hc + glm::vec3(0, 0.2f, -0.1f), glm::vec3(0.1f), 1);
        break;
    case Hair::Long:
        k.bevelBox(hc + glm::vec3(0, -0.1f, -0.08f), {0.4f, 0.36f, 0.28f}, 0.06f);
        break;
    default:
        break;
    }
}

void hat(Kit& k, const Look& l) {
    // Just under the head's top at 1.41, so hat pieces sink into the head rather than float on it.
    const glm::vec3 top(0, 1.39f, -0.01f);
    k.color = l.hatColor;
    switch (l.hat) {
    case Hat::Straw:
        k.cylinder(top + glm::vec3(0, -0.03f, 0), 0.34f, 0.33f, 0.03f, 10);
        k.cylinder(top, 0.17f, 0.15f, 0.09f, 8);
        k.color = pal::red;
        // The band's radius is a little larger than the crown's 0.17, which keeps it visible
        // outside the straw.
        k.cylinder(top, 0.175f, 0.17f, 0.03f, 8);
        break;
    case Hat::Beanie:
        k.cylinder(top + glm::vec3(0, -0.08f, 0), 0.2f, 0.17f, 0.13f, 8);
        k.color = pal::white;
        k.sphere(top + glm::vec3(0, 0.07f, 0), glm::vec3(0.05f), 0);
        break;
    case Hat::Cap:
        k.cylinder(top + glm::vec3(0, -0.05f, 0), 0.2f, 0.16f, 0.09f, 8);
        k.box(top + glm::vec3(0, -0.04f, 0.2f), {0.24f, 0.025f, 0.16f});
        break;
    case Hat::Bandana:
        k.cylinder(top + glm::vec3(0, -0.08f, 0), 0.2f, 0.19f, 0.08f, 8);
        k.box(top + glm::vec3(0, -0.1f, -0.21f), {0.06f, 0.08f, 0.06f});
        break;
    case Hat::None:
        break;
    }
}

// Builds the body from the feet up. Kit's joint and colour are sticky: each shape takes whatever
// was set last, so moving a block can attach it to the wrong bone or paint it wrongly.
Model character(const Look& l) {
    Model m;
    m.joints = skeleton();
    Kit k;
    k.jitter = 0.02f;
    // Legs and shoes.
    for (int side : {1, -1}) {
        // Side 1 is the left limb and lies at +x, while the face is built on the +z side.
        const float x = 0.09f * side;
        const int thigh = side > 0 ? ThighL : ThighR, shin = side > 0 ? ShinL : ShinR;
        limb(k, thigh, {x, 0.66f, 0}, {x, 0.34f, 0}, 0.13f, 0.14f, l.pants);
        // With a skirt the shins are bare skin; the thighs and hips keep the pants colour.
        limb(k, shin, {x, 0.34f, 0}, {x, 0.08f, 0}, 0.12f, 0.13f, l.skirt ? l.skin : l.pants);
        // Only the colour changes, so the shoe stays on the shin joint that limb() selected and
        // moves with it.
        k.color = l.shoes;
        k.bevelBox({x, 0.05f, 0.03f}, {0.13f, 0.1f, 0.2f}, 0.03f);
    }
    // Hips, torso.
    k.joint = Hips;
    k.color = l.pants;
    k.bevelBox({0, 0.66f, 0}, {0.32f, 0.16f, 0.2f}, 0.04f);
    if (l.skirt) {
        k.color = l.accent;
        // The skirt hangs on the hips joint alone, so it does not follow the thighs when they
        // swing.
        k.cylinder({0, 0.4f, 0}, 0.24f, 0.17f, 0.36f, 8);
    }
    k.joint = Spine;
    k.color = l.shirt;
    k.bevelBox({0, 0.9f, 0}, {0.34f, 0.32f, 0.22f}, 0.05f);
    if (l.apron) {
        k.color = l.accent;
        // The torso's front is at z 0.11 and this panel spans 0.105 to 0.125, so it is slightly
        // sunk in and stands proud of the shirt.
        k.box({0, 0.82f, 0.115f}, {0.26f, 0.28f, 0.02f});
        k.box({0, 0.99f, 0.115f}, {0.04f, 0.1f, 0.02f});
    }
    if (l.vest) {
        k.color = l.accent;
        // Each panel covers 0.04 to 0.16 from the middle, leaving a 0.08 strip of shirt between
        // them. At 0.235 deep it shows on both the front and back of the 0.22 torso.
        for (int s : {-1, 1}) k.box({0.1f * s, 0.9f, 0.0f}, {0.12f, 0.3f, 0.235f});
    }
    // Set again because an apron or vest may have left the accent colour active.
    k.color = l.shirt;
    for (int s : {-1, 1}) k.sphere({0.18f * s, 1.0f, 0}, glm::vec3(0.075f), 0); // shoulders
    // Arms: sleeves, skin forearms, hands.
    for (int side : {1, -1}) {
        const float x = 0.21f * side;
        const int arm = side > 0 ? ArmL : ArmR, fore = side > 0 ? ForearmL : ForearmR;
        const int hand = side > 0 ? HandL : HandR;
        limb(k, arm, {x, 1.02f, 0}, {x + 0.01f * side, 0.83f, 0}, 0.1f, 0.1f, l.shirt);
        limb(k, fore, {x + 0.01f * side, 0.84f, 0}, {x + 0.02f * side, 0.68f, 0}, 0.085f, 0.085f,
             l.skin);
        k.joint = hand;
        k.color = l.skin;
        k.sphere({x + 0.02f * side, 0.64f, 0}, glm::vec3(0.055f), 1);
    }
    // Head.
    k.joint = Head;
    k.color = l.skin;
    k.box({0, 1.07f, 0}, {0.1f, 0.06f, 0.1f}); // neck
    k.bevelBox({0, 1.25f, 0}, {0.34f, 0.32f, 0.32f}, 0.07f);
    k.color = shade(l.skin, 0.9f);
    k.box({0, 1.22f, 0.165f}, {0.05f, 0.05f, 0.04f}); // nose
    k.color = hex(0x2B211C);
    for (int s : {-1, 1}) k.box({0.075f * s, 1.27f, 0.16f}, {0.04f, 0.06f, 0.02f});
    k.color = hex(0xE98A8A);
    for (int s : {-1, 1}) k.box({0.11f * s, 1.2f, 0.155f}, {0.05f, 0.03f, 0.02f});
    if (l.beard) {
        k.color = l.hair;
        k.bevelBox({0, 1.14f, 0.09f}, {0.3f, 0.12f, 0.16f}, 0.04f);
        k.color = shade(l.skin, 0.7f);
        // The beard's front is at z 0.17, so this mouth sits further forward than the clean-shaven
        // one and ends at 0.182.
        k.box({0, 1.165f, 0.172f}, {0.08f, 0.02f, 0.02f});
    } else {
        k.color = hex(0x8A3A32);
        k.box({0, 1.16f, 0.162f}, {0.07f, 0.02f, 0.02f}); // smile
    }
    // Neither helper selects a joint; hair and hat follow the head because it is still the current
    // one.
    hairCap(k, l);
    hat(k, l);
    // The mesh is moved out, so all drawing with k has to be finished by now.
    m.mesh = std::move(k.mesh);
    m.clips = settlerClips(m.joints);
    normaliseHeight(m, 1.45f); // hats and hair differ; every settler stands exactly 1.45 m
    return m;
}

const Rgb skins[] = {hex(0xF2C9A0), hex(0xE0AC7E), hex(0xC68B5E),
                     hex(0x9A643F), hex(0x6E4429), hex(0xF7D8B8)};

} // namespace

// Registers builders only; a character is modelled when its table entry is called.
void addCharacterModels(ModelTable& t) {
    const Look female[] = {
        {skins[0], hex(0xC7622F), hex(0x6FA8DC), hex(0x5A6E8C), hex(0x6B4A33), Hair::Ponytail,
         Hat::Straw, pal::straw, true, false, false, false, hex(0xE9C46A)},
        {skins[2], hex(0x2E2420), hex(0xE07A5F), hex(0x4A5A3A), hex(0x4A3528), Hair::Bun, Hat::None,
         pal::straw, false, false, true, false, pal::cream},
        {skins[4], hex(0x1E1A18), hex(0xF2C84B), hex(0x3F5E8C), hex(0x5A3E2B), Hair::Curly,
         Hat::Bandana, hex(0xD9483B), false, false, false, false, pal::cream},
        {skins[5], hex(0xE8C36A), hex(0x9BC48A), hex(0x7A5A44), hex(0x6B4A33), Hair::Long,
         Hat::None, pal::straw, true, false, false, false, hex(0x8A6FB0)},
        {skins[1], hex(0x6B3E26), hex(0xC86FA0), hex(0x4F4A6A), hex(0x3E2E24), Hair::Bob,
         Hat::Beanie, hex(0x4F8FD0), false, false, false, true, hex(0x8C5A35)},
        {skins[3], hex(0x3A2A22), hex(0xF0EAD8), hex(0x7A4E3A), hex(0x4A3528), Hair::Ponytail,
         Hat::None, pal::straw, false, false, true, false, hex(0x5DAA4A)},
    };
    const Look male[] = {
        {skins[0], hex(0x8A5A3A), hex(0xD9483B), hex(0x4A5A7A), hex(0x5A3E2B), Hair::Short,
         Hat::Straw, pal::straw, false, false, false, false, pal::cream},
        {skins[2], hex(0x1E1A18), hex(0x5DAA4A), hex(0x6B5440), hex(0x3E2E24), Hair::Short,
         Hat::Cap, hex(0x4C78A8), false, false, false, true, hex(0x8C5A35)},
        {skins[4], hex(0x1E1A18), hex(0x4F8FD0), hex(0x3E4A5A), hex(0x4A3528), Hair::Bald,
         Hat::None, pal::straw, false, true, false, false, pal::cream},
        {skins[1], hex(0xC7622F), hex(0xEE8A2F), hex(0x55633E), hex(0x5A3E2B), Hair::Curly,
         Hat::None, pal::straw, false, true, true, false, hex(0xD9C7A0)},
        {skins[5], hex(0xE8D08A), hex(0x8A4FA3), hex(0x5A4A3A), hex(0x3E2E24), Hair::Short,
         Hat::Beanie, hex(0x5DAA4A), false, false, false, false, pal::cream},
        {skins[3], hex(0x5E5A58), hex(0xE9C46A), hex(0x4A4A5A), hex(0x4A3528), Hair::Short,
         Hat::None, pal::straw, false, true, false, true, hex(0x6E4A2E)},
    };
    const char* letters = "abcdef";
    for (int i = 0; i < 6; ++i) {
        // The builders capture copies, since both arrays are gone once this function returns.
        // Index 1 gives kc/kc_female_b and kc/kc_male_b, so each table's row order decides which
        // letter a look gets.
        const Look f = female[i], m = male[i];
        t[std::string("kc/kc_female_") + letters[i]] = [f] { return character(f); };
        t[std::string("kc/kc_male_") + letters[i]] = [m] { return character(m); };
    }
}

} // namespace artgen
