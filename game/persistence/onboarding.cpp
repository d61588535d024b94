// New-farm names and the greetings.
#include "game/persistence/onboarding.hpp"

#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"

namespace bramble {

namespace {

// Decodes the code point starting at `i` (len set to its byte count); a malformed sequence
// reads as one byte that is not a space.
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    len = 1;
    if (lead < 0x80) return lead;
    std::size_t n = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0xFFFD;
    char32_t cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    len = n;
    return cp;
}

// The white space a text field's trim removes: ASCII spaces and controls, no-break and the
// typographic spaces, line and paragraph separators, and the byte-order mark.
bool isTrimmedSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trimSpaces(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t len = 1;
        if (!isTrimmedSpace(codePointAt(s, begin, len))) break;
        begin += len;
    }
    // From the back: find where the last non-space code point ends.
    std::size_t end = begin, i = begin;
    while (i < s.size()) {
        std::size_t len = 1;
        const char32_t c = codePointAt(s, i, len);
        i += len;
        if (!isTrimmedSpace(c)) end = i;
    }
    return s.substr(begin, end - begin);
}

std::string entryOr(std::string_view entry, std::string_view fallback, std::size_t maxChars) {
    const std::string_view trimmed = trimSpaces(entry);
    return cutToChars(trimmed.empty() ? fallback : trimmed, maxChars);
}

} // namespace

std::string newFarmPlayerName(std::string_view entry) {
    return entryOr(entry, "Farmer", PLAYER_NAME_MAX);
}

std::string newFarmFarmName(std::string_view entry) {
    return entryOr(entry, "Bramblecroft Farm", FARM_NAME_MAX);
}

void welcomeBack(Game& g) {
    g.alert("🌻 Welcome back to " + g.farmName + " — Day " + std::to_string(g.clock.dayNum) + ", " +
                std::string(seasonOf(g.clock.seasonIdx).name) +
                ". Your settlers are glad to see you!",
            "good");
    // LATER(tutorial): the tutorial hears this and picks up where it was when it is not done.
    g.events.push(SimEventKind::FarmResumed);
}

} // namespace bramble
