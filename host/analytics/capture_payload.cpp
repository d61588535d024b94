// Building capture request bodies.
#include "host/analytics/capture_payload.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace bramble {

// Builds the JSON text for one event, copying its typed properties first, then adding the library
// fields and the envelope around them. utcTimestamp supplies the time string that capture stores
// when the event is queued, so a late send still reports the original moment.
std::string capturePayload(std::string_view projectKey, std::string_view installId,
                           std::string_view appVersion, const AnalyticsEvent& event) {
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const Prop& p : event.props) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // 2.0 goes out as 2, 2.5 stays as it is, and NaN or infinity becomes null. The
                // 9.0e15 bound is below 2^53, so the cast is exact.
                if constexpr (std::is_same_v<T, double>) {
                    // Days, counts and coins are whole numbers; send them as such.
                    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9.0e15)
                        props[p.key] = static_cast<std::int64_t>(v);
                    else if (std::isfinite(v))
                        props[p.key] = v;
                    else
                        props[p.key] = nullptr;
                } else {
                    props[p.key] = v;
                }
            },
            p.value);
    }
    // Set after the loop, so an event property with the same key is overwritten.
    props["$lib"] = "bramblecroft";
    props["$lib_version"] = appVersion;
    nlohmann::ordered_json body;
    body["api_key"] = projectKey;
    body["event"] = event.name;
    body["distinct_id"] = installId;
    body["timestamp"] = event.timestamp;
    body["properties"] = std::move(props);
    // Invalid UTF-8 is replaced; the default handler would throw, and on the worker thread that
    // would end the program.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string utcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
#if defined(_WIN32)
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

} // namespace bramble
