// The dawn card: its bold counts and names come out as the panel drawer's emphasis (and only
// those words), it fades in, holds and fades out, and its layout follows the day's summary and
// the hero's face while the hero still lives here.
#include "game/presentation/ui/day_card.hpp"

#include "game/base/catalog/settlers.hpp"
#include "game/core/game.hpp"
#include "game/presentation/ui/panel_layout.hpp"
#include "game/settlers/needs.hpp"
#include "game/settlers/settler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramble {
namespace {

// Reads the line through the panel's own tokenizer, so a conversion counts only if the drawer
// would see it. Emphasis is held per word: a bold stretch of two words gives two entries.
std::vector<std::string> emphasised(const std::string& text) {
    std::vector<WrapToken> tokens;
    wrapTokens(text, tokens);
    std::vector<std::string> words;
    for (const WrapToken& w : tokens)
        if (w.emphasis) words.emplace_back(w.text);
    return words;
}

TEST(DayCard, BoldStretchesBecomeEmphasisAndOnlyThose) {
    struct Case {
        const char* line;
        const char* converted;
        std::vector<std::string> bold;
    };
    // Only a pair of double asterisks turns into single ones. A lone pair mark stays as it is, and
    // the tokenizer must then not take its two asterisks for emphasis, so its bold list holds just
    // the words of complete pairs.
    const Case cases[] = {
        {"🌾 **24** harvested", "🌾 *24* harvested", {"24"}},
        {"🤝 **Rowan** & **Hazel** became friends",
         "🤝 *Rowan* & *Hazel* became friends",
         {"Rowan", "Hazel"}},
        {"🎂 It's **Mary Ann**'s 10th day with us!",
         "🎂 It's *Mary Ann*'s 10th day with us!",
         {"Mary", "Ann"}},
        {"✨ A cozy settlement (Charm **24**)", "✨ A cozy settlement (Charm *24*)", {"24"}},
        {"😌 A calm, quiet day on the bramblecroft.",
         "😌 A calm, quiet day on the bramblecroft.",
         {}},
        {"an unpaired ** stays", "an unpaired ** stays", {}},
        {"**a** then a lone **", "*a* then a lone **", {"a"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const std::string got = boldAsEmphasis(c.line);
        EXPECT_EQ(got, c.converted) << c.line;
        EXPECT_EQ(emphasised(got), c.bold) << c.line;
    }
}

TEST(DayCard, FadesInHoldsThenFadesOut) {
    struct Case {
        double age;
        float alpha;
    };
    // The fade-out starts after DAY_CARD_SECS rather than ending there, so the card is gone only
    // at DAY_CARD_SECS + DAY_CARD_FADE_OUT. Both ramps are half way at 0.5, and ages before the
    // start or long after the end give 0.
    const Case cases[] = {
        {-1, 0},
        {0, 0},
        {DAY_CARD_FADE_IN / 2, 0.5f},
        {DAY_CARD_FADE_IN, 1},
        {3, 1},
        {DAY_CARD_SECS, 1},
        {DAY_CARD_SECS + DAY_CARD_FADE_OUT / 2, 0.5f},
        {DAY_CARD_SECS + DAY_CARD_FADE_OUT, 0},
        {60, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(dayCardAlpha(c.age), c.alpha, 1e-6) << c.age;
}

class DayCardLayoutTest : public ::testing::Test {
  protected:
    // The order matters: the workers, Hazel's trait, the hero's name and the log entry must all be
    // in place before showDaySummary, which builds the summary the tests lay out.
    DayCardLayoutTest() {
        for (const char* name : {"Rowan", "Hazel"}) {
            Settler s;
            s.id = game.settlers.nextWorkerId++;
            s.name = name;
            s.happiness = 60;
            game.settlers.workers.push_back(s);
        }
        hazel().traits.push_back(std::string(TRAITS[0].key));
        // The new day is already 4 at dawn, while the card reports the day that ended, so the
        // layout test expects 3.
        game.clock.dayNum = 4;
        game.clock.dayHeroName = "Hazel";
        game.clock.dayLog.push_back("🤝 **Rowan** & **Hazel** became friends");
        settlers::showDaySummary(game, 12);
    }
    // Hazel is pushed second, hence index 1. The reference is good only while she is still in the
    // list and the vector does not grow.
    Settler& hazel() { return game.settlers.workers[1]; }
    // Needs a summary to be set, which the constructor arranges through showDaySummary.
    const DaySummary& summary() const { return *game.settlers.needs.daySummary; }

    Game game{1};
};

TEST_F(DayCardLayoutTest, FollowsTheSummaryWithTheHerosFace) {
    ASSERT_TRUE(game.settlers.needs.daySummary);
    const DayCardLayout card = layoutDayCard(game, summary());
    EXPECT_EQ(card.day, 3);
    EXPECT_EQ(card.title, summary().title);
    EXPECT_EQ(card.footer, "A new dawn breaks 🌅");
    ASSERT_TRUE(card.face);
    EXPECT_EQ(card.face->kind, PanelRow::Kind::Portrait);
    // One row names the hero and one tells the trait. Without the trait given in the fixture there
    // would be no text to compare in the second.
    ASSERT_EQ(card.hero.rows.size(), 2u);
    EXPECT_EQ(card.hero.rows[0].text, "*Hazel* had quite a day.");
    EXPECT_EQ(card.hero.rows[1].text, summary().heroTrait);
    // Stops the test on a length mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(card.lines.rows.size(), summary().lines.size());
    for (std::size_t i = 0; i < card.lines.rows.size(); ++i) {
        EXPECT_EQ(card.lines.rows[i].text, boldAsEmphasis(summary().lines[i]));
        EXPECT_EQ(card.lines.rows[i].text.find("**"), std::string::npos);
    }
}

TEST_F(DayCardLayoutTest, AHeroWhoLeftKeepsTheLinesButNoFace) {
    // The summary was made while she still lived here, so her name survives in it. The face
    // depends on the workers at layout time and has to be missing.
    game.settlers.workers.pop_back(); // Hazel moved on before the card was laid out
    const DayCardLayout card = layoutDayCard(game, summary());
    EXPECT_FALSE(card.face);
    ASSERT_FALSE(card.hero.rows.empty());
    EXPECT_EQ(card.hero.rows[0].text, "*Hazel* had quite a day.");
}

} // namespace
} // namespace bramble
