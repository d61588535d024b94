// A guard for text from outside (requests, saves, update manifests) before it becomes JSON:
// the parser recurses once per nesting level, so a few hundred thousand brackets would
// overflow the stack. Scanning is linear and allocates nothing.
#pragma once

#include <string_view>

namespace bramble {

// Deeper than any document the game writes or reads (a save nests about six levels).
inline constexpr int MAX_JSON_DEPTH = 64;

// Whether no array or object in `text` nests deeper than `limit` (brackets inside strings do
// not count). Malformed text passes: the parser reports it.
inline bool jsonNestingWithin(std::string_view text, int limit = MAX_JSON_DEPTH) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return true;
}

} // namespace bramble
