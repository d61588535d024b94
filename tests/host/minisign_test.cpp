// minisign signature checks: both signature forms, keys and signatures in text or Base64, and
// every way a signature can fail to belong to the file and the key.
#include "host/update/minisign.hpp"
#include "test_signer.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using test::bytes;
using test::TestKey;

const std::string INSTALLER = "MZ... pretend installer bytes for Bramblecroft 0.1.27";
// Must contain "0.1.27", because the edited-comment case below searches the signature text for it
// and replaces it.
const std::string COMMENT = "timestamp:1700000000\tfile:bramblecroft_0.1.27_x64-setup.exe";

// Two signature forms, three ways to write the key (whole file, bare key line, Base64 of the file)
// and two ways to write the signature give twelve combinations, and all must verify.
TEST(Minisign, AcceptsBothFormsAndBothEncodings) {
    TestKey key = TestKey::generate();
    for (bool prehashed : {true, false}) {
        std::string sig = key.sign(INSTALLER, COMMENT, prehashed);
        for (const std::string& keyText :
             {key.publicKeyFile(), key.keyLine(), encodeBase64(bytes(key.publicKeyFile()))}) {
            auto pk = MinisignPublicKey::parse(keyText);
            ASSERT_TRUE(pk) << keyText;
            for (const std::string& sigText : {sig, encodeBase64(bytes(sig))}) {
                SignatureCheck r = verifyMinisign(*pk, bytes(INSTALLER), sigText);
                EXPECT_TRUE(r.ok) << "prehashed " << prehashed << ": " << r.error;
                EXPECT_EQ(r.trustedComment, COMMENT);
            }
        }
    }
}

TEST(Minisign, RefusesWhatDoesNotBelongToTheFileOrTheKey) {
    TestKey key = TestKey::generate();
    TestKey other = TestKey::generate();
    // The same key id with another secret key: a forged id must not help.
    TestKey forged = TestKey::generate();
    // With the id copied, a comparison of key ids finds nothing wrong, so only the signature
    // itself can give this key away.
    forged.id = key.id;
    auto pk = *MinisignPublicKey::parse(key.publicKeyFile());

    std::string changed = INSTALLER;
    // Flips a single bit and keeps the length, so a size check could not notice the change.
    changed[10] ^= 0x01;
    std::string good = key.sign(INSTALLER, COMMENT);
    // A trusted comment edited after signing (the global signature no longer matches).
    std::string edited = good;
    // Six characters replace six, leaving the layout intact, so only the signature over the
    // comment can reveal the edit.
    edited.replace(edited.find("0.1.27"), 6, "0.1.99");
    // A signature line whose algorithm is neither "Ed" nor "ED".
    std::string badAlg = good;
    {
        // The signature is the second line, so it starts just after the first line break.
        auto start = badAlg.find('\n') + 1;
        auto line = *decodeBase64(badAlg.substr(start, badAlg.find('\n', start) - start));
        // Changes the second algorithm letter, giving "EX". The decoded length stays the same, so
        // the line is still well formed apart from that.
        line[1] = 'X';
        badAlg.replace(start, badAlg.find('\n', start) - start, encodeBase64(bytes(line)));
    }

    struct Case {
        const char* what;
        std::string data;
        std::string sig;
    };
    const Case cases[] = {
        {"another key", INSTALLER, other.sign(INSTALLER, COMMENT)},
        {"another key, legacy", INSTALLER, other.sign(INSTALLER, COMMENT, false)},
        {"forged key id", INSTALLER, forged.sign(INSTALLER, COMMENT)},
        {"one byte changed", changed, good},
        {"one byte changed, legacy", changed, key.sign(INSTALLER, COMMENT, false)},
        {"trusted comment edited", INSTALLER, edited},
        {"unknown algorithm", INSTALLER, badAlg},
        {"truncated", INSTALLER, good.substr(0, good.size() / 2)},
        {"not a signature", INSTALLER, "hello"},
        {"empty", INSTALLER, ""},
    };
    for (const Case& c : cases) {
        SignatureCheck r = verifyMinisign(pk, bytes(c.data), c.sig);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        // A refused signature must not hand out its comment, so that no caller acts on text that
        // was not verified.
        EXPECT_TRUE(r.trustedComment.empty()) << c.what;
    }
}

// In order: empty, comment only, key cut short, an extra line, and wrong algorithm letters. The
// last has 2 + 40 = 42 bytes, the length of a real minisign key, so only the letters can be the
// reason to refuse it.
TEST(Minisign, RefusesMalformedKeys) {
    TestKey key = TestKey::generate();
    std::string line = key.keyLine();
    for (const std::string& bad :
         {std::string(), std::string("untrusted comment: x\n"), line.substr(0, 40),
          std::string("untrusted comment: x\n") + line + "\nextra\n",
          encodeBase64(bytes(std::string("Xd") + std::string(40, 'a')))}) {
        std::string why;
        EXPECT_FALSE(MinisignPublicKey::parse(bad, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

} // namespace
} // namespace bramble
