// Rigged animals: the pets and wildlife (pets/animal-dog, -cat, -deer, -fox, -bunny), the
// livestock (animals/chicken, cow, sheep) and the raiders (enemies/skeleton, enemies/slime).
// Authored at life size facing +z; the game rescales pets to their standing heights.
#include <cmath>

#include "humanoid.hpp"
#include "palette.hpp"
#include "registry.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// One full turn in radians. Clips treat t as a phase from 0 to 1, so a sine of a whole multiple of
// kTau * t ends where it began and the loop closes without a jump.
constexpr float kTau = 6.2831853f;

// Indices into the joint list of a four-legged animal. The order must match beastJoints, whose
// entries are found by position, and the four legs must stay consecutive because beast loops from
// QLegFL to QLegBR.
enum Q : int { QRoot, QBody, QHead, QTail, QLegFL, QLegFR, QLegBL, QLegBR, QCount };

// Selects the shapes put on top of the head. Antlers and Horns add a pair of ears of their own as
// well.
enum class Ears { Floppy, Pointy, Long, Antlers, Horns, None };
enum class Tail { Short, Bushy, Long, Puff, Tuft };

// The proportions and colours from which beast builds a four-legged animal. addAnimalModels fills
// it by position, so a change in field order must be repeated in every initialiser there; two
// swapped floats would still compile.
struct Beast {
    // legH is the height of the leg joints and of the body's underside. head is the unit by which
    // the skull, snout, eyes and ears are scaled.
    float legH, bodyLen, bodyW, bodyH, head, legW;
    // belly also colours long snouts, the puff tail and the tip of the bushy one. dark is used for
    // feet, floppy ears and patches, and for the legs and face of a woolly animal.
    Rgb coat, belly, dark, nose;
    Ears ears;
    Tail tail;
    float snout;  // snout length relative to the head
    bool woolly;  // sheep: a fluffy body of blobs
    bool spots;   // cow patches
    float neckUp; // how high the head sits above the back
};

// Derives the rest pose from the proportions. Positions are in model space, not relative to the
// parent: the dog's body centre is at 0.22 + 0.1 = 0.32 and its head joint at 0.32 + 0.06 = 0.38.
// Parents stand before their children, and +x is the animal's left.
std::vector<Joint> beastJoints(const Beast& b) {
    const float bodyY = b.legH + b.bodyH * 0.5f, hz = b.bodyLen * 0.5f;
    return {{"root", -1, {0, 0, 0}},
            {"body", QRoot, {0, bodyY, 0}},
            {"head", QBody, {0, bodyY + b.bodyH * 0.3f, hz * 0.85f}},
            {"tail", QBody, {0, bodyY + b.bodyH * 0.25f, -hz}},
            {"leg_FL", QBody, {b.bodyW * 0.32f, b.legH, hz * 0.65f}},
            {"leg_FR", QBody, {-b.bodyW * 0.32f, b.legH, hz * 0.65f}},
            {"leg_BL", QBody, {b.bodyW * 0.32f, b.legH, -hz * 0.65f}},
            {"leg_BR", QBody, {-b.bodyW * 0.32f, b.legH, -hz * 0.65f}}};
}

// Builds mesh and clips from one description. The kit keeps its joint and colour until they are
// set again, so each shape goes to the joint chosen last, and the order of these assignments
// matters. The shapes are placed in model space around the joints' rest positions, and the clips
// then move those joints by index.
Model beast(const Beast& b) {
    Model m;
    m.joints = beastJoints(b);
    Kit k;
    k.jitter = 0.025f;
    const auto& J = m.joints;
    // Legs.
    for (int leg = QLegFL; leg <= QLegBR; ++leg) {
        // The joint is the hip, so the leg is modelled downwards from it and swings about its
        // upper end.
        const glm::vec3 top = J[static_cast<size_t>(leg)].pos;
        k.joint = leg;
        k.color = b.woolly ? b.dark : b.coat;
        // The box reaches 0.05 above the hip, into the body, so that no gap opens when the leg
        // swings.
        k.bevelBox({top.x, top.y * 0.5f + 0.02f, top.z}, {b.legW, top.y + 0.06f, b.legW},
                   b.legW * 0.2f);
        k.color = b.dark;
        // The foot is 0.05 high and centred at 0.025, which puts its sole exactly on the ground at
        // y = 0.
        k.box({top.x, 0.025f, top.z + 0.01f}, {b.legW * 1.1f, 0.05f, b.legW * 1.2f});
    }
    // Body.
    k.joint = QBody;
    const glm::vec3 bc = J[QBody].pos;
    if (b.woolly) {
        k.color = b.coat;
        // Nine overlapping blobs run from back to front, from -0.4 to +0.4 of the body length,
        // while sine and cosine shift them sideways and up or down to make the outline uneven. For
        // the sheep that is 0.32 either way from the centre.
        for (int i = 0; i < 9; ++i) {
            const float a = i * 0.7f;
            shapes::blob(k,
                         bc + glm::vec3(std::cos(a) * b.bodyW * 0.22f,
                                        std::sin(a * 1.3f) * b.bodyH * 0.18f,
                                        (i / 8.0f - 0.5f) * b.bodyLen * 0.8f),
                         glm::vec3(b.bodyW * 0.75f, b.bodyH * 0.85f, b.bodyW * 0.75f),
                         static_cast<uint32_t>(i + 3));
        }
    } else {
        k.color = b.coat;
        // The bevel follows the smaller of width and height, so it stays in proportion on flat and
        // narrow bodies alike: 0.3 * 0.2 = 0.06 for the dog.
        k.bevelBox(bc, {b.bodyW, b.bodyH, b.bodyLen}, std::min(b.bodyW, b.bodyH) * 0.3f);
        k.color = b.belly;
        // The panel's underside lies at -0.52 of the body height and the body's own at -0.5, so
        // the belly colour shows below the coat instead of sharing a plane with it.
        k.box(bc + glm::vec3(0, -b.bodyH * 0.42f, 0),
              {b.bodyW * 0.8f, b.bodyH * 0.2f, b.bodyLen * 0.75f});
        if (b.spots) {
            k.color = b.dark;
            // Patches are slabs 0.02 thick centred on the body's surface. Half of each stands out,
            // which keeps it from flickering against the coat face.
            k.box(bc + glm::vec3(b.bodyW * 0.5f, b.bodyH * 0.1f, b.bodyLen * 0.15f),
                  {0.02f, b.bodyH * 0.5f, b.bodyLen * 0.3f});
            k.box(bc + glm::vec3(-b.bodyW * 0.5f, 0, -b.bodyLen * 0.2f),
                  {0.02f, b.bodyH * 0.6f, b.bodyLen * 0.35f});
            k.box(bc + glm::vec3(0, b.bodyH * 0.5f, -b.bodyLen * 0.05f),
                  {b.bodyW * 0.6f, 0.02f, b.bodyLen * 0.25f});
        }
    }
    // Head: neck, skull, snout, eyes, ears.
    k.joint = QHead;
    const glm::vec3 hp = J[QHead].pos;
    const float h = b.head;
    // The skull's centre lies above and ahead of its joint, so the head nods about the base of the
    // neck. For the dog the centre comes to y = 0.38 + 0.08 + 0.06 = 0.52.
    const glm::vec3 hc = hp + glm::vec3(0, b.neckUp + h * 0.3f, h * 0.35f);
    k.color = b.woolly ? b.dark : b.coat; // a sheep's face is dark under its fleece
    // The neck starts below and behind the joint and belongs to the head, so it follows each turn
    // of the skull.
    k.tube(hp + glm::vec3(0, -h * 0.2f, -h * 0.2f), hc, h * 0.32f, h * 0.28f, 6);
    k.bevelBox(hc, {h * 0.8f, h * 0.75f, h * 0.8f}, h * 0.18f);
    // Snouts longer than 0.5 get the belly colour, such as the fox's at 0.9, while the cat's at
    // 0.25 stays in the coat colour.
    k.color = b.woolly ? b.dark : (b.snout > 0.5f ? b.belly : b.coat);
    // The back of the snout stays inside the skull, whose face is at 0.4 h, and its front moves
    // out with the length: 0.3 + 0.75 * 0.8 = 0.9 h for the dog. The extra 0.01 keeps some depth
    // even for a length of 0.
    k.bevelBox(hc + glm::vec3(0, -h * 0.12f, h * (0.3f + b.snout * 0.35f)),
               {h * 0.5f, h * 0.4f, h * b.snout * 0.8f + 0.01f}, h * 0.1f);
    k.color = b.nose;
    // Uses the same 0.75 * snout as the snout's front face, so the nose stays at the tip for any
    // length. Change both together.
    k.box(hc + glm::vec3(0, -h * 0.02f, h * (0.32f + b.snout * 0.75f)),
          {h * 0.2f, h * 0.14f, h * 0.08f});
    k.color = hex(0x1E1A18);
    for (int s : {-1, 1})
        k.box(hc + glm::vec3(h * 0.24f * s, h * 0.12f, h * 0.4f),
              {h * 0.12f, h * 0.14f, h * 0.04f});
    // s mirrors positions and tilts; +1 is the animal's left side.
    for (int s : {-1, 1}) {
        // The root of the ear lies just below the skull's top at 0.375 h, so that ears and horns
        // start inside the head.
        const glm::vec3 e = hc + glm::vec3(h * 0.28f * s, h * 0.36f, -h * 0.05f);
        switch (b.ears) {
        case Ears::Floppy:
            k.color = b.dark;
            k.with(move(e) * rotZ(s * 110.0f), [&] {
                k.box({0, h * 0.2f, 0}, {h * 0.12f, h * 0.42f, h * 0.3f});
            });
            break;
        case Ears::Pointy:
            k.color = b.coat;
            k.with(move(e) * rotZ(-s * 12.0f), [&] {
                // An end radius of 0 turns the four-sided cylinder into a pointed ear.
                k.cylinder({0, 0, 0}, h * 0.17f, 0.0f, h * 0.4f, 4, 0.785f);
            });
            break;
        case Ears::Long:
            k.color = b.coat;
            k.with(move(e) * rotZ(-s * 10.0f) * rotX(-12), [&] {
                k.bevelBox({0, h * 0.45f, 0}, {h * 0.18f, h * 0.9f, h * 0.1f}, h * 0.04f);
            });
            k.color = hex(0xE8A0A8);
            // The pink inside needs the same transform as the ear itself. Its front is at 0.055 h
            // and the ear's at 0.05 h, so it just stands out.
            k.with(move(e) * rotZ(-s * 10.0f) * rotX(-12), [&] {
                k.box({0, h * 0.45f, h * 0.045f}, {h * 0.09f, h * 0.7f, h * 0.02f});
            });
            break;
        case Ears::Antlers:
            k.color = b.coat;
            k.with(move(e) * rotZ(s * 70.0f), [&] {
                k.cylinder({0, 0, 0}, h * 0.1f, 0.0f, h * 0.35f, 4);
            });
            k.color = hex(0xD9C7A0);
            // The main beam. The next tube branches off exactly at its midpoint and the last one
            // near its upper end, so moving this beam means moving both branches.
            k.tube(e, e + glm::vec3(h * 0.3f * s, h * 0.8f, -h * 0.1f), h * 0.05f, h * 0.035f, 4);
            k.tube(e + glm::vec3(h * 0.15f * s, h * 0.4f, -h * 0.05f),
                   e + glm::vec3(h * 0.45f * s, h * 0.6f, h * 0.1f), h * 0.035f, h * 0.025f, 4);
            k.tube(e + glm::vec3(h * 0.25f * s, h * 0.65f, -h * 0.08f),
                   e + glm::vec3(h * 0.1f * s, h * 1.0f, -h * 0.05f), h * 0.03f, h * 0.02f, 4);
            break;
        case Ears::Horns:
            k.color = b.coat;
            // The ear is set further out and lower than the horn, which takes the usual root point
            // e.
            k.with(move(e + glm::vec3(h * 0.1f * s, -h * 0.1f, 0)) * rotZ(s * 95.0f), [&] {
                k.box({0, h * 0.15f, 0}, {h * 0.12f, h * 0.3f, h * 0.18f});
            });
            k.color = hex(0xEFE6D2);
            k.with(move(e) * rotZ(-s * 25.0f), [&] {
                k.cylinder({0, 0, 0}, h * 0.07f, 0.0f, h * 0.3f, 5);
            });
            break;
        case Ears::None:
            break;
        }
    }
    // Tail.
    k.joint = QTail;
    const glm::vec3 tp = J[QTail].pos;
    k.color = b.coat;
    // Each shape begins at or around the tail joint, so that a turn of the joint wags it from its
    // root.
    switch (b.tail) {
    case Tail::Short:
        k.tube(tp, tp + glm::vec3(0, b.bodyH * 0.3f, -b.bodyH * 0.3f), b.legW * 0.25f,
               b.legW * 0.15f, 4);
        break;
    case Tail::Bushy:
        k.with(move(tp) * rotX(-150), [&] {
            // The tail grows along the local +y axis, which the rotation swings round. The radius
            // of 0.32 slightly exceeds the centre's distance of 0.3, so the tail overlaps the body
            // at its root. The paler tip at 0.58 sits near the far end.
            k.sphere({0, b.bodyLen * 0.3f, 0},
                     glm::vec3(b.bodyW * 0.3f, b.bodyLen * 0.32f, b.bodyW * 0.3f), 1);
            k.color = b.belly;
            k.sphere({0, b.bodyLen * 0.58f, 0}, glm::vec3(b.bodyW * 0.2f), 0);
        });
        break;
    case Tail::Long:
        k.tube(tp, tp + glm::vec3(0, b.bodyH * 0.9f, -b.bodyLen * 0.35f), b.legW * 0.3f,
               b.legW * 0.22f, 5);
        k.color = b.dark;
        // The ball caps the end of the tube, so its offset must equal the tube's end point above.
        k.sphere(tp + glm::vec3(0, b.bodyH * 0.9f, -b.bodyLen * 0.35f), glm::vec3(b.legW * 0.3f),
                 0);
        break;
    case Tail::Puff:
        k.color = b.belly;
        k.sphere(tp + glm::vec3(0, 0, -b.bodyW * 0.1f), glm::vec3(b.bodyW * 0.25f), 1);
        break;
    case Tail::Tuft:
        k.tube(tp, tp + glm::vec3(0, -b.bodyH * 0.7f, -b.bodyH * 0.15f), b.legW * 0.12f,
               b.legW * 0.1f, 4);
        k.color = b.dark;
        k.sphere(tp + glm::vec3(0, -b.bodyH * 0.75f, -b.bodyH * 0.15f), glm::vec3(b.legW * 0.22f),
                 0);
        break;
    }
    // This empties the kit's mesh, so it must follow the last shape. The clips below need only the
    // joints.
    m.mesh = std::move(k.mesh);

    // A trot: diagonal legs move together and the two pairs oppose each other. At t = 0.25 front
    // left and back right are at +amp, the other two at -amp.
    const auto legs = [](Pose& p, float t, float amp) {
        const float s = std::sin(kTau * t);
        p.turn[QLegFL].x = p.turn[QLegBR].x = amp * s;
        p.turn[QLegFR].x = p.turn[QLegBL].x = -amp * s;
    };
    m.clips.push_back(sampleClip("idle", m.joints, 2.0f, 12, [](float t, Pose& p) {
        const float s = std::sin(kTau * t);
        // Breathing widens and raises the body by up to 2 % but leaves its length alone.
        p.scale[QBody] = glm::vec3(1 + 0.02f * s, 1 + 0.02f * s, 1);
        p.turn[QHead].y = 14 * std::sin(kTau * t + 0.5f);
        p.turn[QHead].x = -4 * s;
        p.turn[QTail].y = 22 * std::sin(2 * kTau * t);
    }));
    m.clips.push_back(sampleClip("walk", m.joints, 0.8f, 24, [legs](float t, Pose& p) {
        legs(p, t, 24);
        // The body bobs twice per cycle, once for each step. It is highest at t = 0 and 0.5, when
        // the legs are upright, and lowest at 0.25 and 0.75, when they are spread widest. The
        // height is absolute, the same for a bunny and a cow.
        p.offset[QBody].y = 0.015f * std::cos(2 * kTau * t);
        p.turn[QHead].x = 4 * std::sin(2 * kTau * t);
        p.turn[QTail].y = 15 * std::sin(kTau * t);
    }));
    m.clips.push_back(sampleClip("run", m.joints, 0.45f, 30, [](float t, Pose& p) {
        // A bounding gallop: front and back pairs together.
        const float s = std::sin(kTau * t);
        p.turn[QLegFL].x = p.turn[QLegFR].x = 40 * s;
        p.turn[QLegBL].x = p.turn[QLegBR].x = -40 * s;
        p.turn[QBody].x = 8 * s;
        // The negative half of the cosine is cut off, so the body rises only in the first and last
        // quarter of the cycle and stays at rest height in between.
        p.offset[QBody].y = 0.04f * std::max(0.0f, std::cos(kTau * t));
        p.turn[QTail].x = -20 - 10 * s;
    }));
    m.clips.push_back(sampleClip("eat", m.joints, 1.6f, 15, [](float t, Pose& p) {
        // The keys never fall below 0.9, so the head stays lowered for the whole loop, between
        // 58.5 and 65, and the faster sine adds four small nibbles.
        const float down = humanoid::keyed(t, {{0, 0.9f}, {0.5f, 1.0f}, {1, 0.9f}});
        p.turn[QHead].x = 65 * down + 4 * std::sin(4 * kTau * t);
        p.turn[QBody].x = 5;
        p.turn[QTail].y = 10 * std::sin(kTau * t);
    }));
    return m;
}

// Chicken: a round body on two legs, with wings.
Model chicken() {
    Model m;
    // The chicken has its own joint order, addressed by plain numbers below: 1 body, 2 head, 3 and
    // 4 legs, 5 and 6 wings, left before right. A new joint must go at the end, or the shapes and
    // clips must be renumbered.
    m.joints = {{"root", -1, {0, 0, 0}},          {"body", 0, {0, 0.22f, 0}},
                {"head", 1, {0, 0.3f, 0.1f}},     {"leg_L", 1, {0.05f, 0.14f, 0}},
                {"leg_R", 1, {-0.05f, 0.14f, 0}}, {"wing_L", 1, {0.1f, 0.26f, 0}},
                {"wing_R", 1, {-0.1f, 0.26f, 0}}};
    Kit k;
    k.joint = 1;
    k.color = pal::white;
    k.sphere({0, 0.24f, -0.01f}, {0.12f, 0.11f, 0.15f}, 1);
    k.with(move({0, 0.26f, -0.14f}) * rotX(-40), [&] {
        k.cylinder({0, 0, 0}, 0.07f, 0.02f, 0.12f, 5);
    });
    k.joint = 2;
    // The head is still white, as the colour carries over from the body.
    k.sphere({0, 0.38f, 0.12f}, glm::vec3(0.065f), 1);
    k.color = pal::red;
    k.box({0, 0.45f, 0.12f}, {0.02f, 0.05f, 0.08f});
    k.box({0, 0.33f, 0.175f}, {0.02f, 0.04f, 0.02f});
    k.color = pal::orange;
    // The quarter turn lays the cone's axis along +z, so the beak points forward.
    k.with(move({0, 0.375f, 0.18f}) * rotX(90), [&] {
        k.cylinder({0, 0, 0}, 0.022f, 0.0f, 0.05f, 4);
    });
    k.color = hex(0x1E1A18);
    for (int s : {-1, 1}) k.box({0.05f * s, 0.395f, 0.15f}, {0.015f, 0.02f, 0.02f});
    for (int s : {1, -1}) {
        // The index must fit the side: joint 3 rests at +x and joint 4 at -x, and the wings follow
        // the same rule.
        k.joint = s > 0 ? 3 : 4;
        k.color = pal::orange;
        k.box({0.05f * s, 0.075f, 0}, {0.02f, 0.15f, 0.02f});
        k.box({0.05f * s, 0.01f, 0.02f}, {0.05f, 0.02f, 0.07f});
        k.joint = s > 0 ? 5 : 6;
        k.color = hex(0xEFE6D2);
        k.bevelBox({0.11f * s, 0.24f, -0.02f}, {0.03f, 0.11f, 0.17f}, 0.01f);
    }
    m.mesh = std::move(k.mesh);
    m.clips.push_back(sampleClip("idle", m.joints, 2.0f, 12, [](float t, Pose& p) {
        p.turn[2].y = 30 * humanoid::keyed(t, {{0, 0}, {0.3f, 1}, {0.6f, -1}, {1, 0}});
        // Three flutters per loop. Cutting off the negative half leaves the wings folded between
        // them, and the opposite signs mirror the left and right wing.
        p.turn[5].z = -8 * std::max(0.0f, std::sin(3 * kTau * t));
        p.turn[6].z = 8 * std::max(0.0f, std::sin(3 * kTau * t));
    }));
    // Makes the pose function for both gaits from the size of the swing. The inner lambda copies
    // its values because it outlives this call.
    auto walk = [](float secs, float amp) {
        return [=](float t, Pose& p) {
            const float s = std::sin(kTau * t);
            p.turn[3].x = amp * s;
            p.turn[4].x = -amp * s;
            p.turn[2].x = 0;
            // The head thrusts back and forth twice per cycle, once for each step.
            p.offset[2].z = 0.02f * std::sin(2 * kTau * t);
            p.turn[1].z = 5 * s;
            // The left wing lifts in the first half of the cycle and the right one in the second,
            // a third as far as the legs swing: 10 in the walk and 15 in the run.
            p.turn[5].z = -(amp / 3) * std::max(0.0f, s);
            p.turn[6].z = (amp / 3) * std::max(0.0f, -s);
            (void)secs;
        };
    };
    m.clips.push_back(sampleClip("walk", m.joints, 0.6f, 24, walk(0.6f, 30)));
    m.clips.push_back(sampleClip("run", m.joints, 0.35f, 30, walk(0.35f, 45)));
    m.clips.push_back(sampleClip("eat", m.joints, 0.8f, 20, [](float t, Pose& p) {
        p.turn[1].x = 35 * humanoid::keyed(t, {{0, 0.3f}, {0.4f, 1}, {0.55f, 1}, {1, 0.3f}});
        // The head is a child of the body, so its turn adds to the body's. At the peck the two
        // reach 35 + 30 = 65, and the body keeps a lean of at least 10.5 throughout.
        p.turn[2].x = 30 * humanoid::keyed(t, {{0, 0}, {0.45f, 1}, {0.5f, 1}, {1, 0}});
    }));
    return m;
}

// A squashy body with a second joint on top that carries the upper blob and the face. As a child
// of the body, the top follows its stretching and hopping and can still tilt on its own.
Model slime() {
    Model m;
    // The body joint lies almost on the ground, so scaling it squashes the slime down towards its
    // base and does not lift it off the floor.
    m.joints = {{"root", -1, {0, 0, 0}}, {"body", 0, {0, 0.02f, 0}}, {"top", 1, {0, 0.45f, 0}}};
    Kit k;
    k.joint = 1;
    k.color = hex(0x7CCB5A);
    // The vertical radius equals the height of the centre, so the blob just touches y = 0.
    k.sphere({0, 0.3f, 0}, {0.42f, 0.3f, 0.42f}, 2);
    k.joint = 2;
    k.color = hex(0x9BDC72);
    k.sphere({0, 0.5f, -0.05f}, {0.26f, 0.16f, 0.24f}, 1);
    k.color = hex(0x1E1A18);
    for (int s : {-1, 1}) k.box({0.12f * s, 0.42f, 0.36f}, {0.06f, 0.1f, 0.04f});
    k.color = pal::white;
    for (int s : {-1, 1}) k.box({0.13f * s, 0.44f, 0.38f}, {0.02f, 0.03f, 0.02f});
    k.color = hex(0x3E6B2E);
    k.box({0, 0.32f, 0.39f}, {0.12f, 0.03f, 0.03f});
    m.mesh = std::move(k.mesh);
    m.clips.push_back(sampleClip("idle", m.joints, 1.4f, 12, [](float t, Pose& p) {
        const float s = std::sin(kTau * t);
        // Width and height change in opposite directions, which roughly keeps the volume and reads
        // as soft matter.
        p.scale[1] = {1 + 0.06f * s, 1 - 0.08f * s, 1 + 0.06f * s};
    }));
    m.clips.push_back(sampleClip("walk", m.joints, 0.7f, 24, [](float t, Pose& p) {
        // The slime is in the air for the first half of the cycle and on the ground for the
        // second.
        const float hop = std::max(0.0f, std::sin(kTau * t));
        p.offset[1].y = 0.25f * hop;
        const float squash = std::cos(kTau * t);
        // It leaves the ground flattened, 1.1 wide and 0.88 high, has its plain shape at the top
        // of the hop, and comes down stretched to 0.9 and 1.12. The second half brings it back to
        // the flat pose for the next hop.
        p.scale[1] = {1 + 0.1f * squash, 1 - 0.12f * squash, 1 + 0.1f * squash};
        p.turn[2].x = -10 * hop;
    }));
    m.clips.push_back(sampleClip("attack", m.joints, 0.8f, 24, [](float t, Pose& p) {
        // Negative values are the wind-up, down to -0.4, and 1 is the strike at t = 0.55.
        const float lunge = humanoid::keyed(t, {{0, 0}, {0.35f, -0.4f}, {0.55f, 1}, {1, 0}});
        // The wind-up does not push the slime backwards; it shows only in the scale, with a depth
        // of 1 - 0.08 = 0.92. The strike moves it 0.3 forward and stretches the depth to 1.2.
        p.offset[1].z = 0.3f * std::max(0.0f, lunge);
        p.offset[1].y = 0.15f * std::max(0.0f, lunge);
        p.scale[1] = {1 - 0.1f * lunge, 1 + 0.15f * lunge, 1 + 0.2f * lunge};
    }));
    return m;
}

// Bones modelled around the joints of the shared humanoid skeleton, so that the shared raider
// clips can drive them. The coordinates are fixed numbers, and a change to that skeleton's rest
// pose means adjusting them here.
Model skeletonRaider() {
    using namespace humanoid;
    Model m;
    m.joints = skeleton();
    Kit k;
    const Rgb bone = hex(0xE8E0CC), boneDark = hex(0xC8BEA6);
    // Draws one tapering bone from a to b with a knob at b. It leaves the kit on joint j and in
    // the bone colour, which the code after each call relies on or overrides.
    auto bar = [&](int j, glm::vec3 a, glm::vec3 b, float r) {
        k.joint = j;
        k.color = bone;
        k.tube(a, b, r, r * 0.85f, 5);
        k.sphere(b, glm::vec3(r * 1.4f), 0);
    };
    for (int s : {1, -1}) {
        const float x = 0.09f * s;
        bar(s > 0 ? ThighL : ThighR, {x, 0.64f, 0}, {x, 0.35f, 0}, 0.035f);
        bar(s > 0 ? ShinL : ShinR, {x, 0.34f, 0}, {x, 0.06f, 0}, 0.03f);
        k.color = boneDark;
        // The foot has no joint of its own here: the kit is still on the shin after the call to
        // bar.
        k.box({x, 0.03f, 0.04f}, {0.09f, 0.05f, 0.17f});
        const float ax = 0.2f * s;
        bar(s > 0 ? ArmL : ArmR, {ax, 1.0f, 0}, {ax + 0.01f * s, 0.83f, 0}, 0.03f);
        // Starts exactly where the upper arm ends, so the knob there forms the elbow.
        bar(s > 0 ? ForearmL : ForearmR, {ax + 0.01f * s, 0.83f, 0}, {ax + 0.02f * s, 0.68f, 0},
            0.026f);
        k.joint = s > 0 ? HandL : HandR;
        k.color = boneDark;
        k.box({ax + 0.02f * s, 0.64f, 0}, {0.05f, 0.08f, 0.06f});
    }
    k.joint = Hips;
    k.color = boneDark;
    k.bevelBox({0, 0.66f, 0}, {0.26f, 0.1f, 0.14f}, 0.03f);
    k.joint = Spine;
    k.color = bone;
    k.box({0, 0.85f, -0.06f}, {0.05f, 0.36f, 0.05f});
    for (int r = 0; r < 4; ++r)
        k.bevelBox({0, 0.8f + r * 0.065f, 0}, {0.3f - r * 0.01f, 0.035f, 0.18f}, 0.012f);
    k.box({0, 1.01f, 0}, {0.42f, 0.05f, 0.08f}); // collar bones
    k.color = hex(0x6A5A8A);                     // a tattered cape
    // The cape hangs behind the backbone and belongs to the same joint, so it moves stiffly with
    // the torso.
    k.box({0, 0.85f, -0.12f}, {0.32f, 0.36f, 0.03f});
    k.joint = Head;
    k.color = bone;
    k.box({0, 1.08f, 0}, {0.05f, 0.08f, 0.05f});
    k.bevelBox({0, 1.25f, 0}, {0.3f, 0.28f, 0.3f}, 0.07f);
    k.bevelBox({0, 1.12f, 0.04f}, {0.2f, 0.08f, 0.2f}, 0.02f);
    k.color = hex(0x221C28);
    // The sockets stand 0.01 out from the skull's front at z = 0.15, and the glowing eyes further
    // down stand 0.005 in front of them. Keep that order, or the eyes vanish.
    for (int s : {-1, 1}) k.box({0.07f * s, 1.25f, 0.145f}, {0.08f, 0.08f, 0.03f});
    k.box({0, 1.17f, 0.145f}, {0.03f, 0.04f, 0.03f});
    k.material = Glow;
    k.color = hex(0xFF5A3C);
    for (int s : {-1, 1}) k.box({0.07f * s, 1.25f, 0.155f}, {0.03f, 0.03f, 0.02f});
    // The material stays set like the colour, so without this the sword would glow too.
    k.material = Matte;
    // A rusty sword in the right hand, blade pointing forward-down.
    k.joint = HandR;
    k.color = pal::woodDark;
    k.box({-0.23f, 0.64f, 0.04f}, {0.04f, 0.04f, 0.14f});
    k.color = hex(0x9A8A7A);
    k.box({-0.23f, 0.64f, 0.12f}, {0.16f, 0.04f, 0.03f});
    k.color = hex(0xB0A89C);
    // The blade runs along +z from 0.13 to 0.63 and starts inside the guard. All three parts of
    // the sword share the hand's joint, so it swings as one piece.
    k.box({-0.23f, 0.64f, 0.38f}, {0.06f, 0.015f, 0.5f});
    m.mesh = std::move(k.mesh);
    m.clips = raiderClips(m.joints);
    return m;
}

} // namespace

// Registers a builder under each model name. No geometry is made here; that happens when an entry
// is called. The lambdas hold copies of the descriptions because the local ones are gone after the
// return.
void addAnimalModels(ModelTable& t) {
    // legH, bodyLen, bodyW, bodyH, head, legW, coat, belly, dark, nose, ears, tail, snout,
    // woolly, spots, neckUp
    const Beast dog{0.22f,         0.5f,          0.22f,         0.2f,
                    0.2f,          0.07f,         hex(0xC98B4F), hex(0xF1DDBF),
                    hex(0x6E4A2E), hex(0x2B211C), Ears::Floppy,  Tail::Short,
                    0.8f,          false,         false,         0.08f};
    const Beast cat{0.16f,         0.42f,         0.17f,         0.16f,
                    0.17f,         0.055f,        hex(0x8E8A86), hex(0xE8E2DA),
                    hex(0x5A5654), hex(0xE98A8A), Ears::Pointy,  Tail::Long,
                    0.25f,         false,         false,         0.06f};
    // The long neck comes from neckUp: it lifts the centre of the head to 0.79 + 0.3 + 0.066,
    // about 1.16, above a back at 0.85.
    const Beast deer{0.55f,         0.75f,         0.26f,         0.3f,
                     0.22f,         0.07f,         hex(0xB07A48), hex(0xEBD8B8),
                     hex(0x5E3D27), hex(0x2B211C), Ears::Antlers, Tail::Puff,
                     0.7f,          false,         false,         0.3f};
    const Beast fox{0.2f,          0.5f,          0.18f,         0.18f,
                    0.18f,         0.055f,        hex(0xE0743A), hex(0xF6EBDD),
                    hex(0x3A2A22), hex(0x2B211C), Ears::Pointy,  Tail::Bushy,
                    0.9f,          false,         false,         0.06f};
    const Beast bunny{0.08f,         0.3f,          0.18f,         0.17f,
                      0.16f,         0.06f,         hex(0xC9B49A), hex(0xF4EDE2),
                      hex(0x8A7A66), hex(0xE98A8A), Ears::Long,    Tail::Puff,
                      0.3f,          false,         false,         0.06f};
    // The one description with spots, which are drawn in its dark colour.
    const Beast cow{0.55f,         1.5f,          0.7f,          0.65f,
                    0.42f,         0.16f,         hex(0xF4EFE6), hex(0xF2C1B8),
                    hex(0x3A302A), hex(0xE8A0A0), Ears::Horns,   Tail::Tuft,
                    0.7f,          false,         true,          0.05f};
    // With woolly set, the body is made of blobs and has no belly panel, so the belly colour
    // appears only on the puff tail.
    const Beast sheep{0.35f,         0.8f,          0.5f,          0.45f,
                      0.26f,         0.09f,         hex(0xF4F0E6), hex(0xE8E2D6),
                      hex(0x3A3432), hex(0x2B2420), Ears::Floppy,  Tail::Puff,
                      0.5f,          true,          false,         0.08f};
    t["pets/animal-dog"] = [dog] { return beast(dog); };
    t["pets/animal-cat"] = [cat] { return beast(cat); };
    t["pets/animal-deer"] = [deer] { return beast(deer); };
    t["pets/animal-fox"] = [fox] { return beast(fox); };
    t["pets/animal-bunny"] = [bunny] { return beast(bunny); };
    t["animals/cow"] = [cow] { return beast(cow); };
    t["animals/sheep"] = [sheep] { return beast(sheep); };
    t["animals/chicken"] = [] { return chicken(); };
    t["enemies/skeleton"] = [] { return skeletonRaider(); };
    t["enemies/slime"] = [] { return slime(); };
}

} // namespace artgen
