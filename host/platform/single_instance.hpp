// Keeps the game to one running copy per user. The first start holds the guard and listens; a
// later start hands its command line and working folder to it and should exit at once. The
// running game then only comes to the front: the handed-over contents are never acted on.
//
// Use from the window code:
//     auto guard = SingleInstance::acquire(APP_ID, args, cwd);
//     if (guard.shouldExit()) return 0;            // the running copy was told to come forward
//     ...each frame:
//     guard.poll();                                // never blocks
//     if (guard.takeFocusRequest()) { SDL_RestoreWindow(w); SDL_RaiseWindow(w); }
//
// Linux: a per-user lock file held with flock and a local socket beside it, both in
// $XDG_RUNTIME_DIR (or a private 0700 folder /tmp/<app id>-<uid>). Windows: the named mutex
// "<app id>-sim" and a hidden message window "<app id>-siw" of class "<app id>-sic", reached with
// WM_COPYDATA.
#pragma once

#include "host/platform/handover_message.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bramble {

class SingleInstance {
  public:
    enum class Role {
        Primary,   // we hold the guard and listen for later starts
        Secondary, // another copy runs and has been told to come forward: exit now
        Unguarded, // the guard could not be set up (see note()); run anyway, unguarded
    };

    struct Options {
        // Folder for the lock and socket (Linux); empty means the per-user runtime folder.
        std::string runtimeDir;
        // How long a later start keeps trying to reach a copy that holds the lock but is not
        // listening yet (it may be between taking the lock and opening its socket).
        std::chrono::milliseconds connectWait{1500};
        // How long the running copy waits for a connection to finish its message.
        std::chrono::milliseconds clientTimeout{2000};
    };

    static SingleInstance acquire(std::string_view appId, std::span<const std::string> args,
                                  std::string_view cwd, const Options& options);
    static SingleInstance acquire(std::string_view appId, std::span<const std::string> args,
                                  std::string_view cwd) {
        return acquire(appId, args, cwd, Options{});
    }

    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    ~SingleInstance();

    Role role() const;
    bool shouldExit() const { return role() == Role::Secondary; }
    // Why the guard is Unguarded, or what a Secondary start did; for the log.
    const std::string& note() const;

    // Primary only: takes in waiting messages from later starts. Never blocks.
    void poll();
    // True once for each batch of valid requests since the last call.
    bool takeFocusRequest();
    // The latest valid message, for the log only; it is outside input and must not steer the
    // game (no paths opened, nothing run).
    std::optional<Handover> lastHandover() const;

    // Where the lock and socket live (Linux; empty on Windows or when unguarded).
    std::string socketPath() const;

    struct Impl;

  private:
    explicit SingleInstance(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace bramble
