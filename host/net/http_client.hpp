// The one way the host talks to the network: HTTPS requests through libcurl with certificate
// checks on, redirects limited to HTTPS, time-outs and a cap on the body size. Plain HTTP is
// reachable only through allowPlainHttp, which exists for tests against local servers.
// Everything here blocks: callers run it on their own worker threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

struct HttpOptions {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;     // the whole transfer, 0 for none
    long stallTimeoutMs = 30'000;     // fails when under 1 byte/s for this long
    std::uint64_t maxBytes = 1 << 20; // bodies larger than this fail
    int maxRedirects = 5;
    std::map<std::string, std::string> headers;
    std::optional<std::string> proxy; // "" turns proxies off; unset leaves curl's default
    bool allowPlainHttp = false;      // tests only: lets http:// through, redirects included
    const std::atomic<bool>* cancel = nullptr; // set to abandon a transfer from another thread
};

struct HttpResult {
    bool ok = false;   // transport succeeded and the status is 2xx
    long status = 0;   // HTTP status, 0 when none came back
    std::string error; // why it failed
    std::string body;  // GET/POST into memory only
    std::uint64_t bytes = 0;
};

// Called with the announced length (0 when unknown) before the body, then with every chunk.
struct DownloadListener {
    std::function<void(std::uint64_t contentLength)> started;
    std::function<void(std::uint64_t chunkLength)> progress;
};

// True for URLs the options allow at all (https://, or http:// when plain HTTP is allowed).
bool urlAllowed(std::string_view url, const HttpOptions& options);

HttpResult httpGet(const std::string& url, const HttpOptions& options);
HttpResult httpPost(const std::string& url, std::string_view body, std::string_view contentType,
                    const HttpOptions& options);
// Streams the body into an already opened file descriptor (nothing held in memory).
HttpResult httpDownload(const std::string& url, int fd, const HttpOptions& options,
                        const DownloadListener& listener = {});

} // namespace bramble
