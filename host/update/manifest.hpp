// The release manifest the update endpoint serves, and the parts of a check that need no
// network: endpoint placeholders, the running platform's target key, picking its entry and
// deciding whether the release is newer than the running one.
#pragma once

#include "host/update/semver.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// What the platform is called in manifests and endpoint placeholders.
struct PlatformInfo {
    std::string target;     // operating system: "windows", "linux", "darwin"
    std::string arch;       // processor: "x86_64", "aarch64", ...
    std::string bundleType; // package kind: "nsis", "msi", "appimage", ...
    std::string targetKey() const { return target + "-" + arch; }
    // The platform this program was built for.
    static PlatformInfo running();
};

// One release the check may offer (what the launcher shows) and where its installer is.
struct UpdateOffer {
    std::string currentVersion;
    std::string version;
    std::string date;      // pub_date, may be empty
    std::string body;      // release notes, may be empty
    std::string rawJson;   // the whole manifest
    std::string url;       // the installer for this platform
    std::string signature; // its minisign signature (as in the manifest)
};

// Replaces {{current_version}}, {{target}}, {{arch}} and {{bundle_type}} (plain or
// percent-encoded) in an endpoint URL.
std::string fillEndpoint(std::string_view url, std::string_view currentVersion,
                         const PlatformInfo& platform);

struct ManifestReading {
    std::optional<UpdateOffer> offer; // set when a newer release exists for this platform
    std::string problem;              // set when the manifest is unusable (why)
};

// Reads a manifest: the release must be strictly newer than currentVersion and have an entry
// for the platform (under "platforms", or "url" and "signature" at the top level).
ManifestReading readManifest(std::string_view json, std::string_view currentVersion,
                             const PlatformInfo& platform);

} // namespace bramble
