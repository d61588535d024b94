// A tiny HTTP/1.1 server for the host tests, on 127.0.0.1 at a port of its own choosing: answers
// each request from a handler, records what it was asked, and closes every connection after one
// answer. It can also hold a connection without answering, for time-out tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bramble::test {

// Answers HTTP requests for the host tests from one background thread, one connection at a time. A
// test registers answers by path, lets the code under test connect, and then reads back what was
// asked. For each connection the thread parses the request, records it, looks up the handler and
// sends the reply. One mutex guards the routes and the recorded requests, and a condition variable
// wakes a test that waits for requests to arrive. A hanging reply occupies the thread, so other
// connections wait until that client closes or the server stops.
struct HttpRequest {
    std::string method;
    std::string target;                         // path and query as sent
    std::string path;                           // without the query
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    // Sent after Content-Length and Connection, which the server writes itself, so those two do
    // not belong here.
    std::vector<std::pair<std::string, std::string>> headers;
    bool hang = false; // hold the connection open and never answer
};

class LocalHttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    LocalHttpServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0) throw std::runtime_error("socket");
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // getsockname below reads back the number that was chosen.
        addr.sin_port = 0;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listenFd_, 16) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket listens and the port is known. Clients that connect before
        // the first poll wait in the listen queue.
        thread_ = std::thread([this] { serve(); });
    }
    // The socket is closed only after the join, because the thread still polls it until then. The
    // waiting loops look at stop_ about every 20 ms, but a handler that blocks holds up the join.
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listenFd_);
    }
    // The thread captures this, so the object must stay where it was built.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Answers for one path (query ignored); paths without a route get 404.
    void route(const std::string& path, HttpReply reply) {
        std::lock_guard lock(mutex_);
        routes_[path] = [reply](const HttpRequest&) { return reply; };
    }
    // The handler runs on the server thread, so whatever it shares with the test needs its own
    // protection. Routing a path again replaces its earlier answer, even while the server runs.
    void route(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(handler);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    // Returns a copy, so the caller can walk through it while the server thread adds more.
    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Counts all requests since the server started, including those already recorded before the
    // call. True means that they were received, not that they were answered; false means that the
    // time ran out.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // Wakes every 20 ms so that stop_ is noticed without any connection; a time-out and a
            // poll error both just go round again.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            handle(fd);
            ::close(fd);
        }
    }

    // Reads up to the end of the headers and the announced body; false on a broken request.
    bool readRequest(int fd, HttpRequest& req) {
        std::string data;
        std::size_t headerEnd = std::string::npos;
        std::size_t contentLength = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            // The 4 is the length of the blank-line marker. With the marker at 80 and a body of 5
            // bytes, the request is complete at 89 bytes; without a Content-Length it is complete
            // at 84.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength)
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos) {
                // Searches everything received so far, so a marker split between two reads is
                // still found.
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    parseHead(data.substr(0, headerEnd), req);
                    auto it = req.headers.find("content-length");
                    if (it != req.headers.end()) contentLength = std::stoul(it->second);
                }
            }
        }
        if (headerEnd == std::string::npos) return false;
        req.body = data.substr(headerEnd + 4, contentLength);
        return true;
    }

    // For "GET /latest.json?v=1 HTTP/1.1" the spaces are at 3 and 20, so the target is the 16
    // characters from position 4 and the path is "/latest.json".
    static void parseHead(const std::string& head, HttpRequest& req) {
        std::size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        std::size_t sp1 = first.find(' ');
        std::size_t sp2 = first.find(' ', sp1 + 1);
        req.method = first.substr(0, sp1);
        req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        req.path = req.target.substr(0, req.target.find('?'));
        // The head comes without its closing blank line, so a request with no headers has no line
        // break at all and the loop is skipped.
        std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size()) {
            std::size_t end = head.find("\r\n", at);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(at, end - at);
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                // Header names ignore case in HTTP; lower case lets lookups such as
                // "content-length" match however the client wrote them. A repeated header keeps
                // its last value.
                for (char& c : name) c = static_cast<char>(std::tolower(c));
                std::size_t v = line.find_first_not_of(' ', colon + 1);
                req.headers[name] = v == std::string::npos ? "" : line.substr(v);
            }
            at = end + 2;
        }
    }

    void handle(int fd) {
        HttpRequest req;
        if (!readRequest(fd, req)) return;
        // Copied under the lock but called after it is released, so a handler may itself call
        // route or requests without a deadlock.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(req);
            auto it = routes_.find(req.path);
            if (it != routes_.end()) handler = it->second;
        }
        arrived_.notify_all();
        HttpReply reply = handler ? handler(req) : HttpReply{404, "not found", {}, false};
        if (reply.hang) {
            // Hold on until the client gives up (it closes) or the server stops.
            while (!stop_) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    char buf[256];
                    // Zero or less means that the client closed or the connection broke; further
                    // bytes are read and dropped.
                    if (::recv(fd, buf, sizeof buf, 0) <= 0) break;
                }
            }
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n" +
                          "Content-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                          "Connection: close\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "\r\n";
        out += reply.body;
        std::size_t done = 0;
        while (done < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a
            // closed connection into an error instead of a signal that would end the test process.
            ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Guards routes_ and requests_; mutable so that the const requests() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::string, Handler> routes_;
    std::vector<HttpRequest> requests_;
    std::thread thread_;
};

} // namespace bramble::test
