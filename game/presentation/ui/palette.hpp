// The interface's warm palette and the colour helpers every screen draws with.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace bramble::palette {

inline constexpr std::uint32_t CREAM = 0xFFF6E4;
inline constexpr std::uint32_t PARCHMENT = 0xF4E3C1;
inline constexpr std::uint32_t BARK = 0x5A3E2B;
inline constexpr std::uint32_t DARK_BARK = 0x3F2A1D;
inline constexpr std::uint32_t LEAF = 0x6FA24A;
inline constexpr std::uint32_t HONEY = 0xE9A93B;
inline constexpr std::uint32_t BLUE = 0x8DB6D9;
inline constexpr std::uint32_t GREY = 0xD9CCB8;

// 0xRRGGBB with an alpha, as ImGui takes it.
inline ImVec4 hex(std::uint32_t c, float a = 1.0f) {
    return ImVec4(static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(c & 0xFF) / 255.0f, a);
}

inline ImU32 col(std::uint32_t c, float a = 1.0f) {
    return ImGui::GetColorU32(hex(c, a));
}

} // namespace bramble::palette
