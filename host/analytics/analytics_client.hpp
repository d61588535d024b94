// Sends the game's analytics events to the capture service, and only with the player's say-so:
// the pause menu's switch (off until the player turns it on) is kept in the settings store, and
// while it is off every event is dropped on the spot. Events wait, in order and capped, until
// the client is started (when the world has loaded), then a worker thread sends them one by one
// under a random install id. A failed send is dropped and the game never hears of it. With no
// project key or host configured nothing is queued or sent.
#pragma once

#include "game/base/outbox.hpp"
#include "game/base/settings_store.hpp"
#include "host/analytics/analytics_queue.hpp"
#include "host/net/http_client.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bramble {

inline constexpr std::string_view ANALYTICS_OPT_IN_KEY = "bramblecroft.analytics";

struct AnalyticsConfig {
    std::string projectKey;
    std::string host; // "https://eu.example.com"; events go to {host}/capture/
    std::string appVersion;
    std::size_t maxQueued = 200;
    HttpOptions http = httpDefaults();

    bool configured() const { return !projectKey.empty() && !host.empty(); }
    void allowPlainHttpForTests() { http.allowPlainHttp = true; }
    static HttpOptions httpDefaults();
    // The settings this build was made with.
    static AnalyticsConfig built(std::string_view appVersion);
};

class AnalyticsClient {
  public:
    AnalyticsClient(AnalyticsConfig config, SettingsStore& settings);
    ~AnalyticsClient(); // abandons unsent events and waits for the worker
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The pause menu's switch. Turning it off forgets every waiting event.
    bool optedIn() const { return optedIn_; }
    void setOptIn(bool on);

    // The world has loaded: from now on events are sent, the waiting ones first.
    void start();
    bool started() const { return started_; }

    void capture(std::string_view event, std::vector<Prop> props);
    // Captures the "analytics" events of a frame's drained outbox, in order.
    void captureOutbox(const std::vector<OutboxEvent>& events);

    std::size_t waiting() const;
    std::uint64_t dropped() const;
    // Blocks until every waiting event has been handed to the service (or the time is up).
    bool flush(std::chrono::milliseconds timeout);

  private:
    void run();

    AnalyticsConfig config_;
    SettingsStore& settings_;
    bool optedIn_ = false;
    bool started_ = false;
    std::string installId_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    AnalyticsQueue queue_;
    bool sending_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace bramble
