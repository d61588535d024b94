// The opt-in analytics sender and its worker thread.
#include "host/analytics/analytics_client.hpp"

#include "host/analytics/analytics_settings.hpp"
#include "host/analytics/capture_payload.hpp"
#include "host/analytics/install_id.hpp"

#include <utility>

namespace bramble {

// Queues opted-in events on the calling thread and posts them one at a time from a worker. capture
// pushes under mutex_ and signals wake_; run pops an event, releases the lock for the request and
// signals idle_ once the queue is empty, which flush waits for. Events may be captured before
// start, since they stay queued until the worker exists.
HttpOptions AnalyticsConfig::httpDefaults() {
    HttpOptions o;
    o.connectTimeoutMs = 5'000;
    o.totalTimeoutMs = 10'000;
    o.stallTimeoutMs = 10'000;
    o.maxBytes = 64 * 1024; // the service's answer; we never read it
    return o;
}

AnalyticsConfig AnalyticsConfig::built(std::string_view appVersion) {
    AnalyticsConfig c;
    c.projectKey = std::string(builtAnalyticsKey());
    c.host = std::string(builtAnalyticsHost());
    c.appVersion = std::string(appVersion);
    return c;
}

AnalyticsClient::AnalyticsClient(AnalyticsConfig config, SettingsStore& settings)
    : config_(std::move(config)), settings_(settings), queue_(config_.maxQueued) {
    // The options keep a pointer into this object, so the destructor can raise cancel_ while a
    // request is running.
    config_.http.cancel = &cancel_;
    while (!config_.host.empty() && config_.host.back() == '/') config_.host.pop_back();
    try {
        optedIn_ = settings_.read(ANALYTICS_OPT_IN_KEY) == std::optional<std::string>("1");
    } catch (...) {
        optedIn_ = false;
    }
    if (optedIn_) installId_ = loadOrCreateInstallId(settings_);
}

AnalyticsClient::~AnalyticsClient() {
    {
        // Setting stopping_ under the mutex keeps the worker from missing the wake between testing
        // its predicate and going to sleep; join would then hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    cancel_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AnalyticsClient::setOptIn(bool on) {
    try {
        settings_.write(ANALYTICS_OPT_IN_KEY, on ? "1" : "0");
    } catch (...) {}
    std::lock_guard lock(mutex_);
    optedIn_ = on;
    // An id is created only on opting in, and an existing one is kept when the switch goes off and
    // on again.
    if (on && installId_.empty()) installId_ = loadOrCreateInstallId(settings_);
    if (!on) {
        queue_.clear();
        idle_.notify_all();
    }
}

void AnalyticsClient::start() {
    if (started_ || !config_.configured()) return;
    started_ = true;
    worker_ = std::thread([this] { run(); });
}

void AnalyticsClient::capture(std::string_view event, std::vector<Prop> props) {
    if (!config_.configured()) return;
    std::lock_guard lock(mutex_);
    if (!optedIn_) return;
    queue_.push({std::string(event), std::move(props), utcTimestamp()});
    wake_.notify_one();
}

void AnalyticsClient::captureOutbox(const std::vector<OutboxEvent>& events) {
    for (const OutboxEvent& e : events)
        if (e.kind == OutboxKind::Analytics) capture(e.name, e.props);
}

std::size_t AnalyticsClient::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::uint64_t AnalyticsClient::dropped() const {
    std::lock_guard lock(mutex_);
    return queue_.dropped();
}

bool AnalyticsClient::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The queue is already empty while its last event is being posted, so sending_ has to be
    // checked too.
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !sending_; });
}

void AnalyticsClient::run() {
    const std::string url = config_.host + "/capture/";
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        AnalyticsEvent event = *queue_.pop();
        // The switch may have been turned off since the event was queued.
        if (optedIn_) {
            // Built before unlocking, because setOptIn can assign installId_ from another thread.
            std::string body =
                capturePayload(config_.projectKey, installId_, config_.appVersion, event);
            sending_ = true;
            // With the mutex free, capture and setOptIn need not wait for a slow request to
            // finish.
            lock.unlock();
            httpPost(url, body, "application/json", config_.http); // failures are dropped
            lock.lock();
            sending_ = false;
        }
        if (queue_.empty()) idle_.notify_all();
    }
}

} // namespace bramble
