// The launcher's Play button through an update: its three states, a whole update against a
// local server (farm saved before the installer runs), every failure turning the button back
// into Play, and the Linux program-file replacement.
#include "host/update/installer.hpp"
#include "host/update/launcher_update.hpp"
#include "update_fixture.hpp"

#include <fstream>
#include <sys/stat.h>

namespace bramble {
namespace {

using Click = UpdateFlow::ClickResult;

// Only the two version fields are filled in. The other fields keep their defaults, which is enough
// because the tests of the bare flow download and install nothing.
UpdateOffer offerOf(const std::string& version) {
    UpdateOffer o;
    o.currentVersion = "0.1.26";
    o.version = version;
    return o;
}

// Drives the state machine by hand, with no service, installer or thread: the test itself reports
// the check answers, the progress and the failure.
TEST(UpdateFlow, ButtonGoesThroughItsThreeStates) {
    UpdateFlow flow;
    EXPECT_EQ(flow.button().text, "▶ Play");
    EXPECT_TRUE(flow.button().enabled);

    flow.checkFinished(std::nullopt); // nothing newer: unchanged
    EXPECT_EQ(flow.state(), UpdateFlow::State::Play);

    flow.checkFinished(offerOf("0.1.27"));
    EXPECT_EQ(flow.button().text, "⬇ Update to v0.1.27");
    EXPECT_TRUE(flow.button().enabled);

    EXPECT_EQ(flow.click(), Click::StartUpdate);
    EXPECT_EQ(flow.button().text, "Updating…");
    EXPECT_FALSE(flow.button().enabled);
    // While it runs, clicks and late check answers change nothing.
    EXPECT_EQ(flow.click(), Click::Ignored);
    flow.checkFinished(offerOf("0.1.28"));
    flow.downloadStarted(100);
    flow.downloadProgress(40);
    // Each progress call carries the size of one new piece, not a running total, so 40 and then 60
    // must add up to 100.
    flow.downloadProgress(60);
    EXPECT_EQ(flow.downloaded(), 100u);
    EXPECT_EQ(flow.button().text, "Updating…");

    // After a failure the button goes back to Play and does not offer 0.1.27 again, so the next
    // click starts the game. The error text must outlast that click.
    flow.failed("signature does not match");
    EXPECT_EQ(flow.button().text, "▶ Play");
    EXPECT_TRUE(flow.button().enabled);
    EXPECT_EQ(flow.click(), Click::Play);
    EXPECT_EQ(flow.lastError(), "signature does not match");
}

// Records what the flow asks of the installer, in order with the farm saves.
struct FakeInstaller final : Installer {
    // Borrowed from the test and written without a null check, so it must be set before the update
    // starts. The save callback writes to the same list, which is what makes the order of the
    // steps visible.
    std::vector<std::string>* log = nullptr;
    bool installOk = true;
    bool restartOk = true;
    std::string installedFile;
    bool install(const VerifiedRelease& r, std::string& error) override {
        log->push_back("install " + r.version);
        // The bytes are copied before discardRelease gives the release up, so a test can still
        // compare them afterwards.
        std::ifstream in(r.file, std::ios::binary);
        installedFile.assign(std::istreambuf_iterator<char>(in), {});
        // A failed install returns without discarding the release. Cleaning up is then the
        // updater's job, which the leftoverDownloads check covers.
        if (!installOk) {
            error = "disk full";
            return false;
        }
        discardRelease(r); // once installed, the release's files are the installer's
        return true;
    }
    bool restart(std::string& error) override {
        // Logged before the outcome is decided, so pumpWhileUpdating also stops on a restart that
        // fails.
        log->push_back("restart");
        if (!restartOk) error = "no";
        return restartOk;
    }
};

class LauncherUpdateTest : public test::UpdateFixture {
  protected:
    // Pumps the main-thread side while the update runs, until it fails (the button is Play
    // again) or reaches the restart (after which the process would be gone).
    void pumpWhileUpdating(LauncherUpdate& lu, UpdateService& service) {
        // Bounds the wait so that a stuck update cannot hang the test run. Running out of time
        // reports nothing here; the caller's expectations have to catch it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The log has to be checked too, because the fake restart returns instead of ending the
        // process. The log has no lock, so save, install and restart must run on the thread that
        // calls pump.
        while (lu.flow().state() == UpdateFlow::State::Updating &&
               !(log.size() > 0 && log.back() == "restart") &&
               std::chrono::steady_clock::now() < deadline) {
            // The result is ignored: pump runs even if 50 ms pass without a message, and the loop
            // condition decides whether to go on.
            service.waitForMessage(std::chrono::milliseconds(50));
            lu.pump();
        }
    }
    void waitForCheck(LauncherUpdate& lu, UpdateService& service) {
        // A failed assertion leaves only this helper, so the test body carries on after it.
        ASSERT_TRUE(service.waitForMessage(std::chrono::seconds(5)));
        lu.pump();
    }

    // Holds "save", "install <version>" and "restart" in the order they happened. As a fixture
    // member it starts empty for each test and outlives the local objects that write to it.
    std::vector<std::string> log;
};

TEST_F(LauncherUpdateTest, AWholeUpdateSavesTheFarmThenInstallsAndRestarts) {
    // Published before launcherShown, because that call starts the check that fetches the
    // manifest.
    publishSigned("0.1.27", installer);
    UpdateService service(config());
    FakeInstaller inst;
    inst.log = &log;
    LauncherUpdate lu(service, inst, [&] {
        log.push_back("save");
        return true;
    });
    lu.launcherShown();
    waitForCheck(lu, service);
    EXPECT_EQ(lu.button().text, "⬇ Update to v0.1.27");

    EXPECT_EQ(lu.click(), Click::StartUpdate);
    EXPECT_EQ(lu.button().text, "Updating…");
    EXPECT_FALSE(lu.button().enabled);
    pumpWhileUpdating(lu, service);
    // Comparing the whole list proves the order and also that no step ran twice.
    EXPECT_EQ(log, (std::vector<std::string>{"save", "install 0.1.27", "restart"}));
    EXPECT_EQ(inst.installedFile, installer);
    EXPECT_EQ(lu.flow().downloaded(), installer.size());
}

TEST_F(LauncherUpdateTest, EveryFailureTurnsTheButtonBackIntoPlay) {
    test::TestKey other = test::TestKey::generate();
    struct Case {
        const char* what;
        bool foreignSignature;
        bool saveOk;
        bool installOk;
        bool restartOk;
        // The log ends at the step that fails. A foreign signature leaves it empty: the release is
        // verified before the farm is saved or the installer is called.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"signature from another key", true, true, true, true, {}},
        {"farm not saved", false, false, true, true, {"save"}},
        {"installer failed", false, true, false, true, {"save", "install 0.1.27"}},
        {"restart failed", false, true, true, false, {"save", "install 0.1.27", "restart"}},
    };
    for (const Case& c : cases) {
        // The log belongs to the fixture and would otherwise still hold the previous case's steps.
        log.clear();
        // The signed comment names the right version in each case, so in the first one the key is
        // the only thing wrong.
        std::string file27 = "file:bramblecroft_0.1.27_amd64.AppImage";
        publish("0.1.27", installer,
                c.foreignSignature ? other.sign(installer, file27) : key.sign(installer, file27));
        UpdateService service(config());
        FakeInstaller inst;
        inst.log = &log;
        inst.installOk = c.installOk;
        inst.restartOk = c.restartOk;
        LauncherUpdate lu(service, inst, [&] {
            log.push_back("save");
            return c.saveOk;
        });
        lu.launcherShown();
        waitForCheck(lu, service);
        ASSERT_EQ(lu.click(), Click::StartUpdate) << c.what;
        pumpWhileUpdating(lu, service);
        EXPECT_EQ(lu.button().text, "▶ Play") << c.what;
        EXPECT_TRUE(lu.button().enabled) << c.what;
        EXPECT_FALSE(lu.flow().lastError().empty()) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(leftoverDownloads(), 0) << c.what;
    }
}

// An equal version and an unreadable one must both still deliver a message, since waitForCheck
// fails without one, yet neither may change the button.
TEST_F(LauncherUpdateTest, NoUpdateOrAFailedCheckLeavesPlayAlone) {
    for (const char* version : {"0.1.26", "not-a-version"}) {
        publishSigned(version, installer);
        UpdateService service(config());
        FakeInstaller inst;
        inst.log = &log;
        LauncherUpdate lu(service, inst, [] { return true; });
        lu.launcherShown();
        waitForCheck(lu, service);
        EXPECT_EQ(lu.button().text, "▶ Play") << version;
        EXPECT_EQ(lu.click(), Click::Play) << version;
    }
}

TEST_F(LauncherUpdateTest, AnUnconfiguredBuildNeverAsks) {
    // A newer release is really on offer, so silence can only come from the missing setting.
    publishSigned("0.1.27", installer);
    // Round 0 removes the endpoints and round 1 the public key; lacking either one is enough to
    // disable the service.
    for (int which = 0; which < 2; ++which) {
        UpdateConfig c = config();
        if (which == 0)
            c.endpoints.clear();
        else
            c.publicKey.clear();
        UpdateService service(c);
        EXPECT_FALSE(service.enabled());
        FakeInstaller inst;
        inst.log = &log;
        LauncherUpdate lu(service, inst, [] { return true; });
        lu.launcherShown();
        EXPECT_FALSE(service.waitForMessage(std::chrono::milliseconds(100)));
        EXPECT_EQ(lu.button().text, "▶ Play");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LauncherUpdateTest, TheProgramFileIsReplacedWhole) {
    std::filesystem::path program = scratch / "bramblecroft";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is replaced.
    std::ofstream(program, std::ios::binary) << "old program";
    std::filesystem::path release = scratch / "release.bin";
    std::ofstream(release, std::ios::binary) << installer;

    std::string error;
    ASSERT_TRUE(replaceFileAtomically(release, program, error)) << error;
    std::ifstream in(program, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, installer);
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0);
    // The mask drops the file-type bits. A file made by ofstream has no execute permission, so
    // 0755 must come from the replacement.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // Nothing but the program and the release are left in its folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(scratch)) ++files;
    EXPECT_EQ(files, 2);

    // A release that cannot be read leaves the old program in place.
    std::ofstream(program, std::ios::binary) << "old program";
    EXPECT_FALSE(replaceFileAtomically(scratch / "missing", program, error));
    std::ifstream again(program, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "old program");
}

} // namespace
} // namespace bramble
