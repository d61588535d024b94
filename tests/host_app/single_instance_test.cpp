// The single-instance guard: a later start hands over and exits, a crashed copy's socket does
// not lock the game out, and whatever arrives on the socket can at most ask for the front.
#include "host/platform/app_id.hpp"
#include "host/platform/single_instance.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bramble;
using namespace std::chrono_literals;
using Role = SingleInstance::Role;

namespace {

// Starts several guards against one socket folder, in this process or in a forked child. acquire
// makes the first caller Primary; a later one sends its arguments and working directory as an
// encoded note and becomes Secondary, which must exit. Without a usable name or folder the role is
// Unguarded and the game starts anyway. The primary learns of a note only when its loop calls
// poll(); takeFocusRequest() then answers true once, while lastHandover() keeps the note. The
// HandoverMessage tests encode and parse notes without a socket.
class SingleInstanceTest : public ::testing::Test {
  protected:
    // New for each test, so guards do not meet a running game or another test. It also outlives
    // the guards, which are locals of the test bodies.
    test::TempDir dir;
    SingleInstance::Options options() const {
        SingleInstance::Options o;
        o.runtimeDir = dir.str();
        o.connectWait = 300ms;
        o.clientTimeout = 200ms;
        return o;
    }
    SingleInstance start(std::vector<std::string> args = {"bramblecroft"},
                         std::string cwd = "/home/player") {
        return SingleInstance::acquire(APP_ID, args, cwd, options());
    }
};

// Polls until a focus request arrives or the time is up.
bool waitForFocus(SingleInstance& guard, std::chrono::milliseconds limit = 2000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        guard.poll();
        if (guard.takeFocusRequest()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// Bypasses SingleInstance so a test can send any bytes. Returns -1 when connecting fails;
// otherwise the caller closes the descriptor.
int connectRaw(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST_F(SingleInstanceTest, LaterStartHandsOverItsCommandLineAndExits) {
    SingleInstance first = start();
    ASSERT_EQ(first.role(), Role::Primary) << first.note();
    EXPECT_FALSE(first.shouldExit());

    const std::vector<std::string> args = {"bramblecroft", "--seed", "7", "fält ünï 🌾", ""};
    // Runs on the same thread as first, which is not polling, so this would hang or time out if
    // the later start waited for an answer.
    SingleInstance second = start(args, "/home/player/farms");
    EXPECT_EQ(second.role(), Role::Secondary) << second.note();
    EXPECT_TRUE(second.shouldExit());

    EXPECT_FALSE(first.takeFocusRequest()) << "nothing may arrive before the main loop polls";
    ASSERT_TRUE(waitForFocus(first));
    EXPECT_FALSE(first.takeFocusRequest()) << "one request is taken once";
    const auto handed = first.lastHandover();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->args, args);
    EXPECT_EQ(handed->cwd, "/home/player/farms");
}

TEST_F(SingleInstanceTest, SecondProcessHandsOverAndExitsAtOnce) {
    SingleInstance first = start();
    ASSERT_EQ(first.role(), Role::Primary) << first.note();

    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child holds copies of first and dir. _exit skips their destructors, which could clear
    // the parent's socket and folder, and keeps the child from running the remaining tests.
    if (child == 0) {
        SingleInstance later = start({"bramblecroft", "again"}, "/tmp");
        _exit(later.shouldExit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the later start must see the running copy";
    // Waiting on the running copy's main loop would run into the one-second send limit.
    EXPECT_LT(took, 900ms) << "the later start must not wait for the running copy's main loop";
    ASSERT_TRUE(waitForFocus(first));
    EXPECT_EQ(first.lastHandover()->args.back(), "again");
}

TEST_F(SingleInstanceTest, CrashedCopyLeavesASocketThatTheNextStartClears) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance crashed = start();
        // _exit skips every destructor, like a crash: the socket file stays behind.
        _exit(crashed.role() == Role::Primary ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    const std::string sock = dir.str() + "/" + APP_ID + ".sock";
    // lstat looks at the entry itself. A socket file stays on disk after its listener is gone but
    // refuses connections, so the next start has to replace it.
    ASSERT_EQ(lstat(sock.c_str(), &st), 0) << "the crashed copy should have left its socket";
    ASSERT_TRUE(S_ISSOCK(st.st_mode));

    SingleInstance next = start();
    ASSERT_EQ(next.role(), Role::Primary) << next.note();
    SingleInstance later = start();
    EXPECT_EQ(later.role(), Role::Secondary) << later.note();
    EXPECT_TRUE(waitForFocus(next)) << "the cleared socket must be a live one again";
}

TEST_F(SingleInstanceTest, QuitGameFreesTheGuardForTheNextStart) {
    {
        SingleInstance first = start();
        ASSERT_EQ(first.role(), Role::Primary);
    }
    SingleInstance again = start();
    EXPECT_EQ(again.role(), Role::Primary) << again.note();
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketNeverAsksForTheFront) {
    SingleInstance first = start();
    ASSERT_EQ(first.role(), Role::Primary) << first.note();
    const std::string sock = first.socketPath();

    // Both spoiled notes differ from a valid one by a single byte at the end, so the lengths
    // inside must account for exactly what arrived.
    std::vector<std::uint8_t> valid = encodeHandover({{"bramblecroft"}, "/home"});
    std::vector<std::uint8_t> truncated(valid.begin(), valid.end() - 1);
    std::vector<std::uint8_t> trailing = valid;
    trailing.push_back(0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"plain text", {'r', 'a', 'i', 's', 'e', '\n'}},
        {"truncated note", truncated},
        {"note with trailing byte", trailing},
        {"a megabyte", std::vector<std::uint8_t>(1 << 20, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        // Sending a megabyte blocks once the socket buffer is full, so it needs its own thread
        // while this one keeps polling; on one thread the send could wait forever.
        std::thread sender([&] {
            const int fd = connectRaw(sock);
            if (fd >= 0) {
                std::size_t sent = 0;
                while (sent < c.bytes.size()) {
                    // MSG_NOSIGNAL turns a hang-up by the game into an error return instead of a
                    // SIGPIPE that would end the test process.
                    const ssize_t n =
                        send(fd, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break; // the game hung up on an oversized note
                    sent += static_cast<std::size_t>(n);
                }
                close(fd);
            }
            // Set even when the connection failed, or the loop below would never end.
            done = true;
        });
        while (!done) {
            first.poll();
            std::this_thread::sleep_for(1ms);
        }
        sender.join();
        // The sender may have closed after the last poll in the loop; one more poll lets the guard
        // see the end of the note.
        first.poll();
        EXPECT_FALSE(first.takeFocusRequest());
        EXPECT_FALSE(first.lastHandover());
    }
    SingleInstance later = start();
    EXPECT_EQ(later.role(), Role::Secondary);
    EXPECT_TRUE(waitForFocus(first)) << "the guard must still work after the garbage";
}

TEST_F(SingleInstanceTest, SilentConnectionNeitherBlocksOthersNorStaysOpen) {
    SingleInstance first = start();
    ASSERT_EQ(first.role(), Role::Primary) << first.note();
    const int silent = connectRaw(first.socketPath());
    ASSERT_GE(silent, 0);
    first.poll();

    SingleInstance later = start();
    EXPECT_EQ(later.role(), Role::Secondary);
    // 150 ms is below the 200 ms limit for a client, so the note must get through while the silent
    // connection is still open.
    EXPECT_TRUE(waitForFocus(first, 150ms));

    // Past the time limit the game hangs up: the silent client then reads end of stream.
    std::this_thread::sleep_for(250ms);
    first.poll();
    char byte = 0;
    // 0 means end of stream. MSG_DONTWAIT makes a connection that is still open return -1 at once
    // instead of hanging the test.
    EXPECT_EQ(recv(silent, &byte, 1, MSG_DONTWAIT), 0);
    close(silent);
}

TEST_F(SingleInstanceTest, UnsafeFolderOrNameRunsUnguardedInsteadOfTrustingIt) {
    // The options are good here, so the name alone is the reason: joined to the folder it would
    // lead outside it.
    SingleInstance badName = SingleInstance::acquire("../../etc/bramble", {}, "", options());
    EXPECT_EQ(badName.role(), Role::Unguarded);
    EXPECT_FALSE(badName.shouldExit());

    // With 0777 other users could put their own socket in the folder, so the guard must not use
    // it.
    chmod(dir.str().c_str(), 0777);
    SingleInstance shared = start();
    EXPECT_EQ(shared.role(), Role::Unguarded);
    EXPECT_NE(shared.note().find("not a private folder"), std::string::npos) << shared.note();
    EXPECT_FALSE(shared.shouldExit()) << "without a guard the game still starts";
}

TEST(HandoverMessage, RoundTripsAndKeepsWithinItsCaps) {
    const Handover plain{{"bramblecroft", "--seed", "0"}, "/home/player"};
    auto back = parseHandover(encodeHandover(plain));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->args, plain.args);
    EXPECT_EQ(back->cwd, plain.cwd);

    // A command line too long for the note is cut, never sent in a form the game would refuse.
    Handover huge{std::vector<std::string>(1000, std::string(200, 'a')), "/"};
    const auto bytes = encodeHandover(huge);
    EXPECT_LE(bytes.size(), HANDOVER_MAX_BYTES);
    back = parseHandover(bytes);
    // The note must still parse, so its argument count has to be the number kept, not the original
    // 1000.
    ASSERT_TRUE(back);
    EXPECT_GT(back->args.size(), 0u);
    EXPECT_LE(back->args.size(), HANDOVER_MAX_ARGS);
}

TEST(HandoverMessage, MalformedNotesAreRefused) {
    const std::vector<std::uint8_t> valid = encodeHandover({{"a", "bc"}, "/d"});
    // Changes one byte in a copy, so the cases stay independent. In the 26-byte note, byte 8 ends
    // the cwd length, 10 is the d of /d, 12 lies in the argument count and 15 starts the first
    // argument's length.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = valid;
        b[at] = value;
        return b;
    };
    // Layout: magic(4) version(1) cwd length(4) "/d" argc(4) len(4) "a" len(4) "bc"
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", with(0, 'X')},
        {"unknown version", with(4, 9)},
        {"cwd length past end", with(8, 0x7f)},
        {"argument count past cap", with(12, 0xff)},
        {"argument length past end", with(15, 0x40)},
        {"embedded zero", with(10, 0)},
        {"cut short", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
        {"trailing byte",
         [&] {
             auto b = valid;
             b.push_back('x');
             return b;
         }()},
        {"over the size cap",
         [&] {
             auto b = valid;
             b.resize(HANDOVER_MAX_BYTES + 1);
             return b;
         }()},
    };
    // If the unchanged note failed too, the refusals below would prove nothing.
    ASSERT_TRUE(parseHandover(valid));
    for (const auto& c : cases) EXPECT_FALSE(parseHandover(c.bytes)) << c.name;
}
