// Makes minisign key pairs and signatures in the tests (the same format the minisign tool
// writes), so each case can sign exactly what it needs: another key, a changed trusted comment,
// the legacy or the prehashed form.
#pragma once

#include "host/update/minisign.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble::test {

// Builds minisign texts in memory with libsodium. TestKey::generate has to run first, because a
// default TestKey holds only zero bytes; keyLine, publicKeyFile and sign then read the stored key
// and change nothing. The same eight-byte id goes into the key line and the signature line, which
// ties a signature to its key. bytes only views its argument, so the string must outlive the span.
inline std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct TestKey {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> sk{};

    static TestKey generate() {
        // A second call returns 1, not an error, so a test may generate several keys.
        if (sodium_init() < 0) std::abort();
        TestKey k;
        randombytes_buf(k.id.data(), k.id.size());
        crypto_sign_keypair(k.pk.data(), k.sk.data());
        return k;
    }

    // Packs 2 + 8 + 32 = 42 raw bytes, which Base64 turns into 56 characters without padding.
    std::string keyLine() const {
        std::string raw = "Ed";
        raw.append(reinterpret_cast<const char*>(id.data()), id.size());
        raw.append(reinterpret_cast<const char*>(pk.data()), pk.size());
        return encodeBase64(bytes(raw));
    }
    std::string publicKeyFile() const {
        return "untrusted comment: minisign public key\n" + keyLine() + "\n";
    }

    // The text of a .minisig file for data.
    std::string sign(std::string_view data, std::string_view trustedComment,
                     bool prehashed = true) const {
        std::array<std::uint8_t, crypto_sign_BYTES> sig{};
        // The prehashed form signs a 64-byte BLAKE2b hash of data, the legacy form data itself;
        // the letters at the front of the signature line, ED or Ed, must match the branch taken.
        if (prehashed) {
            std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
            crypto_generichash(hash.data(), hash.size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                               nullptr, 0);
            crypto_sign_detached(sig.data(), nullptr, hash.data(), hash.size(), sk.data());
        } else {
            crypto_sign_detached(sig.data(), nullptr,
                                 reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                 sk.data());
        }
        std::string line = prehashed ? "ED" : "Ed";
        line.append(reinterpret_cast<const char*>(id.data()), id.size());
        line.append(reinterpret_cast<const char*>(sig.data()), sig.size());
        // The second signature covers the 64 bytes of the first followed by the trusted comment,
        // so neither can be swapped without breaking it.
        std::vector<std::uint8_t> global(sig.begin(), sig.end());
        global.insert(global.end(), trustedComment.begin(), trustedComment.end());
        std::array<std::uint8_t, crypto_sign_BYTES> globalSig{};
        crypto_sign_detached(globalSig.data(), nullptr, global.data(), global.size(), sk.data());
        return "untrusted comment: signature from a test key\n" + encodeBase64(bytes(line)) +
               "\ntrusted comment: " + std::string(trustedComment) + "\n" +
               encodeBase64(globalSig) + "\n";
    }
};

} // namespace bramble::test
