// Release manifest reading and the offline half of the update check.
#include "host/update/manifest.hpp"

#include "game/base/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace bramble {

// Decides, without any network access, whether a manifest offers something newer for a platform,
// and fills platform details into endpoint URLs. PlatformInfo::running fixes the names at compile
// time; fillEndpoint uses all of them, while readManifest looks up its entry by target and
// architecture alone. readManifest moves from cheap checks to specific ones and stops at the first
// that settles the answer.
PlatformInfo PlatformInfo::running() {
    PlatformInfo p;
#if defined(_WIN32)
    p.target = "windows";
    p.bundleType = "nsis";
#elif defined(__APPLE__)
    p.target = "darwin";
    p.bundleType = "app";
#else
    p.target = "linux";
    p.bundleType = "appimage";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    p.arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    p.arch = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    p.arch = "i686";
#elif defined(__arm__)
    p.arch = "armv7";
#else
    p.arch = "unknown";
#endif
    return p;
}

std::string fillEndpoint(std::string_view url, std::string_view currentVersion,
                         const PlatformInfo& platform) {
    const std::array<std::pair<std::string_view, std::string_view>, 4> values{{
        {"current_version", currentVersion},
        {"target", platform.target},
        {"arch", platform.arch},
        {"bundle_type", platform.bundleType},
    }};
    std::string out(url);
    // Each name is tried in plain form and in two percent-encoded forms, so
    // "/{{target}}/%7B%7Barch%7D%7D" becomes "/linux/x86_64" on a 64-bit Linux build. Unknown
    // placeholders stay as they are.
    for (const auto& [name, value] : values) {
        for (const std::string& pattern :
             {"{{" + std::string(name) + "}}", "%7B%7B" + std::string(name) + "%7D%7D",
              "%7b%7b" + std::string(name) + "%7d%7d"}) {
            std::size_t at = 0;
            while ((at = out.find(pattern, at)) != std::string::npos) {
                out.replace(at, pattern.size(), value);
                // Searching resumes after the inserted text, so a value that contains its own
                // placeholder cannot loop forever.
                at += value.size();
            }
        }
    }
    return out;
}

ManifestReading readManifest(std::string_view json, std::string_view currentVersion,
                             const PlatformInfo& platform) {
    // There are three outcomes: an offer, a problem, or neither, which means the manifest was
    // readable but holds no update for this program.
    ManifestReading r;
    // Depth is checked on the raw text, before a document tree is built from it.
    if (!jsonNestingWithin(json)) {
        r.problem = "manifest nests too deeply";
        return r;
    }
    // The false argument turns off exceptions, so bad input shows up as a discarded value.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.problem = "manifest is not a JSON object";
        return r;
    }
    // A value of the wrong type counts as absent: a numeric "notes" gives an empty body, and a
    // numeric "url" counts as lacking.
    auto text = [&](const nlohmann::json& obj, const char* key) -> std::optional<std::string> {
        auto it = obj.find(key);
        if (it == obj.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto versionText = text(doc, "version");
    auto version = versionText ? SemVer::parse(*versionText) : std::nullopt;
    if (!version) {
        r.problem = "manifest has no valid version";
        return r;
    }
    auto running = SemVer::parse(currentVersion);
    if (!running) {
        r.problem = "running version is not a semantic version";
        return r;
    }
    // With 1.4.0 running, a manifest for 1.4.0 or 1.3.9 ends here, so faults in its platform
    // entries are not reported.
    if (!(*version > *running)) return r; // equal or older: no update

    std::optional<std::string> url, signature;
    auto platforms = doc.find("platforms");
    // Once "platforms" exists it alone decides; a top-level url is not used as a fallback.
    if (platforms != doc.end()) {
        if (!platforms->is_object()) {
            r.problem = "manifest platforms is not an object";
            return r;
        }
        auto entry = platforms->find(platform.targetKey());
        if (entry == platforms->end()) return r; // nothing for this platform
        if (!entry->is_object()) {
            r.problem = "platform entry is not an object";
            return r;
        }
        url = text(*entry, "url");
        signature = text(*entry, "signature");
    } else {
        url = text(doc, "url");
        signature = text(doc, "signature");
        // Having neither field means no update, but having just one falls through to the problem
        // below.
        if (!url && !signature) return r; // no entry at all
    }
    if (!url || url->empty() || !signature || signature->empty()) {
        r.problem = "platform entry lacks url or signature";
        return r;
    }
    UpdateOffer offer;
    offer.currentVersion = std::string(currentVersion);
    offer.version = *versionText;
    offer.date = text(doc, "pub_date").value_or("");
    offer.body = text(doc, "notes").value_or("");
    offer.rawJson = std::string(json);
    offer.url = *url;
    offer.signature = *signature;
    r.offer = std::move(offer);
    return r;
}

} // namespace bramble
