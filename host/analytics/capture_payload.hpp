// The JSON body of one event for the capture service: the project key, the event name, the
// anonymous install id as the distinct id, the time it happened and its properties.
#pragma once

#include "host/analytics/analytics_queue.hpp"

#include <string>
#include <string_view>

namespace bramble {

std::string capturePayload(std::string_view projectKey, std::string_view installId,
                           std::string_view appVersion, const AnalyticsEvent& event);

// The current time as ISO 8601 UTC with milliseconds ("2025-04-01T09:30:00.123Z").
std::string utcTimestamp();

} // namespace bramble
