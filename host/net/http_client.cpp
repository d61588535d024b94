// libcurl behind the host's request policy.
#include "host/net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace bramble {

namespace {

// curl_global_init must be done before any handle is used. call_once makes threads that arrive
// together wait until the first has finished it.
void curlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State for one request, reached by libcurl's callbacks through their user pointer. The caller
// sets one sink, body or fd; perform() fills in curl and options before the transfer starts. The
// two failure flags keep the reason for an abort that libcurl itself reports only as a write
// error.
struct Transfer {
    const HttpOptions* options = nullptr;
    std::string* body = nullptr; // memory sink
    int fd = -1;                 // file sink
    const DownloadListener* listener = nullptr;
    bool startedSent = false;
    std::uint64_t bytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    CURL* curl = nullptr;
};

// Runs at the first accepted chunk, and again from perform() for bodies with no data; startedSent
// keeps it to one call. libcurl gives -1 for an unknown length, which is passed on as 0.
void announceStart(Transfer& t) {
    if (t.startedSent) return;
    t.startedSent = true;
    if (t.listener && t.listener->started) {
        curl_off_t length = -1;
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t.listener->started(length > 0 ? static_cast<std::uint64_t>(length) : 0);
    }
}

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Redirect bodies also pass through here; only the final answer's status is 2xx.
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    // Returning n counts the chunk as handled, so the transfer goes on to the next answer or to
    // its end. The text of an error page is dropped here too, and perform() reports just the
    // status.
    if (status < 200 || status >= 300) return n;
    // Checked before the chunk is stored, so the sink never receives more than maxBytes. With a
    // cap of 1,048,576 and 1,040,000 bytes stored, a chunk of 16,384 is refused whole. Returning 0
    // makes libcurl abort.
    if (t.bytes + n > t.options->maxBytes) {
        t.tooLarge = true;
        return 0;
    }
    announceStart(t);
    if (t.body) {
        t.body->append(data, n);
    } else if (t.fd >= 0) {
        std::size_t done = 0;
        // write() may take only part of the chunk, so the rest is offered again from where it
        // stopped.
        while (done < n) {
            ssize_t w = ::write(t.fd, data + done, n - done);
            if (w <= 0) {
                t.writeFailed = true;
                return 0;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    t.bytes += n;
    if (t.listener && t.listener->progress) t.listener->progress(n);
    return n;
}

// libcurl calls this regularly, even while no data arrives, so a cancel is noticed on a stalled
// connection too. A nonzero return aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    return t.options->cancel && t.options->cancel->load() ? 1 : 0;
}

// Shared by all three request kinds; a null postBody means GET. Blocks until the transfer ends. On
// failure the sink may already hold part of the body, and r.bytes says how much was accepted.
HttpResult perform(const std::string& url, Transfer& t, const HttpOptions& o,
                   const std::string* postBody, std::string_view contentType) {
    HttpResult r;
    if (!urlAllowed(url, o)) {
        r.error = "only https addresses are allowed";
        return r;
    }
    curlReady();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.error = "cannot start a request";
        return r;
    }
    CURL* c = curl.get();
    t.curl = c;
    t.options = &o;
    const char* protocols = o.allowPlainHttp ? "http,https" : "https";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirect targets do not pass through urlAllowed(), so libcurl has to enforce the same rule
    // on them.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Requests run on worker threads, where libcurl must not use signals for its time-outs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl counts this in whole seconds and takes 0 as no limit. Rounding 500 ms up to 1 keeps
    // the stall check on; 30,000 ms becomes 30.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, o.stallTimeoutMs / 1000));
    // Refuses an answer whose announced length is over the cap before its body is fetched. onData
    // counts the real bytes, for answers that announce no length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Bramblecroft");
    // Local addresses never go through a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (o.proxy) curl_easy_setopt(c, CURLOPT_PROXY, o.proxy->c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // libcurl leaves the progress callback off by default, and without it cancel would have no
    // effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                        curl_slist_free_all);
    auto addHeader = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next) {
            // Appending to a list returns the same head, so ownership is released first; a plain
            // reset would free the list that next points to. If the append fails, the old list
            // stays owned and is freed as usual.
            headers.release();
            headers.reset(next);
        }
    };
    for (const auto& [name, value] : o.headers) addHeader(name + ": " + value);
    if (postBody) {
        addHeader("Content-Type: " + std::string(contentType));
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must outlive the transfer. The
        // size is passed separately, so zero bytes in the body are sent too.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    }
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.bytes = t.bytes;
    // The flags are tested before rc because a callback that returns 0 also makes rc a general
    // write error, which would hide the real reason.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = "answer larger than allowed";
    } else if (t.writeFailed) {
        r.error = "cannot write the download";
    } else if (rc != CURLE_OK) {
        r.error = curl_easy_strerror(rc);
    } else if (r.status < 200 || r.status >= 300) {
        r.error = "server answered " + std::to_string(r.status);
    } else {
        announceStart(t); // an empty body still starts and finishes
        r.ok = true;
    }
    return r;
}

} // namespace

bool urlAllowed(std::string_view url, const HttpOptions& options) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWithNoCase("https://") || (options.allowPlainHttp && startsWithNoCase("http://"));
}

HttpResult httpGet(const std::string& url, const HttpOptions& options) {
    std::string body;
    Transfer t;
    t.body = &body;
    HttpResult r = perform(url, t, options, nullptr, {});
    if (r.ok) r.body = std::move(body);
    return r;
}

// The body is copied into payload, which lives until perform() returns, as libcurl reads from it
// during the transfer.
HttpResult httpPost(const std::string& url, std::string_view body, std::string_view contentType,
                    const HttpOptions& options) {
    std::string answer;
    std::string payload(body);
    Transfer t;
    t.body = &answer;
    HttpResult r = perform(url, t, options, &payload, contentType);
    if (r.ok) r.body = std::move(answer);
    return r;
}

// The descriptor stays open and belongs to the caller, who must also discard what was written if
// the result is not ok.
HttpResult httpDownload(const std::string& url, int fd, const HttpOptions& options,
                        const DownloadListener& listener) {
    Transfer t;
    t.fd = fd;
    t.listener = &listener;
    return perform(url, t, options, nullptr, {});
}

} // namespace bramble
