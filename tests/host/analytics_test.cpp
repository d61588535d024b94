// Analytics against a local capture server: nothing without the player's agreement or without
// settings, events kept in order until the client starts, the cap, failures ignored, and what
// one event carries.
#include "game/base/outbox.hpp"
#include "game/base/settings_store.hpp"
#include "host/analytics/analytics_client.hpp"
#include "host/analytics/analytics_queue.hpp"
#include "host/analytics/install_id.hpp"
#include "local_http_server.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace bramble {
namespace {

using test::HttpReply;
using namespace std::chrono_literals;

class Analytics : public ::testing::Test {
  protected:
    void SetUp() override {
        // The default answer is a success; a test that needs failures sets its own route over this
        // one.
        server.route("/capture/", HttpReply{200, "{\"status\": 1}", {}, false});
    }

    AnalyticsConfig config(std::size_t cap = 200) {
        AnalyticsConfig c;
        c.projectKey = "phc_test";
        c.host = server.url("/"); // a trailing slash is fine
        c.appVersion = "0.1.26";
        c.maxQueued = cap;
        // Shorter than the 5 s the tests give to flush, so one hanging request runs out before the
        // wait does.
        c.http.totalTimeoutMs = 2000;
        // The capture server speaks plain HTTP, which the client has to be told to accept.
        c.allowPlainHttpForTests();
        return c;
    }
    // Names come in the order the requests arrived, so comparing the list checks order and number
    // together. A body without an event name throws and fails the test.
    std::vector<std::string> sentNames() {
        std::vector<std::string> names;
        for (const auto& r : server.requests())
            names.push_back(nlohmann::json::parse(r.body).at("event").get<std::string>());
        return names;
    }

    // Clients are local to the test bodies and so end before these two members, which they use
    // while they run.
    test::LocalHttpServer server;
    MemorySettingsStore settings;
};

TEST_F(Analytics, WaitsForTheClientThenSendsInOrder) {
    // The switch is stored before the client is built, so the client finds the player's agreement
    // already there.
    settings.write(ANALYTICS_OPT_IN_KEY, "1");
    AnalyticsClient client(config(), settings);
    client.capture("app_open", {{"returning", false}});
    client.capture("launcher_opened", {});
    client.capture("game_entered", {{"day", 1.0}, {"rank", std::string("Camp")}});
    // Gives a client that sends too early the time to do so; without the pause the check could
    // pass before a wrong request arrived.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(server.requests().empty()) << "nothing goes out before the client starts";
    EXPECT_EQ(client.waiting(), 3u);

    client.start();
    // Captured after the start but behind the three waiting events, so it must arrive last.
    client.capture("day_reached", {{"day", 2.0}});
    // Sending runs beside the test, so the requests can be compared only once flush reports that
    // nothing is left.
    ASSERT_TRUE(client.flush(5s));
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"app_open", "launcher_opened", "game_entered",
                                                     "day_reached"}));
}

TEST_F(Analytics, KeepsOnlyTheNewestEventsWhenTheQueueIsFull) {
    AnalyticsQueue q(3);
    // Five events into room for three: e0 and e1 are pushed out, and the count of dropped events
    // is 2.
    for (int i = 0; i < 5; ++i) q.push({"e" + std::to_string(i), {}, ""});
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.dropped(), 2u);
    for (const char* want : {"e2", "e3", "e4"}) EXPECT_EQ(q.pop()->name, want);
    EXPECT_FALSE(q.pop());

    settings.write(ANALYTICS_OPT_IN_KEY, "1");
    AnalyticsClient client(config(3), settings);
    // The client is not started yet, so nothing leaves the queue meanwhile: ten events, a cap of
    // three, seven dropped. What remains is 7, 8 and 9, still in order.
    for (int i = 0; i < 10; ++i) client.capture("rank_up", {{"rank_index", double(i)}});
    EXPECT_EQ(client.waiting(), 3u);
    EXPECT_EQ(client.dropped(), 7u);
    client.start();
    ASSERT_TRUE(client.flush(5s));
    std::vector<int> ranks;
    for (const auto& r : server.requests())
        ranks.push_back(nlohmann::json::parse(r.body)["properties"]["rank_index"].get<int>());
    EXPECT_EQ(ranks, (std::vector<int>{7, 8, 9}));
}

TEST_F(Analytics, SendsNothingWithoutTheSwitchOrTheSettings) {
    struct Case {
        const char* what;
        std::optional<std::string> stored; // the switch as stored
        bool configured;
    };
    // Only a stored "1" counts as agreement, so a missing or unreadable value means no. The last
    // row has the agreement but no project key, and that alone also keeps everything back.
    const Case cases[] = {
        {"never asked", std::nullopt, true},
        {"switched off", "0", true},
        {"garbage stored", "yes please", true},
        {"no key or host", "1", false},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        if (c.stored) store.write(ANALYTICS_OPT_IN_KEY, *c.stored);
        AnalyticsConfig cfg = config();
        if (!c.configured) cfg.projectKey.clear();
        AnalyticsClient client(cfg, store);
        client.start();
        client.capture("app_open", {{"returning", true}});
        client.capture("sold", {{"coins", 12.0}});
        // The events are turned away on capture and not merely held, so a later agreement could
        // not send them.
        EXPECT_EQ(client.waiting(), 0u) << c.what;
        std::this_thread::sleep_for(50ms);
        // An id must not even be created before the player agrees. The row without a key is left
        // out, because there the player did agree.
        if (c.configured) {
            EXPECT_FALSE(store.read(INSTALL_ID_KEY)) << c.what;
        }
    }
    // One server stands behind all the cases, so a single request from any of them fails here.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Analytics, TheSwitchStartsAndStopsSending) {
    AnalyticsClient client(config(), settings);
    EXPECT_FALSE(client.optedIn());
    // Captured while the switch is off, so it is lost for good: switching on afterwards does not
    // bring it back.
    client.capture("launcher_opened", {});
    client.setOptIn(true);
    EXPECT_EQ(settings.read(ANALYTICS_OPT_IN_KEY), "1");
    client.capture("game_started", {{"difficulty", std::string("normal")}});
    client.capture("rank_up", {});
    client.setOptIn(false); // before the client is ready: the waiting events are forgotten
    EXPECT_EQ(settings.read(ANALYTICS_OPT_IN_KEY), "0");
    EXPECT_EQ(client.waiting(), 0u);
    client.start();
    // The client runs now, but the switch is off, so this event is refused as well. Of the five
    // captured here only the last one is sent.
    client.capture("sold", {});
    client.setOptIn(true);
    client.capture("day_reached", {});
    ASSERT_TRUE(client.flush(5s));
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"day_reached"}));
}

TEST_F(Analytics, FailuresAreIgnoredAndLaterEventsStillGo) {
    int calls = 0;
    server.route("/capture/", [&](const test::HttpRequest&) {
        // The first request gets a 500 and later ones a 200. The failed event appears once in the
        // list below, so it is not tried again and does not block the next one.
        return HttpReply{++calls == 1 ? 500 : 200, "", {}, false};
    });
    settings.write(ANALYTICS_OPT_IN_KEY, "1");
    AnalyticsClient client(config(), settings);
    client.start();
    client.capture("app_open", {});
    client.capture("launcher_opened", {});
    ASSERT_TRUE(client.flush(5s));
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"app_open", "launcher_opened"}));

    // A service that is not there at all costs nothing but the attempt.
    AnalyticsConfig gone = config();
    // Nothing is expected to listen on this port, so the connection itself fails, not just the
    // answer.
    gone.host = "http://127.0.0.1:1";
    AnalyticsClient lost(gone, settings);
    lost.start();
    lost.capture("app_open", {});
    // True means the queue ran empty: an event that could not be delivered is given up and does
    // not keep flush waiting.
    EXPECT_TRUE(lost.flush(5s));
}

TEST_F(Analytics, AnEventCarriesItsPropertiesAndAnAnonymousId) {
    settings.write(ANALYTICS_OPT_IN_KEY, "1");
    Outbox outbox;
    // The outbox also carries sounds. This one must not reach the server, so three events give two
    // requests.
    outbox.sound("coin");
    outbox.analytics("settler_arrived", {{"via", std::string("immigration")},
                                         {"with_child", true},
                                         {"population", 7.0},
                                         {"day", 12.0}});
    outbox.analytics("sold", {{"coins", 12.5}});
    {
        // The inner block ends this client before the second one starts on the same settings.
        AnalyticsClient client(config(), settings);
        client.start();
        client.captureOutbox(outbox.events());
        ASSERT_TRUE(client.flush(5s));
    }
    // A copy without const, since looking up a header with square brackets needs a map that can be
    // changed.
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].headers["content-type"], "application/json");
    auto body = nlohmann::json::parse(reqs[0].body);
    EXPECT_EQ(body["api_key"], "phc_test");
    EXPECT_EQ(body["event"], "settler_arrived");
    EXPECT_EQ(body["properties"]["via"], "immigration");
    EXPECT_EQ(body["properties"]["with_child"], true);
    // Numbers are captured as doubles, but a whole one is sent as an integer: 7.0 goes out as 7,
    // while 12.5 keeps its fraction.
    EXPECT_TRUE(body["properties"]["population"].is_number_integer());
    EXPECT_EQ(body["properties"]["day"], 12);
    EXPECT_EQ(nlohmann::json::parse(reqs[1].body)["properties"]["coins"], 12.5);
    std::string id = body["distinct_id"];
    EXPECT_TRUE(isInstallId(id)) << id;
    // The id is made when needed and stored, which is how the next client can find it.
    EXPECT_EQ(settings.read(INSTALL_ID_KEY), id);
    EXPECT_FALSE(body["timestamp"].get<std::string>().empty());

    // The id stays with the installation and differs between installations.
    AnalyticsClient again(config(), settings);
    again.start();
    again.capture("app_open", {});
    ASSERT_TRUE(again.flush(5s));
    EXPECT_EQ(nlohmann::json::parse(server.requests().back().body)["distinct_id"], id);
    // A set drops duplicates, so its size stays at 50 only if no two new ids are equal.
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) ids.insert(newInstallId());
    EXPECT_EQ(ids.size(), 50u);
}

} // namespace
} // namespace bramble
