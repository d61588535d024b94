// Labels over the settlement drawn with ImGui at their world points: settlers' name tags and
// emote bubbles, the founding camp's barrel gauge, the route warning signs and the "💤" over
// houses with a sleeper inside (the orders' signs are in order_markers.cpp).
#include "game/presentation/ui/hud.hpp"

#include "game/buildings/founding.hpp"
#include "game/buildings/housing_state.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/settlers/route_check.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace bramble {

namespace {

// Our character models stand this tall at scale 1.
constexpr double CHARACTER_HEIGHT = 1.45;
// The route warning sign is this wide in the world.
constexpr float WARNING_WIDTH = 1.9f;
// The sleep mark is about this tall in the world, within these sizes on screen.
constexpr float SLEEP_MARK_SIZE = 1.1f, SLEEP_MARK_MIN = 16.0f, SLEEP_MARK_MAX = 44.0f;

ImU32 colour(std::uint32_t c, float a = 1.0f) {
    return ImGui::GetColorU32(
        ImVec4(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, a));
}

// A world point's place on the screen and its depth along the view (clip w); nothing behind
// the camera.
struct ScreenPoint {
    ImVec2 at;
    float w = 1;
};

std::optional<ScreenPoint> project(const glm::mat4& viewProj, double x, double y, double z) {
    const glm::vec4 clip = viewProj * glm::vec4(x, y, z, 1.0f);
    if (clip.w <= 1e-4f) return std::nullopt;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return ScreenPoint{ImVec2((clip.x / clip.w * 0.5f + 0.5f) * display.x,
                              (0.5f - clip.y / clip.w * 0.5f) * display.y),
                       clip.w};
}

// Pixels a metre across the view spans at depth w: the projection's horizontal scale is
// the length of the first row of the view-projection.
float pixelsPerMetre(const glm::mat4& viewProj, float w) {
    const float sx = glm::length(glm::vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0]));
    return sx * 0.5f * ImGui::GetIO().DisplaySize.x / w;
}

bool selectedSettler(const Game& game, int id) {
    return game.selected && game.selected->kind == SelectionKind::Settler &&
           game.selected->id == id;
}

} // namespace

// Over every settler its name while names are switched on, while it is selected or while the
// pointer is on it; above that its emote bubble while the bubble lasts.
void Hud::settlerLabels(const Game& game, const glm::mat4& viewProj) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImGuiIO& io = ImGui::GetIO();
    const bool pointerFree = !io.WantCaptureMouse;
    for (const Settler& s : game.settlers.workers) {
        if (s.hidden) continue;
        const double tall = CHARACTER_HEIGHT * s.restScale;
        const auto feet = project(viewProj, s.x, s.y, s.z);
        const auto head = project(viewProj, s.x, s.y + tall + 0.15, s.z);
        if (!feet || !head) continue;
        const float height = std::max(8.0f, feet->at.y - head->at.y);
        const bool hovered = pointerFree && std::fabs(io.MousePos.x - feet->at.x) < height * 0.3f &&
                             io.MousePos.y >= head->at.y && io.MousePos.y <= feet->at.y;
        const bool selected = selectedSettler(game, s.id);
        float top = head->at.y;
        if ((game.switches.showNames || selected || hovered) && !s.name.empty()) {
            const char* text = t(s.name);
            const ImVec2 size = ImGui::CalcTextSize(text);
            const ImVec2 box(head->at.x - size.x * 0.5f - 6, top - size.y - 6);
            dl->AddRectFilled(box, ImVec2(head->at.x + size.x * 0.5f + 6, top),
                              colour(0x1A120C, 0.68f), 6.0f);
            dl->AddText(ImVec2(box.x + 6, box.y + 3), colour(selected ? 0xFFD45A : 0xFFF6E0), text);
            top = box.y - 3;
        }
        if (s.emoteT > 0 && !s.emote.empty()) {
            // Fades out over its last third of a second.
            const float a = static_cast<float>(std::clamp(s.emoteT / 0.3, 0.0, 1.0));
            const char* text = t(s.emote);
            const ImVec2 size = ImGui::CalcTextSize(text);
            const ImVec2 box(head->at.x - size.x * 0.5f - 8, top - size.y - 16);
            const ImVec2 end(head->at.x + size.x * 0.5f + 8, top - 8);
            dl->AddRectFilled(box, end, colour(0xFFFDF6, 0.95f * a), 9.0f);
            dl->AddTriangleFilled(ImVec2(head->at.x - 5, end.y), ImVec2(head->at.x + 5, end.y),
                                  ImVec2(head->at.x, end.y + 6), colour(0xFFFDF6, 0.95f * a));
            dl->AddRect(box, end, colour(0x5A3E2B, 0.5f * a), 9.0f, 0, 1.5f);
            dl->AddText(ImVec2(box.x + 8, box.y + 4), colour(0x3A2A1C, a), text);
        }
    }
}

// The founding camp's barrel: a drop and a bar of what water is left, while there is some and
// no well stands yet.
void Hud::campGauge(const Game& game, const glm::mat4& viewProj) {
    if (!buildings::foundingGaugeVisible(game)) return;
    const auto& camp = game.buildings.founding;
    const double x = camp->x + WorldView::BARREL_DX, z = camp->z + WorldView::BARREL_DZ;
    const auto at = project(viewProj, x, game.heightAt(x, z) + 1.25, z);
    if (!at) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const char* drop = t("💧");
    const ImVec2 size = ImGui::CalcTextSize(drop);
    constexpr float BAR = 44, TALL = 7;
    const float w = size.x + 6 + BAR;
    const ImVec2 box(at->at.x - w * 0.5f - 6, at->at.y - size.y - 6);
    dl->AddRectFilled(box, ImVec2(at->at.x + w * 0.5f + 6, at->at.y), colour(0x1A120C, 0.6f), 6.0f);
    dl->AddText(ImVec2(box.x + 6, box.y + 3), colour(0xFFFFFF), drop);
    const ImVec2 bar(box.x + 6 + size.x + 6, box.y + 3 + (size.y - TALL) * 0.5f);
    const float fill =
        static_cast<float>(std::clamp(camp->barrelWater / buildings::BARREL_CAPACITY, 0.0, 1.0));
    dl->AddRectFilled(bar, ImVec2(bar.x + BAR, bar.y + TALL), colour(0x2A3440), 3.0f);
    dl->AddRectFilled(bar, ImVec2(bar.x + BAR * fill, bar.y + TALL), colour(0x4FA8E8), 3.0f);
}

// An orange warning sign with a dark "!" at each building no settler can reach, facing the
// camera, bobbing and over everything else. Hovering one explains it beside the pointer;
// clicking one raises the same words as a warning instead of selecting what lies behind (the
// window asks `hoveredWarning` before it picks).
void Hud::routeWarnings(const Game& game, const glm::mat4& viewProj) {
    ImDrawList* dl = overWorld(game);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const RouteWarning* hovered = nullptr;
    for (const RouteWarning& r : game.settlers.routeWarnings) {
        const double bob = 0.18 * std::sin(3 * game.timeAcc + r.x);
        const auto at = project(viewProj, r.x, r.y + bob, r.z);
        if (!at) continue;
        const float side = std::max(14.0f, WARNING_WIDTH * pixelsPerMetre(viewProj, at->w));
        const float h = side * 0.866f;
        const ImVec2 c = at->at;
        const ImVec2 top(c.x, c.y - h * 0.6f), left(c.x - side * 0.5f, c.y + h * 0.4f),
            right(c.x + side * 0.5f, c.y + h * 0.4f);
        dl->AddTriangleFilled(top, left, right, colour(0xF39A1E));
        dl->AddTriangle(top, left, right, colour(0x3A2614), std::max(1.5f, side * 0.05f));
        // The "!": a bar and a dot, sized with the sign.
        const float bw = side * 0.055f;
        dl->AddRectFilled(ImVec2(c.x - bw, c.y - h * 0.3f), ImVec2(c.x + bw, c.y + h * 0.1f),
                          colour(0x2A1A0C), bw);
        dl->AddCircleFilled(ImVec2(c.x, c.y + h * 0.24f), bw * 1.2f, colour(0x2A1A0C));
        if (mouse.x >= left.x && mouse.x <= right.x && mouse.y >= top.y && mouse.y <= left.y)
            hovered = &r;
    }
    hoveredWarning_.reset();
    // An order's sign under the pointer wins: its click cancels the order instead.
    if (hovered == nullptr || ImGui::GetIO().WantCaptureMouse || game.settlers.hoveredMarker != 0)
        return;
    hoveredWarning_ = settlers::warnMarkerText(hovered->label);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 22);
    ImGui::TextUnformatted(t(*hoveredWarning_));
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// A "💤" floating over each house a resident sleeps in, 0.8 m over the model's top (riding its
// upgrade bounce), bobbing slowly as if breathing.
void Hud::sleepMarks(const Game& game, const glm::mat4& viewProj) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const House& h : game.housing.houses) {
        if (!WorldView::sleeperInside(game, h)) continue;
        const float top = houseTops_[static_cast<std::size_t>(std::clamp(h.level, 1, 5) - 1)];
        const float up = WorldView::upgradeBounce(h.upgradeAnim)[1];
        const double bob = 0.12 * std::sin(1.6 * game.timeAcc + h.id);
        const auto at =
            project(viewProj, h.x, h.baseY + top * up + WorldView::SLEEP_MARK_LIFT + bob, h.z);
        if (!at) continue;
        const float size = std::clamp(SLEEP_MARK_SIZE * pixelsPerMetre(viewProj, at->w),
                                      SLEEP_MARK_MIN, SLEEP_MARK_MAX);
        const char* text = t("💤");
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
        dl->AddText(ImGui::GetFont(), size,
                    ImVec2(at->at.x - extent.x * 0.5f, at->at.y - extent.y * 0.5f),
                    colour(0xFFFFFF), text);
    }
}

} // namespace bramble
