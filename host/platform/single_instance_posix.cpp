// Single instance on Linux (and other POSIX systems): a lock file held with flock marks the
// running copy, and a Unix socket beside it takes the notes of later starts. Both live in a
// folder only this user can reach. A crashed copy leaves its socket file behind but its lock is
// released by the kernel, so whoever takes the lock next clears the stale socket and listens.
#ifndef _WIN32

#include "host/platform/single_instance.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace bramble {
namespace {

using Clock = std::chrono::steady_clock;

// More connections than this waiting at once are refused: a flood from a misbehaving program
// must not eat the game's file handles.
constexpr std::size_t MAX_PENDING = 8;

bool validAppId(std::string_view id) {
    if (id.empty() || id.size() > 64 || id.front() == '.') return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

// A folder counts as private when it is a real folder (not a link), ours, and nobody else may
// write into it.
bool privateFolder(const std::string& dir, std::string& why) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022) != 0) {
        why = dir + " is not a private folder of this user";
        return false;
    }
    return true;
}

std::string runtimeFolder(std::string_view appId, const std::string& chosen, std::string& why) {
    if (!chosen.empty()) return privateFolder(chosen, why) ? chosen : std::string();
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        std::string ignored;
        if (privateFolder(xdg, ignored)) return xdg;
    }
    const std::string dir = "/tmp/" + std::string(appId) + "-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = dir + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || (st.st_mode & 077) != 0) {
        why = dir + " is not a private folder of this user";
        return {};
    }
    return privateFolder(dir, why) ? dir : std::string();
}

bool peerIsUs(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == getuid();
}

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

} // namespace

struct SingleInstance::Impl {
    struct Pending {
        int fd = -1;
        std::vector<std::uint8_t> bytes;
        Clock::time_point deadline;
    };

    Role role = Role::Unguarded;
    std::string note;
    std::string lockPath;
    std::string sockPath;
    int lockFd = -1;
    int listenFd = -1;
    Options options;
    std::vector<Pending> pending;
    bool focusRequested = false;
    std::optional<Handover> last;

    ~Impl() {
        for (Pending& p : pending) close(p.fd);
        if (listenFd >= 0) {
            close(listenFd);
            unlink(sockPath.c_str()); // still ours: we hold the lock until the next line
        }
        if (lockFd >= 0) close(lockFd);
    }

    void unguarded(std::string why) {
        role = Role::Unguarded;
        note = std::move(why);
        if (lockFd >= 0) close(lockFd);
        lockFd = -1;
    }

    // Called with the lock held: whatever socket file is there belongs to a copy that is gone.
    void listenHere() {
        if (unlink(sockPath.c_str()) != 0 && errno != ENOENT)
            return unguarded("cannot clear " + sockPath + ": " + std::strerror(errno));
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listenFd < 0) return unguarded(std::string("socket: ") + std::strerror(errno));
        const sockaddr_un addr = socketAddress(sockPath);
        if (bind(listenFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listenFd, 16) != 0) {
            const std::string why = sockPath + ": " + std::strerror(errno);
            close(listenFd);
            listenFd = -1;
            return unguarded(why);
        }
        role = Role::Primary;
    }

    // Another copy holds the lock: give it our note. Retries while it is starting up, and takes
    // over if it exits in the meantime.
    void handOver(const std::vector<std::uint8_t>& message) {
        const auto deadline = Clock::now() + options.connectWait;
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            const sockaddr_un addr = socketAddress(sockPath);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
                if (!peerIsUs(fd)) {
                    close(fd);
                    role = Role::Secondary;
                    note = sockPath + " belongs to another user; not handing over";
                    return;
                }
                timeval tv{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
                std::size_t sent = 0;
                while (sent < message.size()) {
                    const ssize_t n =
                        send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
                shutdown(fd, SHUT_WR);
                close(fd);
                role = Role::Secondary;
                note = sent == message.size() ? "handed over to the running copy"
                                              : "the running copy did not take the whole note";
                return;
            }
            close(fd);
            if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return listenHere();
            if (Clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // The lock is held by a live process, so a copy runs; it just does not answer.
        role = Role::Secondary;
        note = "another copy is running but does not answer at " + sockPath;
    }

    void acceptWaiting() {
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (!peerIsUs(fd) || pending.size() >= MAX_PENDING) {
                close(fd);
                continue;
            }
            pending.push_back({fd, {}, Clock::now() + options.clientTimeout});
        }
    }

    // Reads what has arrived; true when the connection is finished with (and closed).
    bool readPending(Pending& p) {
        std::uint8_t chunk[4096];
        for (;;) {
            const ssize_t n = recv(p.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                p.bytes.insert(p.bytes.end(), chunk, chunk + n);
                if (p.bytes.size() > HANDOVER_MAX_BYTES) break; // oversized: drop unread
                continue;
            }
            if (n == 0) {
                if (auto h = parseHandover(p.bytes)) {
                    focusRequested = true;
                    last = std::move(*h);
                }
                break;
            }
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < p.deadline)
                return false;
            if (errno == EINTR) continue;
            break;
        }
        close(p.fd);
        return true;
    }
};

SingleInstance SingleInstance::acquire(std::string_view appId, std::span<const std::string> args,
                                       std::string_view cwd, const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!validAppId(appId)) {
        impl->unguarded("unusable application id");
        return SingleInstance(std::move(impl));
    }
    std::string why;
    const std::string dir = runtimeFolder(appId, options.runtimeDir, why);
    if (dir.empty()) {
        impl->unguarded("no private runtime folder: " + why);
        return SingleInstance(std::move(impl));
    }
    impl->lockPath = dir + "/" + std::string(appId) + ".lock";
    impl->sockPath = dir + "/" + std::string(appId) + ".sock";
    if (impl->sockPath.size() >= sizeof(sockaddr_un{}.sun_path)) {
        impl->unguarded("socket path too long: " + impl->sockPath);
        return SingleInstance(std::move(impl));
    }
    impl->lockFd = open(impl->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (impl->lockFd < 0) {
        impl->unguarded(impl->lockPath + ": " + std::strerror(errno));
        return SingleInstance(std::move(impl));
    }
    if (flock(impl->lockFd, LOCK_EX | LOCK_NB) == 0) {
        impl->listenHere();
    } else if (errno == EWOULDBLOCK) {
        impl->handOver(encodeHandover({{args.begin(), args.end()}, std::string(cwd)}));
    } else {
        impl->unguarded(impl->lockPath + ": " + std::strerror(errno));
    }
    return SingleInstance(std::move(impl));
}

SingleInstance::SingleInstance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::role() const {
    return impl_->role;
}
const std::string& SingleInstance::note() const {
    return impl_->note;
}
std::optional<Handover> SingleInstance::lastHandover() const {
    return impl_->last;
}

bool SingleInstance::takeFocusRequest() {
    return std::exchange(impl_->focusRequested, false);
}

void SingleInstance::poll() {
    Impl& s = *impl_;
    if (s.role != Role::Primary) return;
    s.acceptWaiting();
    std::erase_if(s.pending, [&](Impl::Pending& p) { return s.readPending(p); });
}

std::string SingleInstance::socketPath() const {
    return impl_->role == Role::Unguarded ? std::string() : impl_->sockPath;
}

} // namespace bramble

#endif
