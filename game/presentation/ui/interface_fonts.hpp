// The interface fonts: Nunito for text (regular and bold), a symbols font merged in for the
// arrows and signs Nunito lacks, and the colour emoji atlas registered as coloured glyphs at
// private-use code points (see EmojiText).
#pragma once

#include "game/presentation/ui/emoji_text.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct ImFont;

namespace bramble {

struct InterfaceFontFiles {
    std::vector<std::uint8_t> regular;  // Nunito 400
    std::vector<std::uint8_t> bold;     // Nunito 800
    std::vector<std::uint8_t> symbols;  // fallback for arrows and signs
    std::vector<std::uint8_t> emojiPng; // the emoji atlas
    std::string emojiIndex;             // its index: {"cell", "columns", "glyphs": [sequences]}
};

struct InterfaceFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    int emojiCount = 0;
};

// Builds the ImGui font atlas (call before the renderer backend creates its texture). Missing
// files fall back to ImGui's built-in font and no emoji; a damaged atlas is skipped. `files`
// must outlive the ImGui context.
InterfaceFonts loadInterfaceFonts(InterfaceFontFiles& files, float scale, EmojiText& emoji);

} // namespace bramble
