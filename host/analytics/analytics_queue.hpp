// Analytics events waiting to be sent, oldest first. The queue is capped: when it is full the
// oldest waiting event makes room for the new one, so a client that never becomes ready (or a
// service that never answers) costs a bounded amount of memory.
#pragma once

#include "game/base/outbox.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

struct AnalyticsEvent {
    std::string name;
    std::vector<Prop> props;
    std::string timestamp; // when it happened, ISO 8601 UTC
};

class AnalyticsQueue {
  public:
    explicit AnalyticsQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    void push(AnalyticsEvent e);
    std::optional<AnalyticsEvent> pop();
    void clear() { events_.clear(); }
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    std::size_t capacity() const { return capacity_; }
    std::uint64_t dropped() const { return dropped_; }

  private:
    std::size_t capacity_;
    std::deque<AnalyticsEvent> events_;
    std::uint64_t dropped_ = 0;
};

} // namespace bramble
