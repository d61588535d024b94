// The signs over the player's standing orders: a round plate with the order's emoji, facing
// the camera above its target and drawn over the whole scene. The one under the pointer (with no
// mode active) turns into a red cancel sign and becomes the hovered marker, which a click
// cancels (the window asks the game before anything else takes the click).
#include "game/presentation/ui/hud.hpp"

#include "game/core/game.hpp"
#include "game/settlers/designations.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// Sizes in the world: the sign and the cancel sign across, and how high the sign floats over
// the ground under its target.
constexpr float MARKER_WIDTH = 1.5f;
constexpr float CANCEL_WIDTH = 1.75f;
constexpr double MARKER_LIFT = 2.6;
constexpr double BOB_METRES = 0.08;
// Never smaller than this on screen, so far orders stay visible and clickable.
constexpr float MIN_PIXELS = 16.0f;

ImU32 rgba(std::uint32_t c, float a = 1.0f) {
    return ImGui::GetColorU32(
        ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, a));
}

std::string_view markerEmoji(std::string_view kind) {
    if (kind == "chop") return "🪓";
    if (kind == "place") return "🧱";
    if (kind == "survey") return "🔎";
    return "⛏️"; // mine and dig
}

} // namespace

void Hud::orderMarkers(Game& game, const glm::mat4& viewProj) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    const float sx = glm::length(glm::vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0]));
    // Project every sign once; draw far ones first so near ones lie on top.
    markers_.clear();
    for (const Designation& d : game.settlers.designations) {
        const double bob = BOB_METRES * std::sin(2.2 * game.timeAcc + d.x * 0.7 + d.z * 0.3);
        const glm::vec4 clip = viewProj * glm::vec4(d.x, d.baseY + MARKER_LIFT + bob, d.z, 1.0);
        if (clip.w <= 1e-4f) continue;
        const float ppm = sx * 0.5f * display.x / clip.w;
        markers_.push_back({d.id, (clip.x / clip.w * 0.5f + 0.5f) * display.x,
                            (0.5f - clip.y / clip.w * 0.5f) * display.y, clip.w, ppm,
                            std::string_view(markerEmoji(d.kind))});
    }
    std::sort(markers_.begin(), markers_.end(),
              [](const MarkerSpot& a, const MarkerSpot& b) { return a.depth > b.depth; });

    // The pointer rests on the nearest sign that holds it, while no mode takes the clicks.
    const ImVec2 mouse = pointer_ ? ImVec2((*pointer_)[0], (*pointer_)[1]) : io.MousePos;
    const bool pointerFree =
        pointer_.has_value() || (!io.WantCaptureMouse && ImGui::IsMousePosValid());
    int hovered = 0;
    if (pointerFree && !game.mode.anyMode())
        for (const MarkerSpot& m : markers_) { // far to near: the last hit is the nearest
            const float r = std::max(MIN_PIXELS, MARKER_WIDTH * m.ppm) * 0.5f;
            const float dx = mouse.x - m.x, dy = mouse.y - m.y;
            if (dx * dx + dy * dy <= r * r) hovered = m.id;
        }
    if (hovered != game.settlers.hoveredMarker) settlers::setHoveredMarker(game, hovered);

    // Over the whole scene, under the interface's panels (a sign never hides a button).
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const MarkerSpot& m : markers_) {
        const ImVec2 c(m.x, m.y);
        if (m.id == hovered) {
            // The cancel sign: a red disc with a white cross.
            const float r = std::max(MIN_PIXELS, CANCEL_WIDTH * m.ppm) * 0.5f;
            dl->AddCircleFilled(c, r, rgba(0xD93A2E), 32);
            dl->AddCircle(c, r, rgba(0xFFFFFF), 32, std::max(1.5f, r * 0.1f));
            const float arm = r * 0.45f, thick = std::max(2.0f, r * 0.2f);
            dl->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), rgba(0xFFFFFF),
                        thick);
            dl->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), rgba(0xFFFFFF),
                        thick);
            continue;
        }
        // A cream plate with a dark rim and a little point towards the target below.
        const float r = std::max(MIN_PIXELS, MARKER_WIDTH * m.ppm) * 0.5f;
        dl->AddTriangleFilled(ImVec2(c.x - r * 0.35f, c.y + r * 0.8f),
                              ImVec2(c.x + r * 0.35f, c.y + r * 0.8f), ImVec2(c.x, c.y + r * 1.35f),
                              rgba(0x3A2614, 0.85f));
        dl->AddCircleFilled(c, r, rgba(0xFFF6E0, 0.95f), 32);
        dl->AddCircle(c, r, rgba(0x3A2614, 0.85f), 32, std::max(1.2f, r * 0.08f));
        const char* text = t(m.emoji);
        const float size = r * 1.25f;
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
        dl->AddText(ImGui::GetFont(), size, ImVec2(c.x - extent.x * 0.5f, c.y - extent.y * 0.5f),
                    rgba(0xFFFFFF), text);
    }
    if (hovered != 0) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

} // namespace bramble
