/*
 * Builds a two-legged skeleton and the clips that animate it. A clip is a function from phase to
 * joint turns in degrees and joint offsets, handed to sampleClip with a name, a length and a
 * sampling rate. The small helpers fill in parts of a pose, either by sine waves or through keyed,
 * and a clip then overwrites or adds to what they wrote, so the helper call has to come first. The
 * poses index joints by the J enum, which ties them to the order of the list in skeleton. Sines
 * run whole cycles and key lists end on their starting value, so clips loop without a jump.
 */
#include "humanoid.hpp"

#include <cmath>

namespace artgen::humanoid {

namespace {
constexpr float kTau = 6.2831853f;

// Swings the thighs in opposition on one sine per cycle. Negative x turns carry a hanging limb
// forward, towards +z, so a knee folds only while its own thigh is swung back.
void walkLegs(Pose& p, float phase, float amp, float bob) {
    const float s = std::sin(kTau * phase);
    p.turn[ThighL].x = amp * s;
    p.turn[ThighR].x = -amp * s;
    p.turn[ShinL].x = amp * 1.1f * std::max(0.0f, s);
    p.turn[ShinR].x = amp * 1.1f * std::max(0.0f, -s);
    // The hips dip twice per cycle, from 0 where the legs pass each other down to -2 * bob where
    // they are widest apart. With bob 0.025 that is -0.05 at phase 0.25.
    p.offset[Hips].y = bob * std::cos(2 * kTau * phase) - bob;
}

// Assigns rather than adds, so it would wipe arm turns that were set before it.
void restArms(Pose& p) {
    p.turn[ArmL].z = 6;
    p.turn[ArmR].z = -6;
    p.turn[ForearmL].x = -10;
    p.turn[ForearmR].x = -10;
}

// A two-handed tool swing: arm angle keys shared by both arms, the body follows.
void swing(Pose& p, float phase, const std::vector<std::pair<float, float>>& arm, float bend,
           float twist) {
    // The key list is also read through back() below, so it must not be empty.
    const float a = keyed(phase, arm);
    p.turn[ArmR].x = a;
    p.turn[ArmL].x = a * 0.9f;
    p.turn[ArmL].z = -18; // both hands on the handle, in front of the chest
    p.turn[ArmR].z = 14;
    p.turn[ForearmR].x = -25;
    p.turn[ForearmL].x = -35;
    const float strike = std::max(0.0f, 1 - std::abs(a - arm.back().second) / 120.0f);
    p.turn[Spine].x = bend * (0.4f + 0.6f * strike);
    p.turn[Spine].y = twist * (1 - strike);
    p.turn[ThighL].x = -12;
    p.turn[ThighR].x = 10;
    p.turn[ShinL].x = 12;
}
} // namespace

// Phases before the first key or after the last hold that key's value. The list must have at least
// one entry. Two keys at the same phase make a jump: the earlier value applies up to that phase,
// the later one just past it.
float keyed(float phase, const std::vector<std::pair<float, float>>& keys) {
    if (phase <= keys.front().first) return keys.front().second;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& [t0, v0] = keys[i];
        const auto& [t1, v1] = keys[i + 1];
        if (phase <= t1) {
            float u = (phase - t0) / std::max(1e-6f, t1 - t0);
            // Smoothstep makes the motion slow down into and out of each key. Between (0, -60) and
            // (0.38, -165), phase 0.095 gives u = 0.25, eased to 0.156, so the result is about -76
            // instead of the linear -86.
            u = u * u * (3 - 2 * u);
            return v0 + (v1 - v0) * u;
        }
    }
    return keys.back().second;
}

// Entries must stay in the order of the J enum, because parents and poses refer to joints by that
// index; parents also come before their children. Positions are measured from the ground origin,
// not from the parent: the hand sits at 0.67, below the forearm at 0.83. Left joints are on +x.
std::vector<Joint> skeleton() {
    return {
        {"root", -1, {0, 0, 0}},
        {"hips", Root, {0, 0.68f, 0}},
        {"spine", Hips, {0, 0.78f, 0}},
        {"head", Spine, {0, 1.06f, 0}},
        {"upperarm_L", Spine, {0.2f, 1.0f, 0}},
        {"forearm_L", ArmL, {0.22f, 0.83f, 0}},
        {"hand_L", ForearmL, {0.23f, 0.67f, 0}},
        {"upperarm_R", Spine, {-0.2f, 1.0f, 0}},
        {"forearm_R", ArmR, {-0.22f, 0.83f, 0}},
        {"hand_R", ForearmR, {-0.23f, 0.67f, 0}},
        {"thigh_L", Hips, {0.09f, 0.63f, 0}},
        {"shin_L", ThighL, {0.09f, 0.34f, 0}},
        {"thigh_R", Hips, {-0.09f, 0.63f, 0}},
        {"shin_R", ThighR, {-0.09f, 0.34f, 0}},
    };
}

std::vector<Clip> settlerClips(const std::vector<Joint>& j) {
    std::vector<Clip> clips;
    constexpr int fps = 15;
    clips.push_back(sampleClip("idle", j, 2.4f, fps, [](float t, Pose& p) {
        restArms(p);
        const float b = std::sin(kTau * t);
        p.turn[Spine].x = 1.5f * b;
        p.turn[Head].y = 8 * std::sin(kTau * t + 1);
        p.turn[ArmL].z += 2 * b;
        p.turn[ArmR].z -= 2 * b;
        p.offset[Hips].y = -0.004f * (1 + b);
    }));
    // Makes a gait from its amplitudes. The returned lambda captures by value because the
    // parameters are gone by the time it is sampled.
    auto walk = [](float amp, float armAmp, float lean, float bob) {
        return [=](float t, Pose& p) {
            restArms(p);
            walkLegs(p, t, amp, bob);
            const float s = std::sin(kTau * t);
            // Arms swing against the leg on the same side, and an elbow bends from 15 to 25
            // degrees as its arm goes back.
            p.turn[ArmL].x = -armAmp * s;
            p.turn[ArmR].x = armAmp * s;
            p.turn[ForearmL].x = -15 - 10 * std::max(0.0f, -s);
            p.turn[ForearmR].x = -15 - 10 * std::max(0.0f, s);
            p.turn[Spine].x = lean;
            p.turn[Spine].y = 4 * s;
        };
    };
    clips.push_back(sampleClip("walk", j, 0.9f, fps * 2, walk(28, 26, 3, 0.025f)));
    clips.push_back(sampleClip("run", j, 0.6f, fps * 2, walk(42, 45, 12, 0.045f)));
    clips.push_back(sampleClip("carry", j, 0.9f, fps * 2, [](float t, Pose& p) {
        walkLegs(p, t, 24, 0.02f);
        // Turns add up along the chain: 55 at the shoulder and 45 at the elbow put the forearms
        // about 100 degrees from hanging, roughly level in front of the body.
        p.turn[ArmL].x = p.turn[ArmR].x = -55;
        p.turn[ForearmL].x = p.turn[ForearmR].x = -45;
        p.turn[ArmL].z = -8;
        p.turn[ArmR].z = 8;
        p.turn[Spine].x = -4;
    }));
    // The raise takes 38% of the cycle, while the blow covers 140 degrees, from -165 to -25, in
    // only 12% of it. That contrast gives the swing its weight.
    const auto axe = [](float t, Pose& p) {
        swing(p, t, {{0, -60}, {0.38f, -165}, {0.5f, -25}, {0.7f, -30}, {1, -60}}, 22, -25);
    };
    const auto pick = [](float t, Pose& p) {
        swing(p, t, {{0, -80}, {0.4f, -170}, {0.5f, -35}, {0.75f, -40}, {1, -80}}, 30, -8);
    };
    const auto hoe = [](float t, Pose& p) {
        swing(p, t, {{0, -50}, {0.42f, -120}, {0.55f, -20}, {0.8f, -25}, {1, -50}}, 32, 0);
    };
    const auto hammer = [](float t, Pose& p) {
        restArms(p);
        // Shoulder and elbow share their key phases, so the whole arm peaks and lands together.
        p.turn[ArmR].x = keyed(t, {{0, -70}, {0.38f, -125}, {0.5f, -45}, {1, -70}});
        p.turn[ForearmR].x = keyed(t, {{0, -50}, {0.38f, -80}, {0.5f, -20}, {1, -50}});
        p.turn[ArmL].x = -45;
        p.turn[ForearmL].x = -50;
        p.turn[Spine].x = 18;
        // A kneel: the left shin ends near upright (-60 + 70 = 10), the right one nearly flat
        // behind (30 + 80 = 110), and the hips are lowered to suit.
        p.turn[ThighL].x = -60;
        p.turn[ShinL].x = 70;
        p.turn[ThighR].x = 30;
        p.turn[ShinR].x = 80;
        p.offset[Hips].y = -0.2f;
    };
    // Both names of a pair sample the same lambda, so a change to the pose reaches both clips.
    clips.push_back(sampleClip("work_axe", j, 0.9f, fps * 2, axe));
    clips.push_back(sampleClip("chop", j, 0.9f, fps * 2, axe));
    clips.push_back(sampleClip("work_pick", j, 0.85f, fps * 2, pick));
    clips.push_back(sampleClip("mine", j, 0.85f, fps * 2, pick));
    clips.push_back(sampleClip("work_hoe", j, 1.0f, fps * 2, hoe));
    clips.push_back(sampleClip("dig", j, 1.0f, fps * 2, hoe));
    clips.push_back(sampleClip("work_hammer", j, 0.65f, fps * 2, hammer));
    clips.push_back(sampleClip("hammer", j, 0.65f, fps * 2, hammer));
    clips.push_back(sampleClip("work", j, 1.0f, fps * 2, [](float t, Pose& p) {
        // Bending over a plant: both hands reach down and pluck.
        const float r = std::sin(kTau * t);
        p.turn[Spine].x = 38 + 4 * r;
        p.turn[Head].x = -15;
        p.turn[ArmL].x = -55 + 12 * r;
        p.turn[ArmR].x = -60 - 12 * r;
        p.turn[ForearmL].x = p.turn[ForearmR].x = -25;
        p.turn[ThighL].x = p.turn[ThighR].x = -20;
        p.turn[ShinL].x = p.turn[ShinR].x = 32;
        p.offset[Hips].y = -0.05f;
    }));
    clips.push_back(sampleClip("saw", j, 0.7f, fps * 2, [](float t, Pose& p) {
        restArms(p);
        const float s = std::sin(kTau * t);
        p.turn[ArmR].x = -55 + 22 * s;
        // The elbow folds as the upper arm draws back. The sum stays at -105 - 3 * s, so the
        // forearm keeps almost the same slope and the hand travels back and forth.
        p.turn[ForearmR].x = -50 - 25 * s;
        p.turn[ArmL].x = -35;
        p.turn[ForearmL].x = -40;
        p.turn[Spine].x = 20;
        p.turn[Spine].y = -4 * s;
        p.turn[ThighL].x = -15;
        p.turn[ThighR].x = 12;
    }));
    // Integer division makes this 7 samples per second, and the sleep clip gets 5, enough for such
    // slow motion.
    clips.push_back(sampleClip("sit", j, 3.0f, fps / 2, [](float t, Pose& p) {
        const float b = std::sin(kTau * t);
        p.offset[Hips].y = -0.22f;
        p.turn[ThighL].x = p.turn[ThighR].x = -88;
        // Nearly cancels the thigh turn (-88 + 85 = -3), leaving the shins hanging upright.
        p.turn[ShinL].x = p.turn[ShinR].x = 85;
        p.turn[ThighL].z = 4;
        p.turn[ThighR].z = -4;
        p.turn[ArmL].x = p.turn[ArmR].x = -25;
        p.turn[ForearmL].x = p.turn[ForearmR].x = -45;
        p.turn[Spine].x = -2 + 1.5f * b;
        p.turn[Head].y = 6 * std::sin(kTau * t + 2);
    }));
    clips.push_back(sampleClip("sleep", j, 4.0f, fps / 3, [](float t, Pose& p) {
        // Lying on the back along -z, feet at the origin.
        const float b = std::sin(kTau * t);
        // Turning the root tips the whole body over; the offset then lifts it clear of the ground.
        p.turn[Root].x = -90;
        p.offset[Root].y = 0.12f;
        p.turn[Spine].x = 1.5f * b;
        p.turn[Head].y = 25;
        p.turn[ArmL].z = 14;
        p.turn[ArmR].z = -14;
        p.turn[ThighL].z = 4;
        p.turn[ThighR].z = -4;
    }));
    clips.push_back(sampleClip("eat", j, 1.1f, fps * 2, [](float t, Pose& p) {
        restArms(p);
        // The equal values at 0.4 and 0.55 hold the hand at the mouth for a moment.
        p.turn[ArmR].x = keyed(t, {{0, -40}, {0.4f, -75}, {0.55f, -75}, {1, -40}});
        p.turn[ForearmR].x = keyed(t, {{0, -60}, {0.4f, -115}, {0.55f, -115}, {1, -60}});
        p.turn[ArmR].z = 18;
        p.turn[ArmL].x = -30;
        p.turn[ForearmL].x = -70;
        p.turn[Head].x = keyed(t, {{0, 0}, {0.5f, 8}, {1, 0}});
    }));
    clips.push_back(sampleClip("drink", j, 1.3f, fps * 2, [](float t, Pose& p) {
        restArms(p);
        // One 0 to 1 curve drives both arms and the head, keeping them in step. At full lift the
        // right arm is at -85, its forearm at -120 and the head tilted by -22.
        const float lift = keyed(t, {{0, 0}, {0.35f, 1}, {0.6f, 1}, {1, 0}});
        p.turn[ArmR].x = -40 - 45 * lift;
        p.turn[ForearmR].x = -60 - 60 * lift;
        p.turn[ArmR].z = 18;
        p.turn[ArmL].x = -40 - 40 * lift;
        p.turn[ForearmL].x = -60 - 60 * lift;
        p.turn[ArmL].z = -18;
        p.turn[Head].x = -22 * lift;
    }));
    return clips;
}

std::vector<Clip> raiderClips(const std::vector<Joint>& j) {
    std::vector<Clip> clips;
    clips.push_back(sampleClip("idle", j, 1.6f, 15, [](float t, Pose& p) {
        restArms(p);
        const float b = std::sin(kTau * t);
        p.turn[Spine].x = 10 + 4 * b;
        p.turn[Head].z = 8 * b;
        p.turn[ArmR].x = -20;
        p.turn[ForearmR].x = -40;
        p.offset[Hips].y = -0.02f + 0.01f * b;
    }));
    clips.push_back(sampleClip("walk", j, 0.8f, 30, [](float t, Pose& p) {
        walkLegs(p, t, 30, 0.03f);
        const float s = std::sin(kTau * t);
        p.turn[Spine].x = 12;
        p.turn[Spine].z = 6 * s;
        p.turn[ArmL].x = -70 - 10 * s; // arms out in front, shambling
        p.turn[ArmR].x = -30 + 10 * s;
        p.turn[ForearmR].x = -40;
        // Cancels the sideways sway of the spine, so the head stays upright while the body rocks.
        p.turn[Head].z = -6 * s;
    }));
    clips.push_back(sampleClip("attack", j, 0.8f, 30, [](float t, Pose& p) {
        restArms(p);
        p.turn[ArmR].x = keyed(t, {{0, -40}, {0.4f, -160}, {0.55f, -20}, {1, -40}});
        p.turn[ForearmR].x = -20;
        // The body leans back during the wind-up and pitches forward as the arm comes down, on the
        // same key phases.
        p.turn[Spine].x = keyed(t, {{0, 5}, {0.4f, -8}, {0.55f, 25}, {1, 5}});
        p.turn[ThighL].x = -20;
        p.turn[ThighR].x = 15;
    }));
    return clips;
}

} // namespace artgen::humanoid
