// Emoji segmentation and rewriting.
#include "game/presentation/ui/emoji_text.hpp"

#include <cstring>

namespace bramble {

namespace {

constexpr std::size_t BLOCK = 64 * 1024;

// Decodes one code point; malformed bytes come back as U+FFFD, one byte at a time.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Checks the bounds before reading, so a sequence cut off at the end of the text fails here
    // instead of reading past it.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
    };
    if (b < 0x80) {
        i += 1;
        return b;
    }
    if ((b & 0xE0) == 0xC0 && cont(1)) {
        // For bytes C3 A9 this is 0x03 << 6 | 0x29, which is 0xE9.
        const char32_t cp = ((b & 0x1Fu) << 6) | at(1);
        i += 2;
        return cp;
    }
    if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t cp = ((b & 0x0Fu) << 12) | (at(1) << 6) | at(2);
        i += 3;
        return cp;
    }
    if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t cp = ((b & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        i += 4;
        return cp;
    }
    // Reached by stray continuation bytes, bad lead bytes and cut-off sequences. Moving on by at
    // least one byte keeps the callers' loops from hanging.
    i += 1;
    return 0xFFFD;
}

bool isModifier(char32_t cp) {
    return cp >= 0x1F3FB && cp <= 0x1F3FF;
}
bool isSelector(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E;
}

// Scans one sequence starting at `i` (which holds an emoji start); returns its end.
std::size_t sequenceEnd(std::string_view s, std::size_t i, std::string* clean) {
    std::size_t j = i;
    char32_t cp = decode(s, j);
    if (clean) appendUtf8(*clean, cp);
    const bool regional = cp >= 0x1F1E6 && cp <= 0x1F1FF;
    while (j < s.size()) {
        std::size_t k = j;
        const char32_t next = decode(s, k);
        if (isSelector(next)) {
            // Selectors are consumed but not written to `clean`, so U+2764 with or without U+FE0F
            // yields the same key.
            j = k;
        } else if (isModifier(next) || next == 0x20E3 ||
                   (regional && next >= 0x1F1E6 && next <= 0x1F1FF)) {
            if (clean) appendUtf8(*clean, next);
            j = k;
        } else if (next == 0x200D && k < s.size()) {
            std::size_t m = k;
            const char32_t joined = decode(s, m);
            // Leaves `j` before the joiner, so the sequence ends there and the caller handles the
            // joiner as ordinary text.
            if (!isEmojiStart(joined)) break;
            if (clean) {
                appendUtf8(*clean, next);
                appendUtf8(*clean, joined);
            }
            j = m;
        } else {
            break;
        }
    }
    return j;
}

} // namespace

bool isEmojiStart(char32_t cp) {
    // The first range also holds the regional indicators and skin tones, so a skin tone with no
    // emoji before it starts a sequence of its own.
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) ||
           (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2B00 && cp <= 0x2BFF) ||
           (cp >= 0x2934 && cp <= 0x2935) || cp == 0x3030 || cp == 0x303D || cp == 0x3297 ||
           cp == 0x3299 || cp == 0x2139 || (cp >= 0x2194 && cp <= 0x2199) || cp == 0x21A9 ||
           cp == 0x21AA || (cp >= 0x25AA && cp <= 0x25FE && cp != 0x25B3);
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void forEachEmoji(std::string_view text, const std::function<void(std::string_view)>& fn) {
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        // Decodes on a copy of the index, because sequenceEnd has to begin at the start code point
        // again.
        std::size_t j = i;
        const char32_t cp = decode(text, j);
        if (!isEmojiStart(cp)) {
            i = j;
            continue;
        }
        clean.clear();
        i = sequenceEnd(text, i, &clean);
        fn(clean);
    }
}

char32_t EmojiText::add(std::string_view sequence) {
    // A sequence added twice keeps its first code point and uses up no new one.
    if (auto it = map_.find(sequence); it != map_.end()) return it->second;
    // The range holds 6400 code points. Once it is used up, nothing is stored and the sequence
    // stays unknown to the lookup.
    if (next_ > LAST_PRIVATE) return 0;
    // The key must already be free of selectors, as forEachEmoji delivers it, since the lookup
    // uses that form.
    map_.emplace(std::string(sequence), next_);
    return next_++;
}

// Rewinds the arena but keeps its blocks for reuse; only the oversized buffers are freed. Text
// handed out earlier may be overwritten from here on.
void EmojiText::newFrame() {
    block_ = 0;
    used_ = 0;
    large_.clear();
}

const char* EmojiText::operator()(std::string_view text) {
    scratch_.clear();
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        const char32_t cp = decode(text, j);
        // Drops a selector that follows a character outside the emoji ranges.
        if (isSelector(cp)) {
            i = j;
            continue;
        }
        if (!isEmojiStart(cp)) {
            // Copies the source bytes rather than the decoded value, so malformed input passes
            // through unchanged.
            scratch_.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        clean.clear();
        const std::size_t end = sequenceEnd(text, i, &clean);
        auto it = map_.find(std::string_view(clean));
        if (it != map_.end())
            appendUtf8(scratch_, it->second);
        else
            scratch_.append(clean); // not in the atlas: the text font tries, minus selectors
        i = end;
    }
    const std::size_t need = scratch_.size() + 1;
    char* out = nullptr;
    // Text over 64 KiB gets its own buffer, so whatever reaches the other branch fits an empty
    // block.
    if (need > BLOCK) {
        large_.push_back(std::make_unique<char[]>(need));
        out = large_.back().get();
    } else {
        // With 65000 bytes used, a need of 600 would pass 65536, so it goes to the start of the
        // next block. Strings are never split.
        if (used_ + need > BLOCK) {
            ++block_;
            used_ = 0;
        }
        // Growing the vector moves only the owning pointers, so text already returned stays where
        // it is.
        if (block_ >= blocks_.size()) blocks_.push_back(std::make_unique<char[]>(BLOCK));
        out = blocks_[block_].get() + used_;
        used_ += need;
    }
    // `need` counts the terminating null, which c_str supplies.
    std::memcpy(out, scratch_.c_str(), need);
    return out;
}

} // namespace bramble
