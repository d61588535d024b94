// The Book: a large window over a dimmed backdrop with a rail of tabs on its left and the
// chosen page on its right. Its pages are the economy's documents (Production and Research),
// rebuilt only when what they show changed, and the settlers' workforce board, rebuilt a few
// times a second while it shows (the roster moves all the time). The game's `bookOpen` says
// whether it shows, so Escape (the game's own rule) closes it as the ✕ and a click on the
// backdrop do.
#pragma once

#include "game/base/panel.hpp"

#include <cstddef>

struct ImFont;

namespace bramble {

class Game;
class EmojiText;
class PanelDrawer;

enum class BookTab { Production, Research, Workforce };

class BookView {
  public:
    BookView(EmojiText& emoji, PanelDrawer& panels) : emoji_(emoji), panels_(panels) {}

    // Opens the Book on `tab` (the chime plays when it was closed).
    void open(Game& game, BookTab tab);
    // Opens it on the last tab shown.
    void open(Game& game) { open(game, tab_); }
    BookTab tab() const { return tab_; }
    // Draws it while the game has it open; true when a click there wants the click sound.
    bool draw(Game& game, ImFont* bold);

  private:
    void rail(ImFont* bold, bool& click);
    const PanelDocument& page(const Game& game);

    EmojiText& emoji_;
    PanelDrawer& panels_;
    BookTab tab_ = BookTab::Research;
    bool shown_ = false;     // the popup is open
    bool openedNow_ = false; // opened this frame: the click that opened it is not a backdrop click
    // The pages and what each was built from.
    PanelDocument research_, production_, workforce_;
    bool researchStale_ = true, productionStale_ = true, workforceStale_ = true;
    double workforceBuiltAt_ = 0; // the game's real-time clock when the board was built
    double researchRp_ = -1;
    int researchRank_ = -1;
    std::size_t researchDone_ = 0;
    double lastRateWindow_ = 0; // the rate sampler's window: it falls when a sample is taken
};

} // namespace bramble
