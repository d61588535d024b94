// Signatures made by the real minisign tool (default prehashed and legacy) verify, and a
// tampered file does not. The test makes its own key pair in a scratch folder.
#include "host/update/minisign.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// Runs a program by its path with arguments (no shell), output discarded; its exit status.
int run(const std::vector<std::string>& args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class MinisignInterop : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef BRAMBLE_MINISIGN
        FAIL() << "minisign is not installed (scripts/install-deps.sh installs it)";
#else
        std::string pattern = (fs::temp_directory_path() / "bramble-minisign-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(run({BRAMBLE_MINISIGN, "-G", "-W", "-p", (dir_ / "key.pub").string(), "-s",
                       (dir_ / "key.sec").string()}),
                  0);
        file_ = dir_ / "bramblecroft_0.1.27_amd64.AppImage";
        spit(file_, std::string(200000, 'x') + "the new farm season");
#endif
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(MinisignInterop, ToolSignaturesVerifyAndTamperingIsCaught) {
#ifdef BRAMBLE_MINISIGN
    auto key = MinisignPublicKey::parse(slurp(dir_ / "key.pub"));
    ASSERT_TRUE(key);
    // The key id we print is the one minisign writes in the key's comment (it drops leading
    // zeros, which a random key has one time in sixteen).
    const std::string pub = slurp(dir_ / "key.pub");
    const std::string firstLine = pub.substr(0, pub.find('\n'));
    EXPECT_EQ(firstLine.substr(firstLine.rfind(' ') + 1), key->keyIdHex());

    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "prehashed");
        fs::path sigFile = dir_ / (legacy ? "legacy.minisig" : "default.minisig");
        std::vector<std::string> args = {BRAMBLE_MINISIGN,
                                         "-S",
                                         "-s",
                                         (dir_ / "key.sec").string(),
                                         "-m",
                                         file_.string(),
                                         "-x",
                                         sigFile.string(),
                                         "-t",
                                         "version:0.1.27"};
        if (legacy) args.push_back("-l");
        ASSERT_EQ(run(args), 0);
        std::string sig = slurp(sigFile);

        SignatureCheck ok = verifyMinisignFile(*key, file_, sig);
        EXPECT_TRUE(ok.ok) << ok.error;
        EXPECT_EQ(ok.trustedComment, "version:0.1.27");

        // One byte changed in a copy of the file.
        fs::path tampered = dir_ / "tampered";
        std::string bytes = slurp(file_);
        bytes[1234] = 'y';
        spit(tampered, bytes);
        EXPECT_FALSE(verifyMinisignFile(*key, tampered, sig).ok);
    }
    // And our verdicts agree with the tool's own on a file it signed.
    EXPECT_EQ(run({BRAMBLE_MINISIGN, "-V", "-q", "-p", (dir_ / "key.pub").string(), "-m",
                   file_.string(), "-x", (dir_ / "default.minisig").string()}),
              0);
#endif
}

} // namespace
} // namespace bramble
