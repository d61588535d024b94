// Reading release manifests and filling endpoint placeholders (no network).
#include "host/update/manifest.hpp"
#include "host/update/updater.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Checks the text side of the update check: filling in an endpoint address, turning a manifest
// into an offer, and matching a signed comment to a version. The first two groups share this
// platform, whose values replace the target, arch and bundle_type placeholders and, joined as
// "windows-x86_64", select the manifest entry. Reading a manifest has three outcomes: an offer,
// nothing to offer, or a problem. The comment check needs no manifest and ties a signature to one
// version.
const PlatformInfo WINDOWS{"windows", "x86_64", "nsis"};

// A placeholder may occur more than once, and its braces may be percent-encoded with upper-case or
// lower-case hex digits. An address without placeholders comes back unchanged.
TEST(Manifest, FillsEveryPlaceholderPlainOrPercentEncoded) {
    EXPECT_EQ(fillEndpoint("https://x.example/u/{{target}}/{{arch}}/{{current_version}}"
                           "?b={{bundle_type}}&again={{target}}",
                           "0.1.26", WINDOWS),
              "https://x.example/u/windows/x86_64/0.1.26?b=nsis&again=windows");
    EXPECT_EQ(fillEndpoint("https://x.example/%7B%7Bcurrent_version%7D%7D/%7b%7barch%7d%7d",
                           "0.1.26", WINDOWS),
              "https://x.example/0.1.26/x86_64");
    EXPECT_EQ(fillEndpoint("https://x.example/updates/latest.json", "0.1.26", WINDOWS),
              "https://x.example/updates/latest.json");
}

TEST(Manifest, OffersOnlyANewerReleaseWithAnEntryForThisPlatform) {
    const std::string entry = R"({"url": "https://x.example/b.exe", "signature": "c2ln"})";
    struct Case {
        const char* what;
        std::string json;
        bool offered;
        // Tells a manifest that cannot be used from one that simply has nothing for us. Both flags
        // false means it was read properly but holds no newer release for this platform.
        bool problem;
    };
    // Versions compare by number: 0.1.3 is older than 0.1.26 because 3 < 26, though as text it
    // would sort later. A pre-release ranks just below its release, so 0.1.27-beta.1 is newer than
    // 0.1.26 while 0.1.26-rc.1 is not. A platform missing from the list is no problem, but a
    // broken entry for this platform is. The deeply nested case must end as a reported problem
    // rather than exhaust the stack.
    const Case cases[] = {
        {"newer", R"({"version": "0.1.27", "platforms": {"windows-x86_64": )" + entry + "}}", true,
         false},
        {"newer with v", R"({"version": "v0.2.0", "platforms": {"windows-x86_64": )" + entry + "}}",
         true, false},
        {"pre-release of the next",
         R"({"version": "0.1.27-beta.1", "platforms": {"windows-x86_64": )" + entry + "}}", true,
         false},
        {"equal", R"({"version": "0.1.26", "platforms": {"windows-x86_64": )" + entry + "}}", false,
         false},
        {"pre-release of the running",
         R"({"version": "0.1.26-rc.1", "platforms": {"windows-x86_64": )" + entry + "}}", false,
         false},
        {"older", R"({"version": "0.1.3", "platforms": {"windows-x86_64": )" + entry + "}}", false,
         false},
        {"missing target", R"({"version": "0.1.27", "platforms": {"linux-x86_64": )" + entry + "}}",
         false, false},
        {"top-level form",
         R"({"version": "0.1.27", "url": "https://x.example/b.exe", "signature": "c2ln"})", true,
         false},
        {"entry without signature",
         R"({"version": "0.1.27", "platforms": {"windows-x86_64": {"url": "https://x"}}})", false,
         true},
        {"entry not an object", R"({"version": "0.1.27", "platforms": {"windows-x86_64": 3}})",
         false, true},
        {"no version", R"({"platforms": {"windows-x86_64": )" + entry + "}}", false, true},
        {"version not semantic", R"({"version": "next", "platforms": {}})", false, true},
        {"version a number", R"({"version": 27, "platforms": {}})", false, true},
        {"not JSON", "<html>oops</html>", false, true},
        {"JSON array", "[1, 2]", false, true},
        {"cut short", R"({"version": "0.1.27", "platforms": {"win)", false, true},
        {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'), false, true},
    };
    for (const Case& c : cases) {
        ManifestReading r = readManifest(c.json, "0.1.26", WINDOWS);
        EXPECT_EQ(r.offer.has_value(), c.offered) << c.what;
        EXPECT_EQ(!r.problem.empty(), c.problem) << c.what << ": " << r.problem;
    }
}

// The raw text must come back byte for byte, including the line break and indentation inside the
// literal.
TEST(Manifest, HandsOverNotesDateAndTheWholeManifest) {
    const std::string json =
        R"({"version": "0.1.27", "notes": "Bees!", "pub_date": "2026-05-01T10:00:00Z",
            "platforms": {"windows-x86_64": {"url": "https://x.example/b.exe", "signature": "c2ln"}}})";
    auto offer = readManifest(json, "0.1.26", WINDOWS).offer;
    // Stops the test here, because the lines below dereference the offer.
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->currentVersion, "0.1.26");
    EXPECT_EQ(offer->version, "0.1.27");
    EXPECT_EQ(offer->body, "Bees!");
    EXPECT_EQ(offer->date, "2026-05-01T10:00:00Z");
    EXPECT_EQ(offer->rawJson, json);
    EXPECT_EQ(offer->url, "https://x.example/b.exe");
    EXPECT_EQ(offer->signature, "c2ln");
}

TEST(TrustedComment, MustNameTheVersionBeingInstalled) {
    struct Case {
        const char* comment;
        const char* version;
        bool names;
    };
    const Case cases[] = {
        {"timestamp:1700000000\tfile:Bramblecroft_0.1.27_x64-setup.exe\thashed", "0.1.27", true},
        {"timestamp:1700000000\tfile:bramblecroft-0.1.27.AppImage", "0.1.27", true},
        {"file:bramblecroft_v0.1.27_amd64", "0.1.27", true},
        {"timestamp:1 version:0.1.27", "0.1.27", true},
        {"version:0.1.27-beta.2 file:x_0.1.27-beta.2_y", "0.1.27-beta.2", true},
        // An older release signed for what it is.
        {"timestamp:1700000000\tfile:Bramblecroft_0.1.25_x64-setup.exe", "0.1.27", false},
        // Longer versions that merely contain the wanted one.
        {"file:bramblecroft_0.1.270_x64.exe", "0.1.27", false},
        {"file:bramblecroft_10.1.27_x64.exe", "0.1.27", false},
        {"file:bramblecroft_0.1.27.1_x64.exe", "0.1.27", false},
        {"file:bramblecroft_0.1.27-beta_x64.exe", "0.1.27", false},
        {"file:bramblecroftv0.1.27_x64.exe", "0.1.27", false},
        // An explicit version field decides, whatever the file is called.
        {"version:0.1.25 file:bramblecroft_0.1.27.exe", "0.1.27", false},
        {"the version is 0.1.27", "0.1.27", false},
        {"", "0.1.27", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trustedCommentNames(c.comment, c.version), c.names)
            << '"' << c.comment << "\" / " << c.version;
}

} // namespace
} // namespace bramble
