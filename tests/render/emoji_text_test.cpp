// Emoji segmentation and the rewrite to atlas glyphs.
#include "game/presentation/ui/emoji_text.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Copies each view into an owned string, so the results can be compared as a whole after the
// callback has returned. They stay in the order they were reported, with nothing merged or sorted
// here.
std::vector<std::string> sequences(std::string_view text) {
    std::vector<std::string> out;
    forEachEmoji(text, [&](std::string_view s) { out.emplace_back(s); });
    return out;
}

TEST(EmojiText, FindsSequencesWithoutSelectors) {
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"plain text · 3× faster → on", {}},
        {"🌾 Wheat", {"🌾"}},
        {"☀️ Summer is here", {"☀"}}, // the variation selector goes
        {"🌈 rain ✨ sun", {"🌈", "✨"}},
        {"⏸ Paused", {"⏸"}},
        {"🧑‍🌾 farmer", {"🧑\u200d🌾"}}, // joined sequences stay whole
        {"👍🏽 ok", {"👍🏽"}},              // skin tone kept
    };
    for (const Case& c : cases) EXPECT_EQ(sequences(c.text), c.found) << c.text;
}

TEST(EmojiText, RewritesKnownEmojiAndKeepsTheRest) {
    EmojiText emoji;
    const char32_t wheat = emoji.add("🌾");
    ASSERT_EQ(wheat, EmojiText::FIRST_PRIVATE);
    EXPECT_EQ(emoji.add("🌾"), wheat); // registered once
    // The expected text is built from the code point that add returned, so the check follows
    // FIRST_PRIVATE if that value changes.
    std::string expected;
    appendUtf8(expected, wheat);
    EXPECT_EQ(std::string(emoji("🌾 Wheat")), expected + " Wheat");
    // Unknown emoji and plain text pass through; selectors are dropped.
    EXPECT_EQ(std::string(emoji("🍲 Meals")), "🍲 Meals");
    EXPECT_EQ(std::string(emoji("☀️ Sun")), "☀ Sun");
}

TEST(EmojiText, PointersStayValidForTheWholeFrame) {
    EmojiText emoji;
    emoji.add("🌾");
    // Raw pointers from 5000 calls are kept and read back only after a still larger result has
    // been made, so storage that moved or reused earlier results would show here. The inputs are
    // complete before the first call, so they do not move either.
    std::vector<const char*> kept;
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) texts.push_back("🌾 line " + std::to_string(i));
    for (const auto& t : texts) kept.push_back(emoji(t));
    std::string big(200000, 'x'); // larger than one arena block
    const char* bigOut = emoji(big);
    for (int i = 0; i < 5000; i += 999)
        EXPECT_NE(std::string(kept[i]).find(" line " + std::to_string(i)), std::string::npos);
    EXPECT_EQ(std::string(bigOut).size(), big.size());
    // Comes after the last read of kept and bigOut, since results are held only for the frame that
    // made them.
    emoji.newFrame();
    EXPECT_EQ(std::string(emoji("a")), "a");
}

TEST(EmojiText, MalformedBytesNeverCrash) {
    EmojiText emoji;
    emoji.add("🌾");
    // In order: half of a four-byte sequence, bytes that never occur in UTF-8, a letter followed
    // by two bytes of a three-byte sequence, and a whole 🌾 followed by a variation selector cut
    // short.
    const std::string junk[] = {"\xF0\x9F", "\xFF\xFE\xFD", "a\xE2\x98",
                                "\xF0\x9F\x8C\xBE\xEF\xB8"};
    for (const std::string& j : junk) {
        EXPECT_NO_THROW(sequences(j));
        EXPECT_NE(emoji(j), nullptr);
    }
}

} // namespace
} // namespace bramble
