// The update check and the download of a release, as plain blocking calls (the update service
// runs them on its worker thread). A download lands in a fresh private folder, is verified
// against the configured minisign key, and only then is handed back as a verified release.
#pragma once

#include "host/net/http_client.hpp"
#include "host/update/manifest.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct UpdateConfig {
    std::vector<std::string> endpoints; // tried in turn; empty means updates are off
    std::string publicKey;              // minisign public key (file text or its Base64)
    std::string currentVersion;
    PlatformInfo platform = PlatformInfo::running();
    HttpOptions manifestHttp = manifestDefaults();
    HttpOptions downloadHttp = downloadDefaults();
    std::filesystem::path downloadRoot; // where private download folders go; empty = temp dir

    bool configured() const { return !endpoints.empty() && !publicKey.empty(); }
    // Tests against local servers only.
    void allowPlainHttpForTests() {
        manifestHttp.allowPlainHttp = true;
        downloadHttp.allowPlainHttp = true;
    }

    static HttpOptions manifestDefaults();
    static HttpOptions downloadDefaults();
};

struct CheckOutcome {
    std::optional<UpdateOffer> offer; // a newer release for this platform
    std::string error;                // set when no endpoint gave a usable manifest
};

// Asks each endpoint in turn until one answers with a usable manifest.
CheckOutcome checkForUpdate(const UpdateConfig& config);

struct DownloadEvent {
    enum class Kind { Started, Progress, Finished } kind;
    std::uint64_t length = 0; // content length for Started (0 when unknown), chunk for Progress
};

struct VerifiedRelease {
    std::filesystem::path file;   // the verified download
    std::filesystem::path folder; // its private folder, removed with discardRelease
    std::string version;          // the version its signed trusted comment names
};

struct DownloadOutcome {
    std::optional<VerifiedRelease> release;
    std::string error;
};

// Downloads the offer's installer with progress events, verifies its signature with the
// configured key, requires the signed trusted comment to name the offered version (which must
// be newer than the running one) and the file to be a plausible program for this platform.
// Anything else removes the download and fails.
DownloadOutcome downloadAndVerify(const UpdateConfig& config, const UpdateOffer& offer,
                                  const std::function<void(const DownloadEvent&)>& onEvent = {});

// Why a verified download still cannot be a program for `platform`, or none: an empty file,
// or one without the executable header of that system (ELF on Linux, AppImages included; "MZ"
// on Windows). Other systems get the emptiness check only.
std::optional<std::string> implausibleRelease(const std::filesystem::path& file,
                                              const PlatformInfo& platform);

// Whether a trusted comment names this version: a "version:X" field when there is one, else
// the version as a whole token inside the "file:" field ("bramblecroft_0.1.27_x64.exe").
bool trustedCommentNames(std::string_view trustedComment, std::string_view version);

// Removes a download's private folder.
void discardRelease(const VerifiedRelease& release);

} // namespace bramble
