// The top bar's economy texts, rebuilt on change.
#include "game/presentation/ui/hud_texts.hpp"

#include "game/base/format.hpp"
#include "game/core/game.hpp"
#include "game/economy/research.hpp"

#include <cmath>
#include <utility>

namespace bramble {

// Compares the economy's current values with the ones last shown and rewrites a text when its
// value moved, so a quiet frame formats nothing. The first call fills every text without counting
// a change, because primed_ is set at the end; later calls also step the change counters.
bool EconomyBarTexts::refresh(const Game& g) {
    const EconomyState& e = g.economy;
    // Fractions are dropped before comparing: coins going from 40.2 to 40.9 stay at 40 and rebuild
    // nothing.
    const double coins = std::floor(e.coins), rep = std::floor(e.rep), rp = std::floor(e.rp);
    bool changed = false;
    if (!primed_ || coins != coinsShown_) {
        if (primed_) ++coinChanges_;
        coinsShown_ = coins;
        coins_ = "🪙 " + formatNumber(coins);
        changed = true;
    }
    if (!primed_ || rp != rpShown_) {
        if (primed_) ++researchChanges_;
        rpShown_ = rp;
        research_ = "🔬 " + formatNumber(rp);
        changed = true;
    }
    // The rank display shows the reputation too: both follow it.
    if (!primed_ || rep != repShown_ || e.rankIdx != rankShown_) {
        if (primed_ && rep != repShown_) ++repChanges_;
        // A lower rank still rebuilds the text below but is not counted.
        if (primed_ && e.rankIdx > rankShown_) ++rankUps_;
        repShown_ = rep;
        rankShown_ = e.rankIdx;
        rep_ = "⭐ " + formatNumber(rep);
        rank_ = economy::rankDisplay(g);
        changed = true;
    }
    // The points are compared unfloored here, so 3.2 to 3.4 rechecks the label although the pill
    // still reads 3.
    if (!primed_ || e.rp != badgeRp_ || e.rankIdx != badgeRank_ ||
        e.researched.size() != badgeDone_ || g.bookOpen != badgeOpen_) {
        badgeRp_ = e.rp;
        badgeRank_ = e.rankIdx;
        badgeDone_ = e.researched.size();
        badgeOpen_ = g.bookOpen;
        std::string label = economy::bookButtonLabel(g);
        if (label != book_) {
            book_ = std::move(label);
            changed = true;
        }
        badge_ = !g.bookOpen && economy::researchBadge(g);
    }
    primed_ = true;
    return changed;
}

} // namespace bramble
