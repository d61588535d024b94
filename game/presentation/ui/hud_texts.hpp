// The economy's corner of the top bar as ready-made text: the coin, reputation and research
// pills, the rank display and the Book button's label. Each text is rebuilt only when what it
// shows changed, so an ordinary frame builds no strings; a change also starts its pill's pop.
#pragma once

#include "game/economy/ranks.hpp"

#include <string>

namespace bramble {

class Game;

class EconomyBarTexts {
  public:
    // Brings every text up to date with the game; true when any was rebuilt.
    bool refresh(const Game& g);

    const std::string& coins() const { return coins_; }       // "🪙 40"
    const std::string& rep() const { return rep_; }           // "⭐ 80"
    const std::string& research() const { return research_; } // "🔬 3"
    const economy::RankDisplay& rank() const { return rank_; }
    const std::string& book() const { return book_; } // "📖 Book" or "📖 Book 🔬"
    bool bookBadge() const { return badge_; }

    // How many times each value changed after it was first shown (each change is one pop;
    // the rank counts promotions only).
    int coinChanges() const { return coinChanges_; }
    int repChanges() const { return repChanges_; }
    int researchChanges() const { return researchChanges_; }
    int rankUps() const { return rankUps_; }

  private:
    bool primed_ = false;
    double coinsShown_ = 0, repShown_ = 0, rpShown_ = 0;
    int rankShown_ = 0;
    // The badge reads the points, the rank, the research done and whether the Book is open.
    double badgeRp_ = -1;
    int badgeRank_ = -1;
    std::size_t badgeDone_ = 0;
    bool badgeOpen_ = false;
    std::string coins_, rep_, research_, book_;
    economy::RankDisplay rank_;
    bool badge_ = false;
    int coinChanges_ = 0, repChanges_ = 0, researchChanges_ = 0, rankUps_ = 0;
};

} // namespace bramble
