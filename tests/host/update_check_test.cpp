// The update check against a local server: which manifests offer an update, what a failing
// server yields, and the request policy (HTTPS only, redirects, size cap, time-out).
#include "update_fixture.hpp"

namespace bramble {
namespace {

using test::HttpReply;

// Each test sets replies on the fixture's local server, runs checkForUpdate as version 0.1.26 and
// reads the outcome. An offer means a newer release, an error means no endpoint gave a usable
// manifest, and neither means that the manifest was read but holds nothing for this copy.
// googletest builds a new fixture for each test, so routes and recorded requests do not carry
// over.
class UpdateCheck : public test::UpdateFixture {};

TEST_F(UpdateCheck, OffersOnlyANewerReleaseForThisPlatform) {
    struct Case {
        const char* version;
        const char* target;
        bool offered;
    };
    // The running version is 0.1.26. 0.1.27-rc.1 ranks below 0.1.27 but above 0.1.26, because the
    // patch number is compared before the pre-release part, so it is offered too.
    const Case cases[] = {
        {"0.1.27", "linux-x86_64", true},      {"0.1.26", "linux-x86_64", false},
        {"0.1.25", "linux-x86_64", false},     {"0.1.27", "windows-x86_64", false},
        {"0.1.27-rc.1", "linux-x86_64", true},
    };
    for (const Case& c : cases) {
        // The text "sig" is no minisign signature, yet offers are expected: signatures are judged
        // when downloading, not here.
        publish(c.version, installer, "sig", c.target);
        CheckOutcome out = checkForUpdate(config());
        EXPECT_EQ(out.offer.has_value(), c.offered) << c.version << " " << c.target;
        EXPECT_TRUE(out.error.empty()) << out.error;
        if (out.offer) {
            EXPECT_EQ(out.offer->version, c.version);
            EXPECT_EQ(out.offer->body, "New crops");
        }
    }
}

TEST_F(UpdateCheck, ABrokenServerYieldsNoUpdate) {
    struct Case {
        const char* what;
        HttpReply reply;
    };
    // The 500 reply names a newer version in its body, so the status has to be judged before the
    // content.
    const Case cases[] = {
        {"404", {404, "missing", {}, false}},
        {"500", {500, "{\"version\": \"9.0.0\"}", {}, false}},
        {"bad manifest", {200, "{\"version\": \"0.1.27\", \"platforms\": [", {}, false}},
        {"not a manifest", {200, "<html>hello</html>", {}, false}},
        {"oversized", {200, std::string(300 * 1024, ' '), {}, false}},
    };
    for (const Case& c : cases) {
        server.route("/updates/latest.json", c.reply);
        CheckOutcome out = checkForUpdate(config());
        EXPECT_FALSE(out.offer) << c.what;
        EXPECT_FALSE(out.error.empty()) << c.what;
    }
}

TEST_F(UpdateCheck, TriesTheNextEndpointAndFillsPlaceholders) {
    publishSigned("0.1.27", installer);
    UpdateConfig c = config();
    // The first address has no route and must fail. The second holds one placeholder in plain
    // braces and one percent-encoded; both must be filled, giving v=0.1.26 and t=linux.
    c.endpoints = {server.url("/gone.json"),
                   server.url("/updates/latest.json?v={{current_version}}&t=%7B%7Btarget%7D%7D")};
    CheckOutcome out = checkForUpdate(c);
    ASSERT_TRUE(out.offer) << out.error;
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/gone.json");
    EXPECT_EQ(reqs[1].target, "/updates/latest.json?v=0.1.26&t=linux");
}

TEST_F(UpdateCheck, PlainHttpNeedsTheTestSwitch) {
    publishSigned("0.1.27", installer);
    UpdateConfig c = config();
    // config() allows plain HTTP for the local server; taking it back for the manifest must stop
    // the check before it connects.
    c.manifestHttp.allowPlainHttp = false;
    CheckOutcome out = checkForUpdate(c);
    EXPECT_FALSE(out.offer);
    EXPECT_FALSE(out.error.empty());
    EXPECT_TRUE(server.requests().empty()) << "nothing may reach the server";
}

TEST_F(UpdateCheck, FollowsRedirectsOnlyToWebAddresses) {
    publishSigned("0.1.27", installer);
    server.route("/moved.json", HttpReply{302, "", {{"Location", "/updates/latest.json"}}, false});
    server.route("/to-file.json",
                 HttpReply{302, "", {{"Location", "file:///etc/hostname"}}, false});
    UpdateConfig c = config();
    c.endpoints = {server.url("/moved.json")};
    EXPECT_TRUE(checkForUpdate(c).offer);
    c.endpoints = {server.url("/to-file.json")};
    CheckOutcome out = checkForUpdate(c);
    EXPECT_FALSE(out.offer);
    EXPECT_FALSE(out.error.empty());
}

TEST_F(UpdateCheck, GivesUpOnAServerThatNeverAnswers) {
    server.route("/updates/latest.json", HttpReply{200, "", {}, true});
    UpdateConfig c = config();
    // The server holds this reply back, so only the total time limit can end the check.
    c.manifestHttp.totalTimeoutMs = 300;
    auto start = std::chrono::steady_clock::now();
    CheckOutcome out = checkForUpdate(c);
    EXPECT_FALSE(out.offer);
    EXPECT_FALSE(out.error.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

} // namespace
} // namespace bramble
