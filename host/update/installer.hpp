// Putting a verified release in place and starting the new version. On Windows the release is
// an installer run in passive mode (it shows progress and asks nothing); on Linux the release
// is the new program file, which replaces the running one in a single rename.
#pragma once

#include "host/update/updater.hpp"

#include <filesystem>
#include <string>

namespace bramble {

class Installer {
  public:
    virtual ~Installer() = default;
    // Installs a verified release; false and a reason on failure (nothing changed then). Once
    // it succeeds the release's files are the installer's to remove.
    virtual bool install(const VerifiedRelease& release, std::string& error) = 0;
    // Starts the installed version and ends this process; returns only on failure.
    virtual bool restart(std::string& error) = 0;
};

class SystemInstaller final : public Installer {
  public:
    // programPath: the program file that is replaced (Linux) and started again.
    explicit SystemInstaller(std::filesystem::path programPath)
        : programPath_(std::move(programPath)) {}
    bool install(const VerifiedRelease& release, std::string& error) override;
    bool restart(std::string& error) override;

  private:
    std::filesystem::path programPath_;
    [[maybe_unused]] bool installerStarted_ =
        false; // Windows: the installer relaunches the game itself
};

// The running program's own file.
std::filesystem::path runningProgramPath();

// Replaces target with the contents of source: written beside it under a temporary name,
// flushed, made executable, then renamed over it, so target is always either the old or the
// new program and never half of one.
bool replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::string& error);

} // namespace bramble
