// Difficulty table.
#include "game/base/catalog/difficulty.hpp"

namespace bramble {

namespace {
// Holds the difficulty rows in one constant table and finds them by a linear scan on the exact
// key. Row order matters, because the lookup falls back by position.
constexpr DifficultyDef DIFFICULTIES[] = {
    {"peaceful", "Peaceful", "🕊️", false, 0, 0.75, 0, false, false, 0, 0,
     "Pure sandbox — no death, illness or raids. Build at your own pace."},
    {"normal", "Normal", "🌤️", false, 0, 1, 0.5, false, false, 0, 0,
     "The cozy default — keep folk fed, watered + housed and they thrive. Needs matter, but "
     "nobody starves and there are no raids (just the odd harmless cold)."},
    {"hard", "Hard", "⛈️", true, 90, 1.3, 1.6, true, true, 0.2, 1.5,
     "Survival mode — faster needs, real starvation, deadly illness + monster raids. For players "
     "who want stakes."},
};
} // namespace

std::span<const DifficultyDef> difficulties() {
    return DIFFICULTIES;
}

const DifficultyDef& difficultyOf(std::string_view key) {
    for (const DifficultyDef& d : DIFFICULTIES)
        if (d.key == key) return d;
    // Index 1 is the "normal" row, so a row inserted above it would change the fallback.
    return DIFFICULTIES[1];
}

// Has no fallback, so it can tell an unknown key from a real "normal", which difficultyOf cannot.
bool isDifficultyKey(std::string_view key) {
    for (const DifficultyDef& d : DIFFICULTIES)
        if (d.key == key) return true;
    return false;
}

} // namespace bramble
