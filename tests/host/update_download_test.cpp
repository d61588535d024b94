// Downloading and verifying a release against a local server: what gets through, what is
// refused, and that refused downloads leave nothing behind.
#include "update_fixture.hpp"

#include <sys/stat.h>

#include <fstream>

namespace bramble {
namespace {

using test::HttpReply;

// Publishes a release, gets an offer from checkForUpdate and hands it to downloadAndVerify, which
// must return either a release or an error. Each download gets a folder under the fixture's
// scratch path, where leftoverDownloads counts folders by their name prefix; zero after a refusal
// shows that the partial file went too. A returned release belongs to the caller, who removes it
// with discardRelease. Since the signature travels through the manifest unchecked, a bad release
// still yields an offer, and the refusal must come from the download step.
class UpdateDownload : public test::UpdateFixture {};

TEST_F(UpdateDownload, AVerifiedReleaseArrivesInAPrivateFolderWithProgress) {
    publishSigned("0.1.27", installer);
    auto offer = checkForUpdate(config()).offer;
    ASSERT_TRUE(offer);
    std::vector<DownloadEvent> events;
    DownloadOutcome out =
        downloadAndVerify(config(), *offer, [&](const DownloadEvent& e) { events.push_back(e); });
    ASSERT_TRUE(out.release) << out.error;
    EXPECT_EQ(out.release->version, "0.1.27");
    EXPECT_EQ(std::filesystem::file_size(out.release->file), installer.size());
    EXPECT_EQ(out.release->file.filename(), "bramblecroft_0.1.27_amd64.AppImage");

    struct stat st {};
    ASSERT_EQ(::stat(out.release->folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Started, at least one Progress and Finished make three. A Progress length is the size of one
    // piece, not a running total, so the pieces must add up to the 4 + 300000 + 11 = 300015 bytes
    // of the installer.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
    EXPECT_EQ(events.front().length, installer.size());
    EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
    std::uint64_t sum = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
        sum += events[i].length;
    }
    EXPECT_EQ(sum, installer.size());

    discardRelease(*out.release);
    EXPECT_EQ(leftoverDownloads(), 0);
}

TEST_F(UpdateDownload, RefusesReleasesThatAreNotWhatTheyClaim) {
    test::TestKey other = test::TestKey::generate();
    std::string changed = installer;
    // Turns a filler byte from 0x7f into 0x5f far behind the ELF header: length and header stay
    // right, so only the signature can reveal it.
    changed[150000] ^= 0x20;
    const std::string file27 = "timestamp:1700000000\tfile:bramblecroft_0.1.27_amd64.AppImage";
    struct Case {
        const char* what;
        std::string served;    // the bytes the server hands out
        std::string signature; // the signature file the manifest carries
    };
    // In the two version cases the signature fits the served bytes, so only the trusted comment
    // gives the release away. When its version field says 0.1.20, the right file name beside it
    // must not be enough.
    const Case cases[] = {
        {"signed by another key", installer, other.sign(installer, file27)},
        {"one byte changed", changed, key.sign(installer, file27)},
        {"one byte changed, legacy", changed, key.sign(installer, file27, false)},
        // The manifest says 0.1.27 but pairs it with a validly signed older release.
        {"signed as an older version", installer,
         key.sign(installer, "timestamp:1600000000\tfile:bramblecroft_0.1.20_amd64.AppImage")},
        {"signed version field disagrees", installer,
         key.sign(installer, "version:0.1.20 file:bramblecroft_0.1.27_amd64.AppImage")},
        {"signature not minisign", installer, "not a signature"},
    };
    for (const Case& c : cases) {
        publish("0.1.27", c.served, c.signature);
        auto offer = checkForUpdate(config()).offer;
        ASSERT_TRUE(offer) << c.what;
        DownloadOutcome out = downloadAndVerify(config(), *offer);
        EXPECT_FALSE(out.release) << c.what;
        EXPECT_FALSE(out.error.empty()) << c.what;
        EXPECT_EQ(leftoverDownloads(), 0) << c.what;
    }
}

TEST_F(UpdateDownload, RefusesASignedFileThatCannotBeAProgram) {
    // Signed with the right key and naming the right version, yet nothing to install: an
    // empty file, or one without this system's executable header.
    const std::string file27 = "timestamp:1700000000\tfile:bramblecroft_0.1.27_amd64.AppImage";
    struct Case {
        const char* what;
        std::string served;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "the download is empty"},
        {"a web page", "<html>" + std::string(1000, 'x'), "the download is not a Linux program"},
    };
    for (const Case& c : cases) {
        // The signature is made over the served bytes, so it holds and only the content check can
        // refuse them.
        publish("0.1.27", c.served, key.sign(c.served, file27));
        auto offer = checkForUpdate(config()).offer;
        ASSERT_TRUE(offer) << c.what;
        DownloadOutcome out = downloadAndVerify(config(), *offer);
        EXPECT_FALSE(out.release) << c.what;
        EXPECT_EQ(out.error.rfind(c.error, 0), 0u) << c.what << ": " << out.error;
        EXPECT_EQ(leftoverDownloads(), 0) << c.what;
    }
    // The check itself, per system.
    const std::filesystem::path exe = scratch / "setup.exe";
    // Two magic letters and padding are enough here. The same file passes for Windows and fails
    // for Linux, so the platform handed in decides, not the one the test runs on.
    std::ofstream(exe, std::ios::binary) << "MZ" << std::string(100, '\0');
    PlatformInfo onWindows{"windows", "x86_64", "nsis"}, onLinux{"linux", "x86_64", "appimage"};
    EXPECT_FALSE(implausibleRelease(exe, onWindows));
    EXPECT_TRUE(implausibleRelease(exe, onLinux));
}

TEST_F(UpdateDownload, RefusesWhatIsNotAnUpgradeOrCannotBeFetched) {
    publishSigned("0.1.27", installer);
    // Fetched once as version 0.1.26 and reused below, so each refusal comes from
    // downloadAndVerify and not from the check.
    auto offer = *checkForUpdate(config()).offer;

    // The running game is already at the signed version (or past it): no reinstall, no
    // downgrade, even when handed an offer directly.
    for (const char* running : {"0.1.27", "0.2.0"}) {
        DownloadOutcome out = downloadAndVerify(config(running), offer);
        EXPECT_FALSE(out.release) << running;
    }
    // The installer is gone, too large, or the server stalls.
    UpdateConfig small = config();
    // One byte under the installer's 300015, the tightest cap that must refuse it.
    small.downloadHttp.maxBytes = installer.size() - 1;
    EXPECT_FALSE(downloadAndVerify(small, offer).release);
    server.route("/dl/bramblecroft_0.1.27_amd64.AppImage", HttpReply{404, "gone", {}, false});
    EXPECT_FALSE(downloadAndVerify(config(), offer).release);
    server.route("/dl/bramblecroft_0.1.27_amd64.AppImage", HttpReply{200, "", {}, true});
    UpdateConfig impatient = config();
    impatient.downloadHttp.totalTimeoutMs = 300;
    EXPECT_FALSE(downloadAndVerify(impatient, offer).release);
    EXPECT_EQ(leftoverDownloads(), 0);
}

TEST_F(UpdateDownload, TheServerCannotChooseWhereTheFileGoes) {
    // Decoded, the last part of this address is ../../evil, which would climb out of the download
    // folder. publish builds only well-formed paths, so the offer is filled in by hand.
    const std::string path = "/dl/..%2F..%2Fevil";
    server.route(path, HttpReply{200, installer, {}, false});
    UpdateOffer offer;
    offer.currentVersion = "0.1.26";
    offer.version = "0.1.27";
    offer.url = server.url(path);
    // A version field alone, without a file name, is enough to match the offer.
    offer.signature = key.sign(installer, "version:0.1.27");
    DownloadOutcome out = downloadAndVerify(config(), offer);
    ASSERT_TRUE(out.release) << out.error;
    EXPECT_EQ(out.release->file.parent_path(), out.release->folder);
    EXPECT_EQ(out.release->file.filename().string().find('/'), std::string::npos);
    discardRelease(*out.release);
}

} // namespace
} // namespace bramble
