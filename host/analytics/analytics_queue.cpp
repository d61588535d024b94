// The capped analytics queue.
#include "host/analytics/analytics_queue.hpp"

#include <utility>

namespace bramble {

// Drops the oldest event before appending to a full queue: with capacity 2, pushing a, b, c leaves
// b, c and dropped_ at 1.
void AnalyticsQueue::push(AnalyticsEvent e) {
    if (events_.size() >= capacity_) {
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(std::move(e));
}

std::optional<AnalyticsEvent> AnalyticsQueue::pop() {
    if (events_.empty()) return std::nullopt;
    AnalyticsEvent e = std::move(events_.front());
    events_.pop_front();
    return e;
}

} // namespace bramble
