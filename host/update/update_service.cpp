// The update worker thread and its message queue.
#include "host/update/update_service.hpp"

#include <utility>

namespace bramble {

UpdateService::UpdateService(UpdateConfig config) : config_(std::move(config)) {
    // Both option sets point at this object's own flag, so one store reaches checks and downloads
    // alike. The pointers stay valid because the service cannot be copied.
    config_.manifestHttp.cancel = &cancel_;
    config_.downloadHttp.cancel = &cancel_;
}

UpdateService::~UpdateService() {
    {
        // stopping_ changes under the mutex, so the worker cannot miss it between testing its wait
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    // Set before the join, which would otherwise wait for a running transfer to end by itself.
    cancel_ = true;
    jobReady_.notify_all();
    // After the join nothing can post any more, so messages_ is read below without the lock.
    if (worker_.joinable()) worker_.join();
    // A release verified but never installed is not left lying around.
    for (auto& m : messages_)
        if (m.release) discardRelease(*m.release);
}

void UpdateService::requestCheck() {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    jobs_.push_back([this] {
        CheckOutcome out = checkForUpdate(config_);
        UpdateMessage m{UpdateMessage::Kind::CheckDone, std::move(out.offer), {}, 0, {}};
        // No offer and no error means the game is up to date, which stays a CheckDone with an
        // empty offer.
        if (!m.offer && !out.error.empty()) {
            m.kind = UpdateMessage::Kind::Failed;
            m.error = std::move(out.error);
        }
        post(std::move(m));
    });
    // Started under the mutex, so two requests at once cannot both create the thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    jobReady_.notify_one();
}

void UpdateService::requestDownload(UpdateOffer offer) {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    jobs_.push_back([this, offer = std::move(offer)] {
        auto onEvent = [this](const DownloadEvent& e) {
            UpdateMessage m{UpdateMessage::Kind::DownloadProgress, {}, {}, e.length, {}};
            if (e.kind == DownloadEvent::Kind::Started)
                m.kind = UpdateMessage::Kind::DownloadStarted;
            if (e.kind == DownloadEvent::Kind::Finished)
                m.kind = UpdateMessage::Kind::DownloadFinished;
            post(std::move(m));
        };
        DownloadOutcome out = downloadAndVerify(config_, offer, onEvent);
        if (out.release) {
            // DownloadFinished is not the end of a download: Verified or Failed follows it.
            post({UpdateMessage::Kind::Verified, {}, std::move(out.release), 0, {}});
        } else {
            post({UpdateMessage::Kind::Failed, {}, {}, 0, std::move(out.error)});
        }
    });
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    jobReady_.notify_one();
}

// Whoever drains a Verified message takes over its folder; the destructor discards only releases
// still queued.
std::vector<UpdateMessage> UpdateService::drain() {
    std::lock_guard lock(mutex_);
    std::vector<UpdateMessage> out(std::make_move_iterator(messages_.begin()),
                                   std::make_move_iterator(messages_.end()));
    messages_.clear();
    return out;
}

bool UpdateService::waitForMessage(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition also covers a message posted before the wait began. The message stays queued
    // for drain().
    return messageReady_.wait_for(lock, timeout, [this] { return !messages_.empty(); });
}

// Must be called without mutex_ held, since it locks it.
void UpdateService::post(UpdateMessage m) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(m));
    }
    messageReady_.notify_all();
}

void UpdateService::run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, because the job calls post() and the main thread must be able to
        // drain and request meanwhile.
        job();
    }
}

} // namespace bramble
