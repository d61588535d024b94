// The listeners' table and the hearing that runs it once per frame.
#include "game/core/event_listeners.hpp"

#include "game/core/game.hpp"
#include "game/economy/milestones.hpp"

#include <vector>

namespace bramble {

namespace {

constexpr EventListener LISTENERS[] = {
    // First-time notices and the harvest count's milestones.
    {"milestones", economy::hearMilestones},
    // LATER(town-goals): the goals hear the facts they count (harvests, meals, sales, ranks).
    // LATER(tutorial): the tutorial hears the farm founded or resumed and its steps' facts.
    // LATER(book): the Book's log hears what it keeps a line of.
};

} // namespace

std::span<const EventListener> eventListeners() {
    return LISTENERS;
}

void hearEvents(Game& g, std::span<const EventListener> listeners) {
    if (g.events.empty()) return;
    std::vector<SimEvent> batch;
    g.events.takeInto(batch);
    for (const EventListener& l : listeners) l.hear(g, batch);
}

} // namespace bramble
