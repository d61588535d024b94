// Emoji in interface text. The game writes emoji straight into its messages; the interface
// draws them from a pre-rendered colour atlas. This splits text into emoji sequences and
// rewrites each known sequence to the private-use character its atlas glyph is registered
// under. Plain C++: the build-time atlas generator shares it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bramble {

// Whether a code point begins an emoji sequence (pictographs, dingbats, symbols the game
// uses as icons).
bool isEmojiStart(char32_t cp);

// Calls `fn` with every emoji sequence in `text`, as UTF-8 without variation selectors.
// A sequence is a start code point with its modifiers, keycap mark and zero-width-joined
// followers.
void forEachEmoji(std::string_view text, const std::function<void(std::string_view)>& fn);

// UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t cp);

class EmojiText {
  public:
    static constexpr char32_t FIRST_PRIVATE = 0xE000;
    static constexpr char32_t LAST_PRIVATE = 0xF8FF;

    // Registers a sequence and returns its private-use code point (0 when full).
    char32_t add(std::string_view sequence);
    std::size_t size() const { return map_.size(); }

    // The text with known emoji replaced, null-terminated, valid until `newFrame()`.
    const char* operator()(std::string_view text);
    void newFrame();

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, char32_t, Hash, std::equal_to<>> map_;
    char32_t next_ = FIRST_PRIVATE;
    // Per-frame arena of fixed blocks: returned pointers stay valid until the next frame.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_ = 0, used_ = 0;
    std::vector<std::unique_ptr<char[]>> large_;
    std::string scratch_;
};

} // namespace bramble
