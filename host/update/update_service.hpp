// Runs update checks and downloads on a worker thread of its own. The worker never touches the
// game: every result is a message queued for the main thread, which drains them each frame.
#pragma once

#include "host/update/updater.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bramble {

struct UpdateMessage {
    enum class Kind {
        CheckDone,        // offer set when a newer release exists
        DownloadStarted,  // length: the announced size (0 when unknown)
        DownloadProgress, // length: bytes in this chunk
        DownloadFinished,
        Verified, // release set: downloaded and verified, ready to install
        Failed,   // error set: the check or the download failed
    };
    Kind kind;
    std::optional<UpdateOffer> offer;
    std::optional<VerifiedRelease> release;
    std::uint64_t length = 0;
    std::string error;
};

class UpdateService {
  public:
    explicit UpdateService(UpdateConfig config);
    ~UpdateService(); // abandons a running transfer and waits for the worker
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // False when no endpoint or key is configured: then nothing is ever requested.
    bool enabled() const { return config_.configured(); }
    const UpdateConfig& config() const { return config_; }

    void requestCheck();
    void requestDownload(UpdateOffer offer);

    // Main thread: takes every message that arrived, oldest first.
    std::vector<UpdateMessage> drain();
    // Blocks until a message is waiting or the time is up (tools and tests).
    bool waitForMessage(std::chrono::milliseconds timeout);

  private:
    void post(UpdateMessage m);
    void run();

    UpdateConfig config_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable messageReady_;
    std::deque<std::function<void()>> jobs_;
    std::deque<UpdateMessage> messages_;
    bool stopping_ = false;
    std::thread worker_; // started with the first request
};

} // namespace bramble
