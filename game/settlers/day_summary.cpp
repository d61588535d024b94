// The card shown at dawn: the day's hero, what was harvested, the charm, anniversaries, the
// day's news and who could use some cheer.
#include "game/base/catalog/settlers.hpp"
#include "game/core/game.hpp"
#include "game/settlers/needs.hpp"

#include <algorithm>

namespace bramble::settlers {

namespace {

constexpr std::size_t NEWS_LINES = 5;
constexpr int ANNIVERSARY_EVERY = 10;
constexpr double CHEER_BELOW = 35;

// Numbers ending in 11 to 13 keep "th" whatever their last digit: 21 gives "21st", but 111 has a
// remainder of 11 and gives "111th".
std::string ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

std::string bold(std::string_view s) {
    return "**" + std::string(s) + "**";
}

} // namespace

// Builds the card and uses up its sources: the news lines shown leave the day log and the named
// hero is cleared, so a second call gives a different card.
void showDaySummary(Game& g, double harvested) {
    DaySummary card;
    // The card is about the day that just ended, so day 8 shows 7. The floor of 1 covers the first
    // day.
    card.day = std::max(1, g.clock.dayNum - 1);
    card.season = g.clock.seasonIdx;
    card.harvested = harvested;
    const int endedFarmDay = g.clock.farmDay - 1; // anniversaries count on the farm's days
    const Settler* hero = nullptr;
    // A hero named during the day wins. If no adult bears that name, hero stays null and the
    // happiest adult is taken below.
    if (g.clock.dayHeroName)
        for (const Settler& s : g.settlers.workers)
            if (!s.child && s.name == *g.clock.dayHeroName) {
                hero = &s;
                card.heroPhrase = "had quite a day.";
                break;
            }
    // The strict comparison leaves a tie with the settler who comes first in the roster.
    if (hero == nullptr)
        for (const Settler& s : g.settlers.workers)
            if (!s.child && (hero == nullptr || s.happiness > hero->happiness)) {
                hero = &s;
                card.heroPhrase = "was in fine spirits today.";
            }
    if (hero != nullptr) {
        card.heroName = hero->name;
        card.heroCharKey = hero->charKey;
        // Only the first trait is shown. A key with no match in the catalog leaves the trait text
        // blank.
        if (!hero->traits.empty())
            for (const TraitDef& t : TRAITS)
                if (t.key == hero->traits.front())
                    card.heroTrait = std::string(t.emoji) + " " + std::string(t.name);
    }
    // The cast drops the fraction, so 12.7 shows as 12. The outbox message further down carries
    // the exact figure.
    if (harvested > 0)
        card.lines.push_back("🌾 " + bold(std::to_string(static_cast<long>(harvested))) +
                             " harvested");
    const int charm = static_cast<int>(g.economy.charm);
    if (charm >= 18)
        card.lines.push_back(std::string("✨ A ") + (charm >= 40 ? "delightful" : "cozy") +
                             " settlement (Charm " + bold(std::to_string(charm)) + ")");
    int glum = 0;
    for (const Settler& s : g.settlers.workers) {
        if (s.child) continue;
        if (s.happiness < CHEER_BELOW) ++glum;
        // Joined on farm day 3 and read on day 14: the ended day is 13, 13 - 3 = 10, so the "10th
        // day" line appears. A negative joinedDay means no anniversary.
        const int days = endedFarmDay - s.joinedDay;
        if (s.joinedDay >= 0 && days > 0 && days % ANNIVERSARY_EVERY == 0)
            card.lines.push_back("🎂 It's " + bold(s.name) + "'s " + ordinal(days) +
                                 " day with us!");
    }
    auto& log = g.clock.dayLog;
    // At most the five oldest entries are shown and removed. With seven in the log, two stay
    // behind.
    const std::size_t news = std::min(NEWS_LINES, log.size());
    card.lines.insert(card.lines.end(), log.begin(), log.begin() + static_cast<long>(news));
    log.erase(log.begin(), log.begin() + static_cast<long>(news));
    if (glum > 0)
        card.lines.push_back("😟 " + bold(std::to_string(glum)) + " settler" +
                             (glum > 1 ? "s" : "") + " could use some cheer");
    // Reached only if harvest, charm, anniversaries, news and glum settlers all gave nothing, so
    // the card is never without a line.
    if (card.lines.empty()) card.lines.emplace_back("😌 A calm, quiet day on the bramblecroft.");
    card.title = "🌙 Day " + std::to_string(card.day) + " — Life at " +
                 (g.farmName.empty() ? std::string("your bramblecroft") : g.farmName);
    // Must run before the card is moved into the needs state below, since it still reads from it.
    g.outbox.push(OutboxKind::DaySummary, "",
                  {{"day", static_cast<double>(card.day)},
                   {"season", static_cast<double>(card.season)},
                   {"harvested", harvested}});
    g.settlers.needs.daySummary = std::move(card);
    g.clock.dayHeroName.reset();
}

} // namespace bramble::settlers
